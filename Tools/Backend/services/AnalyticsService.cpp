// The analytics event gatherer: one gzip-framed protobuf event log per request.
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Router.h"

namespace backend
{
namespace
{
// A signed-in sender, the log's identity token starting with an access token this server issued,
// events with a name, a timestamp and key/value parameters. The events are the identity token's
// player's: a device keeps the logs it recorded under an earlier sign-in and sends them under the
// current one, after a switch to another player too.
Response gather(Exchange& ex)
{
    if (ex.Player().empty())
        return Error(401, "unauthorized");
    if (ex.request.Header("Content-Type").find("application/protobuf") == std::string::npos ||
        ex.request.Header("Content-Encoding").find("gzip") == std::string::npos)
        return ex.Problem(400, "event log without protobuf content or gzip encoding");
    // The HTTP server unpacks a gzip body itself (and refuses a damaged one).
    std::string plain = ex.request.body;
    if (plain.size() >= 2 && plain[0] == '\x1f' && plain[1] == '\x8b')
    {
        plain.clear();
        if (!Inflate(ex.request.body, plain))
            return ex.Problem(400, "event log is not a gzip stream");
    }
    std::vector<std::pair<unsigned, std::string>> log;
    if (!MessageFields(plain, log))
        return ex.Problem(400, "event log is not a message");
    std::string token;
    std::vector<json> received;
    for (const auto& [number, payload] : log)
    {
        if (number == 1)
        {
            token = payload;
            continue;
        }
        std::vector<std::pair<unsigned, std::string>> fields;
        if (number != 2 || !MessageFields(payload, fields))
            return ex.Problem(400, "event log with an unknown field");
        json event = {{"parameters", json::object()}};
        for (const auto& [field, value] : fields)
        {
            if (field == 1)
                event["name"] = value;
            else if (field == 2)
                event["timestamp"] = value;
            else if (field == 3)
            {
                std::vector<std::pair<unsigned, std::string>> pair;
                if (!MessageFields(value, pair) || pair.size() != 2 || pair[0].first != 1 || pair[1].first != 2)
                    return ex.Problem(400, "event parameter without key and value");
                event["parameters"][pair[0].second] = pair[1].second;
            }
        }
        if (!event.contains("name") || !event.contains("timestamp"))
            return ex.Problem(400, "event without name or timestamp");
        received.push_back(std::move(event));
    }
    // Logs wait on the device: the token may be an earlier one, even expired.
    const auto issued = ex.db.Get("accessTokens", SecretDigest(token.substr(0, token.find(','))));
    if (!issued)
        return ex.Problem(400, "event log of an unknown identity token");
    const std::string playerId = issued->value("player", "");
    if (received.empty())
        return ex.Problem(400, "event log without events");
    // A log the device sends again, its first answer lost on the way, is taken once.
    const std::string digest = SecretDigest(plain);
    if (ex.db.Get("analyticsLogs", digest))
        return Answer(200, json::object());
    ex.db.Put("analyticsLogs", digest, json {{"playerId", playerId}});
    for (json& event : received)
    {
        event["playerId"] = playerId;
        // The identity token is the player's credential: the journal keeps its digest.
        event["identityTokenDigest"] = SecretDigest(token);
        ex.db.Append("analyticsEvents", event);
    }
    return Answer(200, json::object());
}
}

void RegisterAnalyticsService(Router& router)
{
    router.Add("POST", "/gatherer/1/events/apps/{app}", gather);
}
}
