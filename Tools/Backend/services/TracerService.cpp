// The tracer: the SDK's own log records, uploaded while the backend asks a device for its debug
// log (the "sdkDebugLogging" setting, which the session's answers then carry). Each record is
// kept in the "sdkLogs" journal with its player.
#include "Tools/Backend/Router.h"

namespace backend
{
namespace
{
Response postSdkLogs(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    const json& body = ex.Body();
    if (!body.is_object() || !body.contains("logs") || !body["logs"].is_array())
        return ex.Problem(400, "log upload without its array of logs");
    for (const json& record : body["logs"])
    {
        if (!record.is_object())
            return ex.Problem(400, "log record that is not an object");
        for (const char* member : {"message", "tag", "level"})
            if (!record.contains(member) || !record[member].is_string())
                return ex.Problem(400, std::string("log record without its text ") + member);
        if (!record.contains("time") || !record["time"].is_number())
            return ex.Problem(400, "log record without its time");
        const std::string level = record["level"].get<std::string>();
        if (level != "ERROR" && level != "WARN" && level != "INFO" && level != "DEBUG" && level != "OFF")
            return ex.Problem(400, "log record of an unknown level " + level);
    }
    for (const json& record : body["logs"])
    {
        json kept = record;
        kept["playerId"] = playerId;
        ex.db.Append("sdkLogs", kept);
    }
    return Bodiless(204);
}
}

void RegisterTracerService(Router& router)
{
    router.Add("POST", "/tracer/1/apps/{app}/logs/sdk", postSdkLogs);
}
}
