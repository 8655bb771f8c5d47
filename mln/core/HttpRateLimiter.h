#pragma once

#include <string>

namespace mln
{

// Process-wide back-off per endpoint (a URL without its query): each consecutive server error
// (5xx) blocks the endpoint twice as long, from 1 to 64 seconds; any other status lifts it.
class HttpRateLimiter
{
public:
    static void onStatus(const std::string& endpoint, int status);
    static bool limited(const std::string& endpoint);
};

} // namespace mln
