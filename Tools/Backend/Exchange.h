#pragma once

#include "Platform/Testing/LocalHttpServer.h"
#include "Tools/Backend/Database.h"
#include "Tools/Backend/Settings.h"

#include <regex>
#include <string>

namespace backend
{
using Request = plat::testing::LocalHttpServer::Request;
using Response = plat::testing::LocalHttpServer::Response;

Response Answer(int status, const json& body);
Response Error(int status, const std::string& text);
// A JSON answer without a body (204, or any status whose body must stay empty).
Response Bodiless(int status);
Response Text(int status, const std::string& contentType, const std::string& body);

// One request on its way through a service handler, inside the database transaction of the
// exchange: the request, the route's captures, the state and the settings.
class Exchange
{
public:
    Exchange(const Request& request, Database& database, const Settings& settings, std::string baseUrl, bool tokenExpired);

    const Request& request;
    Database& db;
    const Settings& settings;
    // The server's own address ("http://127.0.0.1:<port>"), for addresses in answers.
    const std::string baseUrl;
    // The route pattern's captures over the path; an app route's first one is the app id.
    std::smatch match;

    std::string Group(int index) const { return match[index].str(); }
    const std::string& Method() const { return request.method; }
    // The request's JSON body; discarded (is_discarded()) when it is not JSON.
    const json& Body();
    // A query parameter of the request's target, "" when absent.
    std::string Query(const std::string& name) const;
    // A header's value without leading blanks.
    std::string Header(const std::string& name) const;

    // The signed-in player of the request's access token ("Valmo-Access-Token"), or "" when it
    // is missing, unknown, revoked or expired; the handler then answers 401.
    std::string Player();
    // A request the clients' contracts do not allow: answered with `status`, kept in the
    // "problems" journal for the tests.
    Response Problem(int status, const std::string& text);
    // A new id: `prefix` and the next number of the "ids" counter.
    std::string Next(const std::string& prefix);

private:
    bool m_TokenExpired;
    bool m_Parsed = false;
    json m_Body;
};

// The game backend's session player ("X-Cobble-Session"), "" without one, and its answers: the
// envelope and the refusal (GameBackendService.cpp), for the services of the game's own calls.
std::string GameSessionPlayer(Exchange& ex);
Response GameEnvelope(const json& data);
Response GameRefusal(int status, int code, const std::string& message, const std::string& details, const std::string& kind);
}
