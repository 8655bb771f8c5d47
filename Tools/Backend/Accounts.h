#pragma once

#include "Tools/Backend/Database.h"

#include <string>

namespace backend
{
// The older identity service's tokens of an account: a new access token (the one before it is
// refused from now on) and `refreshToken`, or a new one when empty, which stays valid beside the
// earlier ones. The account's document is written with the access token's digest; the state
// keeps no token itself.
json IssueIdentityTokens(Database& db, const std::string& identityId, json identity, std::string refreshToken = "");
}
