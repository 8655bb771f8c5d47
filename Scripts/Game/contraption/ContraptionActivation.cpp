// Activating the machine's parts: power consumers by component, the slot counters, groups
// of parts and the farthest part of a type.
#include "Scripts/Game/contraption/ContraptionController.h"

#include "Scripts/Game/contraption/ContraptionState.h"

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ConnectedComponents.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/contraption/ContraptionGrid.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/contraption/JointPlan.h"
#include "Scripts/Game/contraption/PartFilter.h"
#include "Scripts/Game/contraption/LayoutHash.h"
#include "Scripts/Game/contraption/SlotCounters.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/parts/GearboxPart.h"
#include "Scripts/Game/parts/MotorWheel.h"
#include "Scripts/Game/parts/ObjectAttractor.h"
#include "Scripts/Game/ui/VisualSwitch.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Game/parts/PartVariants.h"
#include "Scripts/Game/parts/WheelPart.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/hanging/BalloonPart.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/ConnectorDisplay.h"
#include "Scripts/Game/parts/SpringLinkPart.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace Cobblecart
{
// The part must not be null, since it is used without a check.
void ContraptionController::ActivatePart(BasePart* part)
{
    part->Activate();
}

// Guards the loops that compare a part's index with the one passed in: a negative index let
// through would match every part that carries the same negative value.
bool ContraptionController::IsComponentIndex(std::int32_t componentIndex)
{
    return componentIndex >= 0 && componentIndex < GetComponentCount();
}

// Switches as a group: if at least one switchable consumer is off, all go on, otherwise all go
// off. With on, off, on, only the second is touched and all end up on; the next call turns all
// three off. Returns how many such consumers there are, not how many changed, and 0 for an index
// out of range.
std::int32_t ContraptionController::ToggleComponentConsumers(std::int32_t componentIndex)
{
    if (!IsComponentIndex(componentIndex))
        return 0;
    std::int32_t count = 0;
    bool anyOff = false;
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->Grid().connectedComponentIndex == componentIndex && part->IsSwitchable() && part->IsPowerConsumer())
        {
            ++count;
            anyOff = anyOff || !part->IsPowerEnabled();
        }
    // A second pass is needed because the target is known only after every consumer has been
    // looked at. Parts already in that state get no SetPowered call.
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->Grid().connectedComponentIndex == componentIndex && part->IsSwitchable() && part->IsPowerConsumer())
            if (part->IsPowerEnabled() != anyOff)
                part->SetPowered(anyOff);
    return count;
}

// Does not ask for IsSwitchable, so it can be true for a component in which
// ToggleComponentConsumers finds nothing to switch.
bool ContraptionController::ComponentHasActiveConsumer(std::int32_t componentIndex)
{
    if (!IsComponentIndex(componentIndex))
        return false;
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->Grid().connectedComponentIndex == componentIndex && part->IsPowerEnabled() && part->IsPowerConsumer())
            return true;
    return false;
}

bool ContraptionController::ComponentHasSourcePart(std::int32_t componentIndex)
{
    // The range has to be checked first, because the vector's index operator does not check it.
    if (m_State == nullptr || componentIndex < 0 || componentIndex >= GetComponentCount())
        return false;
    return m_State->components.GetComponents()[static_cast<std::size_t>(componentIndex)].hasSourcePart;
}

float ContraptionController::GetComponentContactTime(std::int32_t componentIndex)
{
    // The 0 returned here is also the starting value of lastContactTime, so a caller cannot tell a
    // bad index from a component without a contact so far.
    if (m_State == nullptr || componentIndex < 0 || componentIndex >= GetComponentCount())
        return 0.0f;
    return m_State->components.GetComponents()[static_cast<std::size_t>(componentIndex)].lastContactTime;
}

// Acts on power sources, where the toggles act on consumers. It sets the value outright, also on
// parts that already have it or are not switchable.
void ContraptionController::SetComponentPowered(std::int32_t componentIndex, bool value)
{
    if (!IsComponentIndex(componentIndex))
        return;
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->Grid().connectedComponentIndex == componentIndex && part->IsPowerSource())
            part->SetPowered(value);
}

