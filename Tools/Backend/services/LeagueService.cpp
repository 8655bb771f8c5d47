// The weekly leagues of the game's own backend, as server functions of `POST /Client/CallFunction`
// (session calls): a league's top entries, the player's own entry in a league, a player's history
// of weeks, and a finished race's score submitted to a league (league 0 adds the wins up, 1 to 6
// keep the highest total). A league's entries are the "leagueScores" documents of the league
// (key the league number, key2 the player, value {"score"[, "name"]}), ranked from 0 by score, best first,
// ties by player id; the name is the entry's own or else the player's display name. A player's
// history is the "leagueHistory" document of the player: {"week0": {"week", "league", "rank",
// "score"}, ...}. Other function names are refused.
#include "Tools/Backend/Router.h"

#include <algorithm>
#include <string>
#include <vector>

namespace backend
{
namespace
{
constexpr int kPageSize = 50;

Response Invalid(const std::string& details) { return GameRefusal(400, 1000, "Invalid input", details, "InvalidParams"); }

Response Result(const json& result) { return GameEnvelope(json {{"functionResult", result}, {"logs", json::array()}, {"executionMilliseconds", 0}}); }

// The league number of the parameter (1 to 6), or 0.
int LeagueOf(const json& parameter)
{
    const int league = parameter.contains("league") && parameter["league"].is_number_integer() ? parameter["league"].get<int>() : 0;
    return league >= 1 && league <= 6 ? league : 0;
}

struct Ranked
{
    std::string player;
    std::string name;
    long long score;
};

std::vector<Ranked> RankedLeague(Exchange& ex, int league)
{
    std::vector<Ranked> entries;
    for (const Database::Document& document : ex.db.AllOf("leagueScores", std::to_string(league)))
    {
        std::string name = document.value.contains("name") && document.value["name"].is_string() ? document.value["name"].get<std::string>() : "";
        if (name.empty())
        {
            const auto player = ex.db.Get("gamePlayers", document.key2);
            name = player ? player->value("displayName", "") : "";
        }
        entries.push_back(Ranked {document.key2, name, document.value.value("score", 0LL)});
    }
    std::sort(entries.begin(), entries.end(), [](const Ranked& a, const Ranked& b) { return a.score != b.score ? a.score > b.score : a.player < b.player; });
    return entries;
}

json EntryOf(const Ranked& entry, size_t rank)
{
    return json {{"playerId", entry.player}, {"displayName", entry.name}, {"rank", rank}, {"score", entry.score}};
}

Response CallFunction(Exchange& ex)
{
    const std::string player = GameSessionPlayer(ex);
    if (player.empty())
        return GameRefusal(401, 1074, "Not signed in", "the session token is missing or unknown", "NotAuthenticated");
    const json& body = ex.Body();
    if (!body.is_object() || !body.contains("functionName") || !body["functionName"].is_string())
        return ex.Problem(400, "a function call without a function name");
    const std::string name = body["functionName"].get<std::string>();
    const json parameter = body.contains("functionParameter") && body["functionParameter"].is_object() ? body["functionParameter"] : json::object();
    if (name == "getLeagueTop" || name == "getLeagueEntry")
    {
        const int league = LeagueOf(parameter);
        if (league == 0)
            return Invalid("functionParameter: league from 1 to 6");
        const std::vector<Ranked> ranked = RankedLeague(ex, league);
        json entries = json::array();
        if (name == "getLeagueTop")
        {
            const int amount = parameter.contains("amount") && parameter["amount"].is_number_integer() ? parameter["amount"].get<int>() : 0;
            if (amount < 1 || amount > kPageSize)
                return Invalid("functionParameter: amount from 1 to 50");
            for (size_t i = 0; i < ranked.size() && i < size_t(amount); ++i)
                entries.push_back(EntryOf(ranked[i], i));
        }
        else
        {
            for (size_t i = 0; i < ranked.size(); ++i)
            {
                if (ranked[i].player == player)
                    entries.push_back(EntryOf(ranked[i], i));
            }
        }
        return Result(json {{"entries", entries}});
    }
    if (name == "getLeagueHistory")
    {
        if (!parameter.contains("playerId") || !parameter["playerId"].is_string() || parameter["playerId"].get<std::string>().empty())
            return Invalid("functionParameter: playerId");
        const auto history = ex.db.Get("leagueHistory", parameter["playerId"].get<std::string>());
        return Result(json {{"weeks", history && history->is_object() ? *history : json::object()}});
    }
    if (name == "submitLeagueScore")
    {
        // League 0 counts the player's race wins (each submission adds its score); a league of
        // 1 to 6 keeps the highest total submitted.
        const bool counted = parameter.contains("league") && parameter["league"].is_number_integer() && parameter["league"].get<int>() == 0;
        const int league = counted ? 0 : LeagueOf(parameter);
        if (!counted && league == 0)
            return Invalid("functionParameter: league from 0 to 6");
        if (!parameter.contains("score") || !parameter["score"].is_number_integer() || parameter["score"].get<long long>() < 0 || parameter["score"].get<long long>() > 1000000000LL)
            return Invalid("functionParameter: score from 0 to 1000000000");
        const long long submitted = parameter["score"].get<long long>();
        const auto held = ex.db.Get("leagueScores", std::to_string(league), player);
        json entry = held && held->is_object() ? *held : json::object();
        const long long before = entry.value("score", 0LL);
        entry["score"] = counted ? before + submitted : std::max(before, submitted);
        ex.db.Put("leagueScores", std::to_string(league), player, entry);
        return Result(json {{"score", entry["score"]}});
    }
    return GameRefusal(400, 1000, "Unknown function", "functionName: " + name, "UnknownFunction");
}
}

void RegisterLeagueService(Router& router)
{
    router.Add("POST", "/Client/CallFunction", CallFunction);
}
}
