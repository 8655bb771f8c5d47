#pragma once

#include "Platform/Testing/LocalHttpServer.h"
#include "Tools/Backend/Database.h"
#include "Tools/Backend/Router.h"
#include "Tools/Backend/Settings.h"

#include <memory>
#include <optional>
#include <string>

namespace backend
{
// The backend: every service's routes over one database, served on 127.0.0.1. Requests under
// "/_backend/" are the control endpoints (faults, test data, recorded requests), open only to a
// request that carries the control token in "Backend-Control-Token"; without a token set they
// do not exist.
class BackendServer
{
public:
    struct Options
    {
        // The database file (":memory:" keeps nothing).
        std::string database = ":memory:";
        Settings settings;
        plat::testing::LocalHttpServer::Options http;
        std::string controlToken;
        // One line per answered request on stderr: method, path (no query) and status.
        bool log = false;
        // Documents put into the database at start (a checked `ReadDocuments` list), replacing
        // those of the same keys: the app's own data, such as its catalog.
        json documents = json::array();
    };

    // The documents of a seed file: a JSON array of objects with a non-empty "collection", a
    // "key", an optional "key2" (texts) and a "value". Null with the reason for anything else.
    static std::optional<json> ReadDocuments(const std::string& text, std::string* error);

    explicit BackendServer(const Options& options);
    ~BackendServer();
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    // "http://127.0.0.1:<port>" (https when serving TLS).
    std::string Url() const { return m_Server->URL(""); }
    Router& GetRouter() { return m_Router; }
    Database& GetDatabase() { return m_Database; }
    std::vector<plat::testing::LocalHttpServer::Request> Requests() const { return m_Server->Requests(); }

    // Answers one request as the server's threads do (the control endpoints or a service); the
    // fuzz targets call it without a connection.
    Response Serve(const Request& request);

private:
    Response Control(const Request& request);

    Database m_Database;
    Router m_Router;
    std::string m_ControlToken;
    bool m_Log;
    // Last, so its threads stop before the state they use goes.
    std::unique_ptr<plat::testing::LocalHttpServer> m_Server;
};
}
