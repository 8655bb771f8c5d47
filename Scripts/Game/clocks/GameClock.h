#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// The game's pause switch and the real frame time that keeps running while the game is paused.
// The component on the persistent flow object measures the real time between frames and
// follows the application's suspend and resume messages.
namespace Cobblecart
{
struct PauseChangedEvent
{
    bool isPaused;
};

class GameTime : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GameTime, ZizavEngine::NuboBehaviour)
public:
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)
    void FixedUpdate();
    DO2RUR_METHOD(FixedUpdate)
    void OnAppMessage(System::String* message);
    DO2RUR_METHOD(OnAppMessage)

    static float get_RealDeltaTime() { return inFixedStep ? fixedRealDelta : realDelta; }
    static float get_DeltaTime();
    // The game clock's step for this frame, by which timers count down: the real time since the
    // clock's last tick of the same kind, so that they run on while the game is paused.
    static float get_CurrentTime() { return get_RealDeltaTime(); }
    static bool get_IsPaused() { return IsPaused; }
    // Time scale 0 while paused, 1 otherwise; announced even when unchanged.
    static void SetPaused(bool paused);
    static constexpr const char* kSuspendMessage = "suspend";
    static constexpr const char* kResumeMessage = "resume";
    // The live component.
    static inline GameTime* Instance = nullptr;
    DO2RUR_END

private:
    static inline float realDelta = 0.0f;
    static inline float lastUpdateRealtime = 0.0f;
    static inline float lastFixedRealtime = 0.0f;
    static inline float fixedRealDelta = 0.0f;
    static inline bool inFixedStep = false;
    static inline bool IsPaused = false;
    static inline bool pausedBeforeSuspend = false;
    static inline bool isSuspended = false;
};
}
