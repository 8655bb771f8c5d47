// The backend as a peer on the network meets it: slow, idle and oversized requests, hostile
// bodies, and the answers on a kept-alive connection.
#include "Platform/Testing/BackendProcess.h"
#include "Tools/Backend/BackendServer.h"
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Settings.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
using backend::json;
using Clock = std::chrono::steady_clock;

const std::string kSessionApp = "/session/1/apps/cobble-cart/";

// A raw connection to the server's port: what a hostile peer sends, byte by byte if it likes.
class Peer
{
public:
    explicit Peer(int port)
        : m_Socket(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_Connected = connect(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Peer() { close(m_Socket); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool Connected() const { return m_Connected; }
    bool Send(const std::string& bytes) { return send(m_Socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()); }
    // What arrives until the peer closes or `milliseconds` pass.
    std::string Receive(int milliseconds)
    {
        std::string received;
        const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
        char bytes[4096];
        for (;;)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            pollfd wait {m_Socket, POLLIN, 0};
            if (left <= 0 || poll(&wait, 1, static_cast<int>(left)) <= 0)
                break;
            const ssize_t got = recv(m_Socket, bytes, sizeof bytes, 0);
            if (got <= 0)
                break;
            received.append(bytes, static_cast<size_t>(got));
        }
        return received;
    }

private:
    int m_Socket;
    bool m_Connected = false;
};

int portOf(const std::string& url)
{
    return std::stoi(url.substr(url.rfind(':') + 1));
}

// A backend in this process with short deadlines, so a test sees them pass.
std::unique_ptr<backend::BackendServer> startBackend(int threads = 4, size_t maxBody = 64 * 1024)
{
    backend::BackendServer::Options options;
    options.http.threads = threads;
    options.http.record = false;
    options.http.requestMilliseconds = 500;
    options.http.idleMilliseconds = 5000;
    options.http.maxBody = maxBody;
    return std::make_unique<backend::BackendServer>(options);
}

// Peers that send a byte now and then, and peers that send nothing, hold no one else's worker:
// a request beside them is answered at once, and a slow request is cut off at its deadline (408).
TEST(BackendAsPeer, SlowAndIdlePeersHoldNoOneElsesWorker)
{
    auto server = startBackend();
    const int port = portOf(server->Url());
    std::vector<std::unique_ptr<Peer>> idle, slow;
    for (int i = 0; i < 100; ++i)
        idle.push_back(std::make_unique<Peer>(port));
    for (int i = 0; i < 16; ++i)
    {
        slow.push_back(std::make_unique<Peer>(port));
        ASSERT_TRUE(slow.back()->Send("POST " + kSessionApp + "sessions/register HTTP/1.1\r\nHost: x\r\n"));
    }
    const auto start = Clock::now();
    httplib::Client client(server->Url());
    client.set_read_timeout(30, 0);
    const auto answer = client.Get((kSessionApp + "time").c_str());
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(200, answer->status);
    EXPECT_LT(waited, 400) << "a request beside slow and idle peers waited";
    // A byte more keeps no request alive past its deadline.
    ASSERT_TRUE(slow[0]->Send("X"));
    const std::string cut = slow[0]->Receive(3000);
    EXPECT_EQ(0u, cut.rfind("HTTP/1.1 408 ", 0)) << cut;
}

// A body larger than the limit is refused by its Content-Length before a byte of it is sent, a
// token check never waits on it; a chunked one is cut off as it streams; one within the limit
// is read.
TEST(BackendAsPeer, BodiesAboveTheLimitAreRefusedBeforeTheyAreRead)
{
    auto server = startBackend();
    const int port = portOf(server->Url());
    {
        Peer peer(port);
        ASSERT_TRUE(peer.Send("POST /storage/1.0/state HTTP/1.1\r\nHost: x\r\nContent-Length: 300000000\r\n\r\n"));
        const std::string answer = peer.Receive(3000);
        EXPECT_EQ(0u, answer.rfind("HTTP/1.1 413 ", 0)) << answer;
    }
    {
        Peer peer(port);
        ASSERT_TRUE(peer.Send("POST /storage/1.0/state HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"));
        const std::string chunk(16 * 1024, 'a');
        for (int i = 0; i < 8; ++i)
            peer.Send("4000\r\n" + chunk + "\r\n");
        const std::string answer = peer.Receive(3000);
        EXPECT_EQ(0u, answer.rfind("HTTP/1.1 413 ", 0)) << answer.substr(0, 200);
    }
    {
        Peer peer(port);
        const std::string chunk(1024, 'a');
        ASSERT_TRUE(peer.Send("POST /storage/1.0/state HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n400\r\n" + chunk + "\r\n0\r\n\r\n"));
        const std::string answer = peer.Receive(500);
        EXPECT_EQ(0u, answer.rfind("HTTP/1.1 401 ", 0)) << answer.substr(0, 200);
    }
}

// The kept-alive fault adds a peer's delayed acknowledgement, about 40 ms, to every answer after
// the first on a connection. Each request is timed on the kept-alive connection and beside it on
// a new one; the medians must be within 20 ms, so a loaded machine that slows a few requests (or,
// for writes, the disk's sync) of both kinds alike does not count as the fault.
template<class Send>
void ExpectKeptAliveAsQuickAsNewConnections(const std::string& url, const char* what, Send send)
{
    httplib::Client kept(url);
    kept.set_keep_alive(true);
    kept.set_read_timeout(30, 0);
    const auto timed = [&](httplib::Client& client, int i) {
        const auto start = Clock::now();
        const httplib::Result answer = send(client, i);
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        EXPECT_TRUE(answer) << httplib::to_string(answer.error());
        EXPECT_EQ(200, answer ? answer->status : 0) << what << " " << i + 1;
        return took;
    };
    std::vector<long long> onKept, onNew;
    for (int i = 0; i < 20; ++i)
    {
        onKept.push_back(timed(kept, i));
        httplib::Client fresh(url);
        fresh.set_read_timeout(30, 0);
        onNew.push_back(timed(fresh, i));
    }
    // The first request on the kept connection opened it, as every new one does.
    const auto median = [](std::vector<long long> times) {
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        return times[times.size() / 2];
    };
    EXPECT_LT(median(onKept), median(onNew) + 20000) << what << "s on the kept-alive connection, median in microseconds, beside new connections";
}

// Every request on one kept-alive connection is answered as quickly as on a new one: the answer
// goes out in one send, with no wait for the peer's delayed acknowledgement.
TEST(BackendAsPeer, KeptAliveRequestsAreAnsweredAtOnce)
{
    ExpectKeptAliveAsQuickAsNewConnections(plat::testing::BackendProcess::Shared().Url(), "request",
        [](httplib::Client& client, int) { return client.Get((kSessionApp + "time").c_str()); });
}
}

namespace
{
struct PeerAnswer
{
    int status = 0;
    std::string body;
};

PeerAnswer peerCall(const std::string& url, const std::string& method, const std::string& path, const std::string& body = "",
    httplib::Headers headers = {}, const std::string& type = "application/json")
{
    httplib::Client client(url);
    client.set_read_timeout(30, 0);
    const httplib::Result result = method == "GET"   ? client.Get(path.c_str(), headers)
                                   : method == "PUT" ? client.Put(path.c_str(), headers, body, type.c_str())
                                                     : client.Post(path.c_str(), headers, body, type.c_str());
    return result ? PeerAnswer {result->status, result->body} : PeerAnswer {0, httplib::to_string(result.error())};
}

// A signed sign-in body, signed with the backend's own helpers.
json signedSignIn(json extra = json::object())
{
    const std::string env = backend::Base64Url(json {{"app", {{"appId", "cobble-cart"}}}}.dump(), true);
    extra["env"] = env;
    extra["signature"] = backend::Base64Url(backend::Hmac(EVP_sha256(), backend::Settings().SigningKey(), env), false);
    return extra;
}

struct Player
{
    std::string id;
    std::string accessToken;
};

Player registerPlayer(const std::string& url)
{
    const PeerAnswer answer = peerCall(url, "POST", kSessionApp + "sessions/register", signedSignIn().dump());
    const json body = json::parse(answer.body, nullptr, false);
    EXPECT_EQ(200, answer.status) << answer.body;
    if (!body.is_object() || !body.contains("player"))
        return {};
    return {body["player"].value("id", ""), body.value("accessToken", "")};
}
}

// Bodies a hostile peer sends: nested far too deep (which ended the process), of the wrong types,
// with text that is not UTF-8 where it enters, numbers at the ends of the integers. Each is
// answered 400 (naming the field where a field has the wrong type), and the server goes on.
TEST(BackendAsPeer, HostileRequestsAreRefusedWith400)
{
    const std::string& url = plat::testing::BackendProcess::Shared().Url();
    const Player me = registerPlayer(url);
    ASSERT_FALSE(me.accessToken.empty());
    const httplib::Headers token = {{"Valmo-Access-Token", me.accessToken}};
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const struct
    {
        const char* what;
        std::string method, path, body, type;
        httplib::Headers headers;
        std::string says;
    } cases[] = {
        {"deep identity restore", "POST", kSessionApp + "sessions", deep, "application/json", {}, ""},
        {"deep sign-in", "POST", kSessionApp + "sessions/register", "{\"env\": " + deep + "}", "application/json", {}, ""},
        {"deep game sign-in", "POST", "/Client/SignInWithDevice", deep, "application/json", {}, ""},
        {"deep message batch", "POST", "/messaging/1.0/actor/u-" + me.id + "/message", "{\"a\": " + deep + "}", "application/json", token, ""},
        {"a number for a text", "POST", kSessionApp + "sessions/refresh", signedSignIn({{"refreshToken", 5}}).dump(), "application/json", {}, "refreshToken"},
        {"a score batch of padding", "POST", "/leaderboard/1.0/score", "====", "text/plain", {{"Valmo-Access-Token", me.accessToken}, {"EM", "1"}}, ""},
        {"the lowest offset", "GET", "/leaderboard/1.0/level-a/match?amount=5&offset=-9223372036854775808", "", "", token, "offset"},
        {"the highest offset", "GET", "/leaderboard/1.0/level-a/match?amount=5&offset=9223372036854775807", "", "", token, "offset"},
        {"a message not UTF-8", "POST", "/messaging/1.0/actor/u-" + me.id + "/message", "\xff\xfe", "text/plain", token, "UTF-8"},
        {"a path not UTF-8", "POST", "/messaging/1.0/actor/u%FF/message", "hi", "text/plain", token, "UTF-8"},
        {"a query not UTF-8", "GET", "/storage/1.0/state?key=%C3%28", "", "", token, "UTF-8"},
        {"a form not UTF-8", "POST", "/storage/1.0/state", "key=a&value=%FF&encoding=SDKv1&force=true", "application/x-www-form-urlencoded", token, "UTF-8"},
    };
    for (const auto& entry : cases)
    {
        const PeerAnswer answer = peerCall(url, entry.method, entry.path, entry.body, entry.headers, entry.type);
        EXPECT_EQ(400, answer.status) << entry.what << ": " << answer.body.substr(0, 200);
        EXPECT_NE(std::string::npos, answer.body.find(entry.says)) << entry.what << ": " << answer.body.substr(0, 200);
        ASSERT_EQ(200, peerCall(url, "GET", kSessionApp + "time").status) << "after " << entry.what;
    }
    // An offset within range still moves the window.
    EXPECT_EQ(200, peerCall(url, "GET", "/leaderboard/1.0/level-a/match?amount=5&offset=-3", "", token).status);
}

// Another player is shown the public record only: the id, the networks and the public data,
// never the private data or the birthday; a player querying itself sees its whole record.
TEST(BackendAsPeer, OtherPlayersAreAnsweredWithThePublicRecord)
{
    const std::string& url = plat::testing::BackendProcess::Shared().Url();
    const Player owner = registerPlayer(url), other = registerPlayer(url);
    ASSERT_FALSE(owner.accessToken.empty());
    ASSERT_FALSE(other.accessToken.empty());
    const json profile = {{"birthday", "2001-02-03"}, {"gender", "female"}, {"data", {{"public", {{"level", "12"}}}, {"private", {{"email", "a@b"}}}}}};
    ASSERT_EQ(200, peerCall(url, "PUT", kSessionApp + "players/" + owner.id, profile.dump(), {{"Valmo-Access-Token", owner.accessToken}}).status);
    const std::string query = json {{"type", "ID"}, {"values", {owner.id}}}.dump();
    const PeerAnswer seen = peerCall(url, "POST", kSessionApp + "players/query", query, {{"Valmo-Access-Token", other.accessToken}});
    ASSERT_EQ(200, seen.status) << seen.body;
    const json record = json::parse(seen.body)["players"][owner.id];
    EXPECT_EQ(owner.id, record.value("id", ""));
    EXPECT_EQ("12", record["data"]["public"].value("level", ""));
    EXPECT_FALSE(record["data"].contains("private")) << record.dump();
    EXPECT_FALSE(record.contains("birthday")) << record.dump();
    EXPECT_FALSE(record.contains("gender")) << record.dump();
    const PeerAnswer own = peerCall(url, "POST", kSessionApp + "players/query", query, {{"Valmo-Access-Token", owner.accessToken}});
    const json whole = json::parse(own.body)["players"][owner.id];
    EXPECT_EQ("a@b", whole["data"]["private"].value("email", ""));
    EXPECT_EQ("2001-02-03", whole.value("birthday", ""));
}

// The database, its journal files and their folder are the user's alone, even where the folder
// was made open to others.
TEST(BackendAsPeer, TheStateIsTheUsersAlone)
{
    char pattern[] = "/tmp/cobble-modes-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string folder = std::string(pattern) + "/data";
    {
        plat::testing::BackendProcess process(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::all, std::filesystem::perm_options::add);
        process.Stop();
        process.Start();
        ASSERT_FALSE(registerPlayer(process.Url()).id.empty());
        const auto modeOf = [](const std::string& path) { return std::filesystem::status(path).permissions() & std::filesystem::perms::all; };
        EXPECT_EQ(std::filesystem::perms::owner_all, modeOf(folder));
        for (const char* file : {"/backend.sqlite", "/backend.sqlite-wal", "/control-token"})
            EXPECT_EQ(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, modeOf(folder + file)) << file;
    }
    std::filesystem::remove_all(pattern);
}

namespace
{
// The quickest of a few fetches of one page, in microseconds.
long long quickestFetch(const std::string& url, const std::string& path, const std::string& token)
{
    long long best = -1;
    for (int i = 0; i < 5; ++i)
    {
        const auto start = Clock::now();
        const PeerAnswer answer = peerCall(url, "GET", path, "", {{"Valmo-Access-Token", token}});
        const long long took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        EXPECT_EQ(200, answer.status) << answer.body.substr(0, 200);
        best = best < 0 ? took : std::min(best, took);
    }
    return best;
}
}

// A very large message that anyone may tell a player costs later fetches of other pages
// nothing: a page reads its own messages only (it read and parsed every message of the actor).
TEST(BackendAsPeer, ALargeMessageDoesNotSlowFetchesOfOtherPages)
{
    const std::string& url = plat::testing::BackendProcess::Shared().Url();
    const Player sender = registerPlayer(url), reader = registerPlayer(url), quiet = registerPlayer(url);
    ASSERT_FALSE(reader.accessToken.empty());
    const auto tell = [&](const Player& to, const std::string& text) {
        const PeerAnswer told = peerCall(url, "POST", "/messaging/1.0/actor/u-" + to.id + "/message", text, {{"Valmo-Access-Token", sender.accessToken}}, "text/plain");
        EXPECT_EQ(202, told.status) << told.body.substr(0, 200);
    };
    tell(reader, std::string(10 << 20, 'x'));
    tell(reader, "after the large one");
    tell(quiet, "a small one");
    tell(quiet, "after the small one");
    const long long large = quickestFetch(url, "/messaging/1.0/actor/u/message/1?amount=1", reader.accessToken);
    const long long small = quickestFetch(url, "/messaging/1.0/actor/u/message/1?amount=1", quiet.accessToken);
    EXPECT_LT(large, 5 * small + 5000) << "the page after a 10 MB message took " << large << " us, beside " << small << " us";
    const PeerAnswer page = peerCall(url, "GET", "/messaging/1.0/actor/u/message/1?amount=1", "", {{"Valmo-Access-Token", reader.accessToken}});
    EXPECT_EQ("after the large one", json::parse(page.body)["messages"][0]["message"].value("content", ""));
    const PeerAnswer actor = peerCall(url, "GET", "/messaging/1.0/actor/u", "", {{"Valmo-Access-Token", reader.accessToken}});
    EXPECT_EQ(2, json::parse(actor.body).value("entitySize", 0)) << actor.body;
}

// A database of the earlier layout (documents keyed by their keys, values beside them) is moved
// to the indexed one at its first opening, every document kept.
TEST(BackendAsPeer, ADatabaseOfTheEarlierLayoutIsMovedOver)
{
    char pattern[] = "/tmp/cobble-layout-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string file = std::string(pattern) + "/backend.sqlite";
    sqlite3* connection = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(file.c_str(), &connection));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(connection,
                             "CREATE TABLE documents(collection TEXT NOT NULL, key TEXT NOT NULL, key2 TEXT NOT NULL, value TEXT NOT NULL, "
                             "PRIMARY KEY(collection, key, key2)) WITHOUT ROWID;"
                             "INSERT INTO documents VALUES('storage', 'player-1', 'progress', '{\"value\":\"level-7\"}');",
                             nullptr, nullptr, nullptr));
    sqlite3_close(connection);
    {
        backend::Database database(file);
        backend::Database::Transaction transaction(database);
        ASSERT_TRUE(database.Get("storage", "player-1", "progress"));
        EXPECT_EQ("level-7", database.Get("storage", "player-1", "progress")->value("value", ""));
        database.Put("storage", "player-1", "progress", json {{"value", "level-8"}});
        EXPECT_EQ(1, database.Count("storage", "player-1"));
        transaction.Commit();
    }
    backend::Database reopened(file);
    backend::Database::Transaction transaction(reopened, false);
    EXPECT_EQ("level-8", reopened.Get("storage", "player-1", "progress")->value("value", ""));
    std::filesystem::remove_all(pattern);
}

