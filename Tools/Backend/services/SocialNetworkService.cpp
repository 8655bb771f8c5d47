// The social network's own side, for the login stand-in of Platform/Social: a person's account
// ("socialAccounts", by its id: {"name", "secretDigest"}) made at its first login, and access
// tokens for the app of this server ("facebookUsers", by the token's digest: {"id", "name",
// "expiresAt"}), which the session service's "facebook" login and the graph's "me" read.
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Router.h"

namespace backend
{
namespace
{
constexpr long long kTokenLifetimeMillis = 60LL * 24 * 3600 * 1000;
constexpr size_t kMaximumName = 64;

bool IsText(const json& body, const char* key, size_t maximum)
{
    return body.contains(key) && body[key].is_string() && !body[key].get<std::string>().empty() && body[key].get<std::string>().size() <= maximum;
}

Response makeAccount(Exchange& ex)
{
    const json& body = ex.Body();
    if (!body.is_object() || !IsText(body, "name", kMaximumName))
        return ex.Problem(400, "a social account wants a name of 1 to 64 bytes");
    const std::string id = ex.Next("social-");
    const std::string secret = RandomToken();
    const std::string name = body["name"].get<std::string>();
    ex.db.Put("socialAccounts", id, json {{"name", name}, {"secretDigest", SecretDigest(secret)}});
    return Answer(201, json {{"id", id}, {"name", name}, {"secret", secret}});
}

Response grantToken(Exchange& ex)
{
    const json& body = ex.Body();
    if (!body.is_object() || !IsText(body, "account", 128) || !IsText(body, "secret", 128) || !IsText(body, "app", 128))
        return ex.Problem(400, "a token wants an account, its secret and the app");
    if (body["app"].get<std::string>() != ex.settings.clientId)
        return Error(404, "unknown app");
    const std::string id = body["account"].get<std::string>();
    const auto account = ex.db.Get("socialAccounts", id);
    if (!account || account->value("secretDigest", "") != SecretDigest(body["secret"].get<std::string>()))
        return Error(401, "unknown account or wrong secret");
    // One token per account and app, as a long-lived token of the network: the game backend
    // knows a linked account by its token, so every home of the person must show the same one.
    // It is derived from the secret, which only the person holds (the state keeps its digest).
    const std::string token = SecretDigest("token:" + ex.settings.clientId + ":" + body["secret"].get<std::string>());
    const long long expiresAt = NowMillis() + kTokenLifetimeMillis;
    ex.db.Put("facebookUsers", SecretDigest(token), json {{"id", id}, {"name", account->value("name", "")}, {"expiresAt", expiresAt}});
    return Answer(200, json {{"accessToken", token}, {"userId", id}, {"expiresIn", kTokenLifetimeMillis / 1000}});
}
}

void RegisterSocialNetworkService(Router& router)
{
    router.Add("POST", "/social/1/accounts", makeAccount);
    router.Add("POST", "/social/1/oauth/token", grantToken);
}
}
