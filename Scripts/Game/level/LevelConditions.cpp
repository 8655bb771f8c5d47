/*
 * Answers two pass-or-fail questions about the level from live scene state, and lets a button put
 * up a speech bubble. Both conditions look up the level manager on each query and answer false
 * while it is not alive, so they keep no result between calls. The label side works in two steps
 * that share the spawned field: Activate hooks a button to the spawning method, and the later
 * press creates the bubble and remembers it.
 */
#include "Scripts/Game/level/LevelConditions.h"

#include <cmath>

#include "Content/Manifest/levels/LevelConditions.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelEffectPrefabs.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Game/widgets/SpeechBubble.h"

namespace Cobblecart
{
bool TimeLimitCondition::GetQueryFlag()
{
    LevelManager* level = CachedBehaviour::get_sceneRef3();
    if (!IsAlive(level))
        return false;
    // Cutting to hundredths favours the player: 12.349 becomes 1234 hundredths, so 12.34, and a
    // limit of 12.34 is still met, while 12.358 becomes 12.35 and misses it.
    const float result = std::floor(level->get_GoalRunTime() * 100.0f) / 100.0f;
    return timeLimit >= result;
}

bool RequiredPartCondition::GetQueryFlag()
{
    LevelManager* level = CachedBehaviour::get_sceneRef3();
    return IsAlive(level) && CheckPartType(level, partType);
}

bool RequiredPartCondition::CheckPartType(LevelManager* level, std::int32_t partType)
{
    // The run's machine when there is one, else the one being built.
    ContraptionController* contraption = level->GetGameModeValueB();
    if (!IsAlive(contraption))
        contraption = level->GetGameModeValueA();
    if (!IsAlive(contraption))
        return false;
    BasePart* part = contraption->FindPartOfType(partType);
    if (!IsAlive(part))
        return false;
    // A part in the main components passes at once; the distance test below is only for a part
    // that has come away from them.
    if (contraption->IsInMainComponents(part))
        return true;
    BasePart* core = contraption->FindPartOfType10();
    if (!IsAlive(core))
        return false;
    const ZizavEngine::Vector3 at = part->get_transform()->get_position();
    for (std::int32_t i = 0; i < contraption->GetPartCount(); ++i)
    {
        BasePart* other = contraption->GetPart(i);
        // The part itself has to be skipped, because its distance to itself is zero and it would
        // always pass. The type 10 part is not skipped, so being near it is enough.
        if (!IsAlive(other) || other == part || other->get_ConnectedComponentIndex() != core->get_ConnectedComponentIndex())
            continue;
        const ZizavEngine::Vector3 d = other->get_transform()->get_position() - at;
        // Squares are compared to avoid a root, and the edge counts: an offset of (1.5, 2, 0)
        // gives 6.25, equal to 2.5 squared, and passes.
        if (d.x * d.x + d.y * d.y + d.z * d.z <= kPartCheckReach * kPartCheckReach)
            return true;
    }
    return false;
}

void PersistentSingleton::Awake()
{
    GenericSingleton<PersistentSingleton>::SetPersistentInstance(this);
}

plat::do2rur::Iterator PersistentSingleton::Start()
{
    co_yield nullptr;
}

void LabelSpawner::Ctor()
{
    label = System::String::New(Manifest::LevelConditions::kDefaultLabel);
}

void LabelSpawner::Activate()
{
    if (!armed)
        return;
    CallbackHolder* button = GetComponentOf<CallbackHolder>(get_gameObject());
    // A button on this object wins; the parent is searched only when there is none here.
    if (!IsAlive(button) && IsAlive(get_transform()->get_parent()))
        button = GetComponentOf<CallbackHolder>(get_transform()->get_parent()->get_gameObject());
    if (!IsAlive(button))
        return;
    button->set_enabled(true);
    // The assignment replaces whatever the button called before. The method is bound by its name
    // from the manifest, so renaming Spawn means changing that string too.
    button->Invocation = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(this), System::String::New(Manifest::LevelConditions::kSpawnMethod));
}

void LabelSpawner::Spawn()
{
    // Further presses do nothing while the first bubble is alive; once it is destroyed, the next
    // press makes a new one.
    if (IsAlive(spawned))
        return;
    LevelManager* level = CachedBehaviour::get_sceneRef3();
    ZizavEngine::GameObject* prefab = IsAlive(level) ? LevelEffectPrefabs::Of(level)->labelPrefab : nullptr;
    if (!IsAlive(prefab))
        return;
    ZizavEngine::GameObject* copy = ZizavEngine::Object::Instantiate(prefab);
    copy->get_transform()->set_position(get_transform()->get_position());
    spawned = GetComponentOf<SpeechBubble>(copy);
    if (!IsAlive(spawned))
        return;
    spawned->set_Text(label);
    spawned->set_Target(IsAlive(anchor) ? anchor : get_transform());
}
}
