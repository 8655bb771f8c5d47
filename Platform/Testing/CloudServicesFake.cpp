#include "Platform/Testing/CloudServicesFake.h"

#include "Platform/Core/Json.h"
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/md5.h>
#include <openssl/sha.h>

#include <zlib.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <thread>

namespace plat::testing
{
namespace
{
using json = nlohmann::json;

const std::vector<std::pair<std::string, std::string>> kJsonHeaders = {{"Content-Type", "application/json"}};

std::string base64UrlOf(const std::string& bytes, bool padded)
{
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(length);
    for (char& c : text)
    {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    while (!padded && !text.empty() && text.back() == '=')
        text.pop_back();
    return text;
}

std::string base64UrlDecode(std::string text)
{
    for (char& c : text)
    {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
    }
    std::string bytes(text.size(), '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (length < 0)
        return std::string();
    size_t padding = 0;
    for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it)
        ++padding;
    bytes.resize(static_cast<size_t>(length) - padding);
    return bytes;
}

std::string hmac(const EVP_MD* digest, const std::string& key, const std::string& message)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(digest, key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
        message.size(), out, &length);
    return std::string(reinterpret_cast<char*>(out), length);
}

std::string upperHex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : bytes)
    {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

std::string fromHex(const std::string& text)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return bytes;
}

std::string percentDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size())
        {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        else if (text[i] == '+')
            out += ' ';
        else
            out += text[i];
    }
    return out;
}

std::map<std::string, std::string> parsePairs(const std::string& text)
{
    std::map<std::string, std::string> pairs;
    size_t start = 0;
    while (start <= text.size() && !text.empty())
    {
        size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string pair = text.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (equals != std::string::npos)
            pairs[percentDecode(pair.substr(0, equals))] = percentDecode(pair.substr(equals + 1));
        start = end + 1;
        if (end == text.size())
            break;
    }
    return pairs;
}

int64_t nowMillis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The gzip (or zlib) stream's bytes; false for a damaged or oversized stream.
bool inflateAll(const std::string& data, std::string& out)
{
    z_stream stream {};
    if (inflateInit2(&stream, MAX_WBITS + 32) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    char buffer[8192];
    int result = Z_OK;
    while (result == Z_OK && out.size() < (16u << 20))
    {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof(buffer) - stream.avail_out);
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            break;
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END;
}

// The length-delimited fields of a protobuf message by number, in order; false when the bytes are
// not a message or hold another wire type.
bool messageFields(const std::string& bytes, std::vector<std::pair<unsigned, std::string>>& fields)
{
    size_t at = 0;
    auto varint = [&](unsigned long long& value) {
        value = 0;
        for (int shift = 0; shift < 64 && at < bytes.size(); shift += 7)
        {
            const auto byte = static_cast<unsigned char>(bytes[at++]);
            value |= static_cast<unsigned long long>(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return true;
        }
        return false;
    };
    while (at < bytes.size())
    {
        unsigned long long key = 0, length = 0;
        if (!varint(key) || (key & 7) != 2 || !varint(length) || length > bytes.size() - at)
            return false;
        fields.emplace_back(static_cast<unsigned>(key >> 3), bytes.substr(at, length));
        at += length;
    }
    return true;
}

LocalHttpServer::Response answer(int status, const json& body)
{
    return {status, kJsonHeaders, body.dump()};
}

LocalHttpServer::Response error(int status, const std::string& text)
{
    return answer(status, json {{"error", text}});
}
}

struct CloudServicesFake::State
{
    struct AccessGrant
    {
        std::string playerId;
        int64_t expiresAt = 0;
    };
    struct Stored
    {
        std::string value;
        std::string encoding;
        std::string hash;
    };
    struct Identity
    {
        std::string id;
        std::string email;
        std::string password;
        std::string provider;
        std::string externalUserId;
        std::string accessToken;
        std::string refreshToken;
    };
    struct OverrideAnswer
    {
        std::string method;
        std::string suffix;
        int status;
        std::string body;
        int count;
    };

    mutable std::mutex mutex;
    int lifetime = 3600;
    int counter = 0;
    std::atomic<int> latency {0};
    int clockOffset = 0;
    std::map<std::string, json> players;
    std::map<std::pair<std::string, std::string>, std::string> networks;
    std::map<std::string, std::string> refreshTokens;
    std::map<std::string, AccessGrant> accessTokens;
    std::map<std::pair<std::string, std::string>, Stored> storage;
    std::map<std::string, std::string> facebookUsers;
    std::vector<Identity> identities;
    std::map<std::string, std::set<std::string>> pushTokens;
    std::vector<std::string> feedback;
    // The remote configuration text; none (the default) answers 404.
    std::string appConfiguration;
    bool hasAppConfiguration = false;
    json consents = json::array();
    std::map<std::string, json> erasures;
    std::vector<CloudServicesFake::AnalyticsEvent> analyticsEvents;
    struct Asset
    {
        std::string bytes;
        std::string hash;
        int downloadStatus = 0;
    };
    std::map<std::string, Asset> assets;
    std::map<std::string, json> ads;
    std::map<std::string, std::string> adContents;
    json trackedGames = json {{"gameCount", 0}, {"ttl", 24}};
    int unseenAds = -1;
    std::vector<CloudServicesFake::AdCall> adCalls;
    // By player and consent id: the version answered and the answer.
    std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>> consentAnswers;
    std::vector<OverrideAnswer> overrides;
    std::vector<std::string> problems;

    std::string next(const std::string& prefix) { return prefix + std::to_string(++counter); }
};

CloudServicesFake::CloudServicesFake(std::string clientId, std::string clientSecret)
    : m_ClientId(std::move(clientId))
    , m_ClientSecret(std::move(clientSecret))
    , m_State(std::make_unique<State>())
{
    m_Server.HandleOthers([this](const LocalHttpServer::Request& request) { return Serve(request); });
}

CloudServicesFake::~CloudServicesFake() = default;

std::string CloudServicesFake::ServerUrl() const
{
    return m_Server.URL("");
}

void CloudServicesFake::SetAccessTokenLifetime(int seconds)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->lifetime = seconds;
}

