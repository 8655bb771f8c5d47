#include "Scripts/Game/progress/ExperienceMeter.h"

#include "Scripts/Game/level/GameDataTable.h"
#include "Scripts/Game/level/GameProgress.h"

namespace Cobblecart
{
const char* ExperienceMeter::NameOf(ExperienceSource source)
{
    switch (source)
    {
    case ExperienceSource::DailyChallenge: return "DailyChallenge";
    case ExperienceSource::DailyChallengeSecond: return "DailyChallengeSecond";
    case ExperienceSource::DailyChallengeAll: return "DailyChallengeAll";
    default: return "None";
    }
}

std::int32_t ExperienceMeter::GetAmount(ExperienceSource source)
{
    if (source == ExperienceSource::None)
        return 0;
    return GameDataTable::GetInt(kAmountTable, NameOf(source), 0);
}

std::int32_t ExperienceMeter::AddExperience(ExperienceSource source)
{
    const std::int32_t amount = GetAmount(source);
    if (amount > 0)
        GameProgress::SetInt(kPointsKey, GetPoints() + amount);
    return amount > 0 ? amount : 0;
}

std::int32_t ExperienceMeter::GetPoints()
{
    return GameProgress::GetInt(kPointsKey, 0);
}
}
