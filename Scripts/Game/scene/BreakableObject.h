#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/scene/HingeJointSnapshot.h"

// A level prop the machine can smash: it breaks on a hard enough impact, when a machine part or
// a bomb enters its trigger (each where it is switched on), or, hanging on a break joint, once
// physics broke that joint. A broken prop plays its effect and sound, may break the props next
// to it, and is moved out of sight; when the level goes back to building it is put back as it
// was, its hinge included. On the level's request it also keeps proxy colliders: copies of its
// own box, sphere and capsule shapes on the proxy layer with the proxy material.
namespace ZizavEngine
{
class Collider;
class FixedJoint;
class HingeJoint;
class PhysicMaterial;
class Collision;
class ParticleSystem;
}

namespace Cobblecart
{
struct GameStateChangedEvent;

class BreakableObject : public CachedBehaviour
{
    DO2RUR_CLASS(BreakableObject, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, float, breakThreshold)
    DO2RUR_FIELD(Public, bool, breakOnFirstTrigger)
    DO2RUR_FIELD(Public, bool, breakOnSecondTrigger)
    DO2RUR_FIELD(Public, bool, chainBreak)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, breakEffect)
    DO2RUR_FIELD(Public, bool, useBreakJoint)
    DO2RUR_FIELD(Public, bool, kinematicAtStart)
    DO2RUR_FIELD(Public, std::int32_t, impactSoundKind)
    DO2RUR_FIELD(Public, bool, playBreakSound)
    DO2RUR_FIELD(Private, bool, savedIsKinematic)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, savedLocalPosition)
    DO2RUR_FIELD(Private, ZizavEngine::Quaternion, savedLocalRotation)
    DO2RUR_FIELD(Private, float, lastImpactSoundTime)
    DO2RUR_FIELD(Private, ZizavEngine::FixedJoint*, breakJoint)
    DO2RUR_FIELD(Private, HingeJointSnapshot*, hingeSnapshot)
    DO2RUR_FIELD(Private, ZizavEngine::HingeJoint*, hinge)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, cachedTransform)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::Collider*>*, proxySources)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::GameObject*>*, proxies)
    DO2RUR_FIELD(Private, std::int32_t, proxyLayer)
    DO2RUR_FIELD(Private, ZizavEngine::PhysicMaterial*, proxyMaterial)
    DO2RUR_FIELD(Private, bool, isBroken)
    DO2RUR_FIELD(Public, bool, useColliderProxies)
    DO2RUR_FIELD(Private, std::int32_t, lastGameState)
    DO2RUR_FIELD(Private, bool, started)

    // Above this impact a collision plays the heavy sound group, above the light one the light
    // group at a volume rising with the impact; sounds are at least the gap apart.
    static constexpr float kHeavyImpact = 8.0f;
    static constexpr float kLightImpact = 2.5f;
    static constexpr float kImpactSoundGap = 0.25f;
    static constexpr float kChainRadius = 2.0f;
    static constexpr float kHiddenDepth = 1000.0f;

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnCollisionEnter(ZizavEngine::Collision* collision);
    DO2RUR_METHOD(OnCollisionEnter)
    void OnTriggerEnter(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerEnter)

    void Break(float impact);
    void PlayImpactSound(ZizavEngine::Collision* collision);
    void PlayBreakSound();
    void SaveState();
    void StartReset();
    plat::do2rur::Iterator ResetRoutine();
    void ResetPhysics();
    void RestoreTransform();
    void RestoreJoints();
    void RestoreEffect();
    void SyncColliderProxies();

    bool get_IsBroken() { return isBroken; }
    HingeJointSnapshot* get_HingeSnapshot() { return hingeSnapshot; }
    System::Collections::Generic::List<ZizavEngine::GameObject*>* get_Proxies() { return proxies; }
    // The largest normal speed of the collision's contacts, never below 0, and where it is.
    static float ImpactOf(ZizavEngine::Collision* collision, ZizavEngine::Vector3* point);
    DO2RUR_END

private:
    static void OnGameStateChanged(System::Object* target, const GameStateChangedEvent& event);
    void CollectProxySources();
};
}