void CloudServicesFake::RevokeAccessTokens()
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->accessTokens.clear();
}

void CloudServicesFake::Override(const std::string& method, const std::string& suffix, int status,
    const std::string& body, int count)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->overrides.push_back({method, suffix, status, body, count});
}

void CloudServicesFake::ClearOverrides()
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->overrides.clear();
}

void CloudServicesFake::SetLatencyMilliseconds(int milliseconds)
{
    m_State->latency = milliseconds;
}

void CloudServicesFake::SetClockOffsetSeconds(int seconds)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->clockOffset = seconds;
}

std::string CloudServicesFake::PlayerIdOfNetwork(const std::string& type, const std::string& networkId) const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    auto it = m_State->networks.find({type, networkId});
    return it == m_State->networks.end() ? std::string() : it->second;
}

std::string CloudServicesFake::PlayerRecord(const std::string& playerId) const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    auto it = m_State->players.find(playerId);
    return it == m_State->players.end() ? std::string() : it->second.dump();
}

void CloudServicesFake::SetAppConfiguration(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->appConfiguration = text;
    m_State->hasAppConfiguration = true;
}

void CloudServicesFake::SetConsents(const std::string& consentsArray)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->consents = json::parse(consentsArray);
}

std::string CloudServicesFake::ConsentAnswer(const std::string& playerId, const std::string& consentId) const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    auto it = m_State->consentAnswers.find({playerId, consentId});
    return it == m_State->consentAnswers.end() ? std::string() : it->second.second;
}

void CloudServicesFake::SetErasure(const std::string& playerId, const std::string& state, int64_t scheduledMillis)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    if (state.empty())
        m_State->erasures.erase(playerId);
    else
        m_State->erasures[playerId] = json {{"state", state}, {"created", nowMillis()}, {"lastModified", nowMillis()},
            {"scheduledErasure", scheduledMillis}};
}

std::string CloudServicesFake::ErasureState(const std::string& playerId) const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    auto it = m_State->erasures.find(playerId);
    return it == m_State->erasures.end() ? std::string() : it->second["state"].get<std::string>();
}

void CloudServicesFake::SetFacebookUser(const std::string& accessToken, const std::string& facebookId)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->facebookUsers[accessToken] = facebookId;
}

std::string CloudServicesFake::AddIdentity(const std::string& email, const std::string& password,
    const std::string& externalProvider, const std::string& externalUserId)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    State::Identity identity;
    identity.id = m_State->next("identity-");
    identity.email = email;
    identity.password = password;
    identity.provider = externalProvider;
    identity.externalUserId = externalUserId;
    identity.accessToken = m_State->next("identity-access-");
    identity.refreshToken = m_State->next("identity-refresh-");
    m_State->identities.push_back(identity);
    return identity.refreshToken;
}

std::string CloudServicesFake::StoredValue(const std::string& accountId, const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    auto it = m_State->storage.find({accountId, key});
    return it == m_State->storage.end() ? std::string() : it->second.value;
}

std::string CloudServicesFake::StoredEncoding(const std::string& accountId, const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    auto it = m_State->storage.find({accountId, key});
    return it == m_State->storage.end() ? std::string() : it->second.encoding;
}

void CloudServicesFake::WriteFromOtherDevice(const std::string& accountId, const std::string& key,
    const std::string& value, const std::string& encoding)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->storage[{accountId, key}] = {value, encoding, m_State->next("hash-")};
}

void CloudServicesFake::DeleteStored(const std::string& accountId, const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->storage.erase({accountId, key});
}

void CloudServicesFake::SetAsset(const std::string& name, const std::string& bytes, const std::string& listedHash)
{
    unsigned char digest[MD5_DIGEST_LENGTH];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string hash;
    for (unsigned int i = 0; i < length; ++i)
        hash += std::string {hex[digest[i] >> 4], hex[digest[i] & 15]};
    std::lock_guard<std::mutex> lock(m_State->mutex);
    auto& asset = m_State->assets[name];
    asset.bytes = bytes;
    asset.hash = listedHash.empty() ? hash : listedHash;
}

void CloudServicesFake::RemoveAsset(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->assets.erase(name);
}

void CloudServicesFake::SetAssetDownloadStatus(const std::string& name, int status)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->assets[name].downloadStatus = status;
}

void CloudServicesFake::SetAd(const std::string& placement, const std::string& adObject)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    if (adObject.empty())
        m_State->ads.erase(placement);
    else
        m_State->ads[placement] = json::parse(adObject);
}

void CloudServicesFake::SetAdContent(const std::string& name, const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->adContents[name] = bytes;
}

void CloudServicesFake::SetTrackedGames(const std::string& listObject)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->trackedGames = json::parse(listObject);
}

void CloudServicesFake::SetUnseenAds(int count)
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    m_State->unseenAds = count;
}

std::string CloudServicesFake::AdCall::Field(const std::string& name) const
{
    for (const auto& [key, value] : fields)
        if (key == name)
            return value;
    return std::string();
}

std::vector<std::string> CloudServicesFake::AdCall::Fields(const std::string& name) const
{
    std::vector<std::string> values;
    for (const auto& [key, value] : fields)
        if (key == name)
            values.push_back(value);
    return values;
}

std::vector<CloudServicesFake::AdCall> CloudServicesFake::AdCalls() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->adCalls;
}