// A write must name the value's current hash: each write makes a new one, and a write with an
// earlier hash is refused with 409 through the real endpoint (unless forced).
TEST(BackendStorage, AWriteWithAStaleHashIsRefused)
{
    const std::string& url = plat::testing::BackendProcess::Shared().Url();
    const Player me = registerPlayer(url);
    const httplib::Headers token = {{"Valmo-Access-Token", me.accessToken}};
    const std::string form = "application/x-www-form-urlencoded";
    const auto write = [&](const std::string& value, const std::string& hash) {
        return peerCall(url, "POST", "/storage/1.0/state", "key=progress&value=" + value + "&encoding=SDKv1" + (hash.empty() ? "&force=true" : "&hash=" + hash), token, form);
    };
    const auto hashOf = [](const PeerAnswer& answer) {
        const json body = json::parse(answer.body, nullptr, false);
        return body.is_array() && !body.empty() ? body[0].value("hash", "") : std::string();
    };
    const PeerAnswer first = write("level-1", "");
    ASSERT_EQ(200, first.status) << first.body;
    const PeerAnswer second = write("level-2", hashOf(first));
    ASSERT_EQ(200, second.status) << second.body;
    EXPECT_NE(hashOf(first), hashOf(second));
    const PeerAnswer stale = write("level-3", hashOf(first));
    EXPECT_EQ(409, stale.status) << stale.body;
    const PeerAnswer read = peerCall(url, "GET", "/storage/1.0/state?key=progress", "", token);
    EXPECT_EQ("level-2", json::parse(read.body)[0].value("value", ""));
    EXPECT_EQ(hashOf(second), json::parse(read.body)[0].value("hash", ""));
    EXPECT_EQ(200, write("level-3", hashOf(second)).status);
}

