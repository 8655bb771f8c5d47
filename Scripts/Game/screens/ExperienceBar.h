#pragma once

#include <cstdint>

#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/counters/FlyToCounter.h"
#include "Scripts/Game/screens/SlotPanel.h"

namespace ZizavEngine
{
class TextMesh;
} // namespace ZizavEngine

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The experience meter on screen: the level number, the points against the threshold and a
// fill scaled along x. Experience granted with an effect flies in as small icons and the shown
// number counts up as they arrive; a completed level keeps the bar full with its level-up
// element shown, animated or still, until the player collects it. One bar at a time.
namespace Cobblecart
{
struct ExperienceChangedEvent;
struct ProfileLoadedEvent;
struct GameCommandEvent;

// Asks the bar to show the meter again: 1 with the whole bar at once.
struct ExperienceRefreshEvent
{
    std::int32_t value;
};

class ExperienceBar : public FlyToCounterListener
{
    DO2RUR_CLASS(ExperienceBar, FlyToCounterListener)
public:
    using FlightDone = ZizavEngine::Events::ZizavAction<bool>;
    static constexpr const char* kProgressFormat = "%d / %d";
    static constexpr const char* kLevelUpText = "Level up!";
    static constexpr std::int32_t kRefreshCode = 45;
    static constexpr std::int32_t kLevelUpCode = 46;
    static constexpr float kTickInterval = 0.03f;

    DO2RUR_FIELD(Public, ZizavEngine::Transform*, fillTransform)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, progressLabel)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, levelLabel)
    DO2RUR_FIELD(Public, ZizavEngine::Animation*, levelUpAnimation)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, levelUpObject)
    DO2RUR_FIELD(Public, float, fullScaleX)
    DO2RUR_FIELD(Private, bool, holdTarget)
    DO2RUR_FIELD(Private, FlightDone*, onFlightDone)
    DO2RUR_FIELD(Public, bool, levelUpAllowed)
    DO2RUR_FIELD(Private, std::int32_t, pendingArrivals)
    DO2RUR_FIELD(Private, FlyToCounter*, flyEffect)
    DO2RUR_FIELD(Private, std::int32_t, targetPoints)
    DO2RUR_FIELD(Private, std::int32_t, shownPoints)
    DO2RUR_FIELD(Private, std::int32_t, reportedPoints)
    DO2RUR_FIELD(Private, float, nextTickTime)
    DO2RUR_FIELD(Private, SlotEntry*, slotEntry)
    DO2RUR_FIELD(Private, std::int32_t, state)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start() { RegisterBar(); }
    DO2RUR_METHOD(Start)
    void OnDestroy() { UnregisterBar(); }
    DO2RUR_METHOD(OnDestroy)
    void Update() { Tick(); }
    DO2RUR_METHOD(Update)

    static ExperienceBar* get_Instance();
    void RegisterBar();
    void UnregisterBar();
    void HoldTarget() { holdTarget = true; }
    void FlyToBar(ZizavEngine::GameObject* source, std::int32_t count, float startDelay, float rate, FlightDone* done);
    void FlyToBar(ZizavEngine::Vector3 position, std::int32_t count, float startDelay, float rate, FlightDone* done);
    void OnItemArrived(std::int32_t amount) override;
    void OnBatchComplete(std::int32_t value) override { UpdateBar(value != 0); }
    static void CollectLevelUp();
    static bool IsSlot2Set();
    static bool IsSlot2Flagged();
    void SetLevelUpAllowed(bool value);
    void ResumeLevelUpAnimation();
    void PauseLevelUpAnimation();
    void SetLevelUpObjectActive(bool value);
    void UpdateBarDelayed();
    void SetState(std::int32_t value);
    void UpdateBar(bool full);
    void Tick();

    std::int32_t get_State() { return state; }
    std::int32_t get_TargetPoints() { return targetPoints; }
    std::int32_t get_ShownPoints() { return shownPoints; }
    std::int32_t get_PendingArrivals() { return pendingArrivals; }
    bool get_HoldsTarget() { return holdTarget; }
    DO2RUR_END

private:
    void ShowLevelUpText();
    void ShowPoints(std::int32_t threshold);
    void ShowCount(std::int32_t level, std::int32_t threshold);
    void EnterLevelUp();
    static void OnExperienceChanged(System::Object* target, const ExperienceChangedEvent& event);
    static void OnProgressReloaded(System::Object* target, const ProfileLoadedEvent& event);
    static void OnRefreshRequest(System::Object* target, const ExperienceRefreshEvent& event);
    static void OnPanelEvent(System::Object* target, const GameCommandEvent& event);
    static inline ExperienceBar* s_Instance = nullptr;
};
}
