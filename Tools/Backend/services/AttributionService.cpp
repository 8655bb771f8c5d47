// The attribution service: each launch of an installation is kept, and answered with the
// deferred deep link a test or operator set for its vendor identifier (or for every device).
#include "Tools/Backend/Router.h"

namespace backend
{
namespace
{
// Checks a launch report field by field, appends it to the stored launches and then looks up the
// link to hand back. Every check comes before the append, so a refused launch leaves no record.
// The append comes before the lookup, so a launch without a matching link is still kept and is
// answered 200 with an empty object.
Response launch(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    const json& body = ex.Body();
    if (!body.is_object())
        return ex.Problem(400, "launch without a JSON object");
    for (const char* member : {"carrierName", "connectionType", "manufacturer", "bundleId", "limitAdsTrackingEnabled", "idfv", "idfa"})
        if (!body.contains(member) || !body[member].is_string())
            return ex.Problem(400, std::string("launch without its text ") + member);
    for (const char* member : {"installTime", "updateTime", "currentTime"})
        if (!body.contains(member) || !body[member].is_number_integer())
            return ex.Problem(400, std::string("launch without its number ") + member);
    const std::string tracking = body["limitAdsTrackingEnabled"].get<std::string>();
    if (tracking != "true" && tracking != "false")
        return ex.Problem(400, "limitAdsTrackingEnabled is neither \"true\" nor \"false\"");
    if (body.contains("installReceipt") && (!body["installReceipt"].is_string() || body["installReceipt"].get<std::string>().empty()))
        return ex.Problem(400, "an installReceipt that is not a receipt");
    json kept = body;
    // Set on the copy after the body is taken over, so a "playerId" sent by the client is replaced
    // by the authenticated one.
    kept["playerId"] = playerId;
    ex.db.Append("attributionLaunches", kept);
    auto link = ex.db.Get("deferredDeepLinks", body["idfv"].get<std::string>());
    // The device's own link wins; this fallback is read only when the first lookup found nothing.
    if (!link)
        link = ex.db.Get("deferredDeepLinks", "");
    json answer = json::object();
    if (link)
    {
        answer["deferredDeepLink"] = link->value("link", "");
        // "callFiltered" is sent only when true, so its absence means not filtered.
        if (link->value("filtered", false))
            answer["callFiltered"] = true;
    }
    return Answer(200, answer);
}
}

void RegisterAttributionService(Router& router)
{
    router.Add("POST", "/attribution/1/apps/{app}/attribution/launch", launch);
}
}
