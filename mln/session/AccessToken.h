#pragma once

#include <cstdint>
#include <string>

namespace mln
{

struct AccessToken
{
    std::string token;
    // Milliseconds since 1970.
    int64_t expiresAt = 0;

    // True at or past the expiry time.
    bool isExpired() const;
};

} // namespace mln
