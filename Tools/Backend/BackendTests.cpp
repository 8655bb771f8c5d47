// The backend program over real HTTP: its endpoints, its refusals without a session, its state
// across a restart, fifty sessions at once and each fault it injects.
#include "Platform/Testing/BackendProcess.h"
#include "Tools/Backend/BackendServer.h"
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Settings.h"

#include <gtest/gtest.h>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>
#include <zlib.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using backend::json;
using plat::testing::BackendProcess;

// The pointer itself is not read again; its initializer is what matters. It runs before main, so
// the environment is registered by the time the tests start. GoogleTest takes ownership of the
// object and deletes it, so nothing here may.
const auto* const s_BackendEnvironment = ::testing::AddGlobalTestEnvironment(new plat::testing::BackendEnvironment);

// The trailing slash matters: callers append "sessions/register", "players/query" or "time"
// directly to it.
const std::string kApp = "/session/1/apps/cobble-cart/";

// An independent HMAC-SHA256 signature of a sign-in body's environment (OpenSSL, not the
// backend's helpers).
json signedBody(json extra = json::object())
{
    // This text is 31 bytes. The signature covers its Base64 form, not the JSON, so the exact
    // characters signed below are the ones that must go into the body.
    const std::string environment = json {{"app", {{"appId", "cobble-cart"}}}}.dump();
    // EVP_EncodeBlock writes four characters for every three bytes begun, then a terminating zero,
    // hence the extra one. For the 31 bytes above that is 4 * 11 + 1 = 45, and the resize to the
    // returned length of 44 drops the zero.
    std::string env(4 * ((environment.size() + 2) / 3) + 1, '\0');
    env.resize(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(env.data()), reinterpret_cast<const unsigned char*>(environment.data()),
        static_cast<int>(environment.size())));
    const std::string key = backend::Settings().SigningKey();
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(env.data()), env.size(), mac, &length);
    // The same sizing for the 32-byte digest: 4 * 11 + 1 = 45 bytes of room and 44 characters
    // kept, the last of them "=".
    std::string signature(4 * ((length + 2) / 3) + 1, '\0');
    signature.resize(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(signature.data()), mac, static_cast<int>(length)));
    // Only the signature moves to the URL-safe alphabet. The environment stays in standard Base64
    // with its padding, because changing it after the HMAC was taken would make the signature
    // wrong.
    for (char& c : signature)
        c = c == '+' ? '-' : c == '/' ? '_'
                                      : c;
    // The signature is sent without padding, so the 44 characters of an SHA-256 digest become 43.
    while (!signature.empty() && signature.back() == '=')
        signature.pop_back();
    // Both members are set last, so they replace any of the same name in the caller's object. That
    // object was taken by value and stays unchanged on the caller's side.
    extra["env"] = env;
    extra["signature"] = signature;
    return extra;
}

// What one request came to. Status 0 is no HTTP status: it marks a request that got no answer at
// all, which the drop fault's test looks for.
struct Answer
{
    int status = 0;
    std::string body;
    std::string type;
    // Parsing does not throw here: text that is not JSON gives a discarded value, which a caller
    // can test with is_discarded() or is_object(). Calling value() on such a result does throw,
    // and GoogleTest reports that as a failure of the running test.
    json Json() const { return json::parse(body, nullptr, false); }
};

// Makes one request over a client of its own, so nothing is shared between calls and the
// fifty-session test can use it from many threads at once. The token travels in the
// "Valmo-Access-Token" header, and an empty one adds no header. Headers are taken by value, so
// adding the token leaves the caller's set alone.
Answer call(const std::string& url, const std::string& method, const std::string& path, const std::string& body = "",
    const std::string& token = "", const std::string& type = "application/json", httplib::Headers headers = {})
{
    httplib::Client client(url);
    // Thirty seconds is far longer than the three-second delay the slow fault injects, which is
    // why that test brings its own client instead of using this function.
    client.set_read_timeout(30, 0);
    if (!token.empty())
        headers.emplace("Valmo-Access-Token", token);
    // A GET ignores the body and its type. Any method name other than GET, PUT and DELETE is sent
    // as a POST, so a mistyped one does not fail here.
    httplib::Result result = method == "GET"      ? client.Get(path.c_str(), headers)
                             : method == "PUT"    ? client.Put(path.c_str(), headers, body, type.c_str())
                             : method == "DELETE" ? client.Delete(path.c_str(), headers, body, type.c_str())
                                                  : client.Post(path.c_str(), headers, body, type.c_str());
    // No answer: status 0, and the transport's error as the body.
    return result ? Answer {result->status, result->body, result->get_header_value("Content-Type")} : Answer {0, httplib::to_string(result.error()), {}};
}

// A player and the two tokens its sign-in gave. All three texts are empty when the sign-in failed,
// so tests that cannot go on without a session check accessToken first.
struct SignedIn
{
    std::string player;
    std::string accessToken;
    std::string refreshToken;
};

// Registers with a freshly signed body that names no network or earlier player. It returns a
// value, so it cannot use the ASSERT macros, which need a void function; a failure is recorded
// with EXPECT and an empty SignedIn is returned for the caller to notice.
SignedIn signUp(const std::string& url)
{
    const Answer answer = call(url, "POST", kApp + "sessions/register", signedBody().dump());
    const json body = answer.Json();
    EXPECT_EQ(200, answer.status) << answer.body;
    if (!body.is_object() || !body.contains("player"))
        return {};
    // A missing member becomes an empty text instead of an exception, so an incomplete answer
    // looks like a failed sign-in to the caller.
    return {body["player"].value("id", ""), body.value("accessToken", ""), body.value("refreshToken", "")};
}

// Builds a storage write. With a hash the write names it; without one it is sent with force=true.
// Nothing is percent-encoded, so keys and values must be free of characters such as "&", "=", "+"
// and "%".
std::string form(const std::string& key, const std::string& value, const std::string& hash = "")
{
    return "key=" + key + "&value=" + value + "&encoding=SDKv1" + (hash.empty() ? "&force=true" : "&hash=" + hash);
}

// The score batch as the leaderboard client encrypts it: AES-128-CBC under the token's SHA-1,
// the settings' vector, Base64 URL-safe.
std::string scoreBatch(const std::string& token, const std::string& text)
{
    // SHA-1 gives 20 bytes, while AES-128 reads only the first 16 of them as its key.
    unsigned char key[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(token.data()), token.size(), key);
    const std::string iv = backend::FromHex(backend::Settings().leaderboardIv);
    // CBC padding adds between 1 and 16 bytes, so 32 spare bytes are enough for any text.
    std::string cipher(text.size() + 32, '\0');
    int written = 0, last = 0;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_128_cbc(), nullptr, key, reinterpret_cast<const unsigned char*>(iv.data()));
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(cipher.data()), &written, reinterpret_cast<const unsigned char*>(text.data()),
        static_cast<int>(text.size()));
    // The final call writes the padded last block and must start where the update stopped. For a
    // 39-byte text the update writes 32 bytes and holds back 7, and this call writes the remaining
    // 16.
    EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char*>(cipher.data()) + written, &last);
    EVP_CIPHER_CTX_free(context);
    // Cuts the buffer to what was really written, 32 + 16 = 48 bytes in that example. Leftover
    // zero bytes would otherwise be encoded as part of the cipher text.
    cipher.resize(static_cast<size_t>(written + last));
    return backend::Base64Url(cipher, true);
}

// The tests of this fixture talk to one shared backend process, whose database keeps what earlier
// tests stored. They therefore sign up players of their own and use document keys, levels or
// random names that other tests do not touch.
class CobbleBackendTests : public ::testing::Test
{
protected:
    // Declared before url, because members are initialized in order of declaration and url is
    // taken from it.
    BackendProcess& process = BackendProcess::Shared();
    const std::string& url = process.Url();

    // Runs also when an ASSERT ended the test early, so a fault whose count was not used up cannot
    // hit the next test's requests. Only faults are removed; documents a test put into the
    // database stay.
    void TearDown() override { process.Control("DELETE", "faults", json::object()); }
};

