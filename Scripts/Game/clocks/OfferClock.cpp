#include "Scripts/Game/clocks/OfferClock.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include "Content/Manifest/levels/StandardMode.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/clocks/ServerClock.h"

namespace Cobblecart
{
namespace StandardKeys = Manifest::StandardMode;

std::int32_t OfferClock::GetDurationSeconds()
{
    // A table or entry missing from the remote data keeps the built-in length.
    if (!GameDataTable::HasValue(StandardKeys::kDataTable, StandardKeys::kOfferSecondsEntry))
        return StandardGameMode::kDefaultOfferSeconds;
    return GameDataTable::GetValueAs<std::int32_t>(StandardKeys::kDataTable, StandardKeys::kOfferSecondsEntry);
}

std::int32_t OfferClock::GetRemainingSeconds()
{
    const std::int32_t start = GameProgress::GetInt(StandardKeys::kOfferStartKey, 0);
    if (start == 0)
        return 0;
    ServerClock* clock = GenericSingleton<ServerClock>::GetInstance();
    // Without the server's time nothing can be counted: the offer neither runs out nor counts
    // down (its start came from the server's time, so the device's own clock cannot stand in).
    if (!IsAlive(clock) || !clock->IsSynced())
        return GetDurationSeconds();
    return static_cast<std::int32_t>(static_cast<std::int64_t>(start) + GetDurationSeconds() - clock->GetServerTime());
}
}
