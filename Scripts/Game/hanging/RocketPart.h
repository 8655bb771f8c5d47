#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/parts/BasePart.h"

namespace ZizavEngine
{
class AudioSource;
class ParticleSystem;
class SpriteRenderer;
} // namespace ZizavEngine

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// A rocket: once ignited it shakes through its fuse, pushes its body along its own axis at full
// power for its burn time (less when already moving fast that way), fades its thrust out and,
// when asked to, explodes at the end. It fires once. Its area effect flashes while it burns and
// grows into the blast when it explodes.
namespace Cobblecart
{
class CurveEffect;

class RocketPart : public BasePart
{
    DO2RUR_CLASS(RocketPart, BasePart)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, thrustDirection)
    DO2RUR_FIELD(Public, bool, thrusting)
    DO2RUR_FIELD(Public, bool, explodeAtEnd)
    DO2RUR_FIELD(Public, float, thrustForce)
    DO2RUR_FIELD(Public, float, fuseTime)
    DO2RUR_FIELD(Public, float, burnTime)
    DO2RUR_FIELD(Public, float, fadeTime)
    DO2RUR_FIELD(Public, float, speedLimit)
    DO2RUR_FIELD(Public, float, explosionForce)
    DO2RUR_FIELD(Public, float, explosionRadius)
    DO2RUR_FIELD(Public, float, loopFadeInTime)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, loopSoundPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, igniteSound)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, igniteLoopLeadSound)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, explosionEffectPrefab)
    DO2RUR_FIELD(Public, bool, fired)
    DO2RUR_FIELD(Public, float, ignitionTime)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, fuseParticles)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, thrustParticles)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, sideMarkerLeft)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, sideMarkerRight)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, sideMarkerUp)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, sideMarkerDown)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, body)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, loopSoundInstance)
    DO2RUR_FIELD(Public, ZizavEngine::SpriteRenderer*, fuseGlowRenderer)
    DO2RUR_FIELD(Public, ZizavEngine::SpriteRenderer*, flareRenderer)
    DO2RUR_FIELD(Public, float, fuseGlowLevel)
    DO2RUR_FIELD(Public, float, flareLevel)
    DO2RUR_FIELD(Private, CurveEffect*, curveEffect)
    // The area shows the blast: the burn's flash may no longer switch it off.
    DO2RUR_FIELD(Private, bool, blasting)
    // The thrust of the last physics step, kept for the machine's readers.
    DO2RUR_FIELD(Private, float, lastThrust)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void Update();
    DO2RUR_METHOD(Update)
    void FixedUpdate();
    DO2RUR_METHOD(FixedUpdate)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    void Ignite();
    void OnActivated() override { Ignite(); }
    bool IsBurning();
    std::int32_t GetFacingDirection();
    // Joins above and below only, whatever the rotation.
    static bool AcceptsSide(std::int32_t side) { return side == 1 || side == 3; }
    void OnEnterSimulation() override { RegisterControl(); }
    void RegisterControl();
    void RefreshVisual() override { UpdateSideMarkers(); }
    void UpdateSideMarkers();
    void StopLoopSound();
    float get_LastThrust() { return lastThrust; }
    CurveEffect* get_CurveEffect() { return curveEffect; }
    // The radius the blast's area grows to.
    static constexpr float kBlastRadius = 4.0f;

    // The share of full thrust t seconds after ignition.
    static float PowerAt(float t, float fuse, float burn, float fade);
    // The thrust left of `force` for a body moving with the velocity, the thrust along d.
    static float LimitThrustBySpeed(float force, ZizavEngine::Vector3 velocity, ZizavEngine::Vector3 d, float limit);
    static void CountExplosion();
    DO2RUR_END

private:
    void StartLoopSound();
    void Explode();
    void PushBody(ZizavEngine::GameObject* object, float share);
    void ThrowCap();
    plat::do2rur::Iterator LoopAfter(float seconds);
    plat::do2rur::Iterator FadeLoopIn(ZizavEngine::AudioSource* source, float volume, float seconds);
    plat::do2rur::Iterator Flash();
    plat::do2rur::Iterator FinishExplosion();
    static void OnBlastHidden(System::Object* target);
};

}
