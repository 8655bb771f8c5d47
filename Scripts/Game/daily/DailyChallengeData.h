#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

// The daily challenges' values: the remotely tuned weights that choose a challenge, by the
// challenge kind's column, and one challenge (a level of an episode and the collectible's
// placement in it) with its completed, seen and revealed marks.
namespace Cobblecart
{
struct ChallengeConfigs
{
    std::array<float, 3> unlockedLevelChance {};
    std::array<float, 3> nextLockedChance {};
    std::array<float, 3> laterLockedChance {};
    std::array<float, 3> unlockedSpecialChance {};
    std::array<float, 3> lockedSpecialChance {};
    std::array<std::int32_t, 3> nextLockedCount {};
    std::array<std::int32_t, 3> scanLimit {};

    // The keys of the configuration table, three per field in field order (columns 0, 1, 2).
    static const char* const kKeys[21];

    // Kinds 1, 2 and 6 read column 2, kinds 0 and 5 column 1, every other kind column 0.
    static std::int32_t ColumnOf(std::int32_t kind);
    template<class T>
    static T GetValue(const std::array<T, 3>& values, std::int32_t kind)
    {
        return values[static_cast<std::size_t>(ColumnOf(kind))];
    }
    // The seven lists from the table's texts; a missing key gives 0.
    static ChallengeConfigs Parse(const std::map<std::string, std::string>& table);

    float GetUnlockedLevelChance(std::int32_t kind) const { return GetValue(unlockedLevelChance, kind); }
    float GetNextLockedChance(std::int32_t kind) const { return GetValue(nextLockedChance, kind); }
    float GetLaterLockedChance(std::int32_t kind) const { return GetValue(laterLockedChance, kind); }
    float GetUnlockedSpecialChance(std::int32_t kind) const { return GetValue(unlockedSpecialChance, kind); }
    float GetLockedSpecialChance(std::int32_t kind) const { return GetValue(lockedSpecialChance, kind); }
    std::int32_t GetNextLockedCount(std::int32_t kind) const { return GetValue(nextLockedCount, kind); }
    std::int32_t GetScanLimit(std::int32_t kind) const { return GetValue(scanLimit, kind); }
};

struct ChallengeEntry
{
    std::string levelName;
    std::int32_t episode = -1;
    std::int32_t level = -1;
    std::int32_t placement = 0;
    bool completed = false;
    bool seen = false;
    bool revealed = false;

    ChallengeEntry();
    ChallengeEntry(const std::string& name, std::int32_t episodeIndex, std::int32_t levelIndex);
    ChallengeEntry(const std::string& name, std::int32_t episodeIndex, std::int32_t levelIndex, std::int32_t placementIndex, bool isCompleted, bool isSeen,
        bool isRevealed);

    void Clear();
    std::string GetPlacementKey() const;
    std::string GetLevelLabel() const;
    std::string GetDescription() const;
    std::string GetLongDescription() const;
    std::string ToString() const;
    // Same episode, level and placement; the name and the marks do not count.
    bool Equals(const ChallengeEntry& other) const { return episode == other.episode && level == other.level && placement == other.placement; }

    static const char* const SpecialLevelLabels[9];
    static const std::int32_t EpisodeDisplayNumbers[6];
    // Every fifth level of an episode is a special level.
    static bool IsSpecialLevel(std::int32_t level) { return (level + 1) % 5 == 0; }
    // Ordinary levels are numbered on without gaps across the special levels.
    static std::int32_t DisplayNumber(std::int32_t level) { return level - level / 5 + 1; }
};

// The text between the episode and the level in a placement key.
inline constexpr const char* PlacementKeySeparator = "-";
}