// Leaves IsSwitchable out, so it also turns off parts that the toggles pass over.
void ContraptionController::SwitchAllOff()
{
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && (part->IsPowerConsumer() || part->IsPowerSource()) && part->IsPowerEnabled())
            part->SetPowered(false);
}

void ContraptionController::AddToSlotCounter(std::int32_t key, std::int32_t slot, std::int32_t delta)
{
    // Without a state the change is dropped, not kept for later; the queries below then answer
    // false or 0.
    if (m_State != nullptr)
        m_State->partCounters.AddToSlotCounter(key, slot, delta);
}

bool ContraptionController::HasCount(std::int32_t key, std::int32_t slot)
{
    return m_State != nullptr && m_State->partCounters.HasCount(key, slot);
}

void ContraptionController::StampComponentContact(BasePart* part, float time)
{
    // The alive check has to come first, because Grid() is called on the part.
    if (m_State != nullptr && IsAlive(part))
        m_State->components.StampComponentContact(&part->Grid(), time);
}

std::int32_t ContraptionController::GetSlotCount(std::int32_t key, std::int32_t slot)
{
    return m_State != nullptr ? m_State->partCounters.Get(key, slot) : 0;
}

bool ContraptionController::HasConsumerCount(std::int32_t key, std::int32_t slot)
{
    return m_State != nullptr && m_State->consumerCounters.HasCount(key, slot);
}

bool ContraptionController::HasOtherCount(std::int32_t key, std::int32_t slot)
{
    return m_State != nullptr && m_State->otherCounters.HasCount(key, slot);
}

bool ContraptionController::HasAnyCount(std::int32_t key, std::int32_t slot)
{
    // The qualified name is needed: inside this member, a plain HasAnyCount would find the member
    // itself and hide the free function.
    return m_State != nullptr && Cobblecart::HasAnyCount(m_State->partCounters, m_State->consumerCounters, m_State->otherCounters, key, slot);
}

// Reads the counters that RebuildActivationCounters fills, so they must have been rebuilt for the
// present parts.
std::int32_t ContraptionController::CountConsumerGroups()
{
    return m_State != nullptr ? m_State->consumerCounters.CountConsumerGroups() : 0;
}

// Recounts from the parts themselves. Both sets are zeroed first, or a second call would double
// every count. partCounters is left alone, as it is kept through AddToSlotCounter.
void ContraptionController::RebuildActivationCounters()
{
    if (m_State == nullptr)
        return;
    m_State->consumerCounters.ZeroAll();
    m_State->otherCounters.ZeroAll();
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
    {
        BasePart* part = GetPart(i);
        if (part == nullptr || !part->IsSwitchable() || part->IsPowerSource())
            continue;
        // Each part counted goes into exactly one of the two sets. The key is its type and counter
        // slot, the same pair ActivatePartGroup matches on, so two consumers sharing both give a
        // count of 2.
        SlotCounters& counters = part->IsPowerConsumer() ? m_State->consumerCounters : m_State->otherCounters;
        counters.AddToSlotCounter(part->partType, part->GetCounterSlot(), 1);
    }
}

// The slot matters only for the general case at the end: type 16 toggles every switchable
// consumer, and types 1 and 9 activate a single part.
void ContraptionController::ActivatePartGroup(std::int32_t type, std::int32_t slot)
{
    if (type == 16)
    {
        ToggleAllConsumers();
        return;
    }
    if (type == 1 || type == 9)
    {
        ActivateFarthest(type);
        return;
    }
    // Sums the state values of the group's switched-off parts and does not count them. Off parts
    // with values 1 and 0 give 1 and so true; if all the off parts have value 0, the result is
    // false, as for a group that is fully on.
    std::int32_t offSum = 0;
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->partType == type && part->GetCounterSlot() == slot && !part->IsPowerEnabled() && part->IsSwitchable())
            offSum += part->GetStateValue();
    // The flag is settled before the first part is activated, so parts changing state during
    // ActivateWhere cannot alter it halfway through the group.
    const PartFilter filter {offSum > 0, PartFilterReference {type, slot}};
    ActivateWhere([&](BasePart* part) { return filter.Passes(part); });
}