std::vector<CloudServicesFake::AdCall> CloudServicesFake::AdCallsTo(const std::string& path) const
{
    std::vector<AdCall> calls;
    for (AdCall& call : AdCalls())
        if (call.path == path)
            calls.push_back(std::move(call));
    return calls;
}

std::vector<CloudServicesFake::AnalyticsEvent> CloudServicesFake::AnalyticsEvents() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->analyticsEvents;
}

std::set<std::string> CloudServicesFake::RegisteredPushTokens(const std::string& playerId) const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    auto it = m_State->pushTokens.find(playerId);
    return it == m_State->pushTokens.end() ? std::set<std::string>() : it->second;
}

std::vector<std::string> CloudServicesFake::CampaignFeedback() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->feedback;
}

std::vector<LocalHttpServer::Request> CloudServicesFake::RequestsTo(const std::string& suffix) const
{
    std::vector<LocalHttpServer::Request> matching;
    for (auto& request : m_Server.Requests())
    {
        if (endsWith(request.path, suffix))
            matching.push_back(request);
    }
    return matching;
}

std::vector<std::string> CloudServicesFake::Problems() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->problems;
}

namespace
{
// Everything below runs under the state's lock.
struct Service
{
    CloudServicesFake::State& state;
    const std::string& clientId;
    const std::string& clientSecret;

    LocalHttpServer::Response problem(int status, const std::string& text)
    {
        state.problems.push_back(text);
        return error(status, text);
    }

    // The environment signature of sign-in bodies: HMAC-SHA256 of the Base64 text keyed by the
    // secret padded with "=" to 32 bytes, Base64 without padding.
    bool signedEnvironment(const json& body)
    {
        if (!body.contains("env") || !body["env"].is_string() || !body.contains("signature") ||
            !body["signature"].is_string())
            return false;
        std::string key = clientSecret;
        if (key.size() < 32)
            key.append(32 - key.size(), '=');
        const std::string env = body["env"].get<std::string>();
        if (base64UrlOf(hmac(EVP_sha256(), key, env), false) != body["signature"].get<std::string>())
            return false;
        const json environment = json::parse(base64UrlDecode(env), nullptr, false);
        return environment.is_object() && environment.contains("app") && environment["app"].value("appId", "") == clientId;
    }

    json playerRecord(const std::string& playerId) { return state.players[playerId]; }

    std::string playerForNetwork(const std::string& type, const std::string& networkId)
    {
        auto it = state.networks.find({type, networkId});
        if (it != state.networks.end())
            return it->second;
        const std::string playerId = state.next("player-");
        state.players[playerId] = json {{"id", playerId}, {"customerId", state.counter}};
        link(playerId, type, networkId);
        return playerId;
    }

    void link(const std::string& playerId, const std::string& type, const std::string& networkId)
    {
        state.networks[{type, networkId}] = playerId;
        static const std::map<std::string, std::string> members = {{"facebook", "facebookNetworkId"},
            {"gamecenter", "gameCenterNetworkId"}, {"dummy", "dummyNetworkId"},
            {"zuvezudovare", "zuvezUdovareNetworkId"}, {"google", "googleNetworkId"}};
        auto member = members.find(type);
        if (member != members.end())
            state.players[playerId][member->second] = networkId;
    }

    // The network's own id for the credentials; "" when they do not authenticate.
    std::string networkIdOf(const std::string& type, const std::string& credentials)
    {
        if (type == "dummy")
            return credentials;
        if (type == "facebook")
        {
            auto it = state.facebookUsers.find(credentials);
            return it == state.facebookUsers.end() ? std::string() : it->second;
        }
        const json parsed = json::parse(credentials, nullptr, false);
        if (!parsed.is_object())
            return std::string();
        if (type == "gamecenter")
            return parsed.value("playerId", "");
        if (type == "zuvezudovare")
            return parsed.value("email", "");
        if (type == "google")
            return parsed.value("applicationClientId", "") + "/" + parsed.value("accessToken", parsed.value("serverAuthCode", ""));
        return std::string();
    }

    json signIn(const std::string& playerId, const std::string& refreshToken)
    {
        const std::string accessToken = state.next("access-");
        state.accessTokens[accessToken] = {playerId, nowMillis() + int64_t(state.lifetime) * 1000};
        state.refreshTokens[refreshToken] = playerId;
        return json {{"accessToken", accessToken}, {"refreshToken", refreshToken}, {"sessionId", state.counter},
            {"player", playerRecord(playerId)}, {"accessTokenExpiresIn", state.lifetime}};
    }

    // The signed-in player of the request, or "" (answered 401).
    std::string authorizedPlayer(const LocalHttpServer::Request& request)
    {
        std::string token = request.Header("Valmo-Access-Token");
        token.erase(0, token.find_first_not_of(' ') == std::string::npos ? token.size() : token.find_first_not_of(' '));
        auto it = state.accessTokens.find(token);
        if (it == state.accessTokens.end() || it->second.expiresAt <= nowMillis())
            return std::string();
        return it->second.playerId;
    }

    const CloudServicesFake::State::Identity* identityByAccess(const std::string& token)
    {
        for (const auto& identity : state.identities)
        {
            if (identity.accessToken == token)
                return &identity;
        }
        return nullptr;
    }

    json identityTokens(const CloudServicesFake::State::Identity& identity)
    {
        return json {{"accessToken", identity.accessToken}, {"refreshToken", identity.refreshToken}, {"expiresIn", 3600}};
    }

