#include "Tools/Backend/Router.h"

#include "Tools/Backend/Codec.h"

#include <cctype>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <thread>

namespace backend
{
Router::Router(Database& database, Settings settings)
    : m_Database(database)
    , m_Settings(std::move(settings))
{
}

namespace
{
// The literal text a regular expression's every match starts with: its characters up to the
// first special one (an escaped punctuation character is itself), less one a quantifier makes
// optional; none when an alternative at the top level could start otherwise.
std::string literalPrefix(const std::string& expression)
{
    int depth = 0;
    for (size_t i = 0; i < expression.size(); ++i)
    {
        if (expression[i] == '\\')
            ++i;
        else if (expression[i] == '(')
            ++depth;
        else if (expression[i] == ')')
            --depth;
        else if (expression[i] == '|' && depth == 0)
            return std::string();
    }
    std::string prefix;
    for (size_t i = 0; i < expression.size(); ++i)
    {
        const char c = expression[i];
        if (c == '\\' && i + 1 < expression.size() && std::ispunct(static_cast<unsigned char>(expression[i + 1])))
            prefix += expression[++i];
        else if (c == '*' || c == '?' || c == '{')
        {
            if (!prefix.empty())
                prefix.pop_back();
            break;
        }
        else if (std::strchr("\\.[]()+^$|", c) != nullptr)
            break;
        else
            prefix += c;
    }
    return prefix;
}

// Where text that is not UTF-8 enters (the path, the query, a form body), or nothing: such text
// cannot go into the state or an answer, both JSON.
const char* notUtf8(const Request& request)
{
    if (!IsUtf8(request.path))
        return "the path";
    const size_t query = request.target.find('?');
    if (query != std::string::npos)
        for (const auto& [name, value] : FormPairs(request.target.substr(query + 1)))
            if (!IsUtf8(name) || !IsUtf8(value))
                return "a query parameter";
    if (request.Header("Content-Type").find("application/x-www-form-urlencoded") != std::string::npos)
        for (const auto& [name, value] : FormPairs(request.body))
            if (!IsUtf8(name) || !IsUtf8(value))
                return "a form field";
    return nullptr;
}

struct BadRequest : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

const char* typeName(const json& value)
{
    return value.is_string() ? "string" : value.is_boolean() ? "boolean"
                                      : value.is_number()    ? "number"
                                      : value.is_object()    ? "object"
                                      : value.is_array()     ? "array"
                                                             : "null";
}

// The members of the body (by their paths) of the type a type error names ("... but is number"):
// the fields a handler found of the wrong type.
void membersOfType(const json& value, const std::string& type, const std::string& path, std::vector<std::string>& found)
{
    if (value.is_object())
        for (const auto& [name, member] : value.items())
        {
            const std::string at = path.empty() ? name : path + "." + name;
            if (typeName(member) == type)
                found.push_back(at);
            membersOfType(member, type, at, found);
        }
    else if (value.is_array())
        for (size_t i = 0; i < value.size(); ++i)
            membersOfType(value[i], type, path + "[" + std::to_string(i) + "]", found);
}

std::string wrongTypeText(Exchange& exchange, const std::string& message)
{
    const size_t is = message.rfind("but is ");
    std::vector<std::string> found;
    if (is != std::string::npos && exchange.Body().is_object())
        membersOfType(exchange.Body(), message.substr(is + 7), "", found);
    std::string text = "a field of the body has the wrong type";
    if (found.size() == 1)
        text = "the field \"" + found[0] + "\" has the wrong type";
    else if (!found.empty() && found.size() <= 8)
    {
        text = "one of the fields";
        for (size_t i = 0; i < found.size(); ++i)
            text += (i == 0 ? " \"" : ", \"") + found[i] + "\"";
        text += " has the wrong type";
    }
    if (is != std::string::npos)
        text += " (" + message.substr(message.find("type must be")) + ")";
    return text;
}
}

void Router::Add(const std::string& method, const std::string& pattern, Handler handler)
{
    std::string expression = pattern;
    const size_t app = expression.find("{app}");
    if (app != std::string::npos)
        expression.replace(app, 5, "([^/]+)");
    std::string prefix = literalPrefix(expression);
    m_Routes.push_back({method, std::regex(expression), std::move(prefix), app != std::string::npos, std::move(handler)});
}

Response Router::Dispatch(Exchange& exchange, const Route* route)
{
    const Request& request = exchange.request;
    if (const char* where = notUtf8(request))
        return exchange.Problem(400, std::string(where) + " is not UTF-8");
    if (!route)
        return Error(404, "not found");
    if (route->app && exchange.Group(1) != m_Settings.clientId)
        return exchange.Problem(404, "unknown application " + exchange.Group(1));
    try
    {
        return route->handler(exchange);
    }
    catch (const json::type_error& failure)
    {
        // A handler read a field of the body as a type it is not: the request's fault.
        // What it wrote is rolled back; the refusal is answered and kept after it.
        throw BadRequest(failure.id == 316 ? "a text of the request is not UTF-8" : wrongTypeText(exchange, failure.what()));
    }
}

// The route of the request, its captures in the exchange; found before the database is held.
const Router::Route* Router::Find(Exchange& exchange) const
{
    const Request& request = exchange.request;
    for (const auto& route : m_Routes)
    {
        if (!route.method.empty() && route.method != request.method && !(route.method == "GET" && request.method == "HEAD"))
            continue;
        if (request.path.compare(0, route.prefix.size(), route.prefix) == 0 && std::regex_match(request.path, exchange.match, route.pattern))
            return &route;
    }
    return nullptr;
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
            Exchange exchange(request, m_Database, m_Settings, baseUrl, tokenExpired);
            const Route* route = Find(exchange);
            // A read is answered beside other reads; one that turns out to write is answered
            // again in a write transaction (it wrote nothing: its connection cannot).
            bool answered = false;
            if (request.method == "GET" || request.method == "HEAD")
                try
                {
                    Database::Transaction transaction(m_Database, Database::kReading);
                    response = Dispatch(exchange, route);
                    transaction.Commit();
                    answered = true;
                }
                catch (const Database::WriteWhileReading&)
                {
                }
            if (!answered)
            {
                Database::Transaction transaction(m_Database);
                response = Dispatch(exchange, route);
                transaction.Commit();
            }
        }
        catch (const BadRequest& refusal)
        {
            Database::Transaction transaction(m_Database);
            m_Database.Append("problems", refusal.what());
            transaction.Commit();
            response = Error(400, refusal.what());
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
