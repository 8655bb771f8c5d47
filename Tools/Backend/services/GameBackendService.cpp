// The game's own backend (the backend client of Scripts/Game/Backend): sign-in with a device
// identifier or a linked-account token, the device report, the identify call, the display
// name, account linking, the player's stored values (stored, downloaded and changed in place)
// and the reported events. Every answer is the envelope {"code", "status", "data"}; a refusal is an HTTP error
// status with the error body {"code", "status", "message", "details", "error"}. Session calls
// take the session token in "X-Cobble-Session"; the state keeps only its digest.
#include "Tools/Backend/Router.h"

#include "Tools/Backend/Codec.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace backend
{
namespace
{
// Serves the game client's calls by turning each request body into reads and writes of per-player
// documents. The two sign-in calls share one path that finds or creates a player and issues a
// session; the other calls first resolve that session to a player id and use it as the key for
// what they store. Stored values carry one version number per player, which rises with each
// accepted write. Handlers reach the outside through the route table, and three small wrappers at
// the end share the session lookup and answer shapes.
constexpr const char* kSessionHeader = "X-Cobble-Session";

Response Envelope(const json& data) { return Answer(200, json {{"code", 200}, {"status", "OK"}, {"data", data}}); }

// The HTTP status is passed once and used twice, for the response and for the body's "status";
// `code` is the service's own number. A missing session, for example, gives HTTP 401 with code
// 1074.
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
    // The lookup must use the same digest that SignedIn stores under, or no issued token would be
    // found.
    const auto session = ex.db.Get("gameSessions", SecretDigest(token));
    return session ? session->value("player", "") : "";
}

// A new session for the player, with the options that ask for the device report and identify.
json SignedIn(Exchange& ex, const std::string& playerId, bool created)
{
    // The plain token exists only here and in the answer; the database gets its digest, so a lost
    // token can't be read back and the client has to sign in again.
    const std::string token = RandomToken();
    ex.db.Put("gameSessions", SecretDigest(token), json {{"player", playerId}, {"issued", NowMillis()}});
    const auto player = ex.db.Get("gamePlayers", playerId);
    json info;
    // A player without a document still gets the whole nested record, with an empty display name,
    // so the shape of the answer doesn't change.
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
    // Runs first because the lines below read the body as an object; CheckApplication has refused
    // anything else by then.
    if (auto refused = CheckApplication(ex))
        return *refused;
    if (key.empty())
        return Refusal(400, 1000, "Invalid input", "the identifier is empty", "InvalidParams");
    const auto known = ex.db.Get(collection, key);
    // A missing or null "createAccount" counts as true, so only an explicit false stops an unknown
    // identifier from creating a player.
    const bool create = !ex.Body().contains("createAccount") || ex.Body()["createAccount"].is_null() || ex.Body()["createAccount"].get<bool>();
    if (!known && !create)
        return Refusal(400, 1001, "Account not found", key, "AccountNotFound");
    // A known identifier keeps its player id; only an unknown one draws a new id with the "G-"
    // prefix.
    std::string playerId = known ? known->value("player", "") : ex.Next("G-");
    if (!known)
    {
        // Ties the identifier to the new player, so the next sign-in with the same key in the same
        // collection finds this player instead of creating another.
        ex.db.Put(collection, key, json {{"player", playerId}});
        ex.db.Put("gamePlayers", playerId, json {{"displayName", ""}});
    }
    // `!known` becomes "newlyCreated", which is true only on the sign-in that made the player.
    return Envelope(SignedIn(ex, playerId, !known));
}

// The key is worked out before SignInBy checks the body, and value() throws on JSON that isn't an
// object, hence the test here. A body of another type passes an empty key and is then refused by
// CheckApplication.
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
    // Keyed by the player alone, so a new report takes the place of the previous one.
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
    // An identifier the client leaves out is stored as null rather than refused, and it also
    // replaces one stored earlier.
    ex.db.Put("gameIdentities", player, json {{"primaryDeviceId", body.value("primaryDeviceId", json())}, {"advertisingDeviceId", body.value("advertisingDeviceId", json())}});
    return Envelope(json::object());
}

