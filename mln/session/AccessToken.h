#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace mln
{

// A bearer token and the moment it stops being valid.
class AccessToken
{
public:
    // `expiresAt` is absolute: milliseconds since 1970, not a lifetime.
    AccessToken(const std::string& token, int64_t expiresAt);
    AccessToken(const AccessToken& other);
    AccessToken& operator=(const AccessToken&) = delete;
    ~AccessToken();

    const std::string& getToken() const;
    // True from the expiry millisecond on; the clock is read on every call.
    bool isExpired() const;
    // Never negative.
    int64_t expiresInMillis() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace mln