    LocalHttpServer::Response session(const std::string& method, const std::string& path,
        const LocalHttpServer::Request& request)
    {
        const json body = json::parse(request.body, nullptr, false);
        if (method == "POST" && (path == "sessions/register" || path == "sessions/login" || path == "sessions/refresh"))
        {
            if (!body.is_object() || !signedEnvironment(body))
                return problem(400, "bad signature on " + path);
            if (path == "sessions/register")
            {
                const std::string playerId = state.next("player-");
                state.players[playerId] = json {{"id", playerId}, {"customerId", state.counter}};
                return answer(200, signIn(playerId, state.next("refresh-")));
            }
            if (path == "sessions/login")
            {
                if (!body.contains("network") || !body["network"].is_object())
                    return problem(400, "login without network");
                const std::string type = body["network"].value("type", "");
                const std::string networkId = networkIdOf(type, body["network"].value("credentials", ""));
                if (networkId.empty())
                    return error(401, "credentials refused");
                return answer(200, signIn(playerForNetwork(type, networkId), state.next("refresh-")));
            }
            auto it = state.refreshTokens.find(body.value("refreshToken", ""));
            if (it == state.refreshTokens.end())
                return error(401, "unknown refresh token");
            return answer(200, signIn(it->second, it->first));
        }
        if (method == "POST" && path == "sessions")
            return identityRestore(body);
        if (method == "POST" && path == "sessions/migrate")
            return migrate(body);
        const std::string playerId = authorizedPlayer(request);
        if (playerId.empty())
            return error(401, "unauthorized");
        if (method == "POST" && path == "players/query")
            return queryPlayers(body);
        std::smatch match;
        static const std::regex playerPath("players/([^/]+)(/networks(/([^/]+))?)?");
        if (!std::regex_match(path, match, playerPath))
            return error(404, "not found");
        if (match[1] != playerId)
            return error(403, "not this player");
        json& record = state.players[playerId];
        if (method == "PUT" && !match[2].matched)
        {
            if (!body.is_object() || !body.contains("data") || !body["data"].is_object())
                return problem(400, "profile without data");
            record.erase("gender");
            record.erase("birthday");
            if (body.contains("gender"))
                record["gender"] = body["gender"];
            if (body.contains("birthday"))
                record["birthday"] = body["birthday"];
            json data = json::object();
            for (const char* part : {"public", "private"})
                data[part] = body["data"][part].is_object() ? body["data"][part] : json::object();
            record["data"] = data;
            return answer(200, json::object());
        }
        if (method == "POST" && match[2].matched && !match[3].matched)
        {
            const std::string type = body.value("type", "");
            const std::string networkId = networkIdOf(type, body.value("credentials", ""));
            if (networkId.empty())
                return error(400, "credentials refused");
            auto owner = state.networks.find({type, networkId});
            if (owner != state.networks.end() && owner->second != playerId)
                return error(409, "network belongs to another player");
            link(playerId, type, networkId);
            return answer(200, json {{"networkId", networkId}});
        }
        if (method == "DELETE" && match[3].matched)
        {
            for (auto it = state.networks.begin(); it != state.networks.end();)
                it = it->first.first == match[4].str() && it->second == playerId ? state.networks.erase(it) : std::next(it);
            static const std::map<std::string, std::string> members = {{"facebook", "facebookNetworkId"},
                {"gamecenter", "gameCenterNetworkId"}, {"dummy", "dummyNetworkId"},
                {"zuvezudovare", "zuvezUdovareNetworkId"}, {"google", "googleNetworkId"}};
            auto member = members.find(match[4].str());
            if (member != members.end())
                record.erase(member->second);
            return answer(200, json::object());
        }
        return error(404, "not found");
    }

    LocalHttpServer::Response queryPlayers(const json& body)
    {
        if (!body.is_object() || !body.contains("values") || !body["values"].is_array())
            return problem(400, "query without values");
        static const std::map<std::string, std::string> networkOfType = {
            {"FACEBOOK_ID", "facebook"}, {"GAMECENTER_ID", "gamecenter"}, {"DUMMY_ID", "dummy"}};
        const std::string type = body.value("type", "");
        json players = json::object();
        for (const auto& value : body["values"])
        {
            const std::string id = value.get<std::string>();
            std::string playerId;
            if (type == "ID")
                playerId = state.players.count(id) ? id : std::string();
            else if (auto network = networkOfType.find(type); network != networkOfType.end())
            {
                auto it = state.networks.find({network->second, id});
                playerId = it == state.networks.end() ? std::string() : it->second;
            }
            else
                return problem(400, "unknown id type " + type);
            if (!playerId.empty())
                players[id] = playerRecord(playerId);
        }
        return answer(200, json {{"players", players}});
    }

    LocalHttpServer::Response identityRestore(const json& body)
    {
        if (!body.is_object() || !body.contains("access") || !body["access"].is_object())
            return problem(400, "restore without access");
        const json& access = body["access"];
        const std::string salt = access.value("clientSalt", "");
        unsigned char digest[SHA_DIGEST_LENGTH];
        std::string key = clientSecret + fromHex(salt);
        for (int i = 0; i < 1000; ++i)
        {
            SHA1(reinterpret_cast<const unsigned char*>(key.data()), key.size(), digest);
            key.assign(reinterpret_cast<char*>(digest), SHA_DIGEST_LENGTH);
        }
        if (salt.size() != 40 || upperHex(hmac(EVP_sha1(), key, clientId)) != access.value("clientSignature", ""))
            return problem(400, "bad client signature on restore");
        const json& token = body["refresh"]["token"];
        if (token.is_null())
        {
            CloudServicesFake::State::Identity identity;
            identity.id = state.next("identity-");
            identity.accessToken = state.next("identity-access-");
            identity.refreshToken = state.next("identity-refresh-");
            state.identities.push_back(identity);
            return answer(200, json {{"userAuth", identityTokens(identity)}});
        }
        for (auto& identity : state.identities)
        {
            if (identity.refreshToken == token.get<std::string>())
            {
                identity.accessToken = state.next("identity-access-");
                return answer(200, json {{"userAuth", identityTokens(identity)}});
            }
        }
        return error(403, "identity deleted");
    }

