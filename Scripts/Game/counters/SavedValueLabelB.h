#pragma once

#include <cstdint>

#include "Scripts/Game/counters/ValueLabel.h"

// The second heads-up counter: how far a locally kept counter has grown beyond a baseline kept
// in the progress store and moved by notifications. It follows the reward cooldown: while the
// cooldown runs, a call is scheduled for its end; otherwise it listens for the next reward.
namespace Cobblecart
{
// Moves the second counter's baseline.
struct CounterBaselineEvent
{
    std::int32_t value;
};

class SavedValueLabelB : public ValueLabel
{
    DO2RUR_CLASS(SavedValueLabelB, ValueLabel)
public:
    static constexpr const char* kBaselineKey = "cobblecart.counterI.baseline";
    DO2RUR_FIELD(Private, std::int32_t, baseline)
    DO2RUR_FIELD(Private, bool, listening)
    DO2RUR_FIELD(Private, bool, scheduled)

    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    static SavedValueLabelB* get_Instance() { return s_Instance; }
    void OnLabelAwake() override;
    void OnLabelEnabled() override;
    void OnLabelDisabled() override;
    std::int32_t GetValue() override;
    ZizavEngine::AudioSource* GetSoundA() override;
    ZizavEngine::AudioSource* GetSoundB() override;
    ZizavEngine::AudioSource* GetLoopSound() override { return nullptr; }

    void OnBaselineNotified(std::int32_t value);
    void OnInput(std::int32_t code, std::int32_t value);
    void WaitForCooldownEnd();
    void ListenToCooldown();
    // The cooldown's reward started it; the timer list's call ends it.
    void OnCooldownStarted() { WaitForCooldownEnd(); }
    void OnCooldownEnded();

    std::int32_t get_Baseline() { return baseline; }
    bool get_Listening() { return listening; }
    bool get_Scheduled() { return scheduled; }
    DO2RUR_END

private:
    static void OnBaselineThunk(System::Object* target, const CounterBaselineEvent& event);
    static void OnTimerThunk(System::Object* owner);
    static inline SavedValueLabelB* s_Instance = nullptr;
};
}
