/*
 * Builds the achievement threshold table in two passes. The first gathers pairs of id and count
 * from several manifest tables into one list, and the second copies that list into a script array
 * on the table attached to the holder. Gathering comes first because the array is allocated at its
 * final size. The order of gathering is the order of the entries in the table.
 */
#include "Tools/DataGen/services/AchievementThresholdContent.h"

#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/levels/CarrierCreature.h"
#include "Content/Manifest/levels/Crates.h"
#include "Content/Manifest/parts/Explosives.h"
#include "Content/Manifest/menus/Feeding.h"
#include "Content/Manifest/menus/SmallBehaviours.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Scripts/Game/achievements/AchievementThresholdTable.h"
#include "Tools/DataGen/levels/GameLevelContent.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

void MakeAchievementThresholdContent(GameObject& holder, GameLevelContent& content)
{
    namespace Achievements = Manifest::Achievements;
    // Element 0 of kMachineAchievements goes in here by hand, which is why the loop below starts
    // at 1. Starting that loop at 0 would enter the part count's achievement twice.
    std::vector<std::pair<const char*, int>> counts = {
        {Achievements::kHiddenItems, Achievements::kHiddenItemsThreshold},
        {Achievements::kMachineAchievements[0].id, Achievements::kMachineAchievements[0].threshold},
        {Manifest::Feeding::kFedAchievement, Manifest::Feeding::kFedAchievementThreshold},
        {Manifest::CarrierCreature::kAchievement, Manifest::CarrierCreature::kAchievementThreshold},
        {Manifest::SmallBehaviours::kIndicatorAchievement, Manifest::SmallBehaviours::kIndicatorAchievementThreshold},
    };
    // The marker kinds' achievements follow the part count's.
    for (std::size_t k = 1; k < std::size(Achievements::kMachineAchievements); ++k)
        counts.emplace_back(Achievements::kMachineAchievements[k].id, Achievements::kMachineAchievements[k].threshold);
    for (const Achievements::PopAchievement& entry : Achievements::kVariantCategoryAchievements)
        counts.emplace_back(entry.id, entry.threshold);
    for (const Achievements::PopAchievement& entry : Manifest::Crates::kExplosionAchievements)
        counts.emplace_back(entry.id, entry.threshold);
    for (const Achievements::PopAchievement& entry : Manifest::Explosives::kImpactExplosionAchievements)
        counts.emplace_back(entry.id, entry.threshold);

    auto& table = AttachContentScript<Cobblecart::AchievementThresholdTable>(holder, MakeContentScript(*Cobblecart::AchievementThresholdTable::StaticClass(), content), content);
    // The size is fixed here, so a new source of achievements has to be added to counts above this
    // line to get a slot.
    table.entries = plat::do2rur::NewArray<Cobblecart::AchievementThreshold*>(static_cast<std::int32_t>(counts.size()));
    for (std::size_t i = 0; i < counts.size(); ++i)
    {
        auto* entry = plat::do2rur::New<Cobblecart::AchievementThreshold>();
        entry->id = System::String::New(counts[i].first);
        // The release build's count is the manifest's number unchanged. The debug count uses
        // integer division: 250 gives 25, 25 gives 2, and 5 gives 0, which std::max raises to 1.
        entry->releaseThreshold = counts[i].second;
        // A tenth (at least one) so that a debug build reaches each one quickly.
        entry->debugThreshold = std::max(1, counts[i].second / 10);
        (*table.entries)[static_cast<std::int32_t>(i)] = entry;
    }
}
