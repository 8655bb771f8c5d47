#include "mln/core/WebRequest.h"

#include "Platform/Core/threads/UnscannedStatic.h"
#include "Tessel/util/JSON.h"
#include "mln/core/Logging.h"
#include "mln/core/Utils.h"
#include "mln/session/IdentitySessionBase.h"
#include "mln/session/IdentitySessionParameters.h"

#include <atomic>
#include <stdexcept>

namespace mln
{
namespace
{

// Counted on the services' delivery threads too: never read by the script runtime's walk.
std::atomic<int> s_nextRequestId PLAT_UNSCANNED_STATIC {0};

std::string encodePairs(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string text;
    for (const auto& pair : pairs)
        text = Utils::urlEncodePairs(std::move(text), pair);
    return text;
}

const IdentitySessionParameters& parametersOf(const std::shared_ptr<IdentitySessionBase>& session)
{
    if (!session)
        throw std::invalid_argument("A request of a session needs a session");
    return session->getParams();
}

} // namespace

struct WebRequest::Impl
{
    explicit Impl(int id)
        : requestId(id) {}

    int requestId;
    int timeout = 0;
    std::string url;
    std::vector<std::pair<std::string, std::string>> queryParams;
    std::vector<std::string> headers;
    std::vector<std::string> authHeaders;
    std::string body;
    std::string loggingTag;
    bool loggingDisabled = false;
    bool bodyNotLogged = false;
};

void FormData::append(const std::string& name, const std::string& value)
{
    m_fields.emplace_back(name, value);
}

void FormData::update(const std::string& name, const std::string& value)
{
    bool found = false;
    for (auto& field : m_fields)
    {
        if (field.first == name)
        {
            field.second = value;
            found = true;
        }
    }
    if (!found)
        append(name, value);
}

std::string FormData::toString() const
{
    return encodePairs(m_fields);
}

WebRequest::WebRequest(std::string url)
    : m_impl(std::make_shared<Impl>(s_nextRequestId.fetch_add(1)))
{
    m_impl->url = std::move(url);
}

WebRequest::WebRequest(PreIncrementedId)
    : m_impl(std::make_shared<Impl>(s_nextRequestId.fetch_add(1) + 1))
{
}

WebRequest& WebRequest::setUrl(std::string url)
{
    m_impl->url = std::move(url);
    return *this;
}

WebRequest& WebRequest::addQueryParam(std::pair<std::string, std::string> parameter)
{
    m_impl->queryParams.push_back(std::move(parameter));
    return *this;
}

WebRequest& WebRequest::setBody(std::string body)
{
    m_impl->body = std::move(body);
    return *this;
}

WebRequest& WebRequest::setJsonBody(const util::JSON& json)
{
    addJsonContent();
    m_impl->body = json.toString(false);
    return *this;
}

WebRequest& WebRequest::setFormBody(const FormData& form)
{
    addFormContent();
    m_impl->body = form.toString();
    return *this;
}

WebRequest& WebRequest::addHeader(std::string line)
{
    if (!line.empty())
        m_impl->headers.push_back(std::move(line));
    return *this;
}

WebRequest& WebRequest::addJsonContent()
{
    return addHeader(std::string("Content-Type: ") + "application/json");
}

WebRequest& WebRequest::addFormContent()
{
    return addHeader(std::string("Content-Type: ") + "application/x-www-form-urlencoded");
}

WebRequest& WebRequest::addTextContent()
{
    return addHeader(std::string("Content-Type: ") + "text/plain");
}

WebRequest& WebRequest::addProtobufContent()
{
    return addHeader(std::string("Content-Type: ") + "application/protobuf");
}

WebRequest& WebRequest::addGzipEncoding()
{
    return addHeader("Content-Encoding: gzip");
}

void WebRequest::setTimeout(int milliseconds)
{
    m_impl->timeout = milliseconds;
}

int WebRequest::getTimeout() const
{
    return m_impl->timeout;
}

std::string WebRequest::getUrl() const
{
    if (m_impl->queryParams.empty())
        return m_impl->url;
    return m_impl->url + "?" + encodePairs(m_impl->queryParams);
}

std::string WebRequest::getEndpoint() const
{
    return m_impl->url;
}

std::string_view WebRequest::getBodyView() const
{
    return std::string_view(m_impl->body);
}

std::vector<std::string> WebRequest::getHeaders() const
{
    std::vector<std::string> lines = m_impl->headers;
    lines.insert(lines.end(), m_impl->authHeaders.begin(), m_impl->authHeaders.end());
    return lines;
}

void WebRequest::setAuthHeaders(std::vector<std::string> lines)
{
    m_impl->authHeaders = std::move(lines);
}

void WebRequest::setLoggingTag(std::string tag)
{
    m_impl->loggingTag = std::move(tag);
}

std::string WebRequest::getLoggingTag() const
{
    return m_impl->loggingTag;
}

void WebRequest::disableLogging()
{
    m_impl->loggingDisabled = true;
}

bool WebRequest::getLoggingDisabled() const
{
    return m_impl->loggingDisabled;
}

bool WebRequest::getBodyLoggingSuppressed() const
{
    return m_impl->bodyNotLogged;
}

void WebRequest::doNotLogBody()
{
    m_impl->bodyNotLogged = true;
}

int WebRequest::getRequestId() const
{
    return m_impl->requestId;
}

void WebRequest::log(const char* method) const
{
    const Impl& request = *m_impl;
    if (request.loggingDisabled)
        return;
    const std::string url = getUrl();
    if (!request.body.empty())
    {
        const char* body = request.bodyNotLogged ? "*** SUPPRESSED ***" : request.body.c_str();
        logInternalTag(4, request.loggingTag, "(Request ID: %d) %s %s Data:%s", request.requestId, method, url.c_str(),
            body);
    }
    else
    {
        logInternalTag(4, request.loggingTag, "(Request ID: %d) %s %s", request.requestId, method, url.c_str());
    }
    for (const std::string& line : request.headers)
        logInternalTag(4, request.loggingTag, "(Request ID: %d) Header: %s", request.requestId, line.c_str());
}

QuarnRequest::QuarnRequest(const IdentitySessionParameters& parameters, const std::string& service,
    const std::string& version, const std::string& path)
    : WebRequest(PreIncrementedId {})
{
    setUrl(parameters.ServerUrl + "/" + service + "/" + version + "/apps/" + parameters.ClientId + "/" + path);
}

PlayRequest::PlayRequest(const IdentitySessionParameters& parameters, const std::string& service,
    const std::string& version, const std::string& path)
    : WebRequest(PreIncrementedId {})
{
    setUrl(parameters.ServerUrl + "/" + service + "/" + version + "/" + path);
}

QuarnRequest::QuarnRequest(std::shared_ptr<IdentitySessionBase> session, const std::string& service,
    const std::string& version, const std::string& path)
    : QuarnRequest(parametersOf(session), service, version, path)
{
}

PlayRequest::PlayRequest(std::shared_ptr<IdentitySessionBase> session, const std::string& service,
    const std::string& version, const std::string& path)
    : PlayRequest(parametersOf(session), service, version, path)
{
}

} // namespace mln
