// The level manager's objectives, timers and hidden items.
#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/services/Analytics.h"
#include "Content/Manifest/levels/Level.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/level/Challenge.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/collectibles/HiddenItem.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelHiddenItems.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelObjectives.h"
#include "Scripts/Game/level/LevelSceneLayout.h"
#include "Scripts/Game/level/LevelTimerSettings.h"
#include "Scripts/Game/level/ObjectiveIcons.h"

#include <string>
#include <vector>

namespace Cobblecart
{
namespace
{
using ZizavEngine::GameObject;

// The level's game mode is the cake-race mode.
bool IsCakeRaceMode(GameMode* mode)
{
    return plat::do2rur::As<CakeRaceMode>(mode) != nullptr;
}
}

// Sets the values a level has before its own data is applied. The three allow flags start true, so
// a feature is allowed unless something clears its flag. The hidden item count starts at -1, which
// no real count can be, so it stays distinct from a level with zero items. The objective, timer
// and hidden item containers are not made here; their getters make them on first use.
void LevelManager::Ctor()
{
    introDuration = 5.0f;
    customFlightTime = 0.03f;
    customRigTime = 0.2f;
    deliveryIndex = -1;
    hiddenItemCount = -1;
    allowFeature1 = true;
    allowFeature2 = true;
    allowFeature3 = true;
    levelVariant = 1;
    buildCameraOffset = ZizavEngine::Vector3 {0.0f, 0.0f, -10.0f};
    gizmoStartDistance = -7.0f;
    gizmoGoalDistance = -10.0f;
    settingA = 2.0f;
    settingB = 15.0f;
    settingC = 5.0f;
    settingD = 3.0f;
    settingE = 1.5f;
    levelFlag5 = true;
}

// Extras are held back in a custom level, without a flow manager, and in the cake-race mode.
bool LevelManager::ShowsExtras()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (flow == nullptr || LevelFlowManager::IsPlayingCustomLevel())
        return false;
    const std::int32_t episode = flow->get_CurrentEpisodeIndex();
    // An episode of -1 gives false, and so does the very first level. Episode 0 with level 0 is
    // false, while episode 0 with level 1 and episode 1 with level 0 are both true outside the
    // cake race.
    return episode != -1 && !(episode == 0 && flow->get_CurrentLevelIndex() == 0) && !IsCakeRaceMode(gameMode);
}

bool LevelManager::IsFeature1Allowed()
{
    // The cake-race mode overrides a cleared flag; it can only widen what the level allows.
    return allowFeature1 || IsCakeRaceMode(gameMode);
}

bool LevelManager::IsFeature2Allowed()
{
    return allowFeature2 || IsCakeRaceMode(gameMode);
}

bool LevelManager::IsFeature3Allowed()
{
    return allowFeature3 || IsCakeRaceMode(gameMode);
}

bool LevelManager::RequiresPartType36()
{
    // A custom level answers false before its allowance is looked at, so parts of this type
    // offered there do not count as required.
    return !LevelFlowManager::IsPlayingCustomLevel() && GetPartAllowance(36) > 0;
}

bool LevelManager::RequiresPartType42()
{
    return !LevelFlowManager::IsPlayingCustomLevel() && GetPartAllowance(42) > 0;
}

void LevelCatalog::Ctor()
{
    hiddenItemCount = 3;
    ZizavEngine::ScriptableObject::Ctor();
}

System::Collections::Generic::List<Challenge*>* LevelManager::get_Objectives()
{
    // Made on first request, so callers of the getter get a list they can fill. Code that reads
    // the field directly has to handle null, as FindObjective, GetObjectiveCount and AddTime do.
    if (objectives == nullptr)
        objectives = plat::do2rur::New<System::Collections::Generic::List<Challenge*>>();
    return objectives;
}

System::Collections::Generic::List<float>* LevelManager::get_Timers()
{
    if (timers == nullptr)
        timers = plat::do2rur::New<System::Collections::Generic::List<float>>();
    return timers;
}

namespace
{
plat::do2rur::Array<GoalItemPicture*>* PicturesOf(GoalItemPicture* picture)
{
    // Without a picture the result is an empty array, not null, so a challenge can loop over its
    // pictures without a check.
    auto* pictures = plat::do2rur::NewArray<GoalItemPicture*>(picture != nullptr ? 1 : 0);
    if (picture != nullptr)
        (*pictures)[0] = picture;
    return pictures;
}
}

