#pragma once

#include "mln/session/AccessToken.h"
#include "mln/session/IdentitySessionBase.h"

#include <string>

namespace mln
{

// The logged-in session with refreshable tokens. The SDK core tells it from other sessions by
// its type; the login itself lives with the session services.
class Session : public IdentitySessionBase
{
public:
    // Empty when the session holds none.
    virtual const std::string& getRefreshToken() const = 0;
    virtual AccessToken getAccessToken() const = 0;
    // Refreshes the access token; returns when the attempt has ended.
    virtual void updateAccessToken() = 0;
};

} // namespace mln
