// The ad web view's URL arguments (a URL the ad's page navigates to, any text): no arguments
// without a "?" or with nothing after it; otherwise each argument is a "key=value" piece of the
// query as written, a key never holds a "&" or "=", nor a value a "&".
#include "Tools/Fuzz/FuzzTarget.h"
#include "mln/ads/AdsUtils.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string url(reinterpret_cast<const char*>(data), size);
    const auto args = mln::ads::AdsUtils::parseArgsFromURL(url);
    const size_t query = url.find('?');
    if (query == std::string::npos || query + 1 == url.size())
    {
        if (args)
            abort();
        return 0;
    }
    if (!args)
        abort();
    const std::string pieces = "&" + url.substr(query + 1) + "&";
    for (const auto& [key, value] : *args)
    {
        if (key.find_first_of("&=") != std::string::npos || value.find('&') != std::string::npos)
            abort();
        if (pieces.find("&" + key + "=" + value + "&") == std::string::npos)
            abort();
    }
    return 0;
}
