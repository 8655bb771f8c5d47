/*
 * Decides whether a collision earns the bump achievement and reports it at 100 percent, with one
 * flag shared by all objects of the class to keep this to once a run.
 */
#include "Scripts/Game/achievements/CollisionAchievement.h"

#include "Content/Manifest/services/Achievements.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/parts/BasePart.h"

namespace Cobblecart
{
bool CollisionAchievement::Check(ZizavEngine::Collision* collision)
{
    if (s_Reported)
        return true;
    if (!GenericSingleton<LevelFlowManager>::IsInstantiated() || collision == nullptr || !IsAlive(collision->get_collider()))
        return false;
    if (!IsAlive(GetComponentOf<BasePart>(collision->get_collider()->get_gameObject())))
        return false;
    // The flag goes up before the report is sent, so a qualifying collision uses up the run's
    // single report even when the reporter is missing or answers false.
    s_Reported = true;
    AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetInstance();
    return IsAlive(reporter) && reporter->ReportProgress(System::String::New(Manifest::Achievements::kBump), 100.0);
}
}
