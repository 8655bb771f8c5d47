#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// A sleeping creature of some levels. The noise of the game's sounds near it wakes it (the
// wake-up event announces it); awake, it watches the machine's core part, jumps into the nearest
// launcher when the way is clear, aims along a searched trajectory, is shot out under a spring
// force and flies freely until it comes to rest.
namespace ZizavEngine
{
class AudioSource;
class Collision;
}

namespace Cobblecart
{
class BasePart;
class EyeController;
class StateEffectSwitcher;
class Wren;
class WrenLauncher;

struct WrenWakeUpEvent
{
    explicit WrenWakeUpEvent(Wren* value)
        : wren(value)
    {
    }
    Wren* wren;
};

class Wren : public CachedBehaviour
{
    DO2RUR_CLASS(Wren, CachedBehaviour)
public:
    static constexpr std::int32_t kAsleep = 0;
    static constexpr std::int32_t kAwake = 1;
    static constexpr std::int32_t kJumping = 2;
    static constexpr std::int32_t kAiming = 3;
    static constexpr std::int32_t kLaunched = 4;
    static constexpr std::int32_t kFlying = 5;
    static constexpr std::int32_t kResting = 6;
    static constexpr float kFullyAwake = 2.5f;
    static constexpr float kLaunchHeight = 2.25f;
    static constexpr float kDepth = -0.2f;
    static constexpr float kMaxPull = 3.5f;
    static constexpr float kStep = 0.02f;
    // The jump clip's start and end places, mapped onto the path into the launcher.
    static constexpr float kJumpFromX = -29.468f;
    static constexpr float kJumpFromY = -0.694f;
    static constexpr float kJumpToX = -30.867f;
    static constexpr float kJumpToY = 2.602f;

    DO2RUR_FIELD(Public, std::int32_t, kind)
    DO2RUR_FIELD(Public, float, forceFactor)
    DO2RUR_FIELD(Public, float, boostFactor)
    DO2RUR_FIELD(Public, std::int32_t, cloneCount)
    DO2RUR_FIELD(Private, StateEffectSwitcher*, effects)
    DO2RUR_FIELD(Private, BasePart*, corePart)
    DO2RUR_FIELD(Private, std::int32_t, state)
    DO2RUR_FIELD(Private, float, stateTime)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, heldDirection)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, startPosition)
    DO2RUR_FIELD(Private, WrenLauncher*, launcher)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, launchPoint)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, launchDirection)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, coreVelocity)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, smoothedCoreAcceleration)
    DO2RUR_FIELD(Public, float, launchForce)
    DO2RUR_FIELD(Private, bool, stirring)
    DO2RUR_FIELD(Private, float, wakefulness)
    DO2RUR_FIELD(Private, EyeController*, eyes)
    DO2RUR_FIELD(Private, float, smoothedSpeed)
    DO2RUR_FIELD(Private, float, lastSpeed)
    DO2RUR_FIELD(Private, bool, rested)
    DO2RUR_FIELD(Private, bool, boosted)
    DO2RUR_FIELD(Private, bool, split)
    DO2RUR_FIELD(Private, float, radius)
    DO2RUR_FIELD(Private, float, launcherDistance)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::Collider*>*, ignoredColliders)
    DO2RUR_FIELD(Private, bool, hitTagged)
    DO2RUR_FIELD(Private, bool, flipped)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, alertMark)
    DO2RUR_FIELD(Private, float, alertTime)
    DO2RUR_FIELD(Private, bool, finished)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void OnCollisionEnter(ZizavEngine::Collision* collision);
    DO2RUR_METHOD(OnCollisionEnter)

    void SetUpWren();
    void SetAlert(bool on);
    void IgnoreCollider(ZizavEngine::Collider* other);
    void EnterState(std::int32_t value);
    plat::do2rur::Iterator PlayStateDelayed(System::String* stateName, float delay);
    void InitAsClone(Wren* source);
    void Step(float deltaTime);

    std::int32_t get_Kind() { return kind; }
    std::int32_t get_State() { return state; }
    float get_StateTime() { return stateTime; }
    float get_Wakefulness() { return wakefulness; }
    bool get_IsStirring() { return stirring; }
    bool get_IsAsleep() { return state == kAsleep; }
    float get_Radius() { return radius; }
    bool get_IsAwake() { return state != kAsleep && state != kResting && !(state == kAsleep && wakefulness < 1.0f); }
    bool get_IsInFlight() { return state != kAsleep && state != kResting; }
    bool get_IsFinished() { return finished; }
    bool get_IsLaunching() { return state >= kJumping && state <= kFlying; }
    bool get_HitTagged() { return hitTagged; }
    bool get_IsFlipped() { return flipped; }
    WrenLauncher* get_Launcher() { return launcher; }
    ZizavEngine::Vector3 get_LaunchPoint() { return launchPoint; }
    float get_LaunchForce() { return launchForce; }
    ZizavEngine::GameObject* get_AlertMark() { return alertMark; }
    System::Collections::Generic::List<ZizavEngine::Collider*>* get_IgnoredColliders() { return ignoredColliders; }
    float Wakefulness01();

    // The summed noise of the sound manager's live positioned and looping sounds at the point.
    static float NoiseAt(ZizavEngine::Vector3 point);
    static float NoiseFrom(ZizavEngine::Vector3 point, ZizavEngine::AudioSource* sound);

    // The closest approach to the aim point (relative to the launch point, moving with the
    // acceleration) of a flight launched from full pull along the direction.
    static float ClosestApproach(ZizavEngine::Vector3 direction, ZizavEngine::Vector3 aim, ZizavEngine::Vector3 acceleration, float launchForce, float mass, float drag, float boostFactor);
    // The launch direction whose flight comes closest to the aim point.
    static ZizavEngine::Vector3 SearchLaunchDirection(ZizavEngine::Vector3 aim, ZizavEngine::Vector3 acceleration, float launchForce, float mass, float drag, float boostFactor);
    DO2RUR_END

private:
    void StepAsleep(float deltaTime);
    void StepAwake(float deltaTime);
    void StepJumping();
    void StepAiming(float deltaTime);
    void StepLaunched();
    void StepFlying();
    void SetEffectsState(const char* name);
    void PlayBankSound(ZizavEngine::AudioSource* prefab);
    void ShowPull(ZizavEngine::Vector3 direction);
    void Split();
    static void ReportOnce(const char* key, const char* achievement);
};
}
