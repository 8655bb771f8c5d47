// The weekly leagues of the game's own backend, as server functions of `POST /Client/CallFunction`
// (session calls): a league's top entries, the player's own entry in a league, a player's history
// of weeks, and a finished race's score submitted to a league (league 0 adds the wins up, 1 to 6
// keep the highest total). A league's entries are the "leagueScores" documents of the league
// (key the league number, key2 the player, value {"score"[, "name"]}), ranked from 0 by score, best first,
// ties by player id; the name is the entry's own or else the player's display name. A player's
// history is the "leagueHistory" document of the player: {"week0": {"week", "league", "rank",
// "score"}, ...}.
// The cake race's season is a function of the same call: the season number, the weeks since the
// first Sunday of 1970 on the backend's clock, or the "raceSeason" document "current"
// ({"season"}) while that is later. Asking for it closes the season it replaces: every ranked
// player of the leagues 1 to 6 keeps a "raceSeasonResults" document (key the player, key2
// "<season>.<league>", value {"season", "league", "rank" (from 0), "rewardCount", "claimed"}), and
// the ended season's rewards are the player's latest unclaimed result of the asked league, claimed
// as they are answered. The player's named values of league 0 are its wins; the race's user data
// are the "raceData" documents (key the player, key2 the data key, value {"text"}), where the
// featured part's seed, unless stored, is the season number. A race's opponent is another
// player's best record of the asked rotation slot (the race data the game keeps under the slot's
// best-record key), the one whose player level lies nearest the asker's, ties to the first
// player in key order; none is an empty text. Other function names are refused.
#include "Content/Manifest/levels/CakeRace.h"
#include "Tools/Backend/Router.h"

#include <algorithm>
#include <optional>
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

constexpr long long kWeekMillis = 7LL * 86400 * 1000;
// The race's user data: a few keys per call, each a short key with a text.
constexpr size_t kMaxRaceDataKeys = 10;
constexpr size_t kMaxRaceDataKeyBytes = 128;
constexpr size_t kMaxRaceDataTextBytes = 16 * 1024;
constexpr const char* kFeaturedSeedKey = "featuredPartSeed";
// The lobby's season rotation: slots 0 to 6.
constexpr int kRotationSlots = 7;

// Whole weeks since the first Sunday, 1970-01-04, floor division for the times before it.
long long ClockSeason()
{
    const long long since = NowMillis() - 3LL * 86400 * 1000;
    return since / kWeekMillis - (since % kWeekMillis < 0 ? 1 : 0);
}

std::optional<long long> StoredSeason(Exchange& ex)
{
    const auto stored = ex.db.Get("raceSeason", "current");
    if (!stored || !stored->is_object() || !stored->contains("season") || !(*stored)["season"].is_number_integer())
        return std::nullopt;
    return (*stored)["season"].get<long long>();
}

// The current season; a later one than the stored closes the stored: its ranks are kept.
long long CurrentSeason(Exchange& ex)
{
    const long long clock = ClockSeason();
    const std::optional<long long> stored = StoredSeason(ex);
    if (stored && *stored >= clock)
        return *stored;
    if (stored)
        for (int league = 1; league <= 6; ++league)
        {
            const std::vector<Ranked> ranked = RankedLeague(ex, league);
            for (size_t rank = 0; rank < ranked.size(); ++rank)
                ex.db.Put("raceSeasonResults", ranked[rank].player, std::to_string(*stored) + "." + std::to_string(league),
                    json {{"season", *stored}, {"league", league}, {"rank", rank}, {"rewardCount", 1}, {"claimed", false}});
        }
    ex.db.Put("raceSeason", "current", json {{"season", clock}});
    return clock;
}

// The player's latest unclaimed result of the league among the closed seasons, claimed now.
json ClaimSeasonRewards(Exchange& ex, const std::string& player, int league)
{
    std::optional<Database::Document> latest;
    for (const Database::Document& document : ex.db.AllOf("raceSeasonResults", player))
    {
        const json& value = document.value;
        if (!value.is_object() || value.value("league", 0) != league || value.value("claimed", true))
            continue;
        if (!latest || value.value("season", 0LL) > latest->value.value("season", 0LL))
            latest = document;
    }
    if (!latest)
        return json::array();
    json claimed = latest->value;
    claimed["claimed"] = true;
    ex.db.Put("raceSeasonResults", player, latest->key2, claimed);
    return json::array({json {{"rank", claimed.value("rank", 0)}, {"rewardCount", claimed.value("rewardCount", 0)}}});
}

// The race data key under which the game keeps the best record of a rotation slot.
std::string BestRecordKey(int slot)
{
    std::string key = Manifest::CakeRace::kBestRecordFormat;
    const size_t hole = key.find("{0}");
    return hole == std::string::npos ? key : key.replace(hole, 3, std::to_string(slot));
}