// Each endpoint that needs a player: refused with 401 without a token and with a token no one
// issued, answered with a signed-in player's.
TEST_F(CobbleBackendTests, EndpointsAnswerSignedInPlayersAndRefuseOthers)
{
    const SignedIn me = signUp(url);
    ASSERT_FALSE(me.accessToken.empty());
    const json variables = {{"request", {{"variables", {{"app", json::object()}}}}}};
    // This document stays in the shared process after the test, as TearDown clears nothing but
    // faults.
    process.Control("PUT", "documents", json {{"collection", "appConfiguration"}, {"key", ""}, {"key2", ""}, {"value", {{"text", "{}"}}}});
    // The rows run in order, and some rely on earlier ones: the storage write of "k" comes before
    // the read of it, and the erasure is filed before its state is asked for. Without those writes
    // the reads would answer 404 rather than 200.
    const struct
    {
        const char* method;
        std::string path;
        std::string body;
        const char* type;
        int status;
    } cases[] = {
        {"POST", kApp + "players/query", json {{"type", "ID"}, {"values", {me.player}}}.dump(), "application/json", 200},
        {"PUT", kApp + "players/" + me.player, json {{"data", {{"public", json::object()}}}}.dump(), "application/json", 200},
        {"POST", "/storage/1.0/state", form("k", "v"), "application/x-www-form-urlencoded", 200},
        {"GET", "/storage/1.0/state?key=k", "", "", 200},
        {"POST", "/storage/1.0/states/query", json {{"accountIds", {me.player}}, {"keys", {"k"}}}.dump(), "application/json", 200},
        {"POST", "/push2/1/apps/cobble-cart/devices/register", json {{"type", "APNS"}, {"messageToken", "t"}}.dump(), "application/json", 200},
        {"POST", "/push2/2/apps/cobble-cart/campaigns/c1/feedback", "{}", "application/json", 200},
        {"PUT", "/summary/1/apps/cobble-cart/player/summary", "", "application/json", 200},
        {"POST", "/configmaster/1/apps/cobble-cart/config", variables.dump(), "application/json", 200},
        {"GET", "/consent/1/apps/cobble-cart/player/consents", "", "", 200},
        {"PUT", "/erasure/1/apps/cobble-cart/player/erase", "", "application/json", 200},
        {"GET", "/erasure/1/apps/cobble-cart/player", "", "", 200},
        {"POST", "/apdrive/2/apps/cobble-cart/assets", variables.dump(), "application/json", 200},
        {"GET", "/payment/1/apps/cobble-cart/player/wallet", "", "", 200},
        {"POST", "/payment/1/apps/cobble-cart/stores/simulator/purchase",
            json {{"productId", "coins"}, {"storeProductId", "s.coins"}, {"price", {{"currency", "EUR"}, {"value", 990000}}}}.dump(),
            "application/json", 200},
        {"POST", "/payment/1/apps/cobble-cart/stores/itunes/prepare", json {{"productId", "coins"}, {"storeProductId", "s"}}.dump(), "application/json", 200},
        {"GET", "/leaderboard/1.0/level-meadow/query/top?amount=5", "", "", 200},
    };
    // Each request is made three times, first without a token, then with an unknown one, then with
    // the player's. The 401 checks use the same body as the last call, so a refusal can only come
    // from the missing session and not from a malformed request.
    for (const auto& c : cases)
    {
        EXPECT_EQ(401, call(url, c.method, c.path, c.body, "", c.type).status) << c.method << " " << c.path;
        EXPECT_EQ(401, call(url, c.method, c.path, c.body, "never-issued", c.type).status) << c.method << " " << c.path;
        const Answer answer = call(url, c.method, c.path, c.body, me.accessToken, c.type);
        EXPECT_EQ(c.status, answer.status) << c.method << " " << c.path << ": " << answer.body;
    }
    // The time endpoint needs no session, as the fault test shows by calling it without a token.
    // The 404 is therefore due to the application name and not to a missing sign-in.
    EXPECT_EQ(404, call(url, "GET", "/session/1/apps/another-app/time").status);
    EXPECT_EQ(404, call(url, "GET", "/nothing/here").status);
}

TEST_F(CobbleBackendTests, SignInsNeedTheSignatureAndRefreshKeepsThePlayer)
{
    // A signature that does not fit the environment is a bad request, 400. That is kept apart from
    // the 401 below, where the signature is right but the refresh token is unknown.
    EXPECT_EQ(400, call(url, "POST", kApp + "sessions/register", json {{"env", "e30"}, {"signature", "wrong"}}.dump()).status);
    const SignedIn me = signUp(url);
    // A refresh has to be signed like a sign-in, so the refresh token goes through signedBody as
    // an extra member.
    const Answer refreshed = call(url, "POST", kApp + "sessions/refresh", signedBody({{"refreshToken", me.refreshToken}}).dump());
    ASSERT_EQ(200, refreshed.status) << refreshed.body;
    EXPECT_EQ(me.player, refreshed.Json()["player"]["id"]);
    // The refresh must hand out a new access token while the player stays the same.
    EXPECT_NE(me.accessToken, refreshed.Json()["accessToken"]);
    EXPECT_EQ(401, call(url, "POST", kApp + "sessions/refresh", signedBody({{"refreshToken", "unknown"}}).dump()).status);
    // The same credentials are sent twice. The second sign-in must find the player that the first
    // one made instead of creating another.
    const Answer dummy = call(url, "POST", kApp + "sessions/login", signedBody({{"network", {{"type", "dummy"}, {"credentials", "device-9"}}}}).dump());
    const Answer again = call(url, "POST", kApp + "sessions/login", signedBody({{"network", {{"type", "dummy"}, {"credentials", "device-9"}}}}).dump());
    ASSERT_EQ(200, dummy.status);
    EXPECT_EQ(dummy.Json()["player"]["id"], again.Json()["player"]["id"]);
    // The state keeps digests of the tokens, never a token.
    auto database = process.OpenDatabase();
    // The transaction works on *database and is declared after it, so it is destroyed first,
    // before the database it uses goes away.
    backend::Database::Transaction read(*database, false);
    for (const char* collection : {"accessTokens", "refreshTokens"})
    {
        for (const auto& document : database->All(collection))
        {
            EXPECT_NE(me.accessToken, document.key);
            EXPECT_NE(me.refreshToken, document.key);
            EXPECT_EQ(std::string::npos, document.value.dump().find(me.accessToken));
        }
    }
    // The loop above would also pass over empty collections. This line shows that the refresh
    // token was really stored and can be found by its digest.
    EXPECT_TRUE(database->Get("refreshTokens", backend::SecretDigest(me.refreshToken)));
}

// While the setting asks for the devices' SDK debug log, sign-ins and refreshes say so, and the
// tracer keeps each well-formed record with its player; a batch with a bad record keeps nothing.
TEST_F(CobbleBackendTests, TheTracerKeepsTheSdkLogThatSignInsAskForWhileTheSettingIsOn)
{
    // The setting is a document in the shared database and not a start option, so it can be
    // switched while the backend runs and takes effect on the next sign-in.
    const auto setting = [&](bool on) {
        process.Control("PUT", "documents", json {{"collection", "settings"}, {"key", "sdkDebugLogging"}, {"key2", ""}, {"value", on}});
    };
    // Set explicitly, because the process is shared and the test must not depend on what was
    // stored before.
    setting(false);
    const SignedIn quiet = signUp(url);
    EXPECT_FALSE(call(url, "POST", kApp + "sessions/refresh", signedBody({{"refreshToken", quiet.refreshToken}}).dump())
                     .Json()
                     .contains("sdkDebugLoggingEnabled"));
    setting(true);
    // Made with call() and not signUp(), since SignedIn keeps only the player and the tokens and
    // would lose the member checked here.
    const Answer asked = call(url, "POST", kApp + "sessions/register", signedBody().dump());
    ASSERT_EQ(200, asked.status);
    EXPECT_EQ(true, asked.Json().value("sdkDebugLoggingEnabled", false));
    const Answer refreshed = call(url, "POST", kApp + "sessions/refresh", signedBody({{"refreshToken", asked.Json().value("refreshToken", "")}}).dump());
    EXPECT_EQ(true, refreshed.Json().value("sdkDebugLoggingEnabled", false));
    // Switched off before any record is sent. The good batch below must still be taken, so it is
    // the sign-in answer that follows the setting and not the acceptance of records.
    setting(false);
    const std::string token = asked.Json().value("accessToken", "");
    const std::string player = asked.Json()["player"].value("id", "");
    const std::string path = "/tracer/1/apps/cobble-cart/logs/sdk";
    const json good = {{"message", "hello"}, {"time", 1700000000000}, {"tag", "Core"}, {"level", "DEBUG"}};
    // Opens the database and a transaction anew at each call, so that each look sees what the
    // backend has written by then. The collection is shared by all players, hence the filter by
    // player.
    const auto entries = [&] {
        auto database = process.OpenDatabase();
        backend::Database::Transaction read(*database, false);
        std::vector<json> mine;
        for (const json& entry : database->Entries("sdkLogs"))
            if (entry.value("playerId", "") == player)
                mine.push_back(entry);
        return mine;
    };
    EXPECT_EQ(401, call(url, "POST", path, json {{"logs", {good}}}.dump()).status);
    // Three ways to be wrong: a "logs" that is an object and not a list, a good record followed by
    // one with an unknown level, and a record without a time. The good record in the second batch
    // is what gives the emptiness check below its meaning.
    for (const json& bad : {json {{"logs", json::object()}}, json {{"logs", {good, json {{"message", "m"}, {"time", 1}, {"tag", ""}, {"level", "LOUD"}}}}},
             json {{"logs", {json {{"message", "m"}, {"tag", ""}, {"level", "INFO"}}}}}})
        EXPECT_EQ(400, call(url, "POST", path, bad.dump(), token).status) << bad.dump();
    EXPECT_TRUE(entries().empty());
    // Empty message and tag texts are allowed, and so is the level "OFF", so this batch is taken
    // with both its records.
    EXPECT_EQ(204, call(url, "POST", path, json {{"logs", {good, json {{"message", ""}, {"time", 2}, {"tag", ""}, {"level", "OFF"}}}}}.dump(), token).status);
    const std::vector<json> kept = entries();
    // An ASSERT, because the next two lines index into the list. They also check that the records
    // keep the order of the batch.
    ASSERT_EQ(2u, kept.size());
    EXPECT_EQ("hello", kept[0].value("message", ""));
    EXPECT_EQ("OFF", kept[1].value("level", ""));
}