// The rule of ToggleComponentConsumers applied across all components: a single consumer that is
// off anywhere makes this call turn everything on.
void ContraptionController::ToggleAllConsumers()
{
    bool anyOff = false;
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->IsSwitchable() && part->IsPowerConsumer())
            anyOff = anyOff || !part->IsPowerEnabled();
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->IsSwitchable() && part->IsPowerConsumer() && part->IsPowerEnabled() != anyOff)
            part->SetPowered(anyOff);
}

// Measures from the average position of the parts in the core's component, but chooses among parts
// of the type in any component. With members at x = 0, 4 and 8 the centre is 4, so of candidates
// at 5 and 10 the second is activated, at distance 6 against 1.
void ContraptionController::ActivateFarthest(std::int32_t type)
{
    ZizavEngine::Vector3 centre {0, 0, 0};
    std::int32_t members = 0;
    if (IsAlive(corePart))
        for (std::int32_t i = 0; i < GetPartCount(); ++i)
            if (BasePart* part = GetPart(i); part != nullptr && part->Grid().connectedComponentIndex == corePart->Grid().connectedComponentIndex)
            {
                const ZizavEngine::Vector3 at = part->Position();
                centre = ZizavEngine::Vector3 {centre.x + at.x, centre.y + at.y, centre.z + at.z};
                ++members;
            }
    // Avoids a division by zero. Without a live core the centre stays at the origin.
    if (members > 0)
        centre = ZizavEngine::Vector3 {centre.x / members, centre.y / members, centre.z / members};
    BasePart* chosen = nullptr;
    float farthest = 0.0f;
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
    {
        BasePart* part = GetPart(i);
        if (part == nullptr || part->partType != type)
            continue;
        // A part of type 9 that is not ready is passed over, so that a nearer one that is ready
        // can be chosen instead.
        if (type == 9)
            if (auto* nine = plat::do2rur::As<PartType9>(part); nine == nullptr || !nine->get_IsReady())
                continue;
        const ZizavEngine::Vector3 at = part->Position();
        const float distance = std::sqrt((at.x - centre.x) * (at.x - centre.x) + (at.y - centre.y) * (at.y - centre.y) + (at.z - centre.z) * (at.z - centre.z));
        // The strict comparison keeps the earlier part in the list when two are equally far away.
        if (distance > farthest)
        {
            farthest = distance;
            chosen = part;
        }
    }
    if (chosen != nullptr)
        chosen->Activate();
}

// Goes by powerDemand and not by IsPowerConsumer, so the two need not pick out the same parts.
bool ContraptionController::HasActivePowerUser()
{
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->powerDemand > 0.0f && part->IsPowerEnabled())
            return true;
    return false;
}

// A part that is off holds the answer back only if it is switchable; one that cannot be switched
// counts as ready even when off. Without a part that demands power the result is false, since
// ready is never set.
bool ContraptionController::AllPowerUsersReady()
{
    bool ready = false;
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
    {
        BasePart* part = GetPart(i);
        if (part == nullptr || part->powerDemand <= 0.0f)
            continue;
        if (!part->IsPowerEnabled() && part->IsSwitchable())
            return false;
        ready = true;
    }
    return ready;
}

bool ContraptionController::HasEnabledPartOf(std::int32_t type, std::int32_t slot)
{
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i); part != nullptr && part->partType == type && part->GetCounterSlot() == slot && part->IsPowerEnabled())
            return true;
    return false;
}

// Narrows HasEnabledPartOf to one customPartIndex. The index comes before the slot and both are
// plain integers, so swapped arguments would compile unnoticed.
bool ContraptionController::HasEnabledPartOfIndex(std::int32_t type, std::int32_t index, std::int32_t slot)
{
    for (std::int32_t i = 0; i < GetPartCount(); ++i)
        if (BasePart* part = GetPart(i);
            part != nullptr && part->partType == type && part->customPartIndex == index && part->GetCounterSlot() == slot && part->IsPowerEnabled())
            return true;
    return false;
}
}
