/*
 * Decides whether a contact sets off a level object and passes the level's reset call on to it.
 * CheckTouch runs the whole test and hands over to the virtual OnPartReached. Derived kinds change
 * the outcome there or swap the part waited for through FindWantedPart. The level event
 * subscription lasts from OnEnable to OnDisable.
 */
#include "Scripts/Game/parts/PartTrigger.h"

#include "Content/Manifest/levels/PartGoals.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Game/collectibles/Collectible.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/BasePart.h"

namespace Cobblecart
{
namespace
{
bool TagIs(ZizavEngine::GameObject* object, const char* tag)
{
    System::String* own = object->get_tag();
    return own != nullptr && own->ToUtf8() == tag;
}
}

void PartTrigger::OnEnable()
{
    // Removing first keeps a second enable from subscribing the trigger twice.
    TypedEvent<LevelEvent>::RemoveListener(this, &PartTrigger::HandleLevelEvent);
    TypedEvent<LevelEvent>::AddListener(this, &PartTrigger::HandleLevelEvent);
}

void PartTrigger::OnDisable()
{
    TypedEvent<LevelEvent>::RemoveListener(this, &PartTrigger::HandleLevelEvent);
}

void PartTrigger::HandleLevelEvent(System::Object* target, const LevelEvent& event)
{
    if (auto* trigger = plat::do2rur::As<PartTrigger>(target); IsAlive(trigger) && event.value == 1)
        trigger->OnLevelReset();
}

BasePart* PartTrigger::TouchingPart(ZizavEngine::Collider* other)
{
    return IntermediateBehaviour::FindPartInParents(other);
}

bool PartTrigger::IsIgnoredContact(ZizavEngine::Collider* other)
{
    namespace G = Manifest::PartGoals;
    return IsAlive(other) && TagIs(get_gameObject(), G::kGoalTag) && TagIs(other->get_gameObject(), G::kIgnoredTag);
}

BasePart* PartTrigger::FindWantedPart(ContraptionController* machine)
{
    // A living core wins over partType, so a trigger set to type 7 still waits for the core while
    // there is one.
    BasePart* core = machine->FindPartOfType10();
    if (IsAlive(core) || partType == 0)
        return core;
    return machine->FindPartOfType(partType);
}

BasePart* PartTriggerSingle::FindWantedPart(ContraptionController* machine)
{
    return machine->FindPartOfType(Manifest::PartTypes::kEffectToggle);
}

void PartTrigger::CheckTouch(ZizavEngine::Collider* other)
{
    BasePart* touching = TouchingPart(other);
    if (!IsAlive(touching) || IsIgnoredContact(other))
        return;
    LevelManager* level = LevelManager::Current();
    ContraptionController* machine = IsAlive(level) ? level->get_Contraption() : nullptr;
    if (!IsAlive(machine))
        return;
    BasePart* wanted = FindWantedPart(machine);
    if (!IsAlive(wanted))
        return;
    // The touching part is registered before the distance test, so it stays registered even when
    // nothing of its piece lies near the wanted part. A refused registration ends the touch
    // without a reaction.
    const bool taken = touching->partType == Manifest::PartTypes::kCore ? machine->RegisterPartOfType(touching, Manifest::PartTypes::kCore) : machine->RegisterPart(touching);
    if (taken && machine->FindComponentPartNear(touching, wanted->Position()) != nullptr)
        OnPartReached(wanted, touching);
}
}