// An access token stops working once its lifetime has passed (the real check, not the fault
// that counts a token as expired); the refresh token then gives a working one.
TEST(BackendTokens, AnAccessTokenExpiresAfterItsLifetime)
{
    plat::testing::BackendProcess process;
    process.Control("PUT", "documents", json {{"collection", "settings"}, {"key", "accessTokenLifetime"}, {"key2", ""}, {"value", 1}});
    const PeerAnswer signedUp = peerCall(process.Url(), "POST", kSessionApp + "sessions/register", signedSignIn().dump());
    ASSERT_EQ(200, signedUp.status) << signedUp.body;
    const json tokens = json::parse(signedUp.body);
    const httplib::Headers token = {{"Valmo-Access-Token", tokens.value("accessToken", "")}};
    EXPECT_EQ(404, peerCall(process.Url(), "GET", "/storage/1.0/state?key=progress", "", token).status);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(401, peerCall(process.Url(), "GET", "/storage/1.0/state?key=progress", "", token).status);
    const PeerAnswer refreshed =
        peerCall(process.Url(), "POST", kSessionApp + "sessions/refresh", signedSignIn({{"refreshToken", tokens.value("refreshToken", "")}}).dump());
    ASSERT_EQ(200, refreshed.status) << refreshed.body;
    const httplib::Headers fresh = {{"Valmo-Access-Token", json::parse(refreshed.body).value("accessToken", "")}};
    EXPECT_EQ(404, peerCall(process.Url(), "GET", "/storage/1.0/state?key=progress", "", fresh).status);
}

