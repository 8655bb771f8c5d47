/*
 * Tells whether an achievement is complete by asking the reporter on the same object for its
 * progress.
 */
#include "Scripts/Game/achievements/AchievementTable.h"

#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/achievements/AchievementReporter.h"

namespace Cobblecart
{
AchievementRecord* AchievementTable::GetRecord(System::String* key)
{
    auto* record = plat::do2rur::New<AchievementRecord>();
    record->key = key;
    AchievementReporter* reporter = GetComponentOf<AchievementReporter>(get_gameObject());
    // Without a live reporter nothing counts as completed; 99.9 does not either.
    record->completed = IsAlive(reporter) && reporter->GetProgress(key) >= 100.0;
    return record;
}
}