// The account network signs an e-mail in with the password of its first sign-in, or of the older
// identity account of that e-mail, and refuses any other password as the session client expects
// (401: unauthorized), also one of the same length.
TEST_F(CobbleBackendTests, TheAccountNetworkSignsInOnlyWithTheAccountsPassword)
{
    // Accounts stay in the shared process. The random part makes sure the address is unknown, so
    // that the first sign-in below really is the one that sets the password.
    const std::string ada = "ada-" + backend::RandomToken(4) + "@example.org";
    const std::string old = "old-" + backend::RandomToken(4) + "@example.org";
    // The older kind of account is written straight into the database. It holds only a digest of
    // its password, under a key made of "identity-" and the e-mail.
    process.Control("PUT", "documents",
        json {{"collection", "identities"}, {"key", "identity-" + old}, {"key2", ""},
            {"value", {{"email", old}, {"passwordDigest", backend::SecretDigest("kept")}, {"provider", "valmo"}}}});
    // The credentials are JSON inside JSON: the inner object is dumped to a text first, because
    // the network's "credentials" member is a text.
    const auto login = [&](const std::string& email, const std::string& password) {
        const json credentials = {{"email", email}, {"password", password}};
        return call(url, "POST", kApp + "sessions/login", signedBody({{"network", {{"type", "zuvezudovare"}, {"credentials", credentials.dump()}}}}).dump());
    };
    const Answer first = login(ada, "secret");
    ASSERT_EQ(200, first.status) << first.body;
    // "secreT" and "keep" have the length of the right passwords, so a comparison of lengths or
    // beginnings would not pass. For the older account the wrong password comes first: if that
    // attempt created a new account with "secret", the row with "kept" would then be refused.
    const struct
    {
        std::string email;
        std::string password;
        int status;
    } cases[] = {
        {ada, "secret", 200},
        {ada, "secreT", 401},
        {ada, "wrong", 401},
        {ada, "secret2", 401},
        {ada, "", 401},
        {old, "secret", 401},
        {old, "kept", 200},
        {old, "keep", 401},
    };
    for (const auto& entry : cases)
    {
        const Answer answer = login(entry.email, entry.password);
        EXPECT_EQ(entry.status, answer.status) << entry.email << " with \"" << entry.password << "\": " << answer.body;
        // A refused sign-in has no player to compare, so only the accepted one for this address is
        // checked. It must lead to the player of the first sign-in.
        if (entry.email == ada && answer.status == 200)
        {
            EXPECT_EQ(first.Json()["player"]["id"], answer.Json()["player"]["id"]);
        }
    }
}

namespace
{
// A length-delimited protobuf field (numbers below 16, lengths of any size).
std::string field(unsigned number, const std::string& bytes)
{
    // The tag byte holds the field number above three bits of wire type, where 2 means
    // length-delimited. Field 1 gives 0x0a and field 2 gives 0x12. From number 16 on the tag would
    // need a second byte.
    std::string out(1, static_cast<char>(number << 3 | 2));
    // Writes the length as a varint: seven bits at a time, lowest first, with the high bit set
    // while more follow. A length of 300 becomes 0xac 0x02. The test for the end comes after the
    // write, so a length of zero still gives its one byte.
    for (size_t length = bytes.size();; length >>= 7)
    {
        out += static_cast<char>((length & 0x7f) | (length > 0x7f ? 0x80 : 0));
        if (length <= 0x7f)
            break;
    }
    return out + bytes;
}

std::string gzip(const std::string& bytes)
{
    z_stream stream {};
    // Window bits of 15 plus 16 make zlib write a gzip header and trailer instead of its own,
    // matching the "Content-Encoding: gzip" that the upload declares.
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the output can have for this stream, so the single
    // deflate call with Z_FINISH below has room to finish. It needs the initialized stream to take
    // the chosen settings into account.
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer from the upper bound to the bytes actually produced.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// An event log as the analytics client uploads it: the identity token, then one event.
std::string eventLog(const std::string& identityToken, const std::string& name)
{
    // The event is a message inside the message: its own two fields, name and time, are encoded
    // first, and the result becomes the bytes of the outer field 2. Field 1 of the outer message
    // is the identity token.
    return gzip(field(1, identityToken) + field(2, field(1, name) + field(2, "2027-01-04T12:00:00.000+0000")));
}
}

// A device keeps the event logs it recorded under one sign-in and sends them under the next,
// also when that one is another player's (a second sign-in in the same client): each log is
// taken as the events of its identity token's player. A log whose token was never issued is
// refused.
TEST_F(CobbleBackendTests, EventLogsRecordedBeforeASignInSwitchAreTakenAsTheirRecordersEvents)
{
    const SignedIn before = signUp(url), after = signUp(url);
    ASSERT_FALSE(before.accessToken.empty());
    ASSERT_FALSE(after.accessToken.empty());
    const std::string gatherer = "/gatherer/1/events/apps/cobble-cart";
    const httplib::Headers gzipped = {{"Content-Encoding", "gzip"}};
    // The event collection is shared with other tests, so this random prefix is what finds the
    // events of this run again.
    const std::string name = "switch-" + backend::RandomToken(4);
    const struct
    {
        std::string identityToken;
        const char* event;
        int status;
        std::string player;
    } logs[] = {
        {before.accessToken + ",e30", "recorded-before", 200, before.player},
        {after.accessToken + ",e30", "recorded-after", 200, after.player},
        {backend::RandomToken() + ",e30", "recorded-by-no-one", 400, ""},
    };
    for (const auto& log : logs)
    {
        // Each log is sent under the second player's access token, including the one recorded by
        // the first. The player stored with an event can therefore only come from the identity
        // token inside the log.
        const Answer answer = call(url, "POST", gatherer, eventLog(log.identityToken, name + log.event), after.accessToken, "application/protobuf", gzipped);
        EXPECT_EQ(log.status, answer.status) << log.event << ": " << answer.body;
    }
    auto database = process.OpenDatabase();
    backend::Database::Transaction read(*database, false);
    std::map<std::string, std::string> players;
    // rfind with position 0 only matches at the start, so this picks the names with the prefix.
    // The rest of the name, such as "recorded-before", becomes the key of the map.
    for (const json& event : database->Entries("analyticsEvents"))
        if (event.value("name", "").rfind(name, 0) == 0)
            players[event.value("name", "").substr(name.size())] = event.value("playerId", "");
    const std::map<std::string, std::string> expected = {{"recorded-before", before.player}, {"recorded-after", after.player}};
    // Comparing whole maps also catches a refused log that was kept after all: it would add a
    // third key, "recorded-by-no-one".
    EXPECT_EQ(expected, players);
}

// A purchase reaches the wallet, its consumable is consumed, a used receipt is refused.
TEST_F(CobbleBackendTests, PurchasesReachTheWalletAndAreConsumed)
{
    const SignedIn me = signUp(url);
    // One purchase of the product grants five "gem" items, the stock that the consume calls below
    // count down.
    process.Control("PUT", "documents", json {{"collection", "products"}, {"key", "gems"}, {"key2", ""}, {"value", {{"type", "CONSUMABLE"}, {"items", {{{"name", "gem"}, {"amount", 5}}}}}}});
    // The catalogue names the App Store product a receipt must be of.
    process.Control("PUT", "documents", json {{"collection", "catalog"}, {"key", "gems"}, {"key2", ""}, {"value", {{"id", "gems"}, {"itunesStoreProduct", {{"name", "store.gems"}}}}}});
    // The store kit's receipt: Base64 of the payload and its signature under the receipt key.
    const auto receipt = [](const std::string& key, const std::string& transactionId) {
        const std::string payload = json {{"in_app", json::array({json {{"product_id", "store.gems"}, {"transaction_id", transactionId}}})}}.dump();
        return backend::Base64Url(json {{"payload", payload}, {"signature", backend::LowerHex(backend::Hmac(EVP_sha256(), key, payload))}}.dump(), true);
    };
    // Taken from default settings in the test's own process. The receipts only pass if the backend
    // runs with the same receipt key.
    const std::string key = backend::Settings().receiptKey;
    const struct
    {
        const char* receiptData;
        const char* transactionId;
    } refused[] = {
        {"receipt", "t-1"},
        {"", "t-1"},
    };
    for (const auto& c : refused)
    {
        const json forged = {{"productId", "gems"}, {"storeProductId", "store.gems"}, {"receipt-data", c.receiptData}, {"transactionId", c.transactionId}};
        EXPECT_EQ("VALIDATION_FAILED", call(url, "POST", "/payment/1/apps/cobble-cart/stores/itunes/purchase", forged.dump(), me.accessToken).Json()["status"]);
    }
    // The first receipt names the right transaction but is signed with another key. The second is
    // signed correctly but is for "t-2" while the request claims "t-1". Both the signature and the
    // transaction have to fit.
    for (const std::string& bad : {receipt("another key", "t-1"), receipt(key, "t-2")})
    {
        const json forged = {{"productId", "gems"}, {"storeProductId", "store.gems"}, {"receipt-data", bad}, {"transactionId", "t-1"}};
        EXPECT_EQ("VALIDATION_FAILED", call(url, "POST", "/payment/1/apps/cobble-cart/stores/itunes/purchase", forged.dump(), me.accessToken).Json()["status"]);
    }
    // The transaction "t-1" was already named in the refused requests above. That it is accepted
    // here shows that a failed validation does not use it up.
    const json purchase = {{"productId", "gems"}, {"storeProductId", "store.gems"}, {"receipt-data", receipt(key, "t-1")}, {"transactionId", "t-1"}};
    const Answer bought = call(url, "POST", "/payment/1/apps/cobble-cart/stores/itunes/purchase", purchase.dump(), me.accessToken);
    ASSERT_EQ(200, bought.status);
    EXPECT_EQ("OK", bought.Json()["status"]);
    ASSERT_EQ(1u, bought.Json()["wallet"]["consumables"].size());
    EXPECT_EQ(5, bought.Json()["wallet"]["consumables"][0]["items"][0]["amount"]);
    // The very same body a second time: the receipt is still valid, so the answer is
    // "RECEIPT_USED" and not "VALIDATION_FAILED".
    EXPECT_EQ("RECEIPT_USED", call(url, "POST", "/payment/1/apps/cobble-cart/stores/itunes/purchase", purchase.dump(), me.accessToken).Json()["status"]);
    EXPECT_EQ("VALIDATION_FAILED",
        call(url, "POST", "/payment/1/apps/cobble-cart/stores/googleplay/purchase", json {{"productId", "gems"}, {"storeProductId", "s"}}.dump(), me.accessToken)
            .Json()["status"]);

    // Takes three of the five gems and leaves two. The same request again asks for more than is
    // left and must take nothing.
    const Answer consumed = call(url, "POST", "/payment/1/apps/cobble-cart/player/wallet/consume", json {{"item", "gem"}, {"count", 3}}.dump(), me.accessToken);
    ASSERT_EQ(200, consumed.status) << consumed.body;
    EXPECT_EQ((json::array({{{"item", "gem"}, {"amount", 3}}})), consumed.Json()["consumedItems"]);
    const Answer short_ = call(url, "POST", "/payment/1/apps/cobble-cart/player/wallet/consume", json {{"item", "gem"}, {"count", 3}}.dump(), me.accessToken);
    EXPECT_EQ("INSUFFICIENT_ITEMS", short_.Json()["status"]);
    EXPECT_FALSE(short_.Json().value("errorReason", "").empty());
    // Counts beyond 31 bits, as the clients' unsigned 32-bit counts may be, are short too.
    for (const long long count : {3000000000LL, 4294967295LL})
    {
        const Answer many = call(url, "POST", "/payment/1/apps/cobble-cart/player/wallet/consume", json {{"item", "gem"}, {"count", count}}.dump(), me.accessToken);
        EXPECT_EQ("INSUFFICIENT_ITEMS", many.Json().value("status", "")) << count << ": " << many.body;
    }
    // The wallet reports the amount and the used count separately, so what is left is their
    // difference. The expected 2 is 5 bought less 3 consumed, which also shows that the refused
    // requests took nothing.
    EXPECT_EQ(2, call(url, "GET", "/payment/1/apps/cobble-cart/player/wallet", "", me.accessToken).Json()["consumables"][0]["items"][0]["amount"].get<int>() -
                     call(url, "GET", "/payment/1/apps/cobble-cart/player/wallet", "", me.accessToken).Json()["consumables"][0]["items"][0]["used"].get<int>());
}

// Encrypted batches keep each player's best score; the level lists them best first.
TEST_F(CobbleBackendTests, ScoresReachTheLeaderboard)
{
    const SignedIn first = signUp(url);
    const SignedIn second = signUp(url);
    const httplib::Headers em = {{"EM", "1"}};
    // A batch is a row of JSON objects with nothing between them, not a JSON array. The better
    // score comes first, so the 40 checked later shows that the best is kept and not the latest.
    // The stars are sent as a text and are expected back as a number.
    const std::string batch = R"({"level":"cave3","score":{"points":40,"stars":"2"}}{"level":"cave3","score":{"points":30}})";
    // The "EM" header accompanies each encrypted batch in this test. The batch and the request
    // must use the same token, because the key is derived from it.
    EXPECT_EQ(200, call(url, "POST", "/leaderboard/1.0/score", scoreBatch(first.accessToken, batch), first.accessToken, "application/json", em).status);
    EXPECT_EQ(200, call(url, "POST", "/leaderboard/1.0/score", scoreBatch(second.accessToken, R"({"level":"cave3","score":{"points":90}})"),
                       second.accessToken, "application/json", em)
                       .status);
    // A batch encrypted under another player's token is refused.
    EXPECT_EQ(400, call(url, "POST", "/leaderboard/1.0/score", scoreBatch(first.accessToken, batch), second.accessToken, "application/json", em).status);

    const json own = call(url, "GET", "/leaderboard/1.0/level-cave3", "", first.accessToken).Json();
    ASSERT_EQ(1u, own["scores"].size());
    EXPECT_EQ(first.player, own["scores"][0]["accountId"]);
    EXPECT_EQ(40, own["scores"][0]["score"]["points"]);
    EXPECT_EQ(2, own["scores"][0]["score"]["stars"]);
    // Ranks on this board count from 1: the other player's 90 points stand above these 40. The
    // check relies on no other test writing scores for "cave3".
    EXPECT_EQ(2, own["scores"][0]["score"]["ranking"]["rank"]);
    const json top = call(url, "GET", "/leaderboard/1.0/level-cave3/query/top?amount=1", "", first.accessToken).Json();
    ASSERT_EQ(1u, top["scores"].size());
    EXPECT_EQ(second.player, top["scores"][0]["accountId"]);
    // The request is the second player's but lists only the first one's id. The answer must hold
    // that one entry, so the asker is not added to the result.
    const json friends = call(url, "POST", "/leaderboard/1.0/level-cave3/query",
        json {{"type", "friends"}, {"query", {{"ids", {first.player}}}}}.dump(), second.accessToken)
                             .Json();
    ASSERT_EQ(1u, friends["scores"].size());
    EXPECT_EQ(first.player, friends["scores"][0]["accountId"]);
}

TEST_F(CobbleBackendTests, AnAssetIsServedWholeOrByTheRangeAsked)
{
    const std::string bytes = "0123456789abcdefghij";
    // The content is stored as Base64 together with its plain size and MD5, so a change to the
    // bytes has to change all three.
    process.Control("PUT", "documents",
        json {{"collection", "assets"}, {"key", "ranged.bin"}, {"key2", ""},
            {"value", {{"bytes", backend::Base64Url(bytes, true)}, {"size", bytes.size()}, {"hash", backend::Md5Hex(bytes)}}}});
    // Range ends are inclusive. The content has 20 bytes, the last at index 19, so "bytes=8-20"
    // reaches past the end and is cut to the 12 bytes from 8 on. "bytes=0-" covers everything but
    // is still a partial answer, 206 and not 200.
    const struct
    {
        const char* range;
        int status;
        std::string body;
    } cases[] = {{"", 200, bytes}, {"bytes=8-20", 206, bytes.substr(8)}, {"bytes=0-3", 206, "0123"}, {"bytes=0-", 206, bytes}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.range);
        httplib::Headers headers;
        if (*c.range)
            headers.emplace("Range", c.range);
        const Answer answer = call(url, "GET", "/cdn/ranged.bin", "", "", "application/json", headers);
        EXPECT_EQ(c.status, answer.status);
        EXPECT_EQ(c.body, answer.body);
    }
}