void LevelObjectives::BuildObjectives() const
{
    // The level's two challenges: the pickup on the way, and the goal within the level's time.
    System::Collections::Generic::List<Challenge*>* list = m_Level.get_Objectives();
    // The list is emptied first so that a second build does not list the objectives twice.
    list->Clear();
    if (IsAlive(LevelSceneLayout::Of(&m_Level)->pickupObject))
    {
        auto* pickup = AddComponentTo<PickupChallenge>(m_Level.get_gameObject());
        // The identifiers are fixed, not positions in the list: a level without a pickup still
        // gives its timed challenge identifier 2. HasAchievedTimedObjective looks saved progress
        // up by this number, so changing it would detach progress already stored.
        pickup->identifier = 1;
        pickup->itemPictures = PicturesOf(ObjectiveIcons::Of(&m_Level)->pickupGoalPicture);
        list->Add(pickup);
    }
    // A target time of zero or less means the level has no timed challenge.
    if (const float targetTime = LevelTimerSettings::Of(&m_Level)->targetTime; targetTime > 0.0f)
    {
        auto* timed = AddComponentTo<TimedChallenge>(m_Level.get_gameObject());
        timed->identifier = 2;
        timed->time = targetTime;
        timed->itemPictures = PicturesOf(ObjectiveIcons::Of(&m_Level)->timedGoalPicture);
        list->Add(timed);
    }
}

Challenge* LevelObjectives::FindObjective(std::int32_t identifier) const
{
    System::Collections::Generic::List<Challenge*>* objectives = m_Level.objectives;
    if (objectives == nullptr)
        return nullptr;
    // Destroyed challenges can still stand in the list, so each is checked for life before its
    // identifier is read. The first match wins.
    for (std::int32_t i = 0; i < objectives->Count(); ++i)
        if (Challenge* objective = (*objectives)[i]; IsAlive(objective) && objective->get_Identifier() == identifier)
            return objective;
    return nullptr;
}

std::int32_t LevelObjectives::GetObjectiveCount() const
{
    return m_Level.objectives != nullptr ? m_Level.objectives->Count() : 0;
}

float LevelObjectives::get_TimeBonus() const
{
    return m_Level.timeBonus;
}

std::int32_t LevelObjectives::get_PickupCount() const
{
    return m_Level.pickupCount;
}

void LevelManager::AddTime(float seconds)
{
    // The bonus is replaced while the times below add up: calls with 5 and then 3 leave a bonus of
    // 3, but a target of 30 becomes 38. A limit of zero stays zero, so a level without a time
    // limit does not gain one.
    timeBonus = seconds;
    // A time limit moves with the timers.
    if (LevelTimerSettings* times = LevelTimerSettings::Of(this); times->timeLimit > 0.0f)
        times->timeLimit += seconds;
    if (timers != nullptr)
        for (std::int32_t i = 0; i < timers->Count(); ++i)
            (*timers)[i] += seconds;
    if (objectives == nullptr)
        return;
    for (std::int32_t i = 0; i < objectives->Count(); ++i)
    {
        Challenge* objective = (*objectives)[i];
        // Other kinds of challenge have no time to move, so they are passed over before the cast.
        if (!IsAlive(objective) || objective->get_Type() != kChallengeTypeTimed)
            continue;
        if (auto* timed = plat::do2rur::As<TimedChallenge>(objective))
            timed->time += seconds;
    }
}

bool LevelManager::HasAchievedTimedObjective()
{
    if (objectives == nullptr)
        return false;
    const std::string scene = CurrentSceneNameText();
    for (std::int32_t i = 0; i < objectives->Count(); ++i)
    {
        Challenge* objective = (*objectives)[i];
        // Both conditions are needed: the state saved for this scene and identifier, and the
        // challenge's own completion. Either alone gives false.
        if (IsAlive(objective) && objective->get_Type() == kChallengeTypeTimed &&
            GameProgress::IsIndexedStateSet(scene, objective->get_Identifier()) && objective->IsCompleted())
            return true;
    }
    return false;
}

std::int32_t LevelManager::GetHiddenItemCount()
{
    // The work is done by a temporary view that holds nothing beyond this call.
    return LevelHiddenItems(*this).GetHiddenItemCount();
}

System::Collections::Hashtable* LevelManager::get_HiddenItemLayout()
{
    if (hiddenItemLayout == nullptr)
        hiddenItemLayout = plat::do2rur::New<System::Collections::Hashtable>();
    return hiddenItemLayout;
}

bool LevelManager::RestoreHiddenItems(GameObject* root)
{
    return LevelHiddenItems(*this).RestoreHiddenItems(root);
}

void LevelManager::RecordFoundItem(HiddenItem* item)
{
    LevelHiddenItems(*this).RecordFoundItem(item);
}
}
