/*
 * Polls the machine's part count and turns the answer into a lit state, a moving marker and
 * one-time notices. Start looks up the marker, selector and level manager; Update then calls
 * Refresh at intervals and moves the marker on each frame while lit. Refresh compares the new
 * state with the stored one and calls OnLit just on the change from unlit to lit. HasAtLeast
 * serves both Refresh and the achievement's own threshold question.
 */
#include "Scripts/Game/level/PartCountIndicator.h"

#include "Content/Manifest/menus/SmallBehaviours.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/sprites/MeshSprite.h"

#include <algorithm>
#include <cmath>

namespace Cobblecart
{
namespace
{
namespace SmallNames = Manifest::SmallBehaviours;

// Gives a typed copy of the components found, in the same order. The result is an empty array, not
// null, when the search returns null.
template<class T>
plat::do2rur::Array<T*>* ComponentsBelow(ZizavEngine::GameObject* root)
{
    plat::do2rur::Array<ZizavEngine::Component*>* found = root->GetComponentsInChildren(TypeOfClass<T>(), true);
    const std::int32_t count = found != nullptr ? found->Length() : 0;
    auto* typed = plat::do2rur::NewArray<T*>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*typed)[i] = plat::do2rur::As<T>((*found)[i]);
    return typed;
}
}

void PartCountIndicator::Start()
{
    selector = AddComponentTo<MeshSpriteSelector>(get_gameObject());
    // The sprites can be handed over only once the selector exists. A null list leaves the
    // selector's animations as they are.
    if (IsAlive(selector) && sprites != nullptr)
        selector->animations = sprites;
    levelManager = CachedBehaviour::get_sceneRef3();
    colliders = ComponentsBelow<ZizavEngine::Collider>(get_gameObject());
    renderers = ComponentsBelow<ZizavEngine::Renderer>(get_gameObject());
    ZizavEngine::Transform* found = get_transform()->Find(System::String::New(SmallNames::kIndicatorChild));
    // Turns a dead or absent child into a plain null, so Update can test the pointer alone.
    marker = IsAlive(found) ? found : nullptr;
}

bool PartCountIndicator::HasAtLeast(std::int32_t n)
{
    ContraptionController* machine = IsAlive(levelManager) ? levelManager->get_Contraption() : nullptr;
    // Without a live machine the answer is false even for n = 0.
    return IsAlive(machine) && machine->CountPartsOfType(partType) >= n;
}

void PartCountIndicator::Update()
{
    refreshTimer -= ZizavEngine::Time::get_deltaTime();
    if (refreshTimer <= 0.0f)
    {
        // Restarts the full interval instead of adding to it, so a long frame of 0.5 s causes one
        // refresh, not two.
        refreshTimer = kRefreshInterval;
        Refresh();
    }
    if (!lit || marker == nullptr)
        return;
    if (partType != kCirclingType)
    {
        const ZizavEngine::Vector2 shake = ZizavEngine::Random::get_insideUnitCircle();
        // The offset stays within 0.075 of the point (0, -0.1), so y runs from -0.175 to -0.025.
        marker->set_localPosition(ZizavEngine::Vector3 {shake.x * 0.075f, shake.y * 0.075f - 0.1f, 0.0f});
    }
    else
    {
        // Twice round a circle of the same reach each second.
        const float turn = ZizavEngine::Time::get_time() * 720.0f * ZizavEngine::Mathf::Deg2Rad;
        // At 0.125 s the turn is 90 degrees and the marker stands at about (0, -0.025).
        marker->set_localPosition(ZizavEngine::Vector3 {std::cos(turn) * 0.075f, std::sin(turn) * 0.075f - 0.1f, 0.0f});
    }
}

void PartCountIndicator::Refresh()
{
    bool now = false;
    if (partType == kSwitchType)
    {
        GameMode* mode = IsAlive(levelManager) ? levelManager->get_GameMode() : nullptr;
        now = mode != nullptr && mode->suppressHints;
        if (IsAlive(selector))
            selector->SelectByName(System::String::New(now ? SmallNames::kIndicatorFlagOn : SmallNames::kIndicatorFlagOff));
    }
    else
    {
        // A value of 0 or below still asks for one part; otherwise an empty machine would light
        // the indicator.
        now = HasAtLeast(std::max(1, get_Value()));
        SetShown(now);
    }
    const bool turnedOn = now && !lit;
    // Stored before OnLit runs, so a listener that asks get_IsLit during the event already gets
    // true.
    lit = now;
    if (turnedOn)
        OnLit();
}

void PartCountIndicator::OnLit()
{
    // The nested tests guard just the achievement report; the event below is sent for the other
    // part types too. The callback counts the parts anew for the threshold it is given.
    if (partType == 33 || partType == 17)
        if (GenericSingleton<AchievementReporter>::IsInstantiated())
            if (AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetStoredInstance(); IsAlive(reporter))
                reporter->TryReportProgress(System::String::New(SmallNames::kIndicatorAchievement), 100.0, [this](std::int32_t threshold) { return HasAtLeast(threshold); });
    TypedEvent<PartCountReachedEvent>::Send(PartCountReachedEvent {partType});
}
}