    LocalHttpServer::Response migrate(const json& body)
    {
        if (!body.is_object() || !signedEnvironment(body))
            return problem(400, "bad signature on migrate");
        for (const auto& identity : state.identities)
        {
            if (identity.refreshToken != body.value("refreshToken", "") ||
                identity.accessToken != body.value("accessToken", ""))
                continue;
            const std::string playerId = playerForNetwork("identity", identity.id);
            state.players[playerId]["migrated"] = 1;
            json reply = signIn(playerId, state.next("refresh-"));
            if (body.contains("publicAccountIds"))
            {
                json ids = json::object();
                for (const auto& id : body["publicAccountIds"])
                    ids[id.get<std::string>()] = playerId;
                reply["playerIds"] = ids;
            }
            return answer(200, reply);
        }
        return error(401, "identity tokens refused");
    }

    LocalHttpServer::Response identity(const std::string& path, const LocalHttpServer::Request& request)
    {
        if (path == "3.0/external/exists")
        {
            const json body = json::parse(request.body, nullptr, false);
            if (!body.is_object() || body.value("clientId", "") != clientId || body.value("clientSecret", "") != clientSecret)
                return problem(400, "external/exists without client credentials");
            const std::string userId = body["externalAttributes"].value("userId", "");
            for (const auto& identity : state.identities)
            {
                if (identity.provider == body.value("provider", "") && identity.externalUserId == userId)
                    return answer(200, json::object());
            }
            return error(404, "no identity");
        }
        std::string token = request.Header("X-Access-Token");
        token.erase(0, token.find_first_not_of(' ') == std::string::npos ? token.size() : token.find_first_not_of(' '));
        if (!identityByAccess(token))
            return error(401, "identity token refused");
        if (path == "3.0/wexo/login")
        {
            const auto form = parsePairs(request.body);
            const std::string email = form.count("email") ? form.at("email") : std::string();
            const std::string password = form.count("password") ? form.at("password") : std::string();
            for (const auto& identity : state.identities)
            {
                if (!identity.email.empty() && identity.email == email)
                {
                    if (identity.password != password)
                        return error(401, "wrong password");
                    return answer(200, identityTokens(identity));
                }
            }
            return error(404, "no such email");
        }
        if (path == "2.0/external/auth")
        {
            const json body = json::parse(request.body, nullptr, false);
            if (!body.is_object() || !body.contains("externalAttributes"))
                return problem(400, "external/auth without attributes");
            const std::string userId = body["externalAttributes"].value("userId", "");
            for (const auto& identity : state.identities)
            {
                if (identity.provider == body.value("provider", "") && identity.externalUserId == userId)
                    return answer(200, identityTokens(identity));
            }
            return error(404, "no identity");
        }
        return error(404, "not found");
    }

    LocalHttpServer::Response push(const std::string& version, const std::string& path,
        const LocalHttpServer::Request& request)
    {
        const std::string playerId = authorizedPlayer(request);
        if (playerId.empty())
            return error(401, "unauthorized");
        const json body = json::parse(request.body, nullptr, false);
        if (version == "1" && path == "devices/register")
        {
            if (!body.is_object() || body.value("type", "") != "APNS")
                return problem(400, "register without APNS type");
            state.pushTokens[playerId].insert(body.value("messageToken", ""));
            return answer(200, json::object());
        }
        if (version == "1" && path == "devices/unregister")
        {
            state.pushTokens.erase(playerId);
            return answer(200, json::object());
        }
        std::smatch match;
        static const std::regex feedbackPath("campaigns/(.+)/feedback");
        if (version == "2" && std::regex_match(path, match, feedbackPath))
        {
            state.feedback.push_back(match[1].str());
            return answer(200, json::object());
        }
        return error(404, "not found");
    }

    // The configuration as URL-safe Base64 with its HMAC-SHA256 under the padded secret.
    LocalHttpServer::Response configuration(const LocalHttpServer::Request& request)
    {
        if (authorizedPlayer(request).empty())
            return error(401, "unauthorized");
        const json body = json::parse(request.body, nullptr, false);
        if (!body.is_object() || !body.contains("request") || !body["request"].contains("variables") ||
            !body["request"]["variables"].contains("app") || !body["request"]["variables"]["app"].is_object())
            return problem(400, "configuration request without the app's variables");
        if (!state.hasAppConfiguration)
            return error(404, "no configuration");
        std::string key = clientSecret;
        if (key.size() < 32)
            key.append(32 - key.size(), '=');
        const std::string text = base64UrlOf(state.appConfiguration, true);
        return answer(200, json {{"configuration", text}, {"signature", base64UrlOf(hmac(EVP_sha256(), key, text), false)}});
    }

    // The player's consents with their answers; an answer names a known consent and version.
    LocalHttpServer::Response consent(const LocalHttpServer::Request& request)
    {
        const std::string playerId = authorizedPlayer(request);
        if (playerId.empty())
            return error(401, "unauthorized");
        if (request.method == "GET")
        {
            json list = state.consents;
            for (json& entry : list)
            {
                auto it = state.consentAnswers.find({playerId, entry.value("consentId", std::string())});
                entry["answer"] = it == state.consentAnswers.end() ? std::string("NOT_ANSWERED") : it->second.second;
            }
            return answer(200, json {{"consents", list}});
        }
        if (request.Header("Content-Type").find("application/json") == std::string::npos)
            return problem(400, "consent answer without JSON body");
        const json body = json::parse(request.body, nullptr, false);
        if (!body.is_object() || !body.contains("id") || !body.contains("version") || !body.contains("answer") ||
            !body["id"].is_string() || !body["version"].is_string() || !body["answer"].is_string())
            return problem(400, "consent answer without id, version and answer texts");
        static const std::set<std::string> answers = {"NOT_ANSWERED", "OBSOLETE", "YES", "NO"};
        if (!answers.count(body["answer"].get<std::string>()))
            return problem(400, "unknown consent answer " + body["answer"].get<std::string>());
        for (const json& entry : state.consents)
        {
            if (entry.value("consentId", std::string()) == body["id"] && entry.value("version", std::string()) == body["version"])
            {
                state.consentAnswers[{playerId, body["id"].get<std::string>()}] = {body["version"], body["answer"]};
                return LocalHttpServer::Response {204, kJsonHeaders, std::string()};
            }
        }
        return problem(400, "answer for an unknown consent or version");
    }

