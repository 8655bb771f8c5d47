/*
 * Builds the backend's responses and gives handlers a view of one request together with the
 * database. Body, Query and Header read the request, while Player, Problem and Next go to the
 * database and so need an open Transaction on this thread.
 */
#include "Tools/Backend/Exchange.h"

#include "Tools/Backend/Codec.h"

namespace backend
{
namespace
{
const std::vector<std::pair<std::string, std::string>> kJsonHeaders = {{"Content-Type", "application/json"}};
}

Response Answer(int status, const json& body)
{
    return {status, kJsonHeaders, body.dump()};
}

Response Error(int status, const std::string& text)
{
    return Answer(status, json {{"error", text}});
}

Response Bodiless(int status)
{
    return {status, kJsonHeaders, std::string()};
}

Response Text(int status, const std::string& contentType, const std::string& body)
{
    return {status, {{"Content-Type", contentType}}, body};
}

Exchange::Exchange(const Request& request_, Database& database, const Settings& settings_, std::string baseUrl_, bool tokenExpired)
    : request(request_)
    , db(database)
    , settings(settings_)
    , baseUrl(std::move(baseUrl_))
    , m_TokenExpired(tokenExpired)
{
}

const json& Exchange::Body()
{
    // A flag marks the parse as done, so a body that was discarded as invalid is not parsed again.
    // Callers check is_discarded().
    if (!m_Parsed)
    {
        m_Body = ParseJson(request.body);
        m_Parsed = true;
    }
    return m_Body;
}

std::string Exchange::Query(const std::string& name) const
{
    const size_t query = request.target.find('?');
    if (query == std::string::npos)
        return std::string();
    const auto parameters = FormMap(request.target.substr(query + 1));
    auto it = parameters.find(name);
    // A missing parameter and an empty one look alike.
    return it == parameters.end() ? std::string() : it->second;
}

std::string Exchange::Header(const std::string& name) const
{
    std::string value = request.Header(name);
    const size_t start = value.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : value.substr(start);
}

std::string Exchange::Player()
{
    const std::string token = Header("Valmo-Access-Token");
    if (token.empty() || m_TokenExpired)
        return std::string();
    const auto grant = db.Get("accessTokens", SecretDigest(token));
    // A grant without expiresAt counts as expired, as does one expiring this very millisecond.
    if (!grant || grant->value("expiresAt", 0LL) <= NowMillis())
        return std::string();
    return grant->value("player", "");
}

Response Exchange::Problem(int status, const std::string& text)
{
    // Kept only if the transaction commits.
    db.Append("problems", text);
    return Error(status, text);
}

std::string Exchange::Next(const std::string& prefix)
{
    // All prefixes share one counter: "a1" may be followed by "b2".
    return prefix + std::to_string(db.Next("ids"));
}
}