// An ad's content names the tracking pixels by "{tracking}/"; each is answered with a pixel,
// anonymously, and kept; another path under it is not one.
TEST_F(CobbleBackendTests, AnAdsTrackingPixelsAreNamedInItsContentAnsweredAndKept)
{
    process.Control("PUT", "documents",
        json {{"collection", "adContents"}, {"key", "tracked.xml"}, {"key2", ""},
            {"value", {{"bytes", backend::Base64Url("<Impression>{tracking}/impression</Impression>", true)}}}});
    const Answer content = call(url, "GET", "/adcontent/tracked.xml");
    EXPECT_EQ(200, content.status);
    EXPECT_EQ("<Impression>" + url + "/adtrack/impression</Impression>", content.body);
    const Answer pixel = call(url, "GET", "/adtrack/impression?cb=7");
    EXPECT_EQ(200, pixel.status);
    EXPECT_EQ(0, pixel.body.compare(0, 6, "GIF89a"));
    // A pixel's name is a single path segment; "a/b" has two.
    EXPECT_EQ(404, call(url, "GET", "/adtrack/a/b").status);
    auto database = process.OpenDatabase();
    backend::Database::Transaction read(*database, false);
    int kept = 0;
    // The conditional applies to both comparisons together, so an entry counts only when event and
    // target fit. The target includes the query, which is why "?cb=7" belongs to the expected
    // text.
    for (const auto& entry : database->Entries("adTracking"))
        kept += entry.value("event", "") == "impression" && entry.value("target", "") == "/adtrack/impression?cb=7" ? 1 : 0;
    EXPECT_EQ(1, kept);
}

