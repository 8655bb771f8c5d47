#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// The game backend's league answers as the league reads them: a list of entries or a history of
// weeks from the decoded answer, each field taken only with its type (else its default). A
// wrong shape is read as no answer (false).
namespace Cobblecart
{
struct LeagueEntry;
struct LeagueWeek;

bool ReadLeagueEntries(const nlohmann::json& answer, std::vector<LeagueEntry>& entries);
bool ReadLeagueHistory(const nlohmann::json& answer, std::map<std::string, LeagueWeek>& weeks);
}
