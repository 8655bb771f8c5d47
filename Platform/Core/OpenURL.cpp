/*
 * Checks URL text byte by byte and passes open and can-open requests to installed callbacks.
 * Opener and probe are independent atomics, and each call loads its callback once, so it cannot
 * turn null between the test and the use.
 */
#include "Platform/Core/OpenURL.h"

#include "Platform/Core/SystemLog.h"

#include <atomic>
#include <cctype>
#include <cstring>

namespace plat
{
namespace
{
std::atomic<URLOpener> s_Opener {nullptr};
std::atomic<URLProbe> s_Probe {nullptr};
}

bool IsWellFormedURL(const std::string& text)
{
    // Empty text skips the loop and counts as well formed.
    for (size_t i = 0; i < text.size(); ++i)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c <= 0x20 || c >= 0x7F || strchr("\"<>\\^`{|}", c) != nullptr)
            return false;
        // In "a%20" the '%' is at 1 and 1 + 2 < 4, so both digits are read; "a%2" fails because 1
        // + 2 reaches the size 3.
        if (c == '%' && (i + 2 >= text.size() || !isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                            !isxdigit(static_cast<unsigned char>(text[i + 2]))))
            return false;
    }
    return true;
}

bool OpenURL(const char* urlOrNull)
{
    if (URLOpener opener = s_Opener.load())
        return opener(urlOrNull);
    SystemLog("openURL: %s", urlOrNull != nullptr ? urlOrNull : "(null)");
    return false;
}

URLOpener SetURLOpener(URLOpener opener)
{
    return s_Opener.exchange(opener);
}

bool HasURLOpener()
{
    return s_Opener.load() != nullptr;
}

bool CanOpenURL(const char* url)
{
    URLProbe probe = s_Probe.load();
    // A null URL is refused before the probe sees it, whereas OpenURL passes null on to its
    // opener.
    return probe != nullptr && url != nullptr && probe(url);
}

URLProbe SetURLProbe(URLProbe probe)
{
    return s_Probe.exchange(probe);
}
}