// Characters of UTF-8 text (code points), not bytes: a name of other letters has the same limits.
size_t CharacterCount(const std::string& text)
{
    size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 for them
    // and they aren't counted. The two bytes C3 A9 of "é" count as one: C3 gives C0 and is
    // counted, A9 gives 80 and is skipped.
    for (const unsigned char byte : text)
        count += (byte & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

Response SetDisplayName(Exchange& ex)
{
    const std::string player = SessionPlayer(ex);
    if (player.empty())
        return Refusal(401, 1074, "Not signed in", "the session token is missing or unknown", "NotAuthenticated");
    const json& body = ex.Body();
    // A missing or non-text name becomes empty, counts as 0 characters and gets the same refusal
    // as one that is too short.
    const std::string name = body.is_object() && body.contains("displayName") && body["displayName"].is_string() ? body["displayName"].get<std::string>() : "";
    if (CharacterCount(name) < 3 || CharacterCount(name) > 25)
        return Refusal(400, 1000, "Invalid display name", "displayName: between 3 and 25 characters", "InvalidParams");
    ex.db.Put("gamePlayers", player, json {{"displayName", name}});
    return Envelope(json {{"displayName", name}});
}

// The signed-in player of a session call, or a refusal.
std::optional<Response> NeedPlayer(Exchange& ex, std::string& player)
{
    // `player` is filled for the caller as a side effect and is usable only when nullopt comes
    // back. The session is checked before the body, so a call failing both gets the 401.
    player = SessionPlayer(ex);
    if (player.empty())
        return Refusal(401, 1074, "Not signed in", "the session token is missing or unknown", "NotAuthenticated");
    if (!ex.Body().is_object())
        return ex.Problem(400, "a call without a JSON object body");
    return std::nullopt;
}

// The client's synced values use the standard Base64 alphabet.
std::string Base64Encode(const std::string& bytes)
{
    std::string text = Base64Url(bytes, true);
    // Only two characters differ between the alphabets: '-' becomes '+' and '_' becomes '/'. The
    // rest of the text stays as it is.
    for (char& c : text)
        c = c == '-' ? '+' : c == '_' ? '/'
                                      : c;
    return text;
}

std::string Base64Decode(const std::string& text) { return Base64UrlDecode(text); }

constexpr std::size_t kMaxStoredValues = 10;
// 65536 bytes, compared with the size of the UTF-8 text, so a value with multi-byte letters
// reaches the limit with fewer characters.
constexpr std::size_t kMaxValueBytes = 64 * 1024;

std::string UtcNow()
{
    const long long millis = NowMillis();
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm parts {};
    gmtime_r(&seconds, &parts);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. The milliseconds come from
    // the remainder: 1500 gives "1970-01-01T00:00:01.500Z".
    std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
        static_cast<int>(millis % 1000));
    return text;
}

// A player who has never stored anything has version 0, so the first write produces version 1.
long long DataVersion(Exchange& ex, const std::string& player)
{
    const auto known = ex.db.Get("gameDataVersions", player);
    return known ? known->value("dataVersion", 0LL) : 0LL;
}

// Reads, adds one and writes back, so call it once per accepted change: each call moves the
// player's version even if no value was written.
long long NextDataVersion(Exchange& ex, const std::string& player)
{
    const long long version = DataVersion(ex, player) + 1;
    ex.db.Put("gameDataVersions", player, json {{"dataVersion", version}});
    return version;
}

void PutValue(Exchange& ex, const std::string& player, const std::string& key, const std::string& value)
{
    // The value is wrapped with its time of writing, and GetStoredValues returns this whole
    // object, so both members are part of what the client sees.
    ex.db.Put("gameValues", player, key, json {{"value", value}, {"lastUpdated", UtcNow()}});
}

// Up to ten key/value texts, each stored whole.
Response StoreValues(Exchange& ex)
{
    std::string player;
    if (auto refused = NeedPlayer(ex, player))
        return *refused;
    // The conditional makes a temporary, and binding it to a const reference keeps it alive to the
    // end of the function.
    const json& data = ex.Body().contains("data") ? ex.Body()["data"] : json();
    if (!data.is_object() || data.empty() || data.size() > kMaxStoredValues)
        return Refusal(400, 1000, "Invalid input", "data: between 1 and 10 key/value texts", "InvalidParams");
    // All entries are checked before the second loop writes any, so one bad entry refuses the
    // batch with nothing stored.
    for (const auto& [key, value] : data.items())
        if (key.empty() || !value.is_string() || value.get_ref<const std::string&>().size() > kMaxValueBytes)
            return Refusal(400, 1000, "Invalid input", "data: every value is a text of at most 64 KiB under a non-empty key", "InvalidParams");
    for (const auto& [key, value] : data.items())
        PutValue(ex, player, key, value.get<std::string>());
    // The version moves once for the batch, not once per key: three values stored at version 4
    // give version 5.
    return Envelope(json {{"dataVersion", NextDataVersion(ex, player)}});
}

// The stored values of the asked keys (all of them without a key list).
Response GetStoredValues(Exchange& ex)
{
    std::string player;
    if (auto refused = NeedPlayer(ex, player))
        return *refused;
    const json& keys = ex.Body().contains("keys") ? ex.Body()["keys"] : json();
    json data = json::object();
    // Any "keys" that isn't an array, null included, selects all values, while an empty array
    // selects none.
    if (keys.is_array())
    {
        for (const json& key : keys)
            if (key.is_string())
                if (const auto stored = ex.db.Get("gameValues", player, key.get<std::string>()))
                    data[key.get<std::string>()] = *stored;
    }
    else
        for (const Database::Document& document : ex.db.AllOf("gameValues", player))
            data[document.key2] = document.value;
    return Envelope(json {{"data", data}, {"dataVersion", DataVersion(ex, player)}});
}

// Empty parts are kept and there is at least one part: "1,,2" gives "1", "" and "2", and an empty
// text gives one empty part. The position-by-position matching of both callers depends on this.
std::vector<std::string> SplitCommas(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

std::optional<long long> Number(const std::string& text)
{
    // 20 characters is the length of the smallest 64-bit number with its sign, so longer text
    // can't be a plain value in range.
    if (text.empty() || text.size() > 20)
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // errno was cleared before the call because strtoll sets it on overflow but doesn't reset it
    // on success. The check on `end` refuses trailing text such as "12x".
    if (errno != 0 || end == nullptr || *end != '\0')
        return std::nullopt;
    return value;
}

// A per-position difference added to a comma list; nullopt when the lists do not match.
std::optional<std::string> AddDifferences(const std::string& stored, const std::string& change)
{
    // Stored "5,10" with change "1,-3" gives "6,7". An empty part on either side fails in Number,
    // so the whole change is refused rather than applied in part.
    const std::vector<std::string> own = SplitCommas(stored);
    const std::vector<std::string> delta = SplitCommas(change);
    if (own.size() != delta.size())
        return std::nullopt;
    std::string result;
    for (std::size_t i = 0; i < own.size(); ++i)
    {
        const auto a = Number(own[i]);
        const auto d = Number(delta[i]);
        if (!a || !d)
            return std::nullopt;
        const long long sum = *a + *d;
        // Each resulting number has to fit a signed 32-bit integer; a stored 2147483647 with a
        // difference of 1 is refused.
        if (sum > 2147483647LL || sum < -2147483648LL)
            return std::nullopt;
        result += (i != 0 ? "," : "") + std::to_string(sum);
    }
    return result;
}

// Each comma part of the stored Base64 text XOR the mask part; nullopt when they do not match.
std::optional<std::string> ApplyMasks(const std::string& stored, const std::string& change)
{
    const std::vector<std::string> own = SplitCommas(stored);
    const std::vector<std::string> masks = SplitCommas(change);
    std::string result;
    for (std::size_t i = 0; i < masks.size(); ++i)
    {
        // A mask list may be longer than the stored one; the extra positions start from no bytes,
        // so their result is the mask itself.
        std::string bytes = i < own.size() ? Base64Decode(own[i]) : std::string();
        const std::string mask = Base64Decode(masks[i]);
        // Text that isn't empty but decodes to nothing is treated as unreadable, whereas a truly
        // empty part is accepted as zero bytes.
        if ((i < own.size() && !own[i].empty() && bytes.empty()) || (!masks[i].empty() && mask.empty()))
            return std::nullopt;
        // Padding with zeros lets a longer mask extend the value, since zero XOR a byte is that
        // byte. When the mask is shorter, the bytes past it stay unchanged. Stored byte 01 with
        // mask 03 gives 02.
        if (bytes.size() < mask.size())
            bytes.resize(mask.size(), '\0');
        for (std::size_t b = 0; b < mask.size(); ++b)
            bytes[b] = static_cast<char>(bytes[b] ^ mask[b]);
        result += (i != 0 ? "," : "") + Base64Encode(bytes);
    }
    // Stored parts beyond the last mask are carried over as they are. The leading comma is right
    // because SplitCommas returns at least one mask, so `result` already holds a part.
    for (std::size_t i = masks.size(); i < own.size(); ++i)
        result += "," + own[i];
    return result;
}

// One value change applied in place: the resulting value back (code 0), or code 1 when the
// backend holds no value to change (the client then sends the whole value), code 2 when the
// change does not fit the stored value.
Response ApplyValueChange(Exchange& ex)
{
    std::string player;
    if (auto refused = NeedPlayer(ex, player))
        return *refused;
    const json& change = ex.Body().contains("functionParameter") ? ex.Body()["functionParameter"] : json();
    if (!change.is_object() || !change.contains("key") || !change["key"].is_string() || !change.contains("change") || !change["change"].is_string())
        return Refusal(400, 1000, "Invalid input", "functionParameter: key and change texts", "InvalidParams");
    const std::string key = change["key"].get<std::string>();
    const std::string text = change["change"].get<std::string>();
    const std::string kind = change.contains("kind") && change["kind"].is_string() ? change["kind"].get<std::string>() : "";
    json answer = {{"logs", json::array()}, {"error", nullptr}};
    const auto stored = ex.db.Get("gameValues", player, key);
    std::optional<std::string> value;
    int code = 0;
    // "Replace" comes before the test for a stored value, so it also works for a key that doesn't
    // exist yet.
    if (kind == "Replace")
        value = text;
    else if (!stored)
        code = 1;
    else if (kind == "Difference")
        value = AddDifferences(stored->value("value", ""), text);
    else if (kind == "Mask")
        value = ApplyMasks(stored->value("value", ""), text);
    // Reached when a helper returned nullopt or the kind is none of the three known ones.
    if (code == 0 && !value)
        code = 2;
    if (value && text.size() <= kMaxValueBytes)
    {
        PutValue(ex, player, key, *value);
        NextDataVersion(ex, player);
        answer["functionResult"] = json {{"code", 0}, {"key", key}, {"value", *value}};
    }
    else
        answer["functionResult"] = json {{"code", code == 0 ? 2 : code}, {"key", key}};
    return Envelope(answer);
}

// A reported event or statistic, kept in the player's event list.
Response ReportEvent(Exchange& ex, const char* kind)
{
    std::string player;
    if (auto refused = NeedPlayer(ex, player))
        return *refused;
    // The body is kept whole and its members aren't checked; `kind` is what tells the five
    // reporting calls apart in the shared list.
    ex.db.Append("gameEvents", json {{"player", player}, {"kind", kind}, {"body", ex.Body()}, {"at", NowMillis()}});
    return Envelope(json {{"eventId", ex.Next("event-")}});
}

Response ReportNamedValues(Exchange& ex) { return ReportEvent(ex, "namedValues"); }
Response WriteStatisticValue(Exchange& ex) { return ReportEvent(ex, "statisticValue"); }
Response WriteStatisticCount(Exchange& ex) { return ReportEvent(ex, "statisticCount"); }
Response ReportNames(Exchange& ex) { return ReportEvent(ex, "names"); }
Response SendText(Exchange& ex) { return ReportEvent(ex, "text"); }

// Links a token to the signed-in player; a token that belongs to another player is refused
// (1011), so the client signs in with it instead.
Response LinkAccount(Exchange& ex)
{
    std::string player;
    if (auto refused = NeedPlayer(ex, player))
        return *refused;
    const std::string token = ex.Body().value("accessToken", "");
    if (token.empty())
        return Refusal(400, 1000, "Invalid input", "accessToken: a non-empty text", "InvalidParams");
    const auto known = ex.db.Get("gameLinkedAccounts", token);
    // Linking again by the same player isn't refused; it just writes the same link once more.
    if (known && known->value("player", "") != player)
        return Refusal(400, 1011, "Linked account already claimed", "the token belongs to another player", "LinkedAccountAlreadyClaimed");
    // This is the collection SignInWithToken searches, so the token signs in to this player from
    // now on.
    ex.db.Put("gameLinkedAccounts", token, json {{"player", player}});
    return Envelope(json::object());
}
}

void RegisterGameBackendService(Router& router)
{
    router.Add("POST", "/Client/SignInWithDevice", SignInWithDevice);
    router.Add("POST", "/Client/SignInWithToken", SignInWithToken);
    router.Add("POST", "/Client/WriteDeviceReport", WriteDeviceReport);
    router.Add("POST", "/Client/IdentifyDevice", Identify);
    router.Add("POST", "/Client/SetDisplayName", SetDisplayName);
    router.Add("POST", "/Client/StoreValues", StoreValues);
    router.Add("POST", "/Client/GetStoredValues", GetStoredValues);
    router.Add("POST", "/Client/ApplyValueChange", ApplyValueChange);
    router.Add("POST", "/Client/ReportNamedValues", ReportNamedValues);
    router.Add("POST", "/Client/WriteStatisticValue", WriteStatisticValue);
    router.Add("POST", "/Client/WriteStatisticCount", WriteStatisticCount);
    router.Add("POST", "/Client/ReportNames", ReportNames);
    router.Add("POST", "/Client/SendText", SendText);
    router.Add("POST", "/Client/LinkAccount", LinkAccount);
}

// The helpers above have internal linkage; these wrappers let other services use the same sessions
// and answer shapes.
std::string GameSessionPlayer(Exchange& ex) { return SessionPlayer(ex); }
Response GameEnvelope(const json& data) { return Envelope(data); }
Response GameRefusal(int status, int code, const std::string& message, const std::string& details, const std::string& kind)
{
    return Refusal(status, code, message, details, kind);
}
}
