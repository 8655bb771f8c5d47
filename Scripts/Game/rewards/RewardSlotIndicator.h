#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"

// A menu object's mark for a reward box that is ready in one of the player's box slots: the
// box's icon and its second visual under the object, and the indicator shown. With no box
// ready it waits, on the game clock, for the slot whose unlock ends first, then looks again.
namespace Cobblecart
{
struct TimersLoadedEvent;

class RewardSlotIndicator : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RewardSlotIndicator, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, indicator)
    DO2RUR_FIELD(Public, std::int32_t, slotCount)
    DO2RUR_FIELD(Private, bool, waitingForClock)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    void Refresh();
    // Removes the icons under the object (all children but the indicator) and hides the indicator.
    void ClearShown();
    bool FindReadySlot(std::int32_t& index);
    bool FindSoonestSlot(std::int32_t& index);
    // The box type named by the slot's record; -1 when the record has no second field or
    // names no type.
    static std::int32_t ReadRewardKind(std::int32_t slot);
    void ShowReward(std::int32_t kind);
    void WaitForSlot(std::int32_t slot);
    DO2RUR_END

private:
    static void OnClockReady(System::Object* target, const TimersLoadedEvent& event);
    static void RefreshThunk(System::Object* target);
};
}