// A write on a kept-alive connection is answered as quickly: a client that sends its head and
// body apart gets the head acknowledged at once, so its body does not wait 40 ms behind it.
TEST(BackendAsPeer, KeptAliveWritesAreAnsweredAtOnce)
{
    const std::string& url = plat::testing::BackendProcess::Shared().Url();
    const Player me = registerPlayer(url);
    const httplib::Headers token = {{"Valmo-Access-Token", me.accessToken}};
    ExpectKeptAliveAsQuickAsNewConnections(url, "write", [&](httplib::Client& client, int i) {
        return client.Post("/storage/1.0/state", token, "key=progress&value=level-" + std::to_string(i) + "&encoding=SDKv1&force=true",
            "application/x-www-form-urlencoded");
    });
}

namespace
{
// An App Store receipt as the local store kit writes it, signed with its default key.
std::string appStoreReceipt(const json& inApp)
{
    const std::string payload = json {{"receipt_type", "ProductionSandbox"}, {"in_app", inApp}}.dump();
    return backend::Base64Url(json {{"payload", payload}, {"signature", backend::LowerHex(backend::Hmac(EVP_sha256(), backend::Settings().receiptKey, payload))}}.dump(),
        true);
}

// The Base64 SHA1withRSA signature of a Google Play purchase record.
std::string playSignature(EVP_PKEY* key, const std::string& data)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    size_t length = 0;
    EVP_DigestSignInit(context.get(), nullptr, EVP_sha1(), nullptr, key);
    EVP_DigestSign(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    std::string signature(length, '\0');
    EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    signature.resize(length);
    return backend::Base64Url(signature, true);
}
}

