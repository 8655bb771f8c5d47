// The game's own backend (the backend client of Scripts/Game/Backend): sign-in with a device
// identifier or a linked-account token, the device report, the identify call and the display
// name. Every answer is the envelope {"code", "status", "data"}; a refusal is an HTTP error
// status with the error body {"code", "status", "message", "details", "error"}. Session calls
// take the session token in "X-Cobble-Session"; the state keeps only its digest.
#include "Tools/Backend/Router.h"

#include "Tools/Backend/Codec.h"

namespace backend
{
namespace
{
constexpr const char* kSessionHeader = "X-Cobble-Session";

Response Envelope(const json& data) { return Answer(200, json {{"code", 200}, {"status", "OK"}, {"data", data}}); }

Response Refusal(int status, int code, const std::string& message, const std::string& details, const std::string& kind)
{
    return Answer(status, json {{"code", code}, {"status", status}, {"message", message}, {"details", details}, {"error", {{"kind", kind}}}});
}

// The signed-in player of the request's session token, or "".
std::string SessionPlayer(Exchange& ex)
{
    const std::string token = ex.Header(kSessionHeader);
    if (token.empty())
        return "";
    const auto session = ex.db.Get("gameSessions", SecretDigest(token));
    return session ? session->value("player", "") : "";
}

// A new session for the player, with the options that ask for the device report and identify.
json SignedIn(Exchange& ex, const std::string& playerId, bool created)
{
    const std::string token = RandomToken();
    ex.db.Put("gameSessions", SecretDigest(token), json {{"player", playerId}, {"issued", NowMillis()}});
    const auto player = ex.db.Get("gamePlayers", playerId);
    json info;
    info["accountInfo"]["displayNameRecord"]["displayName"] = player ? player->value("displayName", "") : "";
    info["statistics"] = json::array();
    json answer;
    answer["user"] = json {{"userId", playerId}, {"userType", "player"}};
    answer["info"] = info;
    answer["playerId"] = playerId;
    answer["accountId"] = playerId;
    answer["newlyCreated"] = created;
    answer["sessionToken"] = token;
    answer["sessionOptions"] = json {{"deviceReportEnabled", true}, {"identifyEnabled", true}};
    return answer;
}

// The sign-in body's application identifier must be the served app.
std::optional<Response> CheckApplication(Exchange& ex)
{
    const json& body = ex.Body();
    if (!body.is_object())
        return ex.Problem(400, "sign-in without a JSON object body");
    if (body.value("applicationId", "") != ex.settings.clientId)
        return Refusal(400, 1001, "Unknown application", "applicationId: " + body.value("applicationId", ""), "InvalidApplication");
    return std::nullopt;
}

// Signs in the player known by `collection`/`key`, creating it when allowed.
Response SignInBy(Exchange& ex, const std::string& collection, const std::string& key)
{
    if (auto refused = CheckApplication(ex))
        return *refused;
    if (key.empty())
        return Refusal(400, 1000, "Invalid input", "the identifier is empty", "InvalidParams");
    const auto known = ex.db.Get(collection, key);
    const bool create = !ex.Body().contains("createAccount") || ex.Body()["createAccount"].is_null() || ex.Body()["createAccount"].get<bool>();
    if (!known && !create)
        return Refusal(400, 1001, "Account not found", key, "AccountNotFound");
    std::string playerId = known ? known->value("player", "") : ex.Next("G-");
    if (!known)
    {
        ex.db.Put(collection, key, json {{"player", playerId}});
        ex.db.Put("gamePlayers", playerId, json {{"displayName", ""}});
    }
    return Envelope(SignedIn(ex, playerId, !known));
}

Response SignInWithDevice(Exchange& ex) { return SignInBy(ex, "gameDevices", ex.Body().is_object() ? ex.Body().value("deviceId", "") : ""); }

Response SignInWithToken(Exchange& ex) { return SignInBy(ex, "gameLinkedAccounts", ex.Body().is_object() ? ex.Body().value("accessToken", "") : ""); }

Response WriteDeviceReport(Exchange& ex)
{
    const std::string player = SessionPlayer(ex);
    if (player.empty())
        return Refusal(401, 1074, "Not signed in", "the session token is missing or unknown", "NotAuthenticated");
    const json& body = ex.Body();
    if (!body.is_object() || !body.contains("deviceInfo") || !body["deviceInfo"].is_object())
        return ex.Problem(400, "device report without deviceInfo");
    ex.db.Put("gameDeviceReports", player, json {{"deviceInfo", body["deviceInfo"]}});
    return Envelope(json {{"eventId", ex.Next("device-")}});
}

Response Identify(Exchange& ex)
{
    const std::string player = SessionPlayer(ex);
    if (player.empty())
        return Refusal(401, 1074, "Not signed in", "the session token is missing or unknown", "NotAuthenticated");
    const json& body = ex.Body();
    if (!body.is_object())
        return ex.Problem(400, "identify without a JSON object body");
    ex.db.Put("gameIdentities", player, json {{"primaryDeviceId", body.value("primaryDeviceId", json())}, {"advertisingDeviceId", body.value("advertisingDeviceId", json())}});
    return Envelope(json::object());
}

Response SetDisplayName(Exchange& ex)
{
    const std::string player = SessionPlayer(ex);
    if (player.empty())
        return Refusal(401, 1074, "Not signed in", "the session token is missing or unknown", "NotAuthenticated");
    const json& body = ex.Body();
    const std::string name = body.is_object() && body.contains("displayName") && body["displayName"].is_string() ? body["displayName"].get<std::string>() : "";
    if (name.size() < 3 || name.size() > 25)
        return Refusal(400, 1000, "Invalid display name", "displayName: between 3 and 25 characters", "InvalidParams");
    ex.db.Put("gamePlayers", player, json {{"displayName", name}});
    return Envelope(json {{"displayName", name}});
}
}

void RegisterGameBackendService(Router& router)
{
    router.Add("POST", "/Client/SignInWithDevice", SignInWithDevice);
    router.Add("POST", "/Client/SignInWithToken", SignInWithToken);
    router.Add("POST", "/Client/WriteDeviceReport", WriteDeviceReport);
    router.Add("POST", "/Client/IdentifyDevice", Identify);
    router.Add("POST", "/Client/SetDisplayName", SetDisplayName);
}
}
