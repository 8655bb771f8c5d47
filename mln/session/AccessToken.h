#pragma once

#include <cstdint>
#include <string>

namespace mln
{

// A bearer token and the moment it stops being valid.
class AccessToken
{
public:
    // `expiresAt` is absolute: milliseconds since 1970, not a lifetime.
    AccessToken(const std::string& token, int64_t expiresAt)
        : m_token(token)
        , m_expiresAt(expiresAt)
    {
    }

    const std::string& getToken() const { return m_token; }
    // True from the expiry millisecond on; the clock is read on every call.
    bool isExpired() const;
    // Never negative.
    int64_t expiresInMillis() const;

private:
    std::string m_token;
    int64_t m_expiresAt;
};

} // namespace mln
