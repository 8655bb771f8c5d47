#include "Tools/Backend/Router.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

namespace backend
{
Router::Router(Database& database, Settings settings)
    : m_Database(database)
    , m_Settings(std::move(settings))
{
}

void Router::Add(const std::string& method, const std::string& pattern, Handler handler)
{
    std::string expression = pattern;
    const size_t app = expression.find("{app}");
    if (app != std::string::npos)
        expression.replace(app, 5, "([^/]+)");
    m_Routes.push_back({method, std::regex(expression), app != std::string::npos, std::move(handler)});
}

Response Router::Dispatch(const Request& request, const std::string& baseUrl, bool tokenExpired)
{
    Exchange exchange(request, m_Database, m_Settings, baseUrl, tokenExpired);
    for (const auto& route : m_Routes)
    {
        if (!route.method.empty() && route.method != request.method && !(route.method == "GET" && request.method == "HEAD"))
            continue;
        if (!std::regex_match(request.path, exchange.match, route.pattern))
            continue;
        if (route.app && exchange.Group(1) != m_Settings.clientId)
            return exchange.Problem(404, "unknown application " + exchange.Group(1));
        return route.handler(exchange);
    }
    return Error(404, "not found");
}

Response Router::Serve(const Request& request, const std::string& baseUrl)
{
    const std::vector<Fault> faults = m_Faults.Take(request);
    bool tokenExpired = false;
    for (const Fault& fault : faults)
    {
        if (fault.kind == Fault::Kind::Slow)
            std::this_thread::sleep_for(std::chrono::milliseconds(fault.milliseconds));
        tokenExpired = tokenExpired || fault.kind == Fault::Kind::ExpiredToken;
    }
    Response response;
    const Fault* answer = nullptr;
    for (const Fault& fault : faults)
        answer = fault.kind == Fault::Kind::Status && !answer ? &fault : answer;
    if (answer)
    {
        // A body after 204 or 304 would corrupt the kept-alive connection.
        const bool bodiless = answer->status == 204 || answer->status == 304;
        response = bodiless ? Bodiless(answer->status) : Response {answer->status, {{"Content-Type", "application/json"}}, answer->body};
    }
    else
    {
        try
        {
            Database::Transaction transaction(m_Database);
            response = Dispatch(request, baseUrl, tokenExpired);
            transaction.Commit();
        }
        catch (const std::exception& failure)
        {
            std::fprintf(stderr, "cobble-backend: %s %s failed: %s\n", request.method.c_str(), request.path.c_str(), failure.what());
            response = Error(500, "internal error");
        }
    }
    for (const Fault& fault : faults)
    {
        if (fault.kind == Fault::Kind::Malformed)
            response.body = "{\"" + response.body.substr(0, response.body.size() / 2);
        else if (fault.kind == Fault::Kind::BadSignature)
        {
            json body = json::parse(response.body, nullptr, false);
            if (body.is_object() && body.contains("signature") && body["signature"].is_string())
            {
                std::string signature = body["signature"].get<std::string>();
                if (!signature.empty())
                    signature[0] = signature[0] == 'A' ? 'B' : 'A';
                body["signature"] = signature;
                response.body = body.dump();
            }
        }
        else if (fault.kind == Fault::Kind::Drop)
            response.drop = true;
    }
    return response;
}
}
