// The consent service (the documents and each player's answers) and the erasure service (a
// player's erasure filed thirty days ahead, read, withdrawn while still scheduled).
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Router.h"

#include <set>

namespace backend
{
namespace
{
Response consents(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    json list = ex.db.Get("consents", "").value_or(json::array());
    for (json& entry : list)
    {
        const auto answered = ex.db.Get("consentAnswers", playerId, entry.value("consentId", std::string()));
        // An answer to an earlier version of the document (changed terms) is obsolete.
        if (!answered)
            entry["answer"] = "NOT_ANSWERED";
        else if (answered->value("version", "") != entry.value("version", std::string()))
            entry["answer"] = "OBSOLETE";
        else
            entry["answer"] = answered->value("answer", "");
    }
    return Answer(200, json {{"consents", list}});
}

// An answer names a known consent and version.
Response answerConsent(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    if (ex.request.Header("Content-Type").find("application/json") == std::string::npos)
        return ex.Problem(400, "consent answer without JSON body");
    const json& body = ex.Body();
    if (!body.is_object() || !body.contains("id") || !body.contains("version") || !body.contains("answer") ||
        !body["id"].is_string() || !body["version"].is_string() || !body["answer"].is_string())
        return ex.Problem(400, "consent answer without id, version and answer texts");
    static const std::set<std::string> answers = {"NOT_ANSWERED", "OBSOLETE", "YES", "NO"};
    if (!answers.count(body["answer"].get<std::string>()))
        return ex.Problem(400, "unknown consent answer " + body["answer"].get<std::string>());
    for (const json& entry : ex.db.Get("consents", "").value_or(json::array()))
    {
        if (entry.value("consentId", std::string()) == body["id"] && entry.value("version", std::string()) == body["version"])
        {
            ex.db.Put("consentAnswers", playerId, body["id"].get<std::string>(), json {{"version", body["version"]}, {"answer", body["answer"]}});
            return Bodiless(204);
        }
    }
    return ex.Problem(400, "answer for an unknown consent or version");
}

Response readErasure(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    const auto erasure = ex.db.Get("erasures", playerId);
    return erasure ? Answer(200, *erasure) : Error(404, "no erasure");
}

Response changeErasure(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    if (!ex.request.body.empty())
        return ex.Problem(400, "erasure request with a body");
    auto erasure = ex.db.Get("erasures", playerId);
    if (ex.Group(2) == "erase")
    {
        if (!erasure)
        {
            erasure = json {{"state", "SCHEDULED"}, {"created", NowMillis()}, {"lastModified", NowMillis()},
                {"scheduledErasure", NowMillis() + 30LL * 24 * 3600 * 1000}};
            ex.db.Put("erasures", playerId, *erasure);
        }
        return Answer(200, *erasure);
    }
    if (!erasure)
        return Error(404, "no erasure");
    if (erasure->value("state", "") != "SCHEDULED")
        return Error(409, "Erasure can not be cancelled");
    ex.db.Erase("erasures", playerId);
    return Bodiless(204);
}
}

void RegisterPrivacyService(Router& router)
{
    router.Add("GET", "/consent/1/apps/{app}/player/consents", consents);
    router.Add("POST", "/consent/1/apps/{app}/player/consents", answerConsent);
    router.Add("GET", "/erasure/1/apps/{app}/player", readErasure);
    router.Add("PUT", "/erasure/1/apps/{app}/player/(erase|cancel)", changeErasure);
}
}