    // The server's time in seconds, signed with HMAC-SHA256 under the padded secret (URL-safe
    // Base64 without padding).
    LocalHttpServer::Response networkTime()
    {
        std::string key = clientSecret;
        if (key.size() < 32)
            key.append(32 - key.size(), '=');
        const long long time = nowMillis() / 1000 + state.clockOffset;
        const std::string signature = base64UrlOf(hmac(EVP_sha256(), key, std::to_string(time)), false);
        return answer(200, json {{"time", time}, {"signature", signature}});
    }

    // The player's erasure: filed for thirty days on, read, or withdrawn while still scheduled.
    LocalHttpServer::Response erasure(const std::string& method, const std::string& path,
        const LocalHttpServer::Request& request)
    {
        const std::string playerId = authorizedPlayer(request);
        if (playerId.empty())
            return error(401, "unauthorized");
        auto it = state.erasures.find(playerId);
        if (method == "GET" && path == "player")
            return it == state.erasures.end() ? error(404, "no erasure") : answer(200, it->second);
        if (method != "PUT" || (path != "player/erase" && path != "player/cancel"))
            return error(404, "not found");
        if (!request.body.empty())
            return problem(400, "erasure request with a body");
        if (path == "player/erase")
        {
            if (it == state.erasures.end())
                it = state.erasures.emplace(playerId, json {{"state", "SCHEDULED"}, {"created", nowMillis()}, {"lastModified", nowMillis()},
                                                          {"scheduledErasure", nowMillis() + 30LL * 24 * 3600 * 1000}})
                         .first;
            return answer(200, it->second);
        }
        if (it == state.erasures.end())
            return error(404, "no erasure");
        if (it->second["state"] != "SCHEDULED")
            return error(409, "Erasure can not be cancelled");
        state.erasures.erase(it);
        return LocalHttpServer::Response {204, kJsonHeaders, std::string()};
    }

    // One gzip-framed event log per request: the player's access token, the log's identity
    // token starting with one issued to that player, events with a name, a timestamp and key/value parameters.
    LocalHttpServer::Response gatherer(const LocalHttpServer::Request& request)
    {
        const std::string playerId = authorizedPlayer(request);
        if (playerId.empty())
            return error(401, "unauthorized");
        if (request.Header("Content-Type").find("application/protobuf") == std::string::npos ||
            request.Header("Content-Encoding").find("gzip") == std::string::npos)
            return problem(400, "event log without protobuf content or gzip encoding");
        // The HTTP server unpacks a gzip body itself (and refuses a damaged one).
        std::string plain = request.body;
        if (plain.size() >= 2 && plain[0] == '\x1f' && plain[1] == '\x8b')
        {
            plain.clear();
            if (!inflateAll(request.body, plain))
                return problem(400, "event log is not a gzip stream");
        }
        std::vector<std::pair<unsigned, std::string>> log;
        if (!messageFields(plain, log))
            return problem(400, "event log is not a message");
        std::string token;
        std::vector<CloudServicesFake::AnalyticsEvent> received;
        for (const auto& [number, payload] : log)
        {
            if (number == 1)
            {
                token = payload;
                continue;
            }
            std::vector<std::pair<unsigned, std::string>> fields;
            if (number != 2 || !messageFields(payload, fields))
                return problem(400, "event log with an unknown field");
            CloudServicesFake::AnalyticsEvent event;
            event.playerId = playerId;
            bool named = false, timed = false;
            for (const auto& [field, value] : fields)
            {
                if (field == 1)
                    event.name = value, named = true;
                else if (field == 2)
                    event.timestamp = value, timed = true;
                else if (field == 3)
                {
                    std::vector<std::pair<unsigned, std::string>> pair;
                    if (!messageFields(value, pair) || pair.size() != 2 || pair[0].first != 1 || pair[1].first != 2)
                        return problem(400, "event parameter without key and value");
                    event.parameters[pair[0].second] = pair[1].second;
                }
            }
            if (!named || !timed)
                return problem(400, "event without name or timestamp");
            received.push_back(std::move(event));
        }
        // Logs wait on the device: the token may be an earlier one, but it is this player's.
        const auto issued = state.accessTokens.find(token.substr(0, token.find(',')));
        if (issued == state.accessTokens.end() || issued->second.playerId != playerId)
            return problem(400, "event log of another identity token");
        if (received.empty())
            return problem(400, "event log without events");
        for (auto& event : received)
        {
            event.identityToken = token;
            state.analyticsEvents.push_back(std::move(event));
        }
        return answer(200, json::object());
    }

