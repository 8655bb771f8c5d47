#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net
{
struct HttpResponse;
struct HttpError;
}

namespace util
{
class JSON;
}

namespace mln
{

struct IdentitySessionParameters;
class IdentitySessionBase;

// Where a request's answer goes: every service declares methods taking them, apart from the
// client that sends the request.
using HttpResponseCallback = std::function<void(net::HttpResponse)>;
using HttpErrorCallback = std::function<void(net::HttpError)>;

// The fields of a form body, in the order added.
class FormData
{
public:
    FormData() = default;
    FormData(std::initializer_list<std::pair<std::string, std::string>> fields)
        : m_fields(fields) {}

    void append(const std::string& name, const std::string& value);
    // Sets every field of that name, or appends one when there is none.
    void update(const std::string& name, const std::string& value);
    // name=value pairs, URL-encoded, joined by "&".
    std::string toString() const;

private:
    std::vector<std::pair<std::string, std::string>> m_fields;
};

// One HTTP request of a cloud service, before it is sent. A handle: copies share one record.
class WebRequest
{
public:
    explicit WebRequest(std::string url);

    WebRequest& setUrl(std::string url);
    WebRequest& addQueryParam(std::pair<std::string, std::string> parameter);
    WebRequest& setBody(std::string body);
    WebRequest& setJsonBody(const util::JSON& json);
    WebRequest& setFormBody(const FormData& form);
    // Empty lines are ignored.
    WebRequest& addHeader(std::string line);
    WebRequest& addJsonContent();
    WebRequest& addFormContent();
    WebRequest& addTextContent();
    WebRequest& addProtobufContent();
    WebRequest& addGzipEncoding();

    // Below 1: the process-wide default applies.
    void setTimeout(int milliseconds);
    int getTimeout() const;
    // The URL with its encoded query parameters.
    std::string getUrl() const;
    // The URL without query: the rate limiter's key.
    std::string getEndpoint() const;
    std::string_view getBodyView() const;
    // The plain header lines, then the session's credential lines.
    std::vector<std::string> getHeaders() const;
    void setAuthHeaders(std::vector<std::string> lines);
    void setLoggingTag(std::string tag);
    std::string getLoggingTag() const;
    void disableLogging();
    bool getLoggingDisabled() const;
    // Bodies with credentials are logged as "*** SUPPRESSED ***".
    void doNotLogBody();
    // True after doNotLogBody: the answer's body is not logged either.
    bool getBodyLoggingSuppressed() const;
    int getRequestId() const;
    // The request line and the plain headers at DEBUG; credential lines never.
    void log(const char* method) const;

protected:
    struct PreIncrementedId
    {
    };
    explicit WebRequest(PreIncrementedId);

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

// A per-application backend endpoint: <server>/<service>/<version>/apps/<client id>/<path>.
class QuarnRequest : public WebRequest
{
public:
    QuarnRequest(const IdentitySessionParameters& parameters, const std::string& service, const std::string& version,
        const std::string& path);
    // The session's parameters; a null session raises std::invalid_argument.
    QuarnRequest(std::shared_ptr<IdentitySessionBase> session, const std::string& service, const std::string& version,
        const std::string& path);
};

// Another service endpoint: <server>/<service>/<version>/<path>.
class PlayRequest : public WebRequest
{
public:
    PlayRequest(const IdentitySessionParameters& parameters, const std::string& service, const std::string& version,
        const std::string& path);
    PlayRequest(std::shared_ptr<IdentitySessionBase> session, const std::string& service, const std::string& version,
        const std::string& path);
};

} // namespace mln
