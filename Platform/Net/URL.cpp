#include "Platform/Net/URL.h"

#include <curl/curl.h>

#include <cstdlib>

namespace plat
{
namespace
{
struct Handle
{
    CURLU* url = curl_url();
    ~Handle() { curl_url_cleanup(url); }
};

std::optional<std::string> Part(CURLU* url, CURLUPart part, unsigned flags = 0)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr)
        return std::nullopt;
    std::string value(text);
    curl_free(text);
    return value;
}

constexpr unsigned kSetFlags = CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS;
}

std::optional<URL> URL::Parse(const std::string& text)
{
    Handle handle;
    if (handle.url == nullptr || curl_url_set(handle.url, CURLUPART_URL, text.c_str(), kSetFlags) != CURLUE_OK)
        return std::nullopt;
    return FromHandle(handle.url, text);
}

std::optional<URL> URL::Resolve(const std::string& reference) const
{
    Handle handle;
    if (handle.url == nullptr || curl_url_set(handle.url, CURLUPART_URL, m_Text.c_str(), kSetFlags) != CURLUE_OK ||
        curl_url_set(handle.url, CURLUPART_URL, reference.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    std::optional<std::string> text = Part(handle.url, CURLUPART_URL);
    if (!text)
        return std::nullopt;
    return FromHandle(handle.url, *text);
}

std::optional<URL> URL::FromHandle(void* opaque, std::string text)
{
    CURLU* handle = static_cast<CURLU*>(opaque);
    std::optional<std::string> scheme = Part(handle, CURLUPART_SCHEME);
    if (!scheme)
        return std::nullopt;
    URL url;
    url.m_Text = std::move(text);
    url.m_Scheme = *scheme;
    url.m_Host = Part(handle, CURLUPART_HOST).value_or("");
    if (std::optional<std::string> port = Part(handle, CURLUPART_PORT))
        url.m_Port = atoi(port->c_str());
    url.m_User = Part(handle, CURLUPART_USER, CURLU_URLDECODE);
    url.m_Password = Part(handle, CURLUPART_PASSWORD, CURLU_URLDECODE);
    url.m_Path = Part(handle, CURLUPART_PATH).value_or("");
    url.m_Query = Part(handle, CURLUPART_QUERY);
    url.m_Fragment = Part(handle, CURLUPART_FRAGMENT);
    return url;
}
}