    // The descriptions of the named assets (all of them for no names), with their CDN address;
    // names it does not know are listed as failed and answered 404.
    LocalHttpServer::Response assetMetadata(const LocalHttpServer::Request& request, const std::string& serverUrl)
    {
        if (authorizedPlayer(request).empty())
            return error(401, "unauthorized");
        const json body = json::parse(request.body, nullptr, false);
        if (!body.is_object() || !body.contains("request") || !body["request"].is_object() || !body["request"].contains("variables") ||
            !body["request"]["variables"].is_object() || !body["request"]["variables"].contains("app") || !body["request"]["variables"]["app"].is_object())
            return problem(400, "asset request without the app's profile variables");
        std::vector<std::string> names;
        if (body.contains("names"))
        {
            if (!body["names"].is_array() || body["names"].empty())
                return problem(400, "asset names not a list of names");
            for (const auto& name : body["names"])
            {
                if (!name.is_string())
                    return problem(400, "asset name not a string");
                names.push_back(name.get<std::string>());
            }
        }
        else
        {
            for (const auto& [name, asset] : state.assets)
                names.push_back(name);
        }
        json listed = json::array();
        json failed = json::array();
        for (const std::string& name : names)
        {
            auto it = state.assets.find(name);
            if (it == state.assets.end())
            {
                failed.push_back(name);
                continue;
            }
            listed.push_back(json {{"name", name}, {"hash", it->second.hash}, {"size", it->second.bytes.size()},
                {"cdnURL", serverUrl + "/cdn/" + name}, {"url", serverUrl + "/unused/" + name}});
        }
        return answer(failed.empty() ? 200 : 404, json {{"assets", listed}, {"failedAssets", failed}});
    }

    // The assets' bytes, anonymous; a byte range is cut by the HTTP server.
    LocalHttpServer::Response cdn(const LocalHttpServer::Request& request, const std::string& name)
    {
        if (request.HasHeader("Valmo-Access-Token"))
            return problem(400, "CDN download with the player's token");
        auto it = state.assets.find(name);
        if (it == state.assets.end())
            return error(404, "no asset");
        if (it->second.downloadStatus != 0)
            return LocalHttpServer::Response {it->second.downloadStatus, {{"Content-Type", "text/plain"}}, "refused"};
        return LocalHttpServer::Response {200, {{"Content-Type", "application/octet-stream"}, {"Accept-Ranges", "bytes"}}, it->second.bytes};
    }

    // The ad server: ad requests answered from the placements' ads, tracking calls and the
    // conversion report recorded, the tracked-games list; every call is a signed form POST.
    LocalHttpServer::Response adServer(const std::string& path, const LocalHttpServer::Request& request, const std::string& serverUrl)
    {
        const std::string playerId = authorizedPlayer(request);
        if (playerId.empty())
            return error(401, "unauthorized");
        if (request.Header("Content-Type").find("application/x-www-form-urlencoded") == std::string::npos)
            return problem(400, "ad server call without form body");
        // The installed-games list and the install report go without the ads user agent.
        if (path != "gameList" && path != "track/download" && request.Header("User-Agent").empty())
            return problem(400, "ad server call without the ads user agent");
        CloudServicesFake::AdCall call {path, playerId, {}};
        size_t start = 0;
        while (start < request.body.size())
        {
            size_t end = request.body.find('&', start);
            if (end == std::string::npos)
                end = request.body.size();
            const std::string pair = request.body.substr(start, end - start);
            const size_t equals = pair.find('=');
            if (equals != std::string::npos)
                call.fields.emplace_back(percentDecode(pair.substr(0, equals)), percentDecode(pair.substr(equals + 1)));
            start = end + 1;
        }
        state.adCalls.push_back(call);
        if (call.Field("did").empty())
            return problem(400, "ad server call without the device id");
        if (path == "ad")
        {
            auto ad = state.ads.find(call.Field("ctx"));
            if (ad == state.ads.end())
                return answer(200, json {{"nextAvailableSeconds", "60"}});
            json body = ad->second;
            if (body.contains("content") && body["content"].is_string())
            {
                std::string content = body["content"].get<std::string>();
                if (content.rfind("{content}/", 0) == 0)
                    body["content"] = serverUrl + "/adcontent/" + content.substr(10);
            }
            return answer(200, body);
        }
        if (path == "gameList")
            return answer(200, state.trackedGames);
        if (path == "track/download")
            return answer(200, json::object());
        if (path.rfind("track/", 0) == 0)
        {
            if (state.unseenAds >= 0)
                return answer(200, json {{"unseenAds", state.unseenAds}});
            return LocalHttpServer::Response {200, {{"Content-Type", "text/plain"}}, "OK"};
        }
        return error(404, "not found");
    }

    LocalHttpServer::Response adContent(const std::string& name)
    {
        auto it = state.adContents.find(name);
        if (it == state.adContents.end())
            return error(404, "no ad content");
        return LocalHttpServer::Response {200, {{"Content-Type", "application/octet-stream"}}, it->second};
    }