// A JSON ad content is a record the client reads: served as JSON, with "{content}/" standing for
// this server's content address; opaque bytes are served as they are stored.
TEST_F(CobbleBackendTests, AJsonAdContentIsServedAsJsonWithTheContentAddress)
{
    // Both rows store the same placeholder, so the difference in the result can only come from the
    // kind of content: it is replaced in the JSON record and left alone in the other.
    const struct
    {
        const char* name;
        const char* stored;
        const char* type;
        std::string served;
    } cases[] = {
        {"panel.json", R"({"image": "{content}/sheet.png"})", "application/json", R"({"image": ")" + url + R"(/adcontent/sheet.png"})"},
        {"font.bin", "{content}/sheet.png", "application/octet-stream", "{content}/sheet.png"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        process.Control("PUT", "documents", json {{"collection", "adContents"}, {"key", c.name}, {"key2", ""}, {"value", {{"bytes", backend::Base64Url(c.stored, true)}}}});
        const Answer content = call(url, "GET", std::string("/adcontent/") + c.name);
        EXPECT_EQ(200, content.status);
        EXPECT_EQ(c.served, content.body);
        EXPECT_EQ(c.type, content.type);
    }
}

TEST_F(CobbleBackendTests, ControlEndpointsNeedTheControlToken)
{
    // A 401 and not a 404: the shared process does have a control token, so the endpoints exist
    // and the request is refused for lacking it.
    EXPECT_EQ(401, call(url, "GET", "/_backend/health").status);
    EXPECT_EQ(401, call(url, "POST", "/_backend/faults", json {{"kind", "drop"}}.dump(), "", "application/json", {{"Backend-Control-Token", "guess"}}).status);
}

// Each fault kind, set through the control endpoint for one request, then gone.
TEST_F(CobbleBackendTests, FaultsApplyToTheirRequestsOnce)
{
    const SignedIn me = signUp(url);
    const std::string time = kApp + "time";
    // A fault names its kind, the path it applies to and how many matching requests it lasts for.
    // With a count of 1 the next request to that path uses it up, so most steps below make a
    // second call to see the normal answer return.
    auto fault = [&](const json& set) { process.Control("POST", "faults", set); };

    fault({{"kind", "status"}, {"path", "/time"}, {"status", 503}, {"body", "{\"error\":\"busy\"}"}, {"count", 1}});
    // The parentheses around the expected value are needed: the macro would otherwise split its
    // arguments at the commas inside the braces.
    EXPECT_EQ((Answer {503, "{\"error\":\"busy\"}", {}}.body), call(url, "GET", time).body);
    EXPECT_EQ(200, call(url, "GET", time).status);

    fault({{"kind", "malformed"}, {"path", "/time"}, {"count", 1}});
    const Answer malformed = call(url, "GET", time);
    // Only the body is damaged by this fault. The status stays 200, so a client cannot tell from
    // the status that the answer is useless.
    EXPECT_EQ(200, malformed.status);
    EXPECT_TRUE(malformed.Json().is_discarded()) << malformed.body;

    fault({{"kind", "bad-signature"}, {"path", "/time"}, {"count", 1}});
    // The first pass meets the fault and the second does not. The expected signature is the HMAC
    // of the time written as decimal text, computed from the time in that same answer, so the
    // comparison does not depend on the clock.
    for (bool bad : {true, false})
    {
        const json answer = call(url, "GET", time).Json();
        const std::string text = std::to_string(answer["time"].get<long long>());
        const std::string good = backend::Base64Url(backend::Hmac(EVP_sha256(), backend::Settings().SigningKey(), text), false);
        EXPECT_EQ(!bad, good == answer["signature"]) << bad;
    }

    fault({{"kind", "expired-token"}, {"path", "/storage/1.0/state"}, {"count", 1}});
    // The token is valid, so the 401 is the fault's doing. The next call gets past the session
    // check and answers 404, because this new player has stored nothing under "k".
    EXPECT_EQ(401, call(url, "GET", "/storage/1.0/state?key=k", "", me.accessToken).status);
    EXPECT_EQ(404, call(url, "GET", "/storage/1.0/state?key=k", "", me.accessToken).status);

    fault({{"kind", "drop"}, {"path", "/time"}, {"count", 1}});
    // The connection ends without an answer, which call() reports as status 0.
    EXPECT_EQ(0, call(url, "GET", time).status);
    EXPECT_EQ(200, call(url, "GET", time).status);

    // An answer three seconds late meets a client that waits half a second.
    fault({{"kind", "slow"}, {"path", "/time"}, {"milliseconds", 3000}, {"count", 1}});
    httplib::Client impatient(url);
    // The arguments are seconds and microseconds, so this is half a second.
    impatient.set_read_timeout(0, 500000);
    EXPECT_FALSE(impatient.Get(time.c_str()));
    EXPECT_EQ(200, call(url, "GET", time).status);

    // Sent with the right token, so the 400 is about the unknown kind and not about access. The
    // token is read from the control-token file in the process's folder, whole and untrimmed, by a
    // lambda called on the spot.
    EXPECT_EQ(400, call(url, "POST", "/_backend/faults", json {{"kind", "gremlins"}}.dump(), "", "application/json",
                       {{"Backend-Control-Token", [&] {
                             std::ifstream in(process.Folder() + "/control-token");
                             return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                         }()}})
                       .status);
}

// Fifty players sign up and write at once: every write is kept, none is refused.
TEST_F(CobbleBackendTests, FiftySessionsAtOnceLoseNothing)
{
    constexpr int kSessions = 50;
    constexpr int kWrites = 4;
    // Sized in advance, so that each thread writes only its own element and no lock is needed.
    // Appending from the threads could move the elements under the others.
    std::vector<std::string> players(kSessions);
    std::atomic<int> failures {0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kSessions; ++i)
    {
        // The index is captured by value because the loop changes it while the thread runs.
        // Everything else is captured by reference, which holds because all threads are joined
        // before the function goes on.
        threads.emplace_back([&, i] {
            const SignedIn me = signUp(url);
            players[i] = me.player;
            for (int w = 0; w < kWrites; ++w)
            {
                // Each value is unique to its player and slot: player 7 writes "700" to "703". A
                // value that landed with the wrong player would show below.
                const Answer written = call(url, "POST", "/storage/1.0/state", form("slot" + std::to_string(w), std::to_string(i * 100 + w)),
                    me.accessToken, "application/x-www-form-urlencoded");
                failures += written.status == 200 ? 0 : 1;
            }
            failures += call(url, "GET", "/storage/1.0/state?key=slot0", "", me.accessToken).status == 200 ? 0 : 1;
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Read only after all joins, when the count is final.
    EXPECT_EQ(0, failures.load());
    auto database = process.OpenDatabase();
    backend::Database::Transaction read(*database, false);
    for (int i = 0; i < kSessions; ++i)
    {
        ASSERT_FALSE(players[i].empty());
        // Each player must own exactly its four slots. More would mean that another player's
        // writes ended up here, fewer that some were lost although they were answered with 200.
        ASSERT_EQ(size_t(kWrites), database->AllOf("storage", players[i]).size()) << players[i];
        EXPECT_EQ(std::to_string(i * 100 + 3), database->Get("storage", players[i], "slot3")->value("value", ""));
    }
}

// A player, its storage and its refresh token outlive the process.
TEST(CobbleBackend, StateSurvivesARestart)
{
    // A process of its own, since stopping the shared one would pull it away from the other tests.
    BackendProcess process;
    const SignedIn me = signUp(process.Url());
    ASSERT_EQ(200, call(process.Url(), "POST", "/storage/1.0/state", form("progress", "level-7"), me.accessToken, "application/x-www-form-urlencoded").status);
    const pid_t first = process.Pid();
    process.Stop();
    {
        // Read while the backend is stopped, so the value must be in the stored database and not
        // just in the program's memory. The braces close the database again before the backend
        // starts on it.
        auto database = process.OpenDatabase();
        backend::Database::Transaction read(*database, false);
        EXPECT_EQ("level-7", database->Get("storage", me.player, "progress")->value("value", ""));
    }
    process.Start();
    // A different process id shows that the program was really replaced, so the checks after this
    // line cannot be answered from the old one's memory.
    EXPECT_NE(first, process.Pid());
    const Answer refreshed = call(process.Url(), "POST", kApp + "sessions/refresh", signedBody({{"refreshToken", me.refreshToken}}).dump());
    ASSERT_EQ(200, refreshed.status) << refreshed.body;
    EXPECT_EQ(me.player, refreshed.Json()["player"]["id"]);
    const Answer read = call(process.Url(), "GET", "/storage/1.0/state?key=progress", "", refreshed.Json()["accessToken"]);
    EXPECT_EQ("level-7", read.Json()[0]["value"]);
    // The earlier access token is still the player's until it expires.
    EXPECT_EQ(200, call(process.Url(), "GET", "/storage/1.0/state?key=progress", "", me.accessToken).status);
}
}

// A port another backend listens on is refused at start, not shared with it.
TEST(CobbleBackend, APortInUseIsRefused)
{
    // Stays alive to the end of the test and so keeps the port taken while the second one tries to
    // start.
    BackendProcess first;
    const std::string url = first.Url();
    const std::string port = url.substr(url.rfind(':') + 1);
    EXPECT_THROW(BackendProcess(std::vector<std::string> {"--port", port}), std::runtime_error) << url;
}

// A seed file's documents are checked whole: one bad entry refuses the file with its reason.
TEST(CobbleBackend, SeedDocumentsAreCheckedWhole)
{
    // Documents are counted from 1 in the reasons. The sixth row has a good entry first and is
    // still refused because of the second. A missing and an empty collection share one reason, as
    // do a missing key and one that is not a text.
    const struct
    {
        const char* text;
        const char* reason;
    } cases[] = {
        {"{", "the documents are not JSON"},
        {R"({"collection": "catalog"})", "the documents are not a list"},
        {R"([1])", "document 1 is not an object"},
        {R"([{"key": "a", "value": 1}])", "document 1 has no collection"},
        {R"([{"collection": "", "key": "a", "value": 1}])", "document 1 has no collection"},
        {R"([{"collection": "catalog", "key": "a", "value": 1}, {"collection": "catalog", "value": 1}])", "document 2 has no key"},
        {R"([{"collection": "catalog", "key": 7, "value": 1}])", "document 1 has no key"},
        {R"([{"collection": "catalog", "key": "a", "key2": 3, "value": 1}])", "document 1 has a key2 that is not a text"},
        {R"([{"collection": "catalog", "key": "a"}])", "document 1 has no value"},
    };
    for (const auto& entry : cases)
    {
        std::string error;
        EXPECT_FALSE(backend::BackendServer::ReadDocuments(entry.text, &error)) << entry.text;
        EXPECT_EQ(entry.reason, error) << entry.text;
    }
    std::string error;
    // An entry without "key2" is accepted; the member only has to be a text when it is there.
    const auto documents = backend::BackendServer::ReadDocuments(R"([{"collection": "catalog", "key": "a", "value": {"id": "a"}}])", &error);
    ASSERT_TRUE(documents) << error;
    EXPECT_EQ(1u, documents->size());
}

// The program puts a seed file's documents into its database and refuses a bad file at start.
TEST(CobbleBackend, StartsWithTheDocumentsOfItsSeedFile)
{
    // mkdtemp replaces the six X in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/cobble-seed-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string folder = pattern, good = folder + "/good.json", bad = folder + "/bad.json";
    // The stream is a temporary that is destroyed at the end of the statement. The file is thus
    // written out and closed before the program is started on it.
    std::ofstream(good) << R"([{"collection": "catalog", "key": "coins_small", "value": {"id": "coins_small", "type": "CONSUMABLE"}},
                               {"collection": "catalog", "key": "no_ads", "key2": "", "value": {"id": "no_ads"}}])";
    std::ofstream(bad) << R"([{"collection": "catalog", "value": 1}])";
    {
        // A process of its own, because the count of exactly two documents needs a catalog that no
        // other test has added to.
        BackendProcess process(std::vector<std::string> {"--documents", good});
        auto database = process.OpenDatabase();
        backend::Database::Transaction read(*database, false);
        EXPECT_EQ("CONSUMABLE", database->Get("catalog", "coins_small")->value("type", ""));
        EXPECT_EQ(2u, database->All("catalog").size());
    }
    // The constructor throws when the program does not start, which is how the refusal of a seed
    // file shows here. A file that cannot be found is refused in the same way as a bad one.
    EXPECT_THROW(BackendProcess(std::vector<std::string> {"--documents", bad}), std::runtime_error);
    EXPECT_THROW(BackendProcess(std::vector<std::string> {"--documents", folder + "/missing.json"}), std::runtime_error);
    std::filesystem::remove_all(folder);
}

namespace
{
// A device sign-in of the game's own backend: the session token.
std::string gameSignIn(const std::string& url, const std::string& device)
{
    // The application id has to be the one in the backend's settings. The device id decides the
    // player: tests use different ids to get different players, and a seeded "gameDevices"
    // document ties an id to a known one.
    const Answer answer = call(url, "POST", "/Client/SignInWithDevice", json {{"applicationId", backend::Settings().clientId}, {"deviceId", device}}.dump());
    EXPECT_EQ(200, answer.status) << answer.body;
    const json body = answer.Json();
    // Anything but the expected shape gives an empty token, which the callers check before they go
    // on.
    return body.is_object() && body.contains("data") ? body["data"].value("sessionToken", "") : "";
}

Answer gameCall(const std::string& url, const std::string& path, const json& body, const std::string& session)
{
    // These endpoints take their session in "X-Cobble-Session" and not in the access token header,
    // so the token argument of call() stays empty.
    return call(url, "POST", path, body.dump(), "", "application/json", {{"X-Cobble-Session", session}});
}
}

TEST(GameBackendValues, StoredValuesAreDownloadedChangedInPlaceAndRefusedWhenHostile)
{
    const std::string url = BackendProcess::Shared().Url();
    const std::string session = gameSignIn(url, "values-device-1");
    ASSERT_FALSE(session.empty());
    // Stored whole, each call a new data version.
    Answer stored = gameCall(url, "/Client/StoreValues", {{"data", {{"counters", "1,2,3,4,5"}, {"objectFlags", "AQE="}}}, {"batch", 0}}, session);
    ASSERT_EQ(200, stored.status) << stored.body;
    const long long version = stored.Json()["data"]["dataVersion"].get<long long>();
    EXPECT_GE(version, 1);
    // The rows build on each other. A difference is added number by number: 1,2,3,4,5 and
    // 1,0,0,0,-5 give 2,2,3,4,0. Code 1 answers a difference to a key with nothing stored. Code 2
    // answers a change that does not fit: two numbers against five, or 2 + 2147483647, which
    // exceeds a signed 32-bit number. "Replace" needs no stored value, so it succeeds where the
    // difference failed.
    const struct
    {
        json change;
        json result;
    } changes[] = {
        {{{"key", "counters"}, {"change", "1,0,0,0,-5"}, {"kind", "Difference"}}, {{"code", 0}, {"key", "counters"}, {"value", "2,2,3,4,0"}}},
        {{{"key", "objectFlags"}, {"change", "AwA="}, {"kind", "Mask"}}, {{"code", 0}, {"key", "objectFlags"}, {"value", "AgE="}}},
        {{{"key", "experience"}, {"change", "1,0,0"}, {"kind", "Difference"}}, {{"code", 1}, {"key", "experience"}}},
        {{{"key", "counters"}, {"change", "1,0"}, {"kind", "Difference"}}, {{"code", 2}, {"key", "counters"}}},
        {{{"key", "counters"}, {"change", "2147483647,0,0,0,0"}, {"kind", "Difference"}}, {{"code", 2}, {"key", "counters"}}},
        {{{"key", "experience"}, {"change", "3,0,-1"}, {"kind", "Replace"}}, {{"code", 0}, {"key", "experience"}, {"value", "3,0,-1"}}},
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE(c.change.dump());
        const Answer answer = gameCall(url, "/Client/ApplyValueChange", {{"functionName", "applyValueChange"}, {"functionParameter", c.change}}, session);
        ASSERT_EQ(200, answer.status) << answer.body;
        EXPECT_EQ(c.result, answer.Json()["data"]["functionResult"]);
    }
    // A key with nothing stored is left out of the answer and does not make the request fail.
    const Answer downloaded = gameCall(url, "/Client/GetStoredValues", {{"ifChangedFromDataVersion", 0}, {"keys", {"counters", "experience", "unknown"}}}, session);
    ASSERT_EQ(200, downloaded.status) << downloaded.body;
    const json data = downloaded.Json()["data"];
    EXPECT_EQ("2,2,3,4,0", data["data"]["counters"]["value"]);
    EXPECT_EQ("3,0,-1", data["data"]["experience"]["value"]);
    EXPECT_FALSE(data["data"].contains("unknown"));
    // The changes above were no full stores, yet they must have raised the version too.
    EXPECT_GT(data["dataVersion"].get<long long>(), version);
    // Another player sees none of it.
    const std::string other = gameSignIn(url, "values-device-2");
    EXPECT_TRUE(gameCall(url, "/Client/GetStoredValues", {{"keys", {"counters"}}}, other).Json()["data"]["data"].empty());
    // Hostile stores are refused whole.
    json eleven = json::object();
    for (int i = 0; i < 11; ++i)
        eleven["k" + std::to_string(i)] = "1";
    // Too many keys at once, a value that is not a text, nothing at all, an empty key and an
    // oversized value. The second of them names "counters", so the later check of that value shows
    // that a refused store changed nothing.
    for (const json& data : {eleven, json {{"counters", 5}}, json::object(), json {{"", "1"}}, json {{"big", std::string(70000, 'x')}}})
    {
        SCOPED_TRACE(data.dump().substr(0, 60));
        EXPECT_EQ(400, gameCall(url, "/Client/StoreValues", {{"data", data}}, session).status);
    }
    EXPECT_EQ(401, gameCall(url, "/Client/StoreValues", {{"data", {{"a", "1"}}}}, "").status);
    EXPECT_EQ("2,2,3,4,0", gameCall(url, "/Client/GetStoredValues", {{"keys", {"counters"}}}, session).Json()["data"]["data"]["counters"]["value"]);
    // A token is linked to one player only.
    EXPECT_EQ(200, gameCall(url, "/Client/LinkAccount", {{"accessToken", "values-token"}}, session).status);
    const Answer claimed = gameCall(url, "/Client/LinkAccount", {{"accessToken", "values-token"}}, other);
    EXPECT_EQ(400, claimed.status);
    EXPECT_EQ(1011, claimed.Json().value("code", 0));
}

TEST(GameBackendValues, ADisplayNameIsMeasuredInCharacters)
{
    const std::string url = BackendProcess::Shared().Url();
    const std::string session = gameSignIn(url, "names-device-1");
    ASSERT_FALSE(session.empty());
    // Names of 3 to 25 characters are accepted. Two accented letters take four bytes in UTF-8 and
    // are still too short, so counting bytes would wrongly let them through; three emoji are
    // twelve bytes and count as three characters.
    const struct
    {
        std::string name;
        int status;
    } cases[] = {
        {"Ab", 400},
        {"Abc", 200},
        {std::string(25, 'x'), 200},
        {std::string(26, 'x'), 400},
        // 25 characters in 28 bytes.
        {"Zs\u00f3fia-\u00c9va-\u00c1gnes#ABCDEFGH", 200},
        {"\u00d6\u00d6", 400},
        {"\U0001F600\U0001F600\U0001F600", 200},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Answer answer = gameCall(url, "/Client/SetDisplayName", {{"displayName", c.name}}, session);
        EXPECT_EQ(c.status, answer.status) << answer.body;
        if (c.status == 200)
        {
            // The accepted name must come back unchanged, byte for byte.
            EXPECT_EQ(c.name, answer.Json()["data"].value("displayName", ""));
        }
    }
}

// The league functions rank a league's seeded entries best first, find the player's own entry,
// hand out a player's weeks and refuse what they cannot answer.
TEST(GameBackendLeagues, TheLeagueFunctionsRankTheSeededEntriesAndGiveAPlayersWeeks)
{
    char pattern[] = "/tmp/cobble-league-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string folder = pattern, seed = folder + "/seed.json";
    // The device document makes the sign-in below lead to "G-me", whose score has no name and so
    // takes the one of its player document. "G-b" is listed before "G-a" with the same score, so
    // the order expected later cannot just be the order of the file.
    std::ofstream(seed) << R"([{"collection": "gameDevices", "key": "league-device", "value": {"player": "G-me"}},
        {"collection": "gamePlayers", "key": "G-me", "value": {"displayName": "Mo|tag"}},
        {"collection": "leagueScores", "key": "2", "key2": "G-me", "value": {"score": 30}},
        {"collection": "leagueScores", "key": "2", "key2": "G-b", "value": {"score": 50, "name": "Bo"}},
        {"collection": "leagueScores", "key": "2", "key2": "G-a", "value": {"score": 50, "name": "Al"}},
        {"collection": "leagueScores", "key": "3", "key2": "G-c", "value": {"score": 90, "name": "Cy"}},
        {"collection": "leagueHistory", "key": "G-b", "value": {"week0": {"week": 0, "league": 2, "rank": 1, "score": 50}}}])";
    BackendProcess process(std::vector<std::string> {"--documents", seed});
    const std::string url = process.Url();
    const std::string session = gameSignIn(url, "league-device");
    ASSERT_FALSE(session.empty());
    const auto function = [&](const char* name, const json& parameter) {
        return gameCall(url, "/Client/CallFunction", {{"functionName", name}, {"functionParameter", parameter}}, session);
    };
    const auto entry = [](const char* id, const char* name, int rank, int score) {
        // Ranks count from 0 here, unlike those of the leaderboard endpoints.
        return json {{"playerId", id}, {"displayName", name}, {"rank", rank}, {"score", score}};
    };
    // The accepted and refused rows mark the limits: an amount of 50 is fine and 51 is not, league
    // 5 is valid though empty and league 7 is not. A league without entries, or without one of the
    // player's, is an empty list and no error. The league must be a number, and an unknown
    // function is a bad request.
    const struct
    {
        const char* name;
        json parameter;
        int status;
        json result;
    } cases[] = {
        {"getLeagueTop", {{"league", 2}, {"amount", 50}}, 200, {{"entries", {entry("G-a", "Al", 0, 50), entry("G-b", "Bo", 1, 50), entry("G-me", "Mo|tag", 2, 30)}}}},
        {"getLeagueTop", {{"league", 2}, {"amount", 1}}, 200, {{"entries", {entry("G-a", "Al", 0, 50)}}}},
        {"getLeagueTop", {{"league", 5}, {"amount", 50}}, 200, {{"entries", json::array()}}},
        {"getLeagueEntry", {{"league", 2}}, 200, {{"entries", {entry("G-me", "Mo|tag", 2, 30)}}}},
        {"getLeagueEntry", {{"league", 3}}, 200, {{"entries", json::array()}}},
        {"getLeagueHistory", {{"playerId", "G-b"}}, 200, {{"weeks", {{"week0", {{"week", 0}, {"league", 2}, {"rank", 1}, {"score", 50}}}}}}},
        {"getLeagueHistory", {{"playerId", "G-nobody"}}, 200, {{"weeks", json::object()}}},
        {"getLeagueTop", {{"league", 2}, {"amount", 51}}, 400, {}},
        {"getLeagueTop", {{"league", 7}, {"amount", 5}}, 400, {}},
        {"getLeagueEntry", {{"league", "2"}}, 400, {}},
        {"getLeagueHistory", json::object(), 400, {}},
        {"claimEverything", json::object(), 400, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + c.parameter.dump());
        const Answer answer = function(c.name, c.parameter);
        ASSERT_EQ(c.status, answer.status) << answer.body;
        if (c.status == 200)
        {
            EXPECT_EQ(c.result, answer.Json()["data"]["functionResult"]);
        }
    }
    EXPECT_EQ(401, gameCall(url, "/Client/CallFunction", {{"functionName", "getLeagueEntry"}, {"functionParameter", {{"league", 2}}}}, "").status);
    std::filesystem::remove_all(folder);
}

