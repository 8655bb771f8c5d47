#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// A buoyant level object held by a spring joint: every physics step it is pushed up, while
// tethered with a lift that fades to nothing one unit above its hover height, once released with
// the full lift. A hard knock pops it: the tether goes, the level's pop sound and effect play
// and the object disappears. Whenever the level goes to building, running or part delivery it
// is back at its start pose with its tether made again from the settings taken at start.
//
// Beside it, three small behaviours scenes place on objects: a sound played when the level
// enters a chosen state, the dark look of an object that has no key, and a random number drawn
// at start.
namespace ZizavEngine
{
class Rigidbody;
class SpringJoint;
class AudioSource;
class Collision;
}

namespace Cobblecart
{
struct GameStateChangedEvent;
class GameSoundManager;
class ReleasingPartB;

// One spring joint's settings, without its strength: a joint made again keeps the default one.
class SpringJointSettings : public System::Object
{
    DO2RUR_CLASS(SpringJointSettings, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, anchor)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, connectedAnchor)
    DO2RUR_FIELD(Public, ZizavEngine::Rigidbody*, connectedBody)
    DO2RUR_FIELD(Public, bool, autoConfigureConnectedAnchor)
    DO2RUR_FIELD(Public, float, breakForce)
    DO2RUR_FIELD(Public, float, breakTorque)
    DO2RUR_FIELD(Public, float, damper)
    DO2RUR_FIELD(Public, float, minDistance)
    DO2RUR_FIELD(Public, float, maxDistance)
    DO2RUR_FIELD(Public, bool, enableCollision)
    DO2RUR_END
};

class TetheredFloater : public CachedBehaviour
{
    DO2RUR_CLASS(TetheredFloater, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, bool, popOnRelease)
    DO2RUR_FIELD(Public, bool, useSceneHoverHeight)
    DO2RUR_FIELD(Public, float, hoverHeight)
    DO2RUR_FIELD(Public, float, liftForce)
    DO2RUR_FIELD(Public, float, popSpeed)
    DO2RUR_FIELD(Public, ZizavEngine::Component*, owner)
    DO2RUR_FIELD(Private, ZizavEngine::SpringJoint*, tether)
    DO2RUR_FIELD(Private, ZizavEngine::Behaviour*, tetherBehaviour)
    DO2RUR_FIELD(Private, bool, released)
    DO2RUR_FIELD(Private, ZizavEngine::Component*, ownerReleaserA)
    DO2RUR_FIELD(Private, ZizavEngine::Component*, ownerReleaserB)
    DO2RUR_FIELD(Private, SpringJointSettings*, jointSettings)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, startPosition)
    DO2RUR_FIELD(Private, ZizavEngine::Quaternion, startRotation)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void FixedUpdate();
    DO2RUR_METHOD(FixedUpdate)
    void OnCollisionEnter(ZizavEngine::Collision* collision);
    DO2RUR_METHOD(OnCollisionEnter)

    // The owner's release: floats away, or pops when it is set to; the second form is the
    // handler of the second owner type's release.
    void Release();
    void ReleaseFromEvent(ReleasingPartB* sender);
    void Pop();
    void Detach();
    void Respawn();
    void CaptureStart();
    void CaptureJoint();
    void RestoreJoint();

    bool get_Released() { return released; }
    ZizavEngine::SpringJoint* get_Tether() { return tether; }
    ZizavEngine::Vector3 get_StartPosition() { return startPosition; }
    // The share of the lift at height y while tethered: |y - hover - 1| from the hover height
    // up, the whole lift below it.
    static float LiftScale(float y, float hoverHeight);
    DO2RUR_END

private:
    static void OnGameStateChanged(System::Object* target, const GameStateChangedEvent& event);
    static void OnOwnerRelease(System::Object* target);
    static void OnOwnerReleaseFromEvent(System::Object* target, ReleasingPartB* sender);
};

class StateSound : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(StateSound, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, targetState)
    DO2RUR_FIELD(Public, bool, playOnce)
    DO2RUR_FIELD(Private, ZizavEngine::AudioSource*, source)
    DO2RUR_FIELD(Private, GameSoundManager*, soundManager)
    DO2RUR_FIELD(Private, bool, played)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    bool get_Played() { return played; }
    DO2RUR_END

private:
    static void OnGameStateChanged(System::Object* target, const GameStateChangedEvent& event);
};

class EmptyKeyStyle : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(EmptyKeyStyle, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::String*, key)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    System::String* get_Key() { return key; }
    DO2RUR_END
};

class RandomValue : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RandomValue, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, float, min)
    DO2RUR_FIELD(Public, float, max)
    DO2RUR_FIELD(Public, float, value)

    void Start();
    DO2RUR_METHOD(Start)
    DO2RUR_END
};
}
