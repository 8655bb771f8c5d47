#include "mln/session/AccessToken.h"

#include "Tessel/lang/System.h"

namespace mln
{

struct AccessToken::Impl
{
    std::string token;
    int64_t expiresAt;
};

AccessToken::AccessToken(const std::string& token, int64_t expiresAt)
    : m_impl(new Impl {token, expiresAt})
{
}

AccessToken::AccessToken(const AccessToken& other)
    : m_impl(new Impl(*other.m_impl))
{
}

AccessToken::~AccessToken() = default;

const std::string& AccessToken::getToken() const
{
    return m_impl->token;
}

bool AccessToken::isExpired() const
{
    return static_cast<int64_t>(lang::System::currentTimeMillis()) >= m_impl->expiresAt;
}

int64_t AccessToken::expiresInMillis() const
{
    const int64_t left = m_impl->expiresAt - static_cast<int64_t>(lang::System::currentTimeMillis());
    return left > 0 ? left : 0;
}

} // namespace mln