// The cake race's functions: asking for the season closes the stored one and keeps its ranks,
// whose rewards are answered once; the wins are a named value; the race's data are the
// player's own, the featured seed the season's, and hostile data are refused.
TEST(GameBackendRace, TheSeasonClosesWithItsRanksPaidOnceAndTheRacesDataAreThePlayers)
{
    char pattern[] = "/tmp/cobble-race-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string folder = pattern, seed = folder + "/seed.json";
    // Season 5 is long over, so the first question about the season has to close it. In league 2
    // the player's 30 points come second to 50, which is rank 1 counted from 0.
    std::ofstream(seed) << R"([{"collection": "gameDevices", "key": "race-device", "value": {"player": "G-me"}},
        {"collection": "gamePlayers", "key": "G-me", "value": {"displayName": "Mo"}},
        {"collection": "raceSeason", "key": "current", "value": {"season": 5}},
        {"collection": "leagueScores", "key": "2", "key2": "G-me", "value": {"score": 30}},
        {"collection": "leagueScores", "key": "2", "key2": "G-a", "value": {"score": 50}},
        {"collection": "leagueScores", "key": "3", "key2": "G-c", "value": {"score": 90}}])";
    BackendProcess process(std::vector<std::string> {"--documents", seed});
    const std::string url = process.Url();
    const std::string session = gameSignIn(url, "race-device");
    ASSERT_FALSE(session.empty());
    const auto result = [&](const char* name, const json& parameter, const std::string& who) {
        const Answer answer = gameCall(url, "/Client/CallFunction", {{"functionName", name}, {"functionParameter", parameter}}, who);
        EXPECT_EQ(200, answer.status) << name << " " << answer.body;
        // A failed call gives a null value. Reading a member of it with value() throws, so the
        // test ends there rather than going on with a made-up result.
        return answer.status == 200 ? answer.Json()["data"]["functionResult"] : json();
    };
    // The expected season is the number of whole weeks since three days after the start of Unix
    // time. That start was a Thursday, so the weeks turn at midnight UTC on Sundays. The time
    // 1700000000 gives 1699740800 / 604800 = 2810.
    const auto weekNow = [] {
        const long long since = static_cast<long long>(std::time(nullptr)) - 3 * 86400;
        return since / (7 * 86400);
    };
    // The week is taken before and after the call, because it may turn between the two. Either
    // value is then a right answer.
    const long long before = weekNow();
    const long long season = result("getRaceSeason", json::object(), session).value("season", -1LL);
    EXPECT_TRUE(season == before || season == weekNow()) << season;
    EXPECT_EQ(season, result("getRaceSeason", json::object(), session).value("season", -1LL));
    {
        auto database = process.OpenDatabase();
        backend::Database::Transaction read(*database, false);
        EXPECT_EQ(season, database->Get("raceSeason", "current")->value("season", -1LL));
        // Results are kept per player under "season.league", so "5.2" is season 5 in league 2. The
        // only player of league 3 has rank 0.
        const auto closed = database->Get("raceSeasonResults", "G-me", "5.2");
        ASSERT_TRUE(closed.has_value());
        EXPECT_EQ(1, closed->value("rank", -1));
        EXPECT_EQ(0, database->Get("raceSeasonResults", "G-c", "5.3")->value("rank", -1));
    }
    const json ranked = json {{"rewards", {{{"rank", 1}, {"rewardCount", 1}}}}};
    const json none = json {{"rewards", json::array()}};
    // The order matters: the first question for league 2 gets the reward and the second finds it
    // claimed. The player had no score in league 3, so nothing is due there. A stored empty text
    // is returned as such, while an unknown key is left out. The featured seed is the season
    // number as a text.
    const struct
    {
        const char* name;
        json parameter;
        json answer;
    } answers[] = {
        {"getSeasonRewards", {{"league", 3}}, none},
        {"getSeasonRewards", {{"league", 2}}, ranked},
        // Claimed: the same season pays once.
        {"getSeasonRewards", {{"league", 2}}, none},
        {"getNamedValues", {{"league", 0}}, {{"values", {{{"name", "wins"}, {"value", 0}}}}}},
        {"saveRaceData", {{"data", {{"cobblecart.race.best.0", "record"}, {"cobblecart.race.best.1", ""}}}}, {{"stored", 2}}},
        {"getRaceData", {{"keys", {"cobblecart.race.best.0", "cobblecart.race.best.1", "unknown"}}}, {{"data", {{"cobblecart.race.best.0", "record"}, {"cobblecart.race.best.1", ""}}}}},
        {"getRaceData", {{"keys", {"featuredPartSeed"}}}, {{"data", {{"featuredPartSeed", std::to_string(season)}}}}},
    };
    for (const auto& c : answers)
    {
        SCOPED_TRACE(std::string(c.name) + " " + c.parameter.dump());
        EXPECT_EQ(c.answer, result(c.name, c.parameter, session));
    }
    // A score handed in for league 0 is what raises the "wins" value, from the 0 seen in the table
    // to 1.
    result("submitLeagueScore", {{"league", 0}, {"score", 1}}, session);
    EXPECT_EQ(1, result("getNamedValues", {{"league", 0}}, session)["values"][0].value("value", -1));
    // Another player sees none of the first's data.
    const std::string other = gameSignIn(url, "race-device-2");
    EXPECT_EQ(json({{"data", json::object()}}), result("getRaceData", {{"keys", {"cobblecart.race.best.0"}}}, other));
    json eleven = json::object();
    for (int i = 0; i < 11; ++i)
        eleven["k" + std::to_string(i)] = "1";
    const struct
    {
        const char* name;
        json parameter;
    } refused[] = {
        {"saveRaceData", {{"data", eleven}}},
        {"saveRaceData", {{"data", {{"k", 5}}}}},
        {"saveRaceData", {{"data", {{"", "1"}}}}},
        {"saveRaceData", {{"data", {{"k", std::string(20000, 'x')}}}}},
        {"saveRaceData", json::object()},
        {"getRaceData", {{"keys", json::array()}}},
        {"getRaceData", {{"keys", {5}}}},
        {"getSeasonRewards", {{"league", 0}}},
        {"getNamedValues", {{"league", 2}}},
        {"getRaceOpponent", {{"track", 7}, {"level", 1}, {"balance", 0}}},
        {"getRaceOpponent", {{"track", 0}, {"balance", 0}}},
        {"getRaceOpponent", {{"track", 0}, {"level", 1}, {"balance", "1"}}},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(std::string(c.name) + " " + c.parameter.dump().substr(0, 60));
        EXPECT_EQ(400, gameCall(url, "/Client/CallFunction", {{"functionName", c.name}, {"functionParameter", c.parameter}}, session).status);
    }
    // The first player's record is still there after all the refused calls.
    EXPECT_EQ("record", result("getRaceData", {{"keys", {"cobblecart.race.best.0"}}}, session)["data"].value("cobblecart.race.best.0", ""));
    EXPECT_EQ(401, gameCall(url, "/Client/CallFunction", {{"functionName", "getRaceSeason"}, {"functionParameter", json::object()}}, "").status);

    // An opponent is another player's best of the slot whose level lies nearest the asker's; the
    // asker's own best, and a text that is no record, are none.
    const std::string third = gameSignIn(url, "race-device-3");
    // A record as the opponent search accepts it. The level is a text inside the record, although
    // the search is asked with a number.
    const auto best = [](const char* level) { return json {{"track", "t"}, {"player", "p"}, {"level", level}, {"entries", json::object()}}.dump(); };
    result("saveRaceData", {{"data", {{"cobblecart.race.best.2", best("3")}}}}, other);
    result("saveRaceData", {{"data", {{"cobblecart.race.best.2", best("12")}, {"cobblecart.race.best.3", "no record"}}}}, third);
    result("saveRaceData", {{"data", {{"cobblecart.race.best.2", best("10")}}}}, session);
    // Slot 2 holds levels 3, 12 and 10 of three players. Asking at 10 skips the asker's own 10 and
    // takes 12, two away, over 3, seven away. Asking at 4 takes 3. The third player, asking at 12,
    // gets 10. Slot 3 holds only a text that is no record and slot 5 nothing, so both answer an
    // empty record.
    const struct
    {
        const std::string* asker;
        int track;
        int level;
        std::string record;
    } opponents[] = {
        {&session, 2, 10, best("12")},
        {&session, 2, 4, best("3")},
        {&third, 2, 12, best("10")},
        {&session, 3, 1, ""},
        {&session, 5, 1, ""},
    };
    for (const auto& c : opponents)
    {
        SCOPED_TRACE("track " + std::to_string(c.track) + " level " + std::to_string(c.level));
        EXPECT_EQ(json({{"record", c.record}}), result("getRaceOpponent", {{"track", c.track}, {"level", c.level}, {"balance", -2}}, *c.asker));
    }
    std::filesystem::remove_all(folder);
}

