#pragma once

#include "mln/session/IdentitySessionParameters.h"

#include <string>

namespace CloudSessionTesting
{
// The session the game's tests sign in with: the client's version and channel as the game ships them.
inline mln::IdentitySessionParameters GameSessionParameters(const std::string& serverUrl, const std::string& clientId, const std::string& clientSecret)
{
    mln::IdentitySessionParameters parameters;
    parameters.ServerUrl = serverUrl;
    parameters.ClientId = clientId;
    parameters.ClientSecret = clientSecret;
    parameters.ClientVersion = "1.0.0";
    parameters.BuildId = "test";
    parameters.DistributionChannel = "AppStore";
    return parameters;
}
}
