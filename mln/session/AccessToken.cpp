#include "mln/session/AccessToken.h"

#include "Tessel/lang/System.h"

namespace mln
{

bool AccessToken::isExpired() const
{
    return static_cast<int64_t>(lang::System::currentTimeMillis()) >= m_expiresAt;
}

int64_t AccessToken::expiresInMillis() const
{
    const int64_t left = m_expiresAt - static_cast<int64_t>(lang::System::currentTimeMillis());
    return left > 0 ? left : 0;
}

} // namespace mln