    LocalHttpServer::Response storage(const std::string& method, const std::string& path,
        const LocalHttpServer::Request& request)
    {
        const std::string playerId = authorizedPlayer(request);
        if (playerId.empty())
            return error(401, "unauthorized");
        if (method == "POST" && path == "state")
        {
            if (request.Header("Content-Type").find("application/x-www-form-urlencoded") == std::string::npos)
                return problem(400, "state write without form body");
            const auto form = parsePairs(request.body);
            auto field = [&](const char* name) { return form.count(name) ? form.at(name) : std::string(); };
            const std::string key = field("key");
            if (key.empty() || field("value").empty())
                return error(400, "key and value required");
            auto it = state.storage.find({playerId, key});
            const std::string current = it == state.storage.end() ? std::string() : it->second.hash;
            if (field("force") != "true" && field("hash") != current)
                return error(409, "conflict");
            const std::string hash = state.next("hash-");
            state.storage[{playerId, key}] = {field("value"), field("encoding"), hash};
            return answer(200, json::array({json {{"hash", hash}}}));
        }
        if (method == "GET" && path == "state")
        {
            const size_t query = request.target.find('?');
            const auto parameters = parsePairs(query == std::string::npos ? std::string() : request.target.substr(query + 1));
            auto it = state.storage.find({playerId, parameters.count("key") ? parameters.at("key") : std::string()});
            if (it == state.storage.end())
                return error(404, "no value");
            json entry = {{"hash", it->second.hash}, {"value", it->second.value}};
            if (!it->second.encoding.empty())
                entry["encoding"] = it->second.encoding;
            return answer(200, json::array({entry}));
        }
        if (method == "POST" && path == "states/query")
        {
            const json body = json::parse(request.body, nullptr, false);
            if (!body.is_object() || !body.contains("accountIds") || !body.contains("keys") || body["keys"].size() != 1)
                return problem(400, "states/query without one key");
            const std::string key = body["keys"][0].get<std::string>();
            json result = json::array();
            for (const auto& account : body["accountIds"])
            {
                auto it = state.storage.find({account.get<std::string>(), key});
                if (it == state.storage.end())
                    continue;
                json entry = {{"value", it->second.value}};
                if (!it->second.encoding.empty())
                    entry["encoding"] = it->second.encoding;
                result.push_back(json {{"accountId", account}, {"states", json::array({entry})}});
            }
            return answer(200, json {{"result", result}});
        }
        return error(404, "not found");
    }
};
}

LocalHttpServer::Response CloudServicesFake::Serve(const LocalHttpServer::Request& request)
{
    if (const int latency = m_State->latency.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(latency));
    std::lock_guard<std::mutex> lock(m_State->mutex);
    for (auto it = m_State->overrides.begin(); it != m_State->overrides.end(); ++it)
    {
        if ((it->method.empty() || it->method == request.method) && endsWith(request.path, it->suffix))
        {
            // A body after 204 or 304 would corrupt the kept-alive connection.
            const bool bodiless = it->status == 204 || it->status == 304;
            LocalHttpServer::Response response {it->status, kJsonHeaders, bodiless ? std::string() : it->body};
            if (it->count > 0 && --it->count == 0)
                m_State->overrides.erase(it);
            return response;
        }
    }
    Service service {*m_State, m_ClientId, m_ClientSecret};
    std::smatch match;
    static const std::regex app("/(session|push2|summary|configmaster|consent|erasure)/([0-9]+)/apps/([^/]+)/(.+)");
    static const std::regex play("/(storage|identity)/([0-9.]+)/(.+)");
    static const std::regex gatherer("/gatherer/1/events/apps/([^/]+)");
    static const std::regex assetService("/apdrive/2/apps/([^/]+)/assets");
    if (std::regex_match(request.path, match, app))
    {
        if (match[3] != m_ClientId)
            return service.problem(404, "unknown application " + match[3].str());
        const std::string name = match[1].str();
        if (name == "session" && match[2] == "1" && match[4] == "time" && request.method == "GET")
            return service.networkTime();
        if (name == "session" && match[2] == "1")
            return service.session(request.method, match[4].str(), request);
        if (name == "configmaster" && request.method == "POST" && match[2] == "1" && match[4] == "config")
            return service.configuration(request);
        if (name == "consent" && match[2] == "1" && match[4] == "player/consents" &&
            (request.method == "GET" || request.method == "POST"))
            return service.consent(request);
        if (name == "erasure" && match[2] == "1")
            return service.erasure(request.method, match[4].str(), request);
        if (name == "push2" && request.method == "POST")
            return service.push(match[2].str(), match[4].str(), request);
        if (name == "summary" && request.method == "PUT" && match[4] == "player/summary")
        {
            const std::string playerId = service.authorizedPlayer(request);
            if (playerId.empty())
                return error(401, "unauthorized");
            return answer(200, json {{"state", "SCHEDULED"}, {"requested", nowMillis()}, {"id", "summary-" + playerId},
                                   {"url", "https://summary.example/" + playerId}});
        }
    }
    else if (std::regex_match(request.path, match, assetService))
    {
        if (match[1] != m_ClientId)
            return service.problem(404, "unknown application " + match[1].str());
        if (request.method == "POST")
            return service.assetMetadata(request, m_Server.URL(""));
    }
    else if (request.path.rfind("/ads/1.0/", 0) == 0 && request.method == "POST")
        return service.adServer(request.path.substr(9), request, m_Server.URL(""));
    else if (request.path.rfind("/adcontent/", 0) == 0 && request.method == "GET")
        return service.adContent(request.path.substr(11));
    else if (request.path.rfind("/cdn/", 0) == 0 && (request.method == "GET" || request.method == "HEAD"))
        return service.cdn(request, request.path.substr(5));
    else if (std::regex_match(request.path, match, gatherer))
    {
        if (match[1] != m_ClientId)
            return service.problem(404, "unknown application " + match[1].str());
        if (request.method == "POST")
            return service.gatherer(request);
    }
    else if (std::regex_match(request.path, match, play))
    {
        if (match[1] == "storage" && match[2] == "1.0")
            return service.storage(request.method, match[3].str(), request);
        if (match[1] == "identity" && request.method == "POST")
            return service.identity(match[2].str() + "/" + match[3].str(), request);
    }
    else if (request.method == "GET" && request.path == "/v3.0/me")
    {
        const size_t query = request.target.find('?');
        const auto parameters = parsePairs(query == std::string::npos ? std::string() : request.target.substr(query + 1));
        auto user = m_State->facebookUsers.find(parameters.count("access_token") ? parameters.at("access_token") : "");
        if (user == m_State->facebookUsers.end())
            return error(400, "invalid OAuth access token");
        return answer(200, json {{"id", user->second}, {"name", "Player"}});
    }
    return error(404, "not found");
}
}
