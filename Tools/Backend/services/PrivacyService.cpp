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
        // "{server}/" at the start of a section's link stands for this server's address, which a
        // stored document cannot know (the port is chosen at start).
        if (entry.contains("consent") && entry["consent"].is_object() && entry["consent"].contains("sections") && entry["consent"]["sections"].is_array())
            for (json& section : entry["consent"]["sections"])
                if (section.is_object() && section.contains("url") && section["url"].is_string() && section["url"].get<std::string>().rfind("{server}/", 0) == 0)
                    section["url"] = ex.baseUrl + section["url"].get<std::string>().substr(8);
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

// An erasure filed now, due thirty days ahead.
json newErasure()
{
    return json {{"state", "SCHEDULED"}, {"created", NowMillis()}, {"lastModified", NowMillis()}, {"scheduledErasure", NowMillis() + 30LL * 24 * 3600 * 1000}};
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
            erasure = newErasure();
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

// The player of a privacy page's access token, "" when it is unknown or expired (the page is
// opened in a browser, which sends no headers of the SDK's own).
std::string pagePlayer(Exchange& ex, const std::string& token)
{
    const auto grant = token.empty() ? std::nullopt : ex.db.Get("accessTokens", SecretDigest(token));
    return grant && grant->value("expiresAt", 0LL) > NowMillis() ? grant->value("player", "") : std::string();
}

Response signedOutPage()
{
    return Text(401, "text/html; charset=utf-8",
        "<!DOCTYPE html><html><body style=\"margin:0;background:#7f1d1d;color:#fff\"><h1 id=\"signedOut\">Not signed in</h1></body></html>");
}

// The account's page: its consents' answers and its erasure, with one button that requests the
// erasure (or withdraws a scheduled one) by a form carrying the page's token.
Response accountPage(Exchange& ex, const std::string& playerId, const std::string& token, const std::string& locale)
{
    std::string rows;
    for (const json& entry : ex.db.Get("consents", "").value_or(json::array()))
    {
        const std::string id = entry.value("consentId", std::string());
        const auto answered = ex.db.Get("consentAnswers", playerId, id);
        rows += "<li>" + escapeHtml(id) + ": " + escapeHtml(answered ? answered->value("answer", "") : std::string("NOT_ANSWERED")) + "</li>";
    }
    const auto erasure = ex.db.Get("erasures", playerId);
    const std::string state = erasure ? erasure->value("state", "") : std::string("NONE");
    const bool scheduled = state == "SCHEDULED";
    const std::string form = state == "NONE" || scheduled
                                 ? "<form method=\"post\" action=\"/privacyweb/erasure\"><input type=\"hidden\" name=\"token\" value=\"" + escapeHtml(token) +
                                       "\"><input type=\"hidden\" name=\"locale\" value=\"" + escapeHtml(locale) + "\"><input type=\"hidden\" name=\"action\" value=\"" +
                                       (scheduled ? "cancel" : "erase") + "\"><button id=\"erasureButton\" type=\"submit\" style=\"position:absolute;left:25%;top:45%;width:50%;height:30%;" +
                                       "font-size:24px;border:0;color:#fff;background:" + (scheduled ? "#2563eb" : "#b91c1c") + "\">" +
                                       (scheduled ? "Cancel erasure" : "Request erasure") + "</button></form>"
                                 : std::string();
    return Text(200, "text/html; charset=utf-8",
        "<!DOCTYPE html><html><head><meta name=\"viewport\" content=\"width=device-width\"><title>Privacy</title></head>"
        "<body style=\"margin:0;background:#14532d;color:#fff;font-family:sans-serif\"><h1 id=\"player\">" +
            escapeHtml(playerId) + "</h1><p id=\"locale\">" + escapeHtml(locale) + "</p><ul>" + rows + "</ul><p id=\"erasure\">" +
            escapeHtml(state) + "</p>" + form + "</body></html>");
}

// The privacy page of the player's account: addressed with the access token in the query.
Response privacyPage(Exchange& ex)
{
    const std::string token = ex.Query("token");
    const std::string playerId = pagePlayer(ex, token);
    if (playerId.empty())
        return signedOutPage();
    return accountPage(ex, playerId, token, ex.Query("locale"));
}

// The page's erasure button: files the erasure thirty days ahead, as the erasure service does,
// or withdraws a scheduled one; answers the page as it now stands.
Response privacyPageErasure(Exchange& ex)
{
    if (ex.request.Header("Content-Type").find("application/x-www-form-urlencoded") == std::string::npos)
        return ex.Problem(400, "erasure form without form body");
    std::string token, action, locale;
    for (const auto& [key, value] : FormPairs(ex.request.body))
    {
        if (key == "token")
            token = value;
        else if (key == "action")
            action = value;
        else if (key == "locale")
            locale = value;
    }
    const std::string playerId = pagePlayer(ex, token);
    if (playerId.empty())
        return signedOutPage();
    const auto erasure = ex.db.Get("erasures", playerId);
    if (action == "erase" && !erasure)
        ex.db.Put("erasures", playerId, newErasure());
    else if (action == "cancel" && erasure && erasure->value("state", "") == "SCHEDULED")
        ex.db.Erase("erasures", playerId);
    else if (action != "erase" && action != "cancel")
        return ex.Problem(400, "erasure form with an unknown action");
    return accountPage(ex, playerId, token, locale);
}
}

void RegisterPrivacyService(Router& router)
{
    router.Add("GET", "/privacyweb/index\\.html", privacyPage);
    router.Add("POST", "/privacyweb/erasure", privacyPageErasure);
    router.Add("GET", "/consent/1/apps/{app}/player/consents", consents);
    router.Add("POST", "/consent/1/apps/{app}/player/consents", answerConsent);
    router.Add("GET", "/erasure/1/apps/{app}/player", readErasure);
    router.Add("PUT", "/erasure/1/apps/{app}/player/(erase|cancel)", changeErasure);
}
}