// A store's receipt proves a purchase only of the product the catalogue names for that store:
// an App Store receipt of one product is refused for another, also where the catalogue names no
// store product, and for a product the catalogue does not know; a Google Play purchase must be
// signed under the app's licence key; a subscription's period is the receipt's, not the one the
// request claims.
TEST(BackendPayments, ReceiptsAreCheckedAgainstTheCatalogueAndTheStoresSignature)
{
    char pattern[] = "/tmp/cobble-receipts-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(2048), EVP_PKEY_free);
    ASSERT_TRUE(key);
    const std::string keyFile = std::string(pattern) + "/play.pem";
    {
        std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new_file(keyFile.c_str(), "w"), BIO_free);
        ASSERT_EQ(1, PEM_write_bio_PUBKEY(out.get(), key.get()));
    }
    plat::testing::BackendProcess process(std::vector<std::string> {"--google-play-key-file", keyFile});
    const std::string url = process.Url();
    const auto catalog = [&](const std::string& id, json value) {
        value["id"] = id;
        process.Control("PUT", "documents", json {{"collection", "catalog"}, {"key", id}, {"key2", ""}, {"value", value}});
    };
    catalog("gems", {{"type", "CONSUMABLE"}, {"itunesStoreProduct", {{"name", "store.gems"}}}, {"googlePlayStoreProduct", {{"name", "play.gems"}}}});
    catalog("plain", {{"type", "CONSUMABLE"}});
    catalog("vip", {{"type", "SUBSCRIPTION"}, {"itunesStoreProduct", {{"name", "store.vip"}}},
                       {"properties", {{{"type", "STRING"}, {"name", "subscription_period_sec"}, {"value", "60"}}}}});
    const Player me = registerPlayer(url);
    const httplib::Headers token = {{"Valmo-Access-Token", me.accessToken}};
    const auto buy = [&](const std::string& store, const json& body) {
        const PeerAnswer answer = peerCall(url, "POST", "/payment/1/apps/cobble-cart/stores/" + store + "/purchase", body.dump(), token);
        const json parsed = json::parse(answer.body, nullptr, false);
        return parsed.is_object() ? parsed.value("status", "") : "HTTP " + std::to_string(answer.status);
    };
    const auto appStore = [&](const std::string& productId, const std::string& receiptProduct, const std::string& transaction) {
        return json {{"productId", productId}, {"storeProductId", receiptProduct}, {"transactionId", transaction},
            {"receipt-data", appStoreReceipt(json::array({{{"product_id", receiptProduct}, {"transaction_id", transaction}}}))}};
    };
    EXPECT_EQ("VALIDATION_FAILED", buy("itunes", appStore("gems", "store.coins", "t-1"))) << "a receipt of another product";
    EXPECT_EQ("VALIDATION_FAILED", buy("itunes", appStore("plain", "store.coins", "t-2"))) << "a product with no App Store product named";
    EXPECT_EQ("VALIDATION_FAILED", buy("itunes", appStore("unknown", "store.gems", "t-3"))) << "a product the catalogue does not know";
    EXPECT_EQ("OK", buy("itunes", appStore("gems", "store.gems", "t-4")));

    const std::string record = json {{"orderId", "GPA.1"}, {"productId", "play.gems"}, {"purchaseTime", 1700000000000LL}, {"purchaseState", 0}}.dump();
    const std::string other = json {{"orderId", "GPA.2"}, {"productId", "play.coins"}, {"purchaseTime", 1700000000000LL}, {"purchaseState", 0}}.dump();
    const auto play = [&](const std::string& data, const std::string& signature) {
        return json {{"productId", "gems"}, {"storeProductId", "play.gems"}, {"receiptData", data}, {"signature", signature}};
    };
    EXPECT_EQ("VALIDATION_FAILED", buy("googleplay", play(record, "sig"))) << "a signature the key did not make";
    EXPECT_EQ("VALIDATION_FAILED", buy("googleplay", play(record, playSignature(key.get(), other)))) << "the signature of another record";
    EXPECT_EQ("VALIDATION_FAILED", buy("googleplay", play(other, playSignature(key.get(), other)))) << "a signed purchase of another product";
    EXPECT_EQ("OK", buy("googleplay", play(record, playSignature(key.get(), record))));
    EXPECT_EQ("RECEIPT_USED", buy("googleplay", play(record, playSignature(key.get(), record))));

    const long long bought = 1700000000000LL;
    json subscription = appStore("vip", "store.vip", "t-5");
    subscription["receipt-data"] =
        appStoreReceipt(json::array({{{"product_id", "store.vip"}, {"transaction_id", "t-5"}, {"purchase_date_ms", std::to_string(bought)}}}));
    subscription["subscriptionPeriodStart"] = bought;
    subscription["subscriptionPeriodEnd"] = 32503680000000LL; // the year 3000
    EXPECT_EQ("OK", buy("itunes", subscription));
    const json wallet = json::parse(peerCall(url, "GET", "/payment/1/apps/cobble-cart/player/wallet", "", token).body);
    ASSERT_EQ(1u, wallet["subscriptions"].size()) << wallet.dump();
    const json period = wallet["subscriptions"][0]["periods"][0]["period"];
    EXPECT_EQ(bought, period.value("start", 0LL));
    EXPECT_EQ(bought + 60000, period.value("end", 0LL)) << "the period the catalogue gives from the receipt's purchase";
    std::filesystem::remove_all(pattern);
}

