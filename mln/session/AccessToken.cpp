#include "mln/session/AccessToken.h"

#include <chrono>

namespace mln
{

bool AccessToken::isExpired() const
{
    const int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return now >= expiresAt;
}

} // namespace mln
