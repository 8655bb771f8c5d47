#include "Tools/Backend/Accounts.h"

#include "Tools/Backend/Codec.h"

namespace backend
{
json IssueIdentityTokens(Database& db, const std::string& identityId, json identity, std::string refreshToken)
{
    const std::string accessToken = RandomToken();
    if (refreshToken.empty())
        refreshToken = RandomToken();
    db.Erase("identityTokens", identity.value("accessDigest", ""));
    identity["accessDigest"] = SecretDigest(accessToken);
    db.Put("identities", identityId, identity);
    db.Put("identityTokens", SecretDigest(accessToken), json {{"identity", identityId}, {"kind", "access"}});
    db.Put("identityTokens", SecretDigest(refreshToken), json {{"identity", identityId}, {"kind", "refresh"}});
    return json {{"accessToken", accessToken}, {"refreshToken", refreshToken}, {"expiresIn", 3600}};
}
}