// The payment broker grants an App Store purchase only for the receipt's own signature: one of
// the right length with a wrong digit, one cut short and one a digit longer are each refused.
TEST(BackendPayments, TheBrokerRefusesAReceiptSignatureThatIsNotTheStoresWhole)
{
    const std::string& url = plat::testing::BackendProcess::Shared().Url();
    plat::testing::BackendProcess::Shared().Control("PUT", "documents",
        json {{"collection", "paymentCatalog"}, {"key", "iOSStore"}, {"key2", ""},
            {"value", {{"products", {{{"productId", "coins"}, {"storeProductId", "store.coins"}, {"productToken", "token-coins"}, {"consumable", true}}}}}}});
    const Player me = registerPlayer(url);
    const httplib::Headers token = {{"Valmo-Access-Token", me.accessToken}};
    const std::string payload =
        json {{"receipt_type", "ProductionSandbox"}, {"in_app", {{{"product_id", "store.coins"}, {"transaction_id", "broker-" + backend::RandomToken(6)}}}}}.dump();
    const std::string signature = backend::LowerHex(backend::Hmac(EVP_sha256(), backend::Settings().receiptKey, payload));
    const auto buy = [&](const std::string& given) {
        const json body = {{"productToken", "token-coins"}, {"provider", "iOSStore"},
            {"providerReceipt", {{"receipt-data", backend::Base64Url(json {{"payload", payload}, {"signature", given}}.dump(), true)}}}};
        const PeerAnswer answer = peerCall(url, "POST", "/wallet/3.0/paymentBroker/purchase", body.dump(), token);
        const json parsed = json::parse(answer.body, nullptr, false);
        return parsed.is_object() && parsed.contains("receipt") ? parsed["receipt"].value("status", "") : "HTTP " + std::to_string(answer.status);
    };
    std::string wrongDigit = signature;
    wrongDigit.back() = wrongDigit.back() == '0' ? '1' : '0';
    const struct
    {
        const char* what;
        std::string signature;
    } refused[] = {
        {"a wrong digit", wrongDigit},
        {"cut short by a digit", signature.substr(0, signature.size() - 1)},
        {"half of it", signature.substr(0, signature.size() / 2)},
        {"a digit longer", signature + "0"},
        {"none", ""},
    };
    for (const auto& entry : refused)
        EXPECT_EQ("Failed", buy(entry.signature)) << entry.what;
    EXPECT_EQ("Purchased", buy(signature));
}

