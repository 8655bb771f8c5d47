#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// Runs coroutines for code without a running component of its own: a persistent component that
// makes itself on first use, with four coroutine factories (a call after seconds or frames, a
// timed move, a countdown with its progress). The factories only build the coroutine; it runs
// on whichever component the caller starts it.
namespace ZizavEngine
{
class Transform;
}

namespace Cobblecart
{
// A callback with the object it was given with.
using RunnerCallback = void (*)(System::Object* target);
using RunnerProgress = void (*)(System::Object* target, float progress);

class CoroutineRunner : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CoroutineRunner, ZizavEngine::NuboBehaviour)
public:
    void Awake() { RegisterInstance(); }
    DO2RUR_METHOD(Awake)

    // The runner, found or made on its own object that survives scene loads.
    static CoroutineRunner* get_Instance();
    void RegisterInstance();
    void StartDelayedCall(System::Object* target, RunnerCallback callback, float seconds, bool useGameClock);
    // After `seconds` of frame time (or of the game clock's real step), the callback.
    plat::do2rur::Iterator DelayedCall(System::Object* target, RunnerCallback callback, float seconds, bool useGameClock);
    // After `frames` frames, the callback.
    plat::do2rur::Iterator FramesDelayedCall(System::Object* target, RunnerCallback callback, std::int32_t frames);
    // From the transform's place to the end over `duration` seconds, ending exactly there.
    plat::do2rur::Iterator MoveOverTime(ZizavEngine::Transform* transform, ZizavEngine::Vector3 end, float duration, bool local);
    // Each frame the share of `duration` left (1 falling to 0, reported once at 0).
    plat::do2rur::Iterator CountdownWithProgress(float duration, bool unscaled, System::Object* target, RunnerProgress onStep);

    static constexpr const char* kRunnerObjectName = "CoroutineRunner";
    DO2RUR_END

private:
    static inline CoroutineRunner* s_Instance = nullptr;
};
}
