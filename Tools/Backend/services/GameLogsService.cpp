// The game logs service: a described batch of the game's log files, kept with its id.
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Router.h"

namespace backend
{
namespace
{
bool IsUrlSafeBase64(const std::string& text)
{
    if (text.size() % 4 != 0)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        // Padding only at the end.
        if (!alphabet && !(c == '=' && i + 2 >= text.size() && text.find_first_not_of('=', i) == std::string::npos))
            return false;
    }
    return true;
}

// Kept under "gameLogs" by id: the player, the description and each item with its Base64 content and its size in bytes.
Response postLogs(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    const json& body = ex.Body();
    if (!body.is_object() || !body.contains("description") || !body["description"].is_string() || !body.contains("logItems") ||
        !body["logItems"].is_array())
        return ex.Problem(400, "log batch without a description and its items");
    json items = json::array();
    for (const json& item : body["logItems"])
    {
        for (const char* member : {"description", "fileName", "contentType", "content"})
            if (!item.is_object() || !item.contains(member) || !item[member].is_string())
                return ex.Problem(400, std::string("log item without its ") + member);
        const std::string content = item["content"].get<std::string>();
        if (!IsUrlSafeBase64(content))
            return ex.Problem(400, "log item content that is not URL-safe Base64");
        items.push_back({{"description", item["description"]}, {"fileName", item["fileName"]}, {"contentType", item["contentType"]},
            {"content", content}, {"size", Base64UrlDecode(content).size()}});
    }
    const int64_t id = ex.db.Next("gameLogs");
    ex.db.Put("gameLogs", std::to_string(id), json {{"playerId", playerId}, {"description", body["description"]}, {"logItems", items}});
    return Answer(200, json {{"id", id}});
}
}

void RegisterGameLogsService(Router& router)
{
    router.Add("POST", "/gamelogs/1/apps/{app}/player/logs", postLogs);
}
}
