#pragma once

#include <string>

namespace util
{
class JSON;
}

namespace mln
{

// What authenticates a logged-in player's requests. Empty tokens mean nobody is logged in.
class Tokens
{
public:
    Tokens() = default;
    Tokens(const std::string& accessToken, const std::string& refreshToken, long expiry)
        : m_accessToken(accessToken), m_refreshToken(refreshToken), m_expiry(expiry) {}
    // From a document wrapping the tokens in "userAuth"; the lookup's util::JSON::KeyNotFound
    // or util::JSON::BadType passes to the caller.
    explicit Tokens(const util::JSON& document);

    std::string getAccessToken() const { return m_accessToken; }
    std::string getRefreshToken() const { return m_refreshToken; }
    // Seconds since 1970 at which the access token expires; 0 when the server gave no lifetime.
    long getExpiry() const { return m_expiry; }

private:
    std::string m_accessToken;
    std::string m_refreshToken;
    long m_expiry = 0;
};

// Turns the body of a login or token-refresh answer into tokens; throws mln::Exception.
class JsonAccessParser
{
public:
    Tokens parse(const std::string& body) const;
};

} // namespace mln
