// The session service (sign-up, sign-in per network, refresh, players and their networks, the
// network time), the older identity service and its migration, and the social graph's "me".
#include "Tools/Backend/Accounts.h"
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Router.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <map>

namespace backend
{
namespace
{
// Turns proofs of identity (signed bodies, network credentials, older identity tokens) into
// players and tokens. Sign-up, login, refresh and migration all end in signIn, which stores the
// token digests and builds the reply. A linked network is kept twice: "networks" maps its type and
// id to the player and decides who owns it, while the player's record shows the id under the
// member this table names. link and removeNetwork must keep both in step. The identity routes work
// on "identities" and "identityTokens", and migrate carries such an identity over to a player.
const std::map<std::string, std::string>& networkMembers()
{
    static const std::map<std::string, std::string> members = {{"facebook", "facebookNetworkId"},
        {"gamecenter", "gameCenterNetworkId"}, {"dummy", "dummyNetworkId"}, {"zuvezudovare", "zuvezUdovareNetworkId"},
        {"google", "googleNetworkId"}};
    return members;
}

// The environment signature of sign-in bodies: HMAC-SHA256 of the Base64 text under the signing
// key, Base64 without padding; the environment names this app.
bool signedEnvironment(Exchange& ex, const json& body)
{
    // Also settles that the body is an object: logIn, refresh and migrate read its members right
    // afterwards without checking again.
    if (!body.is_object() || !body.contains("env") || !body["env"].is_string() || !body.contains("signature") ||
        !body["signature"].is_string())
        return false;
    const std::string env = body["env"].get<std::string>();
    // The signature is taken over the Base64 text as sent, so it is checked before decoding.
    if (!SameSecret(body["signature"].get<std::string>(), Base64Url(Hmac(EVP_sha256(), ex.settings.SigningKey(), env), false)))
        return false;
    const json environment = ParseJson(Base64UrlDecode(env));
    // A correct signature is not enough; an environment that names another app is refused too.
    return environment.is_object() && environment.contains("app") && environment["app"].is_object() &&
           environment["app"].value("appId", "") == ex.settings.clientId;
}

// One number serves as both the id's suffix and the customer id: 41 gives "player-41" and
// customerId 41. signIn draws session ids from the same counter, so player numbers have gaps.
std::string newPlayer(Exchange& ex)
{
    const int64_t number = ex.db.Next("ids");
    const std::string playerId = "player-" + std::to_string(number);
    ex.db.Put("players", playerId, json {{"id", playerId}, {"customerId", number}});
    return playerId;
}

// An unknown player gives a null value, not an empty object; publicRecord checks for that.
json playerRecord(Exchange& ex, const std::string& playerId)
{
    return ex.db.Get("players", playerId).value_or(json());
}

// What another player sees of a player: the id, the linked networks and the public data; never
// the private data, the birthday or the gender.
json publicRecord(const json& record)
{
    json shown = json::object();
    if (!record.is_object())
        return shown;
    // This is a list of what may be shown, so a member newly added to player records stays hidden
    // from others until it is named here.
    std::vector<std::string> members = {"id", "migrated"};
    for (const auto& [network, member] : networkMembers())
        members.push_back(member);
    for (const std::string& member : members)
        if (record.contains(member))
            shown[member] = record[member];
    const json empty = json::object();
    // A new player has no "data" until a profile is saved; the answer then still has an empty
    // public part.
    const json& data = record.contains("data") && record["data"].is_object() ? record["data"] : empty;
    shown["data"] = json {{"public", data.contains("public") && data["public"].is_object() ? data["public"] : empty}};
    return shown;
}

// Linking "facebook" id "f1" to player-7 stores player-7 under networks/facebook/f1 and sets the
// record's facebookNetworkId to "f1". A type missing from the table, such as migrate's "identity",
// gets the first entry only. The owner is not checked here; callers do that before.
void link(Exchange& ex, const std::string& playerId, const std::string& type, const std::string& networkId)
{
    ex.db.Put("networks", type, networkId, json {{"player", playerId}});
    auto member = networkMembers().find(type);
    if (member == networkMembers().end())
        return;
    json record = playerRecord(ex, playerId);
    record[member->second] = networkId;
    ex.db.Put("players", playerId, record);
}

std::string playerOfNetwork(Exchange& ex, const std::string& type, const std::string& networkId)
{
    const auto owner = ex.db.Get("networks", type, networkId);
    return owner ? owner->value("player", "") : std::string();
}

std::string playerForNetwork(Exchange& ex, const std::string& type, const std::string& networkId)
{
    std::string playerId = playerOfNetwork(ex, type, networkId);
    if (!playerId.empty())
        return playerId;
    playerId = newPlayer(ex);
    // Without the link the next sign-in with the same network id would find no owner and make yet
    // another player.
    link(ex, playerId, type, networkId);
    return playerId;
}

// The e-mail of the account network's credentials ({"email", "password"}) when the password is
// the account's; "" when refused. An account is made at its e-mail's first sign-in with the
// password given (an older identity account of the e-mail keeps its own password) and keeps the
// password's digest in "networkAccounts".
std::string accountOf(Exchange& ex, const json& credentials)
{
    if (!credentials.is_object() || !credentials.contains("email") || !credentials["email"].is_string() || !credentials.contains("password") ||
        !credentials["password"].is_string())
        return std::string();
    const std::string email = credentials["email"].get<std::string>();
    const std::string password = credentials["password"].get<std::string>();
    if (email.empty() || password.empty())
        return std::string();
    const auto account = ex.db.Get("networkAccounts", email);
    std::string digest = account ? account->value("passwordDigest", "") : std::string();
    // Older identities are searched only when the e-mail has no network account yet. The search
    // runs to the end, so the last identity with the e-mail supplies the digest.
    if (!account)
        for (const auto& identity : ex.db.All("identities"))
            if (identity.value.value("email", "") == email)
                digest = identity.value.value("passwordDigest", "");
    // No digest found means the e-mail is new, and the password given becomes the account's.
    if (digest.empty())
        digest = SecretDigest(password);
    else if (!SameSecret(SecretDigest(password), digest))
        return std::string();
    // Stored only after the password was accepted, so a refused attempt leaves nothing behind. A
    // digest taken from an older identity is copied here too, which spares later sign-ins the
    // search.
    if (!account)
        ex.db.Put("networkAccounts", email, json {{"passwordDigest", digest}});
    return email;
}

// The network's own id for the credentials; "" when they do not authenticate.
std::string networkIdOf(Exchange& ex, const std::string& type, const std::string& credentials)
{
    if (type == "dummy")
        return credentials;
    if (type == "facebook")
    {
        // The users are keyed by the digest of their access token, so the credentials are digested
        // for the lookup, as graphMe does.
        const auto user = ex.db.Get("facebookUsers", SecretDigest(credentials));
        return user ? user->value("id", "") : std::string();
    }
    // The networks below send a JSON object as text, while the two above send plain text and so
    // must be handled before parsing.
    const json parsed = ParseJson(credentials);
    if (!parsed.is_object())
        return std::string();
    if (type == "gamecenter")
        return parsed.value("playerId", "");
    if (type == "zuvezudovare")
        return accountOf(ex, parsed);
    if (type == "google")
        return parsed.value("applicationClientId", "") + "/" + parsed.value("accessToken", parsed.value("serverAuthCode", ""));
    // An unknown network type reads as refused credentials, because callers take "" for a refusal.
    return std::string();
}

int tokenLifetime(Exchange& ex)
{
    // Read from the database on each sign-in, so a changed setting applies to the next token. A
    // value that is not an integer is ignored in favour of the configured one.
    const auto set = ex.db.Get("settings", "accessTokenLifetime");
    return set && set->is_number_integer() ? set->get<int>() : ex.settings.accessTokenLifetime;
}

// A new access token for the player; the state keeps only the tokens' digests.
json signIn(Exchange& ex, const std::string& playerId, const std::string& refreshToken)
{
    const int lifetime = tokenLifetime(ex);
    const std::string accessToken = RandomToken();
    // The lifetime is in seconds and the expiry in milliseconds. It is widened before multiplying:
    // 30 days are 2,592,000 seconds, and 2,592,000,000 milliseconds do not fit a 32-bit int.
    ex.db.Put("accessTokens", SecretDigest(accessToken), json {{"player", playerId}, {"expiresAt", NowMillis() + int64_t(lifetime) * 1000}});
    // refresh passes in the token it was given, so this writes the same entry again; the other
    // callers pass a new one.
    ex.db.Put("refreshTokens", SecretDigest(refreshToken), json {{"player", playerId}});
    // The player's record is read here, so a caller that changes it must store it before calling
    // signIn.
    json answer {{"accessToken", accessToken}, {"refreshToken", refreshToken}, {"sessionId", ex.db.Next("ids")},
        {"player", playerRecord(ex, playerId)}, {"accessTokenExpiresIn", lifetime}};
    // The device is asked for its SDK debug log (uploaded to the tracer) while the setting is on.
    const auto debugLogging = ex.db.Get("settings", "sdkDebugLogging");
    if (debugLogging && debugLogging->is_boolean() && debugLogging->get<bool>())
        answer["sdkDebugLoggingEnabled"] = true;
    return answer;
}

// The identity of a token of that kind, "" when none.
std::string identityOfToken(Exchange& ex, const std::string& token, const char* kind)
{
    const auto entry = ex.db.Get("identityTokens", SecretDigest(token));
    // The kind must match, so a refresh token cannot stand in for an access token or the reverse.
    return entry && entry->value("kind", "") == kind ? entry->value("identity", "") : std::string();
}

std::string identityOfExternal(Exchange& ex, const json& body)
{
    const json attributes = body.contains("externalAttributes") && body["externalAttributes"].is_object() ? body["externalAttributes"] : json::object();
    const std::string userId = attributes.value("userId", "");
    for (const auto& identity : ex.db.All("identities"))
    {
        // Provider and user id must both match, since two providers may use the same user id.
        if (identity.value.value("provider", "") == body.value("provider", "") && identity.value.value("externalUserId", "") == userId)
            return identity.key;
    }
    return std::string();
}

// Makes a new player on each call, with no network linked, so the refresh token in the answer is
// what leads a device back to this player.
Response signUp(Exchange& ex)
{
    if (!signedEnvironment(ex, ex.Body()))
        return ex.Problem(400, "bad signature on sessions/register");
    const std::string playerId = newPlayer(ex);
    return Answer(200, signIn(ex, playerId, RandomToken()));
}

Response logIn(Exchange& ex)
{
    const json& body = ex.Body();
    if (!signedEnvironment(ex, body))
        return ex.Problem(400, "bad signature on sessions/login");
    if (!body.contains("network") || !body["network"].is_object())
        return ex.Problem(400, "login without network");
    const std::string type = body["network"].value("type", "");
    const std::string networkId = networkIdOf(ex, type, body["network"].value("credentials", ""));
    if (networkId.empty())
        return Error(401, "credentials refused");
    // An id seen for the first time gets a new player here, whereas addNetwork ties it to the
    // player already signed in.
    return Answer(200, signIn(ex, playerForNetwork(ex, type, networkId), RandomToken()));
}

Response refresh(Exchange& ex)
{
    const json& body = ex.Body();
    if (!signedEnvironment(ex, body))
        return ex.Problem(400, "bad signature on sessions/refresh");
    const std::string token = body.value("refreshToken", "");
    const auto owner = ex.db.Get("refreshTokens", SecretDigest(token));
    if (token.empty() || !owner)
        return Error(401, "unknown refresh token");
    // The refresh token is not replaced: the same one goes back to the client and stays valid.
    return Answer(200, signIn(ex, owner->value("player", ""), token));
}

// Checks the client's signature first, then either starts a new identity, when no refresh token is
// sent, or issues tokens for the identity the token belongs to.
Response identityRestore(Exchange& ex)
{
    const json& body = ex.Body();
    if (!body.is_object() || !body.contains("access") || !body["access"].is_object())
        return ex.Problem(400, "restore without access");
    const json& access = body["access"];
    const std::string salt = access.value("clientSalt", "");
    unsigned char digest[SHA_DIGEST_LENGTH];
    std::string key = ex.settings.clientSecret + FromHex(salt);
    // Stretches the client secret and salt into the signing key by 1000 rounds of SHA-1. The first
    // round hashes secret plus salt bytes, each later one the 20-byte digest before it. The client
    // has to run the same number of rounds to reach the same key.
    for (int i = 0; i < 1000; ++i)
    {
        SHA1(reinterpret_cast<const unsigned char*>(key.data()), key.size(), digest);
        // The length is given because a digest may contain zero bytes, which would cut a plain C
        // string short.
        key.assign(reinterpret_cast<char*>(digest), SHA_DIGEST_LENGTH);
    }
    // The salt must be 40 hex digits, that is 20 bytes, and the signature is compared with
    // upper-case hex.
    if (salt.size() != 40 || !SameSecret(access.value("clientSignature", ""), UpperHex(Hmac(EVP_sha1(), key, ex.settings.clientId))))
        return ex.Problem(400, "bad client signature on restore");
    const json token = body.contains("refresh") && body["refresh"].is_object() && body["refresh"].contains("token") ? body["refresh"]["token"] : json();
    // A null token is treated like an absent one, and both start a new identity. A token of
    // another type that is not text is refused below with 403, as an unknown one is.
    if (token.is_null())
    {
        const std::string identityId = ex.Next("identity-");
        return Answer(200, json {{"userAuth", IssueIdentityTokens(ex.db, identityId, json::object())}});
    }
    const std::string identityId = token.is_string() ? identityOfToken(ex, token.get<std::string>(), "refresh") : std::string();
    if (identityId.empty())
        return Error(403, "identity deleted");
    return Answer(200, json {{"userAuth", IssueIdentityTokens(ex.db, identityId, *ex.db.Get("identities", identityId), token.get<std::string>())}});
}

Response migrate(Exchange& ex)
{
    const json& body = ex.Body();
    if (!signedEnvironment(ex, body))
        return ex.Problem(400, "bad signature on migrate");
    const std::string identityId = identityOfToken(ex, body.value("refreshToken", ""), "refresh");
    // Both tokens must belong to the same identity. The empty check has to come first, because two
    // unknown tokens would both give "" and compare equal.
    if (identityId.empty() || identityOfToken(ex, body.value("accessToken", ""), "access") != identityId)
        return Error(401, "identity tokens refused");
    // The identity is linked like a network, so migrating it again finds the same player instead
    // of making a second one.
    const std::string playerId = playerForNetwork(ex, "identity", identityId);
    json record = playerRecord(ex, playerId);
    record["migrated"] = 1;
    // Stored before signIn, which reads the record again for its reply; otherwise the reply would
    // lack "migrated".
    ex.db.Put("players", playerId, record);
    json reply = signIn(ex, playerId, RandomToken());
    if (body.contains("publicAccountIds") && body["publicAccountIds"].is_array())
    {
        // Each account id sent is mapped to this one player: ["a", "b"] for player-7 gives {"a":
        // "player-7", "b": "player-7"}. Entries that are not text are skipped.
        json ids = json::object();
        for (const auto& id : body["publicAccountIds"])
        {
            if (id.is_string())
                ids[id.get<std::string>()] = playerId;
        }
        reply["playerIds"] = ids;
    }
    return Answer(200, reply);
}

Response queryPlayers(Exchange& ex)
{
    const std::string self = ex.Player();
    if (self.empty())
        return Error(401, "unauthorized");
    const json& body = ex.Body();
    if (!body.is_object() || !body.contains("values") || !body["values"].is_array())
        return ex.Problem(400, "query without values");
    // Only these networks can be searched by id, besides "ID" for the player's own id; other types
    // are refused.
    static const std::map<std::string, std::string> networkOfType = {
        {"FACEBOOK_ID", "facebook"}, {"GAMECENTER_ID", "gamecenter"}, {"DUMMY_ID", "dummy"}};
    const std::string type = body.value("type", "");
    json players = json::object();
    for (const auto& value : body["values"])
    {
        if (!value.is_string())
            return ex.Problem(400, "query value not a string");
        const std::string id = value.get<std::string>();
        std::string playerId;
        if (type == "ID")
            playerId = ex.db.Get("players", id) ? id : std::string();
        else if (auto network = networkOfType.find(type); network != networkOfType.end())
            playerId = playerOfNetwork(ex, network->second, id);
        else
            return ex.Problem(400, "unknown id type " + type);
        // The answer is keyed by the id asked for, not by the player id, and ids without a player
        // are left out. The caller's own record comes back whole, others pass through
        // publicRecord.
        if (!playerId.empty())
            players[id] = playerId == self ? playerRecord(ex, playerId) : publicRecord(playerRecord(ex, playerId));
    }
    return Answer(200, json {{"players", players}});
}

// The signed-in player when the path names that player; else the answer to give.
bool ownPlayer(Exchange& ex, std::string& playerId, Response& refusal)
{
    // Fills in playerId and returns true, or sets the refusal and returns false; the refusal means
    // something only in the second case.
    playerId = ex.Player();
    if (playerId.empty())
    {
        refusal = Error(401, "unauthorized");
        return false;
    }
    if (ex.Group(2) != playerId)
    {
        refusal = Error(403, "not this player");
        return false;
    }
    return true;
}

Response saveProfile(Exchange& ex)
{
    std::string playerId;
    Response refusal;
    if (!ownPlayer(ex, playerId, refusal))
        return refusal;
    const json& body = ex.Body();
    if (!body.is_object() || !body.contains("data") || !body["data"].is_object())
        return ex.Problem(400, "profile without data");
    // Starts from the stored record so that the id, the customer id and the linked networks
    // survive the save.
    json record = playerRecord(ex, playerId);
    // The profile is replaced, not merged: a gender or birthday missing from the body is removed
    // from the record.
    record.erase("gender");
    record.erase("birthday");
    if (body.contains("gender"))
        record["gender"] = body["gender"];
    if (body.contains("birthday"))
        record["birthday"] = body["birthday"];
    json data = json::object();
    // Only these two parts are kept. One that is missing or not an object becomes empty, which
    // clears what was stored before.
    for (const char* part : {"public", "private"})
        data[part] = body["data"].contains(part) && body["data"][part].is_object() ? body["data"][part] : json::object();
    record["data"] = data;
    ex.db.Put("players", playerId, record);
    return Answer(200, json::object());
}

Response addNetwork(Exchange& ex)
{
    std::string playerId;
    Response refusal;
    if (!ownPlayer(ex, playerId, refusal))
        return refusal;
    const json& body = ex.Body();
    if (!body.is_object())
        return ex.Problem(400, "network without body");
    const std::string type = body.value("type", "");
    const std::string networkId = networkIdOf(ex, type, body.value("credentials", ""));
    if (networkId.empty())
        return Error(400, "credentials refused");
    const std::string owner = playerOfNetwork(ex, type, networkId);
    // A network already linked to this same player passes, and linking it again just writes the
    // same values.
    if (!owner.empty() && owner != playerId)
        return Error(409, "network belongs to another player");
    link(ex, playerId, type, networkId);
    return Answer(200, json {{"networkId", networkId}});
}

Response removeNetwork(Exchange& ex)
{
    std::string playerId;
    Response refusal;
    if (!ownPlayer(ex, playerId, refusal))
        return refusal;
    const std::string type = ex.Group(3);
    // Linking a second id of a type overwrites the member in the record but keeps the first id's
    // entry, so all of the player's entries of the type are removed, not just the one the record
    // shows.
    for (const auto& network : ex.db.AllOf("networks", type))
    {
        if (network.value.value("player", "") == playerId)
            ex.db.Erase("networks", type, network.key2);
    }
    auto member = networkMembers().find(type);
    if (member != networkMembers().end())
    {
        json record = playerRecord(ex, playerId);
        record.erase(member->second);
        ex.db.Put("players", playerId, record);
    }
    return Answer(200, json::object());
}

// The server's time in seconds, signed with HMAC-SHA256 under the signing key (URL-safe Base64
// without padding).
Response networkTime(Exchange& ex)
{
    const auto offset = ex.db.Get("settings", "clockOffset");
    // The offset is in seconds and is added after the division: 5000999 ms with an offset of 60
    // gives 5060.
    const long long time = NowMillis() / 1000 + (offset && offset->is_number_integer() ? offset->get<long long>() : 0);
    // The signed text is the bare decimal number, such as "5060", not the JSON around it.
    const std::string signature = Base64Url(Hmac(EVP_sha256(), ex.settings.SigningKey(), std::to_string(time)), false);
    return Answer(200, json {{"time", time}, {"signature", signature}});
}

Response externalExists(Exchange& ex)
{
    const json& body = ex.Body();
    // The caller proves itself with the client's id and secret, not with an identity token as in
    // the two login routes below.
    if (!body.is_object() || body.value("clientId", "") != ex.settings.clientId ||
        !SameSecret(body.value("clientSecret", ""), ex.settings.clientSecret))
        return ex.Problem(400, "external/exists without client credentials");
    return identityOfExternal(ex, body).empty() ? Error(404, "no identity") : Answer(200, json::object());
}

// The identity of the request's "X-Access-Token"; "" when refused.
std::string identityOfRequest(Exchange& ex)
{
    return identityOfToken(ex, ex.Header("X-Access-Token"), "access");
}

// The header token shows that the caller already has some identity; the tokens in the answer are
// for the identity that owns the e-mail.
Response emailLogin(Exchange& ex)
{
    if (identityOfRequest(ex).empty())
        return Error(401, "identity token refused");
    const auto form = FormMap(ex.request.body);
    const std::string email = form.count("email") ? form.at("email") : std::string();
    const std::string password = form.count("password") ? form.at("password") : std::string();
    for (const auto& identity : ex.db.All("identities"))
    {
        // An identity without an e-mail also reads as "", so an empty e-mail must be kept from
        // matching it.
        if (email.empty() || identity.value.value("email", "") != email)
            continue;
        // The first identity with the e-mail decides; a wrong password ends the search.
        if (!SameSecret(SecretDigest(password), identity.value.value("passwordDigest", "")))
            return Error(401, "wrong password");
        return Answer(200, IssueIdentityTokens(ex.db, identity.key, identity.value));
    }
    return Error(404, "no such email");
}

Response externalAuth(Exchange& ex)
{
    if (identityOfRequest(ex).empty())
        return Error(401, "identity token refused");
    const json& body = ex.Body();
    if (!body.is_object() || !body.contains("externalAttributes"))
        return ex.Problem(400, "external/auth without attributes");
    const std::string identityId = identityOfExternal(ex, body);
    if (identityId.empty())
        return Error(404, "no identity");
    return Answer(200, IssueIdentityTokens(ex.db, identityId, *ex.db.Get("identities", identityId)));
}

Response graphMe(Exchange& ex)
{
    // Uses the same digest lookup as networkIdOf, so the id given here equals the network id a
    // Facebook login yields.
    const auto user = ex.db.Get("facebookUsers", SecretDigest(ex.Query("access_token")));
    if (!user)
        return Error(400, "invalid OAuth access token");
    return Answer(200, json {{"id", user->value("id", "")}, {"name", "Player"}});
}
}

void RegisterSessionService(Router& router)
{
    router.Add("GET", "/session/1/apps/{app}/time", networkTime);
    router.Add("POST", "/session/1/apps/{app}/sessions/register", signUp);
    router.Add("POST", "/session/1/apps/{app}/sessions/login", logIn);
    router.Add("POST", "/session/1/apps/{app}/sessions/refresh", refresh);
    router.Add("POST", "/session/1/apps/{app}/sessions", identityRestore);
    router.Add("POST", "/session/1/apps/{app}/sessions/migrate", migrate);
    router.Add("POST", "/session/1/apps/{app}/players/query", queryPlayers);
    router.Add("PUT", "/session/1/apps/{app}/players/([^/]+)", saveProfile);
    router.Add("POST", "/session/1/apps/{app}/players/([^/]+)/networks", addNetwork);
    // After the app's group come the player as group 2, which ownPlayer compares, and the network
    // type as group 3. Each pattern stops at a slash, so it takes one path segment.
    router.Add("DELETE", "/session/1/apps/{app}/players/([^/]+)/networks/([^/]+)", removeNetwork);
    router.Add("POST", "/identity/3.0/external/exists", externalExists);
    router.Add("POST", "/identity/3.0/wexo/login", emailLogin);
    router.Add("POST", "/identity/2.0/external/auth", externalAuth);
    router.Add("GET", "/v3.0/me", graphMe);
}
}
