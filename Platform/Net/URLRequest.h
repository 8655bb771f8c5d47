#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat
{
class InputStream;

// Header fields as the phone's requests and responses keep them: names compare without
// regard to letter case, a later value replaces an earlier one, insertion order is kept.
class HeaderFields
{
public:
    void Set(const std::string& name, const std::string& value);
    void Remove(const std::string& name);
    const std::string* Find(const std::string& name) const;
    // Adds a received field: a repeated name joins its values with ", ".
    void Append(const std::string& name, const std::string& value);
    const std::vector<std::pair<std::string, std::string>>& Entries() const { return m_Entries; }
    size_t Count() const { return m_Entries.size(); }
    void Clear() { m_Entries.clear(); }

private:
    std::vector<std::pair<std::string, std::string>> m_Entries;
};

// Cache policies of a request (the values of the phone's URL request).
enum URLRequestCachePolicy : int
{
    kURLRequestUseProtocolCachePolicy = 0,
    kURLRequestReloadIgnoringLocalCacheData = 1,
};

struct URLRequest
{
    std::string url;
    std::string method = "GET";
    HeaderFields headers;
    // A body of bytes, or a stream read while the request is sent (chunked); at most one.
    std::optional<std::vector<uint8_t>> body;
    std::shared_ptr<InputStream> bodyStream;
    // Seconds the connection may stay idle (connecting, or waiting for data).
    double timeoutInterval = 60.0;
    int cachePolicy = kURLRequestUseProtocolCachePolicy;
    // The most bytes the answer's body may have (as delivered, after any content decoding); 0:
    // no limit. An answer announcing more, or bringing more, fails with
    // kURLErrorDataLengthExceedsMaximum before more of it is read.
    int64_t maximumResponseLength = 0;
};

// A received response. Without a status line (not HTTP) `isHTTP` is false and the status 0.
struct URLResponse
{
    std::string url;
    bool isHTTP = true;
    int statusCode = 0;
    HeaderFields headers;
    // The announced body length; -1 when not announced.
    int64_t expectedContentLength = -1;
};
}