// The game site's legal pages: by the game's link addresses (short and long) and their own
// paths, each page its own; any other page of the site is not here.
TEST_F(CobbleBackendTests, TheSitesLegalPagesAnswerByTheGamesLinksAndTheirPaths)
{
    // Only the "page" parameter picks the page; the others vary between the rows without effect. A
    // link to an unknown page, or without one, still gets a page of its own along with the 404.
    const struct
    {
        std::string path;
        int status;
        const char* marker;
    } cases[] = {
        {"/links/go?platform=mac&flavour=standard&version=1&short=1&page=terms", 200, "id=\"terms\""},
        {"/links/full?platform=mac&page=privacy&width=640", 200, "id=\"privacy\""},
        {"/legal/terms", 200, "id=\"terms\""},
        {"/legal/privacy", 200, "id=\"privacy\""},
        {"/links/go?page=news", 404, "id=\"missing\""},
        {"/links/go", 404, "id=\"missing\""},
        {"/legal/news", 404, ""},
    };
    for (const auto& c : cases)
    {
        const Answer answer = call(url, "GET", c.path);
        EXPECT_EQ(c.status, answer.status) << c.path;
        EXPECT_NE(std::string::npos, answer.body.find(c.marker)) << c.path << ": " << answer.body;
    }
}

