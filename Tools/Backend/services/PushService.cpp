// The push service: the player's device tokens and the campaigns' feedback; and the summary
// service's requests for a player's data summary.
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Router.h"

namespace backend
{
namespace
{
// Answers the push and summary endpoints with small JSON replies. Registering and unregistering
// share the "pushTokens" collection, keyed by player and then token, so a player can have several
// devices; feedback is only appended, and the summary reply is computed without storing anything.
// Each handler first refuses a caller who is not signed in.
Response registerDevice(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    const json& body = ex.Body();
    if (!body.is_object() || body.value("type", "") != "APNS")
        return ex.Problem(400, "register without APNS type");
    ex.db.Put("pushTokens", playerId, body.value("messageToken", ""), json::object());
    return Answer(200, json::object());
}

Response unregisterDevice(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    // The body is not read: the tokens of all the player's devices go at once, not just the
    // calling one's.
    ex.db.EraseAllOf("pushTokens", playerId);
    return Answer(200, json::object());
}

Response campaignFeedback(Exchange& ex)
{
    if (ex.Player().empty())
        return Error(401, "unauthorized");
    ex.db.Append("campaignFeedback", ex.Group(2));
    return Answer(200, json::object());
}

Response summary(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    // Id and link derive from the player id, so repeated requests differ only in "requested".
    return Answer(200, json {{"state", "SCHEDULED"}, {"requested", NowMillis()}, {"id", "summary-" + playerId},
                           {"url", "https://summary.example/" + playerId}});
}
}

void RegisterPushService(Router& router)
{
    router.Add("POST", "/push2/1/apps/{app}/devices/register", registerDevice);
    router.Add("POST", "/push2/1/apps/{app}/devices/unregister", unregisterDevice);
    router.Add("POST", "/push2/2/apps/{app}/campaigns/(.+)/feedback", campaignFeedback);
    router.Add("PUT", "/summary/[0-9]+/apps/{app}/player/summary", summary);
}
}
