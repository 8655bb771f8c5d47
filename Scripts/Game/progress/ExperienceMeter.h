#pragma once

#include <cstdint>

// The player's experience, granted by source: the remote amount table turns a source into
// points (a source it lacks gives none), and the total is kept in the local store.
namespace Cobblecart
{
enum class ExperienceSource : std::int32_t
{
    None = -1,
    DailyChallenge = 22,
    DailyChallengeSecond = 23,
    DailyChallengeAll = 24,
};

class ExperienceMeter
{
public:
    static constexpr const char* kAmountTable = "experience_amounts";
    static constexpr const char* kPointsKey = "experience_points";
    // The source's member name, the key of its amount.
    static const char* NameOf(ExperienceSource source);
    static std::int32_t GetAmount(ExperienceSource source);
    // Adds the source's amount to the saved points; the amount granted.
    static std::int32_t AddExperience(ExperienceSource source);
    static std::int32_t GetPoints();
};
}