// The level a stored record text names, or nullopt when the text is no record.
std::optional<long long> RecordLevel(const std::string& text)
{
    const json record = json::parse(text, nullptr, false);
    if (!record.is_object() || !record.contains(Manifest::CakeRace::kLevelMember))
        return std::nullopt;
    const json& level = record[Manifest::CakeRace::kLevelMember];
    if (level.is_number_integer())
        return level.get<long long>();
    if (!level.is_string())
        return std::nullopt;
    const std::string& digits = level.get_ref<const std::string&>();
    if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoll(digits);
}

std::string OpponentRecord(Exchange& ex, const std::string& player, int slot, long long level)
{
    const std::string key = BestRecordKey(slot);
    std::string chosen;
    long long nearest = -1;
    for (const Database::Document& document : ex.db.All("raceData"))
    {
        if (document.key2 != key || document.key == player || !document.value.is_object() || !document.value.contains("text") || !document.value["text"].is_string())
            continue;
        const std::string& text = document.value["text"].get_ref<const std::string&>();
        const std::optional<long long> theirs = RecordLevel(text);
        if (!theirs)
            continue;
        const long long distance = *theirs > level ? *theirs - level : level - *theirs;
        if (nearest < 0 || distance < nearest)
        {
            nearest = distance;
            chosen = text;
        }
    }
    return chosen;
}

// The whole number `member` of the parameter when it lies in low..high.
bool WholeIn(const json& parameter, const char* member, long long low, long long high)
{
    return parameter.contains(member) && parameter[member].is_number_integer() && parameter[member].get<long long>() >= low && parameter[member].get<long long>() <= high;
}

std::optional<Response> RaceFunction(Exchange& ex, const std::string& player, const std::string& name, const json& parameter)
{
    if (name == "getRaceOpponent")
    {
        if (!WholeIn(parameter, "track", 0, kRotationSlots - 1))
            return Invalid("functionParameter: track from 0 to 6");
        if (!WholeIn(parameter, "level", 0, 1000000))
            return Invalid("functionParameter: level from 0 to 1000000");
        if (!WholeIn(parameter, "balance", -1000000000LL, 1000000000LL))
            return Invalid("functionParameter: balance, a whole number");
        return Result(json {{"record", OpponentRecord(ex, player, parameter["track"].get<int>(), parameter["level"].get<long long>())}});
    }
    if (name == "getRaceSeason")
        return Result(json {{"season", CurrentSeason(ex)}});
    if (name == "getSeasonRewards")
    {
        const int league = LeagueOf(parameter);
        if (league == 0)
            return Invalid("functionParameter: league from 1 to 6");
        CurrentSeason(ex);
        return Result(json {{"rewards", ClaimSeasonRewards(ex, player, league)}});
    }
    if (name == "getNamedValues")
    {
        if (!parameter.contains("league") || !parameter["league"].is_number_integer() || parameter["league"].get<int>() != 0)
            return Invalid("functionParameter: league 0");
        const auto wins = ex.db.Get("leagueScores", "0", player);
        return Result(json {{"values", json::array({json {{"name", "wins"}, {"value", wins ? wins->value("score", 0LL) : 0LL}}})}});
    }
    if (name == "saveRaceData")
    {
        const json data = parameter.contains("data") ? parameter["data"] : json();
        if (!data.is_object() || data.empty() || data.size() > kMaxRaceDataKeys)
            return Invalid("functionParameter: data, between 1 and 10 key/value texts");
        for (const auto& [key, value] : data.items())
            if (key.empty() || key.size() > kMaxRaceDataKeyBytes || !value.is_string() || value.get_ref<const std::string&>().size() > kMaxRaceDataTextBytes)
                return Invalid("functionParameter: data, texts of at most 16 KiB under keys of 1 to 128 bytes");
        for (const auto& [key, value] : data.items())
            ex.db.Put("raceData", player, key, json {{"text", value}});
        return Result(json {{"stored", data.size()}});
    }
    if (name == "getRaceData")
    {
        const json keys = parameter.contains("keys") ? parameter["keys"] : json();
        if (!keys.is_array() || keys.empty() || keys.size() > kMaxRaceDataKeys)
            return Invalid("functionParameter: keys, between 1 and 10 texts");
        json data = json::object();
        for (const json& key : keys)
        {
            if (!key.is_string() || key.get_ref<const std::string&>().empty() || key.get_ref<const std::string&>().size() > kMaxRaceDataKeyBytes)
                return Invalid("functionParameter: keys of 1 to 128 bytes");
            const std::string text = key.get<std::string>();
            if (const auto stored = ex.db.Get("raceData", player, text); stored && stored->is_object() && stored->contains("text") && (*stored)["text"].is_string())
                data[text] = (*stored)["text"];
            else if (text == kFeaturedSeedKey)
                data[text] = std::to_string(CurrentSeason(ex));
        }
        return Result(json {{"data", data}});
    }
    return std::nullopt;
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
    if (std::optional<Response> answered = RaceFunction(ex, player, name, parameter))
        return std::move(*answered);
    return GameRefusal(400, 1000, "Unknown function", "functionName: " + name, "UnknownFunction");
}
}

void RegisterLeagueService(Router& router)
{
    router.Add("POST", "/Client/CallFunction", CallFunction);
}
}
