/*
 * Collects the parts of a contraption that touch the trigger during a run. The state event creates
 * the record when a run starts, and until then OnTriggerEnter ignores what enters. A part not yet
 * recorded brings in the parts that share its component index and turns off the core's bounds
 * check. When there is an effect, the feedback follows, and a coroutine turns the check on again.
 */
#include "Scripts/Game/level/CaptureZone.h"

#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/PartVariants.h"

namespace Cobblecart
{
namespace
{
// The event passes back the object given to AddListener, which is the zone itself, so the static
// cast holds.
void CaptureOnStateChanged(System::Object* target, const GameStateChangedEvent& event)
{
    static_cast<CaptureZone*>(target)->OnGameStateChanged(event.newState, event.oldState);
}
}

void CaptureZone::OnEnable()
{
    TypedEvent<GameStateChangedEvent>::AddListener(this, &CaptureOnStateChanged);
}

void CaptureZone::OnDisable()
{
    TypedEvent<GameStateChangedEvent>::RemoveListener(this, &CaptureOnStateChanged);
}

void CaptureZone::OnGameStateChanged(std::int32_t newState, std::int32_t)
{
    if (newState != GameState::Running)
        return;
    captured = plat::do2rur::NewArray<BasePart*>(8);
    capturedCount = 0;
}

bool CaptureZone::HasCaptured(BasePart* part)
{
    for (std::int32_t i = 0; captured != nullptr && i < capturedCount; ++i)
        if ((*captured)[i] == part)
            return true;
    return false;
}

void CaptureZone::OnTriggerEnter(ZizavEngine::Collider* other)
{
    if (!IsAlive(other) || captured == nullptr)
        return;
    BasePart* entering = PartOf(other->get_gameObject());
    // Parts of one group can enter one after another; those recorded with the first are turned
    // away here, so the feedback does not repeat for them.
    if (!IsAlive(entering) || HasCaptured(entering))
        return;
    if (entering->partType == Manifest::PartTypes::kCore)
        typeTenPart = plat::do2rur::Cast<TypeTenPart>(entering);
    LevelManager* level = LevelManager::Current();
    // A null level gives a null machine, so the check below also covers the use of *level further
    // down.
    ContraptionController* machine = level != nullptr ? level->get_Contraption() : nullptr;
    if (!IsAlive(machine))
        return;
    // Must run before the component indices are read, here and in the loop. If the entering part
    // then has index 2, the loop takes the parts with index 2 and skips the others.
    machine->FinishComponentRebuild();
    const std::int32_t group = entering->get_ConnectedComponentIndex();
    for (std::int32_t i = 0; i < machine->GetPartCount(); ++i)
    {
        BasePart* part = machine->GetPart(i);
        if (!IsAlive(part) || part->get_ConnectedComponentIndex() != group)
            continue;
        captured = Append(captured, capturedCount, part);
        if (part->partType == Manifest::PartTypes::kCore)
            typeTenPart = plat::do2rur::Cast<TypeTenPart>(part);
    }
    captured = Append(captured, capturedCount, entering);
    if (IsAlive(typeTenPart))
        typeTenPart->set_BoundsCheck(false);
    if (!IsAlive(effectPrefab))
        return;
    // Every capture shows its effect, past the pool's cap.
    LevelFeedback::PlayEffect(*level, effectPrefab, entering->get_transform()->get_position(), true);
    if (GenericSingleton<AchievementReporter>::IsInstantiated())
        GenericSingleton<AchievementReporter>::GetInstance()->ReportProgress(System::String::New(Manifest::Achievements::kCaptureZone), 100.0);
    if (IsAlive(SoundLibrary::Shared()))
        LevelFeedback::PlaySoundAt(SoundLibrary::Shared()->get_CaptureSound(), other->get_transform()->get_position());
    StartCoroutine(ReenableAfter(kBoundsCheckPause));
}

plat::do2rur::Iterator CaptureZone::ReenableAfter(float seconds)
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(seconds);
    // The core can be destroyed during the wait, so it is tested again.
    if (IsAlive(typeTenPart))
        typeTenPart->set_BoundsCheck(true);
}
}
