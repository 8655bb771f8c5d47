// The game backend's league answers as the league reads them, on any bytes decoded as JSON: the
// readers take what has the right shape and type and nothing else, never more entries than the
// answer lists, and a week is valid exactly when its number is.
#include "Scripts/Game/leagues/LeagueAnswers.h"
#include "Scripts/Game/leagues/Leagues.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const nlohmann::json answer = nlohmann::json::parse(data, data + size, nullptr, false);
    if (answer.is_discarded())
        return 0;
    std::vector<Cobblecart::LeagueEntry> entries;
    if (Cobblecart::ReadLeagueEntries(answer, entries) && entries.size() > answer.at("entries").size())
        abort();
    if (!answer.is_object() && !entries.empty())
        abort();
    std::map<std::string, Cobblecart::LeagueWeek> weeks;
    if (Cobblecart::ReadLeagueHistory(answer, weeks))
    {
        if (weeks.size() > answer.at("weeks").size())
            abort();
        for (const auto& [key, week] : weeks)
            if (week.valid != (week.week >= 0))
                abort();
    }
    else if (!weeks.empty())
        abort();
    return 0;
}
