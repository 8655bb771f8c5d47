// The consent service (the documents and each player's answers) and the erasure service (a
// player's erasure filed thirty days ahead, read, withdrawn while still scheduled).
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Router.h"

#include <optional>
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
        if (entry.value("consentId", std::string()) == body["id"].get<std::string>() && entry.value("version", std::string()) == body["version"].get<std::string>())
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

std::string escapeHtml(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        switch (c)
        {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// The privacy page of the player's account: addressed with the access token in the query (the
// page is opened in a browser, which sends no headers of the SDK's own).
Response privacyPage(Exchange& ex)
{
    const std::string token = ex.Query("token");
    const auto grant = token.empty() ? std::nullopt : ex.db.Get("accessTokens", SecretDigest(token));
    const std::string playerId = grant && grant->value("expiresAt", 0LL) > NowMillis() ? grant->value("player", "") : std::string();
    if (playerId.empty())
        return Text(401, "text/html; charset=utf-8",
            "<!DOCTYPE html><html><body style=\"margin:0;background:#7f1d1d;color:#fff\"><h1 id=\"signedOut\">Not signed in</h1></body></html>");
    std::string rows;
    for (const json& entry : ex.db.Get("consents", "").value_or(json::array()))
    {
        const std::string id = entry.value("consentId", std::string());
        const auto answered = ex.db.Get("consentAnswers", playerId, id);
        rows += "<li>" + escapeHtml(id) + ": " + escapeHtml(answered ? answered->value("answer", "") : std::string("NOT_ANSWERED")) + "</li>";
    }
    const auto erasure = ex.db.Get("erasures", playerId);
    return Text(200, "text/html; charset=utf-8",
        "<!DOCTYPE html><html><head><meta name=\"viewport\" content=\"width=device-width\"><title>Privacy</title></head>"
        "<body style=\"margin:0;background:#14532d;color:#fff;font-family:sans-serif\"><h1 id=\"player\">" +
            escapeHtml(playerId) + "</h1><p id=\"locale\">" + escapeHtml(ex.Query("locale")) + "</p><ul>" + rows + "</ul><p id=\"erasure\">" +
            escapeHtml(erasure ? erasure->value("state", "") : std::string("NONE")) + "</p></body></html>");
}
}

void RegisterPrivacyService(Router& router)
{
    router.Add("GET", "/privacyweb/index\\.html", privacyPage);
    router.Add("GET", "/consent/1/apps/{app}/player/consents", consents);
    router.Add("POST", "/consent/1/apps/{app}/player/consents", answerConsent);
    router.Add("GET", "/erasure/1/apps/{app}/player", readErasure);
    router.Add("PUT", "/erasure/1/apps/{app}/player/(erase|cancel)", changeErasure);
}
}
