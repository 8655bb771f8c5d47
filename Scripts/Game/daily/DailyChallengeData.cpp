/*
 * Reads the tuning table into per-column numbers and turns a challenge's zero-based episode and
 * level into the texts shown or used as keys. Parse depends on the order of the key list, and the
 * entry's texts build on one another: the level label goes into the short description and the long
 * one.
 */
#include "Scripts/Game/daily/DailyChallengeData.h"

#include "Scripts/Game/content/GameConfig.h"

#include <cstdlib>

namespace Cobblecart
{
// Parse walks this list with one running index, so a key's place is 3 * field + column:
// "next_locked_1" is at 3 * 1 + 1 = 4. The first 15 are chances and the last 6 whole numbers; a
// moved key would fill another field.
const char* const ChallengeConfigs::kKeys[21] = {"unlocked_level_0", "unlocked_level_1", "unlocked_level_2", "next_locked_0", "next_locked_1",
    "next_locked_2", "later_locked_0", "later_locked_1", "later_locked_2", "unlocked_special_0", "unlocked_special_1", "unlocked_special_2",
    "locked_special_0", "locked_special_1", "locked_special_2", "next_locked_count_0", "next_locked_count_1", "next_locked_count_2", "scan_limit_0",
    "scan_limit_1", "scan_limit_2"};

const char* const ChallengeEntry::SpecialLevelLabels[9] = {"S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9"};
const std::int32_t ChallengeEntry::EpisodeDisplayNumbers[6] = {1, 2, 3, 4, 5, 6};

std::int32_t ChallengeConfigs::ColumnOf(std::int32_t kind)
{
    switch (kind)
    {
    case 1:
    case 2:
    case 6: return 2;
    case 0:
    case 5: return 1;
    // Unknown and negative kinds land here too, which keeps the index used by GetValue within the
    // three columns.
    default: return 0;
    }
}

namespace
{
// The standard conversion of a text to a number: a value that does not read gives 0.
double ChallengeNumberOf(const std::map<std::string, std::string>& table, const char* key)
{
    const auto found = table.find(key);
    if (found == table.end())
        return 0.0;
    char* end = nullptr;
    const double value = std::strtod(found->second.c_str(), &end);
    // The end pointer stays at the start when nothing could be read. A text that merely begins
    // with a number still counts, so "12x" gives 12.
    return end != found->second.c_str() ? value : 0.0;
}
}

ChallengeConfigs ChallengeConfigs::Parse(const std::map<std::string, std::string>& table)
{
    ChallengeConfigs configs;
    std::array<float, 3>* chances[] = {&configs.unlockedLevelChance, &configs.nextLockedChance, &configs.laterLockedChance,
        &configs.unlockedSpecialChance, &configs.lockedSpecialChance};
    std::size_t key = 0;
    for (std::array<float, 3>* list : chances)
        for (float& value : *list)
            value = static_cast<float>(ChallengeNumberOf(table, kKeys[key++]));
    // Goes on from key 15, where the chances stopped. Fractions are cut off, so "3.7" becomes 3.
    for (std::array<std::int32_t, 3>* list : {&configs.nextLockedCount, &configs.scanLimit})
        for (std::int32_t& value : *list)
            value = static_cast<std::int32_t>(ChallengeNumberOf(table, kKeys[key++]));
    return configs;
}

ChallengeEntry::ChallengeEntry()
    : ChallengeEntry(std::string(), -1, -1)
{
}

// The seen mark starts from the game configuration instead of the false given in the struct;
// placement and the other marks keep their defaults.
ChallengeEntry::ChallengeEntry(const std::string& name, std::int32_t episodeIndex, std::int32_t levelIndex)
    : levelName(name)
    , episode(episodeIndex)
    , level(levelIndex)
    , seen(GameConfig::get_Text2IsFixedValue())
{
}

ChallengeEntry::ChallengeEntry(const std::string& name, std::int32_t episodeIndex, std::int32_t levelIndex, std::int32_t placementIndex, bool isCompleted,
    bool isSeen, bool isRevealed)
    : levelName(name)
    , episode(episodeIndex)
    , level(levelIndex)
    , placement(placementIndex)
    , completed(isCompleted)
    , seen(isSeen)
    , revealed(isRevealed)
{
}

// Goes through the default constructor, so the seen mark is taken from the configuration again and
// does not simply become false.
void ChallengeEntry::Clear()
{
    *this = ChallengeEntry();
}

// Uses the raw indexes and leaves out the placement: episode 1, level 7 gives "1-7", and two
// challenges that differ by placement alone share a key.
std::string ChallengeEntry::GetPlacementKey() const
{
    return std::to_string(episode) + PlacementKeySeparator + std::to_string(level);
}

std::string ChallengeEntry::GetLevelLabel() const
{
    if (IsSpecialLevel(level))
    {
        // Level 4 gives index 0 and "S1", level 9 gives "S2"; the nine labels reach up to level
        // 44, and a later special level gets an empty text. Around them, levels 3 and 5 read "4"
        // and "5".
        const std::int32_t index = level / 5;
        return index >= 0 && index < 9 ? SpecialLevelLabels[index] : std::string();
    }
    return std::to_string(DisplayNumber(level));
}

namespace
{
std::int32_t ChallengeEpisodeNumber(std::int32_t episode)
{
    // An episode outside the table gives 0, a number that no listed episode has.
    return episode >= 0 && episode < 6 ? ChallengeEntry::EpisodeDisplayNumbers[episode] : 0;
}
}

std::string ChallengeEntry::GetDescription() const
{
    // Episode 2, level 9 reads "3-S2".
    return std::to_string(ChallengeEpisodeNumber(episode)) + "-" + GetLevelLabel();
}

// Adds the placement to the displayed numbers: episode 0, level 6, placement 2 gives
// "daily_1_6_2".
std::string ChallengeEntry::GetLongDescription() const
{
    return "daily_" + std::to_string(ChallengeEpisodeNumber(episode)) + "_" + GetLevelLabel() + "_" + std::to_string(placement);
}

std::string ChallengeEntry::ToString() const
{
    // Prints the stored indexes, not the displayed numbers: what GetDescription calls "1-S1"
    // appears here as episode 0, level 4.
    return "Challenge " + levelName + " (episode " + std::to_string(episode) + ", level " + std::to_string(level) + ", placement " +
           std::to_string(placement) + ")";
}
}
