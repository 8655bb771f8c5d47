/*
 * Shows the reward of a box slot that is ready, or waits for the slot whose timer ends first.
 * Enabling the object refreshes it at once if the server clock is loaded, and otherwise once the
 * clock reports its timers. A refresh clears the old icons, then looks for a ready slot; failing
 * that, it schedules another refresh for when the soonest timer runs out. Slot records in local
 * storage and the clock's timers share one key per slot.
 */
#include "Scripts/Game/rewards/RewardSlotIndicator.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <cfloat>
#include <vector>

#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/HierarchyUtil.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/CoroutineRunner.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/rewards/RewardBoxPickup.h"
#include "Scripts/Game/rewards/RewardBoxSlots.h"
#include "Scripts/Game/rewards/RewardBoxTable.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"

namespace Cobblecart
{
namespace
{
// Keeps empty fields and returns at least one: "a,,b" gives "a", "", "b", and an empty record
// gives a single empty field. Callers may therefore read field 0 without a size check.
std::vector<std::string> SplitRecord(const std::string& record)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;)
    {
        const std::string::size_type comma = record.find(',', start);
        fields.push_back(record.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

System::String* SlotName(std::int32_t slot)
{
    return System::String::New(RewardBoxSlotBar::SlotKey(slot).c_str());
}
}

void RewardSlotIndicator::Awake()
{
    if (IsAlive(indicator))
        indicator->SetActive(false);
}

// The flag keeps a second enable, before the clock has loaded, from adding the listener again.
void RewardSlotIndicator::OnEnable()
{
    ServerClock* clock = GenericSingleton<ServerClock>::GetInstance();
    if (clock != nullptr && clock->IsLoaded())
    {
        Refresh();
        return;
    }
    if (!waitingForClock)
    {
        waitingForClock = true;
        TypedEvent<TimersLoadedEvent>::AddListener(this, &RewardSlotIndicator::OnClockReady);
    }
}

// Ends a pending wait; the next enable searches the slots afresh. The clock listener stays until
// it fires or the object is destroyed.
void RewardSlotIndicator::OnDisable()
{
    StopAllCoroutines();
}

void RewardSlotIndicator::OnDestroy()
{
    if (waitingForClock)
        TypedEvent<TimersLoadedEvent>::RemoveListener(this, &RewardSlotIndicator::OnClockReady);
}

void RewardSlotIndicator::OnClockReady(System::Object* target, const TimersLoadedEvent&)
{
    auto* self = static_cast<RewardSlotIndicator*>(target);
    // Heard once: the clock's timers are loaded for good.
    TypedEvent<TimersLoadedEvent>::RemoveListener(target, &RewardSlotIndicator::OnClockReady);
    self->waitingForClock = false;
    if (IsAlive(self))
        self->Refresh();
}

// Static form that the delayed call can hold; the object may have died during the wait.
void RewardSlotIndicator::RefreshThunk(System::Object* target)
{
    if (auto* self = static_cast<RewardSlotIndicator*>(target); IsAlive(self))
        self->Refresh();
}

void RewardSlotIndicator::Refresh()
{
    // A menu object is enabled again each time its panel comes back: what it showed before
    // goes first, so the icons neither pile up nor outlive a box already taken.
    ClearShown();
    std::int32_t slot = -1;
    if (FindReadySlot(slot))
        ShowReward(ReadRewardKind(slot));
    else if (FindSoonestSlot(slot))
        WaitForSlot(slot);
}

// A slot counts as ready by its stored state or by a timer at zero or below, and the lowest index
// wins. Without a clock the stored state still decides.
bool RewardSlotIndicator::FindReadySlot(std::int32_t& index)
{
    index = -1;
    ServerClock* clock = GenericSingleton<ServerClock>::GetInstance();
    for (std::int32_t i = 0; i < slotCount; ++i)
    {
        const std::string key = RewardBoxSlotBar::SlotKey(i);
        if (GameProgress::HasKey(key, kStorageLocal) && SplitRecord(GameProgress::GetString(key, std::string(), kStorageLocal))[0] == RewardSlotStateName(kSlotReady))
        {
            index = i;
            return true;
        }
        System::String* name = SlotName(i);
        if (clock != nullptr && clock->HasTimer(name) && clock->GetTimerSecondsLeft(name) <= 0.0f)
        {
            index = i;
            return true;
        }
    }
    return false;
}

// The strict comparison keeps the lower index on a tie: 40, 15 and 15 seconds left give slot 1.
bool RewardSlotIndicator::FindSoonestSlot(std::int32_t& index)
{
    index = -1;
    ServerClock* clock = GenericSingleton<ServerClock>::GetInstance();
    if (clock == nullptr)
        return false;
    float best = FLT_MAX;
    for (std::int32_t i = 0; i < slotCount; ++i)
    {
        System::String* name = SlotName(i);
        if (!clock->HasTimer(name))
            continue;
        if (const float left = clock->GetTimerSecondsLeft(name); left < best)
        {
            best = left;
            index = i;
        }
    }
    return index >= 0;
}

void RewardSlotIndicator::ClearShown()
{
    ZizavEngine::Transform* own = get_transform();
    // Walking backwards keeps the remaining indexes valid even if a destroyed child leaves the
    // list at once.
    for (std::int32_t i = own->get_childCount() - 1; i >= 0; --i)
    {
        ZizavEngine::GameObject* child = own->GetChild(i)->get_gameObject();
        if (child != indicator)
            ZizavEngine::Object::Destroy(child);
    }
    if (IsAlive(indicator))
        indicator->SetActive(false);
}

// Gives -1 when the record has no second field, which ShowReward takes as nothing to show.
std::int32_t RewardSlotIndicator::ReadRewardKind(std::int32_t slot)
{
    const std::vector<std::string> fields = SplitRecord(GameProgress::GetString(RewardBoxSlotBar::SlotKey(slot), std::string(), kStorageLocal));
    return fields.size() < 2 ? -1 : ParseRewardBoxType(fields[1]);
}

void RewardSlotIndicator::ShowReward(std::int32_t kind)
{
    if (kind < 0)
        return;
    ZizavEngine::Transform* own = get_transform();
    const ZizavEngine::Vector3 one {1.0f, 1.0f, 1.0f};
    const ZizavEngine::Quaternion none {0.0f, 0.0f, 0.0f, 1.0f};
    ZizavEngine::GameObject* icon = RewardBoxPrefabs::SpawnFirst(kind, own, ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}, one, none);
    // The small z offset keeps the two parts from lying in the same plane.
    ZizavEngine::GameObject* second = RewardBoxPrefabs::SpawnSecond(kind, own, ZizavEngine::Vector3 {0.0f, 0.0f, -0.1f}, one, none);
    // Spawned parts take this object's layer, children included, so they are drawn with the menu
    // around them.
    const std::int32_t layer = get_gameObject()->get_layer();
    for (ZizavEngine::GameObject* visual : {icon, second})
        if (IsAlive(visual))
            HierarchyUtil::SetLayerRecursive(visual, layer, true);
    if (IsAlive(indicator))
        indicator->SetActive(true);
}

void RewardSlotIndicator::WaitForSlot(std::int32_t slot)
{
    ServerClock* clock = GenericSingleton<ServerClock>::GetInstance();
    System::String* name = SlotName(slot);
    if (clock == nullptr || !clock->HasTimer(name))
        return;
    // The callback runs the whole search again, so it shows the finished slot or starts the next
    // wait.
    StartCoroutine(CoroutineRunner::get_Instance()->DelayedCall(this, &RewardSlotIndicator::RefreshThunk, clock->GetTimerSecondsLeft(name), true));
}
}
