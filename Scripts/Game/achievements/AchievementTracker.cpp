/*
 * Reports an achievement as complete once every target a tracker watches in the scene is done.
 * Start collects the targets and subscribes to them, a target's Complete calls OnTargetDone, and
 * the last one triggers the report. Targets and trackers point at each other, so a tracker
 * unsubscribes both when told and when destroyed.
 */
#include "Scripts/Game/achievements/AchievementTracker.h"

#include "Content/Manifest/levels/Level.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/achievements/AchievementTable.h"
#include "Scripts/Game/progress/GameProgress.h"

#include <string>

namespace Cobblecart
{
namespace
{
template<class T>
bool Holds(plat::do2rur::Array<T*>* list, std::int32_t count, T* value)
{
    for (std::int32_t i = 0; list != nullptr && i < count; ++i)
        if ((*list)[i] == value)
            return true;
    return false;
}
}

// Duplicates are kept: a target found under two names is subscribed twice, counted twice in total,
// and tells the tracker twice.
void AchievementTarget::AddDoneHandler(AchievementTracker* tracker)
{
    handlers = Append(handlers, handlerCount, tracker);
}

// Removes the first match only and closes the gap in order: a, b, c without b becomes a, c, null
// with a count of 2.
void AchievementTarget::RemoveDoneHandler(AchievementTracker* tracker)
{
    for (std::int32_t i = 0; handlers != nullptr && i < handlerCount; ++i)
        if ((*handlers)[i] == tracker)
        {
            for (std::int32_t j = i + 1; j < handlerCount; ++j)
                (*handlers)[j - 1] = (*handlers)[j];
            (*handlers)[--handlerCount] = nullptr;
            return;
        }
}

void AchievementTarget::Complete()
{
    // Handlers leave the list as they are told: the ones subscribed now are told from a copy.
    const std::int32_t count = handlerCount;
    auto* told = plat::do2rur::NewArray<AchievementTracker*>(count > 0 ? count : 1);
    for (std::int32_t i = 0; i < count; ++i)
        (*told)[i] = (*handlers)[i];
    // Telling one tracker may destroy another, so each is checked just before its turn.
    for (std::int32_t i = 0; i < count; ++i)
        if (IsAlive((*told)[i]))
            (*told)[i]->OnTargetDone(this);
}

void AchievementTracker::Awake()
{
    if (GamePlatform::get_Current() != 0)
        ZizavEngine::Object::Destroy(get_gameObject());
    AchievementTable* table = GenericSingleton<AchievementTable>::GetInstance();
    if (table == nullptr)
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    // An achievement already completed leaves nothing to track.
    if (table->GetRecord(achievementKey)->completed)
        ZizavEngine::Object::Destroy(get_gameObject());
}

// Adds the transform's own name first, then its children's, depth first. Names without a target
// are harmless, as Start passes over them.
void AchievementTracker::AddNamesBelow(ZizavEngine::Transform* transform)
{
    names = Append(names, nameCount, transform->get_gameObject()->get_name());
    const std::int32_t children = transform->get_childCount();
    for (std::int32_t i = 0; i < children; ++i)
        AddNamesBelow(transform->GetChild(i));
}

void AchievementTracker::Start()
{
    total = 0;
    done = 0;
    names = nullptr;
    nameCount = 0;
    const std::string wanted = targetName != nullptr ? targetName->ToUtf8() : std::string();
    // The marker stands for everything below the target root; any other text is the name of a
    // single object.
    if (wanted == Manifest::Level::kEveryTargetMarker)
    {
        ZizavEngine::GameObject* root = ZizavEngine::GameObject::Find(System::String::New(Manifest::Level::kTargetRoot));
        if (IsAlive(root))
            AddNamesBelow(root->get_transform());
    }
    else
        names = Append(names, nameCount, targetName);
    targets = nullptr;
    targetCount = 0;
    System::String* scene = ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name();
    for (std::int32_t i = 0; i < nameCount; ++i)
    {
        System::String* name = (*names)[i];
        // An object already flagged counts as both wanted and done. With three names, one flagged,
        // one live target and one without a target, total is 2 and done is 1, so one completion is
        // left.
        if (GameProgress::IsSceneObjectFlagged(scene, name))
        {
            ++total;
            ++done;
            continue;
        }
        ZizavEngine::GameObject* watched = name != nullptr ? ZizavEngine::GameObject::Find(name) : nullptr;
        AchievementTarget* target = GetComponentOf<AchievementTarget>(watched);
        if (!IsAlive(target))
            continue;
        targets = Append(targets, targetCount, target);
        target->AddDoneHandler(this);
        ++total;
    }
    if (total < 1)
        ZizavEngine::Object::Destroy(get_gameObject());
}

// Keeps live targets from holding a destroyed tracker. The list is null if Start never ran or
// found no target.
void AchievementTracker::OnDestroy()
{
    for (std::int32_t i = 0; targets != nullptr && i < targetCount; ++i)
        if (IsAlive((*targets)[i]))
            (*targets)[i]->RemoveDoneHandler(this);
}

void AchievementTracker::OnTargetDone(AchievementTarget* target)
{
    if (!Holds(targets, targetCount, target))
        return;
    // Unsubscribing before counting means that completing the same target again does not raise
    // done a second time.
    target->RemoveDoneHandler(this);
    ++done;
    if (GamePlatform::get_Current() != 0)
        return;
    if (done >= total && GenericSingleton<AchievementReporter>::IsInstantiated())
        GenericSingleton<AchievementReporter>::GetInstance()->ReportProgress(achievementKey, 100.0);
}
}