// The account's privacy page files an erasure by its button's form and withdraws a scheduled
// one, for the player of the form's token only; the consents' "{server}/" links name this server.
TEST_F(CobbleBackendTests, TheAccountsPrivacyPageFilesAndWithdrawsTheErasureOfItsTokensPlayer)
{
    const SignedIn me = signUp(url);
    ASSERT_FALSE(me.accessToken.empty());
    const std::string formType = "application/x-www-form-urlencoded";
    // The token goes into the form itself, not into a header, since this is what a browser sends
    // from the page's button.
    const auto erasureForm = [&](const std::string& token, const std::string& action) {
        return call(url, "POST", "/privacyweb/erasure", "token=" + token + "&action=" + action + "&locale=en", "", formType);
    };
    // Asks the application's own endpoint and not the web page, so the form's effect is seen from
    // the other side. It answers 404 while no erasure is scheduled.
    const auto state = [&] { return call(url, "GET", "/erasure/1/apps/cobble-cart/player", "", me.accessToken); };
    const Answer page = call(url, "GET", "/privacyweb/index.html?token=" + me.accessToken + "&appId=cobble-cart&locale=en");
    ASSERT_EQ(200, page.status);
    EXPECT_NE(std::string::npos, page.body.find("Request erasure"));
    EXPECT_EQ(404, state().status);

    EXPECT_EQ(401, erasureForm("never-issued", "erase").status);
    // The right token and action, but as JSON: the endpoint takes only the form's content type.
    EXPECT_EQ(400, call(url, "POST", "/privacyweb/erasure", json {{"token", me.accessToken}, {"action", "erase"}}.dump(), "", "application/json").status);
    EXPECT_EQ(400, erasureForm(me.accessToken, "explode").status);
    EXPECT_EQ(404, state().status) << "refused forms file nothing";

    const Answer filed = erasureForm(me.accessToken, "erase");
    ASSERT_EQ(200, filed.status) << filed.body;
    EXPECT_NE(std::string::npos, filed.body.find("Cancel erasure"));
    const Answer scheduled = state();
    ASSERT_EQ(200, scheduled.status);
    EXPECT_EQ("SCHEDULED", scheduled.Json().value("state", ""));
    // Filed again: the first one stays.
    ASSERT_EQ(200, erasureForm(me.accessToken, "erase").status);
    // The two defaults differ on purpose: if the member were missing from both answers, 0 and 1
    // would not compare equal.
    EXPECT_EQ(scheduled.Json().value("scheduledErasure", 0LL), state().Json().value("scheduledErasure", 1LL));

    const Answer withdrawn = erasureForm(me.accessToken, "cancel");
    ASSERT_EQ(200, withdrawn.status);
    EXPECT_NE(std::string::npos, withdrawn.body.find("Request erasure"));
    EXPECT_EQ(404, state().status);

    // The first link starts with the placeholder and the second has it in the middle, so one
    // document covers both the replaced and the untouched case.
    process.Control("PUT", "documents", json {{"collection", "consents"}, {"key", ""}, {"key2", ""}, {"value", json::array({{{"consentId", "tos"}, {"version", "1"}, {"consent", {{"sections", json::array({{{"id", "button-tos"}, {"text", "Read"}, {"url", "{server}/legal/terms"}}, {{"id", "title"}, {"text", "T"}, {"url", "https://elsewhere.example/{server}/"}}})}}}}})}});
    const Answer consents = call(url, "GET", "/consent/1/apps/cobble-cart/player/consents", "", me.accessToken);
    // The list is emptied again before any check that could end the test, so these consents do not
    // stay behind in the shared process.
    process.Control("PUT", "documents", json {{"collection", "consents"}, {"key", ""}, {"key2", ""}, {"value", json::array()}});
    ASSERT_EQ(200, consents.status);
    const json sections = consents.Json()["consents"][0]["consent"]["sections"];
    EXPECT_EQ(url + "/legal/terms", sections[0].value("url", ""));
    EXPECT_EQ("https://elsewhere.example/{server}/", sections[1].value("url", "")) << "only a link's start names the server";
}
