// The local backend on kept-alive connections beside its floors, in one run: the network time,
// a storage read and a storage write, for 1 and 16 clients each on a connection of its own. The
// reads stand beside the same HTTP library answering the same bytes from memory (goal: at most
// 1.5x), the write beside a bare SQLite insert of the same row in the same transaction mode (a
// WAL file with synchronous=FULL, one BEGIN IMMEDIATE transaction per write on one shared
// connection; goal: at most 2x). Prints each figure and ratio, and how many workers ran.
#include "Benchmarks/BestTimeReporter.h"
#include "Tools/Backend/BackendServer.h"
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Settings.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include <unistd.h>

namespace
{
using backend::json;

const std::string kSession = "/session/1/apps/cobble-cart/";
const std::string kTimePath = kSession + "time";
// The bare server registers this path without its query, because httplib matches a handler on the
// path alone and parses the query apart.
const std::string kReadPath = "/storage/1.0/state?key=progress";
const std::string kFormType = "application/x-www-form-urlencoded";
// An httplib pool worker stays with a kept-alive connection until it closes, so the pool must hold
// at least as many threads as there are clients: 64 covers the 16 used here. With fewer, some
// clients would wait for a worker and the baseline would slow down.
constexpr int kServerThreads = 64;
const int kClients[] = {1, 16};

// One captured answer, answered again from memory by the bare server.
struct Captured
{
    int status = 0;
    std::string type;
    std::string body;
};

// main owns the one World. The bare server's handlers keep references to `time` and `read`, so
// those two must stay in place until tearDown has stopped the server, and `bareThread` must be
// joined before the World goes, or its destructor ends the program.
struct World
{
    std::string folder;
    std::unique_ptr<backend::BackendServer> backend;
    std::string token;
    std::string value;
    Captured time;
    Captured read;
    std::unique_ptr<httplib::Server> bare;
    std::thread bareThread;
    std::string bareUrl;
    sqlite3* sqlite = nullptr;
    sqlite3_stmt* insert = nullptr;
    // Guards the connection and also the one prepared statement, whose bindings the client threads
    // would otherwise overwrite for each other.
    std::mutex sqliteMutex;
};

World* s_World = nullptr;

Captured capture(httplib::Client& client, const std::string& path, const httplib::Headers& headers)
{
    const auto answer = client.Get(path.c_str(), headers);
    if (!answer || answer->status != 200)
        throw std::runtime_error("the backend did not answer " + path);
    return {answer->status, answer->get_header_value("Content-Type"), answer->body};
}

void execute(sqlite3* connection, const char* sql)
{
    if (sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(connection));
}

void setUp(World& world)
{
    char pattern[] = "/tmp/cobble-backend-bench-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("no temporary folder");
    world.folder = pattern;
    backend::BackendServer::Options options;
    options.database = world.folder + "/backend.sqlite";
    options.http.threads = kServerThreads;
    options.http.record = false;
    world.backend = std::make_unique<backend::BackendServer>(options);

    httplib::Client client(world.backend->Url());
    const std::string env = backend::Base64Url(json {{"app", {{"appId", "cobble-cart"}}}}.dump(), true);
    // The signature covers the encoded `env` text, the same string that is sent, and not the JSON
    // inside it.
    const json signIn = {{"env", env}, {"signature", backend::Base64Url(backend::Hmac(EVP_sha256(), backend::Settings().SigningKey(), env), false)}};
    const auto registered = client.Post((kSession + "sessions/register").c_str(), signIn.dump(), "application/json");
    if (!registered || registered->status != 200)
        throw std::runtime_error("no player");
    world.token = json::parse(registered->body).value("accessToken", "");
    world.value = std::string(200, 'p');
    const httplib::Headers headers = {{"Valmo-Access-Token", world.token}};
    const auto written = client.Post("/storage/1.0/state", headers, "key=progress&value=" + world.value + "&encoding=SDKv1&force=true", kFormType.c_str());
    if (!written || written->status != 200)
        throw std::runtime_error("no stored value");
    world.time = capture(client, kTimePath, {});
    world.read = capture(client, kReadPath, headers);

    // The same HTTP library at its best: no delayed second send, connections kept as long, a
    // worker per client.
    world.bare = std::make_unique<httplib::Server>();
    world.bare->set_tcp_nodelay(true);
    world.bare->set_keep_alive_max_count(1000);
    world.bare->new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    // Each handler holds a reference, not a copy, so it must be given a Captured that outlives the
    // server, such as the World's members.
    const auto answer = [](const Captured& captured) {
        return [&captured](const httplib::Request&, httplib::Response& out) {
            out.status = captured.status;
            out.set_content(captured.body, captured.type.c_str());
        };
    };
    world.bare->Get(kTimePath, answer(world.time));
    world.bare->Get("/storage/1.0/state", answer(world.read));
    const int port = world.bare->bind_to_any_port("127.0.0.1");
    world.bareUrl = "http://127.0.0.1:" + std::to_string(port);
    world.bareThread = std::thread([&world] { world.bare->listen_after_bind(); });
    // httplib's `stop()` acts only on a running server, so without this wait an early tearDown
    // could leave the join waiting for good.
    while (!world.bare->is_running())
        std::this_thread::yield();

    // The bare insert: the backend's table, file, journal and transaction mode, one connection.
    if (sqlite3_open((world.folder + "/bare.sqlite").c_str(), &world.sqlite) != SQLITE_OK)
        throw std::runtime_error("no bare database");
    execute(world.sqlite, "PRAGMA journal_mode=WAL");
    // Unlike the journal mode, which the file keeps, this setting belongs to the connection. In
    // WAL mode FULL syncs the log at each commit, and that sync is part of what the insert case
    // measures.
    execute(world.sqlite, "PRAGMA synchronous=FULL");
    // The unique triple is what makes INSERT OR REPLACE replace: each timed insert deletes the
    // earlier row with the same three texts, so the table stays at one row however long the run
    // lasts.
    execute(world.sqlite, "CREATE TABLE documents(id INTEGER PRIMARY KEY, collection TEXT NOT NULL, key TEXT NOT NULL, key2 TEXT NOT NULL, "
                          "value TEXT NOT NULL, UNIQUE(collection, key, key2))");
    if (sqlite3_prepare_v2(world.sqlite, "INSERT OR REPLACE INTO documents(collection, key, key2, value) VALUES(?1, ?2, ?3, ?4)", -1, &world.insert,
            nullptr) != SQLITE_OK)
        throw std::runtime_error("no insert statement");
}

void tearDown(World& world)
{
    // The order matters: stopping ends the listen call, which lets the thread be joined; the
    // statement is finalized first because sqlite3_close refuses a connection with live
    // statements; and the backend goes before the folder that holds its database.
    world.bare->stop();
    world.bareThread.join();
    sqlite3_finalize(world.insert);
    sqlite3_close(world.sqlite);
    world.backend.reset();
    std::filesystem::remove_all(world.folder);
}

// Requests of one client on its own kept-alive connection; the first one (the connection) is
// not timed.
void requests(benchmark::State& state, const std::string& url, const std::function<httplib::Result(httplib::Client&)>& send)
{
    // The benchmark library calls the function once on each thread of a run, so with 16 clients
    // there are 16 of these, each with a connection of its own.
    httplib::Client client(url);
    client.set_keep_alive(true);
    client.set_read_timeout(30, 0);
    if (!send(client))
    {
        state.SkipWithError("no answer");
        return;
    }
    for (auto _ : state)
    {
        const httplib::Result answer = send(client);
        if (!answer || answer->status != 200)
        {
            state.SkipWithError("a request failed");
            break;
        }
        benchmark::DoNotOptimize(answer->body.data());
    }
}

httplib::Result getTime(httplib::Client& client)
{
    return client.Get(kTimePath.c_str());
}

httplib::Result getStored(httplib::Client& client)
{
    return client.Get(kReadPath.c_str(), httplib::Headers {{"Valmo-Access-Token", s_World->token}});
}

httplib::Result putStored(httplib::Client& client)
{
    return client.Post("/storage/1.0/state", httplib::Headers {{"Valmo-Access-Token", s_World->token}},
        "key=progress&value=" + s_World->value + "&encoding=SDKv1&force=true", kFormType.c_str());
}

void BackendTime(benchmark::State& state) { requests(state, s_World->backend->Url(), getTime); }
void BareTime(benchmark::State& state) { requests(state, s_World->bareUrl, getTime); }
void BackendStorageRead(benchmark::State& state) { requests(state, s_World->backend->Url(), getStored); }
void BareStorageRead(benchmark::State& state) { requests(state, s_World->bareUrl, getStored); }
void BackendStorageWrite(benchmark::State& state) { requests(state, s_World->backend->Url(), putStored); }

// The row the backend's storage write puts, inserted alone in a transaction of its own.
void SqliteInsert(benchmark::State& state)
{
    World& world = *s_World;
    const std::string row = json {{"value", world.value}, {"encoding", "SDKv1"}, {"hash", "hash-123456"}}.dump();
    // These texts and `row` live outside the loop, because SQLITE_STATIC makes SQLite read them in
    // place until the bindings are replaced.
    const std::string player = "player-1", key = "progress", collection = "storage";
    for (auto _ : state)
    {
        // A connection holds one transaction at a time, and a second BEGIN inside it would fail.
        // The lock therefore covers everything from BEGIN to COMMIT, and waiting for it counts in
        // the client's time.
        std::lock_guard<std::mutex> lock(world.sqliteMutex);
        execute(world.sqlite, "BEGIN IMMEDIATE");
        sqlite3_bind_text(world.insert, 1, collection.data(), int(collection.size()), SQLITE_STATIC);
        // The columns are shifted by name: the player goes into `key` and the storage key into
        // `key2`, giving the row (storage, player-1, progress).
        sqlite3_bind_text(world.insert, 2, player.data(), int(player.size()), SQLITE_STATIC);
        sqlite3_bind_text(world.insert, 3, key.data(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(world.insert, 4, row.data(), int(row.size()), SQLITE_STATIC);
        if (sqlite3_step(world.insert) != SQLITE_DONE)
        {
            state.SkipWithError("insert failed");
            break;
        }
        sqlite3_reset(world.insert);
        execute(world.sqlite, "COMMIT");
    }
}

// Registers a case and later finds it in the reporter, which files times under the function name
// alone. Without the count in it, as in `BareTime/clients:16`, the runs with 1 and 16 clients
// would share an entry and the lower time would stand for both.
std::string caseName(const char* name, int clients)
{
    return std::string(name) + "/clients:" + std::to_string(clients);
}

void registerCases()
{
    const std::pair<const char*, void (*)(benchmark::State&)> cases[] = {{"BackendTime", BackendTime}, {"BareTime", BareTime},
        {"BackendStorageRead", BackendStorageRead}, {"BareStorageRead", BareStorageRead}, {"BackendStorageWrite", BackendStorageWrite},
        {"SqliteInsert", SqliteInsert}};
    // Six cases for each client count give twelve. Real time is used because CPU time of the
    // client threads would leave out the servers' work and the waiting.
    for (const int clients : kClients)
        for (const auto& [name, function] : cases)
            benchmark::RegisterBenchmark(caseName(name, clients).c_str(), function)
                ->Threads(clients)
                ->UseRealTime()
                ->MinTime(BenchMinTime(0.5))
                ->Repetitions(BenchRepetitions(3));
}
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    World world;
    s_World = &world;
    setUp(world);
    registerCases();
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("workers: the backend a connection thread per client (up to 1024) and %d request slots; the bare server a pool of %d threads\n",
        kServerThreads, kServerThreads);
    for (const int clients : kClients)
    {
        const auto seconds = [&](const char* name) { return reporter.Seconds(caseName(name, clients)); };
        const double time = seconds("BackendTime"), bareTime = seconds("BareTime");
        const double read = seconds("BackendStorageRead"), bareRead = seconds("BareStorageRead");
        const double write = seconds("BackendStorageWrite"), insert = seconds("SqliteInsert");
        // A case left out by a filter reads as 0; both lines are dropped then, which also avoids
        // dividing by zero.
        if (time <= 0 || bareTime <= 0 || read <= 0 || bareRead <= 0 || write <= 0 || insert <= 0)
            continue;
        // With a write of 300 us, a bare read of 40 us and an insert of 200 us, this line gives
        // the write as 1.50x, and the next one gives 240 us together, 1.20x the insert, with 60 us
        // beyond them.
        std::printf("%d client(s), wall time per request: time %.1f us (bare %.1f us, %.2fx), storage read %.1f us (bare %.1f us, %.2fx; goal at most 1.5x), "
                    "storage write %.1f us (bare SQLite insert %.1f us, %.2fx; goal at most 2x)\n",
            clients, time * 1e6, bareTime * 1e6, time / bareTime, read * 1e6, bareRead * 1e6, read / bareRead, write * 1e6, insert * 1e6, write / insert);
        // What no server of this library can beat: the bare round trip with the insert behind it.
        std::printf("%d client(s), the bare read's round trip and the bare insert together: %.1f us, %.2fx the insert; the write beyond them %.1f us\n",
            clients, (bareRead + insert) * 1e6, (bareRead + insert) / insert, (write - bareRead - insert) * 1e6);
    }
    tearDown(world);
    benchmark::Shutdown();
    return 0;
}
