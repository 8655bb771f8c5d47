#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine
{
class AudioSource;
class BoxCollider;
class Collider;
class Rigidbody;
class ParticleSystem;
} // namespace ZizavEngine

// A level object that blows along its up axis in timed gusts: bodies in its box trigger are
// pushed along the stream by a force shaped along and across it and scaled by the gust's
// strength. A gust spins up along its curve, blows for its duration and spins down, the blades
// coming to rest facing one of two ways; the level's commands play, stop, pause and resume it.
namespace Cobblecart
{
struct GameCommandEvent;
class BasePart;

class WindBlower : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(WindBlower, ZizavEngine::NuboBehaviour)
public:
    enum BlowerPhase : std::int32_t
    {
        WaitGust = 0,
        WaitFirstGust = 1,
        SpinUp = 2,
        SpinDown = 3,
        Blow = 4,
    };

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, blades)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, airParticles)
    DO2RUR_FIELD(Public, float, maxStrength)
    DO2RUR_FIELD(Public, ZizavEngine::AnimationCurve*, alongCurve)
    DO2RUR_FIELD(Public, ZizavEngine::AnimationCurve*, acrossCurve)
    DO2RUR_FIELD(Public, ZizavEngine::AnimationCurve*, spinUpCurve)
    DO2RUR_FIELD(Public, bool, continuous)
    DO2RUR_FIELD(Public, float, firstGustDelay)
    DO2RUR_FIELD(Public, float, spinUpTime)
    DO2RUR_FIELD(Public, float, gustPause)
    DO2RUR_FIELD(Public, float, gustDuration)
    DO2RUR_FIELD(Public, float, audibleDistance)
    DO2RUR_FIELD(Public, float, timer)
    DO2RUR_FIELD(Public, float, strength)
    DO2RUR_FIELD(Public, bool, blowing)
    DO2RUR_FIELD(Public, bool, paused)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::Rigidbody*>*, bodies)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BasePart*>*, pendingParts)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, bladeStep)
    DO2RUR_FIELD(Public, ZizavEngine::BoxCollider*, box)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, loopSoundPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, loopSource)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, farEnd)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, streamUp)
    DO2RUR_FIELD(Public, bool, geometryFrozen)
    DO2RUR_FIELD(Public, float, fullVolume)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, listener)
    DO2RUR_FIELD(Public, std::int32_t, phase)
    DO2RUR_FIELD(Public, ZizavEngine::AnimationCurve*, spinDownCurve)
    DO2RUR_FIELD(Public, float, remainingAngle)
    // The gust's start sound (set on the prefab).
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, startSound)
    DO2RUR_FIELD(Private, bool, listening)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void FixedUpdate();
    DO2RUR_METHOD(FixedUpdate)
    void OnTriggerEnter(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerEnter)
    void OnTriggerExit(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerExit)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)

    void AimAt(ZizavEngine::Vector3 target);
    bool ShouldAffect(BasePart* part);
    bool IsNearListener();
    bool IsListenerMissing();
    void StartGust();
    void EndGust();
    bool RemoveFromStream(ZizavEngine::Collider* other);
    static void OnGameCommand(System::Object* target, const GameCommandEvent& event);
    void FollowCommand(std::int32_t command);
    // The force on a body at the point, for the current strength.
    ZizavEngine::Vector3 ForceAt(ZizavEngine::Vector3 point);
    // The stream's place of a point: nearness along it (0 at the far end, 1 at the blower) and
    // centredness across it (1 on the axis, 0 at the side).
    void StreamPlace(ZizavEngine::Vector3 point, float& along, float& across);
    ZizavEngine::Vector3 GetFarEnd();
    ZizavEngine::Vector3 GetStreamUp();
    std::int32_t get_BodyCount() { return bodies != nullptr ? bodies->Count() : 0; }
    DO2RUR_END

private:
    void RunPhase(float dt);
    void SetEmission(bool on);
    plat::do2rur::Iterator FadeIn();
    plat::do2rur::Iterator FadeOut();
    void SetLoopVolume(float volume);
};
}