// Reads of a file database run beside each other and beside the writer, each on a read-only
// connection of its own; a write in one is refused so that the request is answered again in a
// write transaction.
TEST(BackendDatabase, ReadersRunBesideEachOtherAndRefuseWrites)
{
    char pattern[] = "/tmp/cobble-readers-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    backend::Database database(std::string(pattern) + "/backend.sqlite");
    {
        backend::Database::Transaction write(database);
        database.Put("storage", "player-1", "progress", json {{"value", "level-1"}});
        write.Commit();
    }
    backend::Database::Transaction first(database, backend::Database::kReading);
    EXPECT_EQ("level-1", database.Get("storage", "player-1", "progress")->value("value", ""));
    EXPECT_THROW(database.Put("storage", "player-1", "progress", json {{"value", "level-2"}}), backend::Database::WriteWhileReading);
    // Another reader and the writer do not wait for the open reader.
    std::string seen;
    std::thread other([&] {
        {
            backend::Database::Transaction second(database, backend::Database::kReading);
            seen = database.Get("storage", "player-1", "progress")->value("value", "");
        }
        backend::Database::Transaction write(database);
        database.Put("storage", "player-1", "progress", json {{"value", "level-3"}});
        write.Commit();
    });
    other.join();
    EXPECT_EQ("level-1", seen);
    first.Commit();
    backend::Database::Transaction later(database, backend::Database::kReading);
    EXPECT_EQ("level-3", database.Get("storage", "player-1", "progress")->value("value", ""));
    later.Commit();
    std::filesystem::remove_all(pattern);
}
