#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/CachedBehaviour.h"

namespace ZizavEngine
{
class Texture;
class HingeJoint;
class Rigidbody;
class Transform;
} // namespace ZizavEngine

// A level's hinged flap, opened and closed by keyed signals and driven by torque on its hinge;
// a static test of the level's progress values; two set-up components that hand configured
// values to the level object; and an empty marker.
namespace Cobblecart
{
// The level's two flap signals, each carrying the key of the flaps it is for.
struct FlapOpenSignal
{
    std::int32_t key;
};
struct FlapCloseSignal
{
    std::int32_t key;
};

class HingedFlap : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(HingedFlap, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kAtRest = 0;
    static constexpr std::int32_t kOpening = 1;
    static constexpr std::int32_t kClosing = 2;
    // Within this many degrees of its end the flap snaps there.
    static constexpr float kSnapAngle = 1.0f;

    DO2RUR_FIELD(Public, std::int32_t, channel)
    DO2RUR_FIELD(Public, float, openAngle)
    DO2RUR_FIELD(Public, bool, startsOpen)
    DO2RUR_FIELD(Public, float, torqueFactor)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, flap)
    DO2RUR_FIELD(Private, ZizavEngine::Rigidbody*, flapBody)
    DO2RUR_FIELD(Private, ZizavEngine::Quaternion, closedRotation)
    DO2RUR_FIELD(Private, ZizavEngine::Quaternion, openRotation)
    DO2RUR_FIELD(Private, ZizavEngine::HingeJoint*, hinge)
    DO2RUR_FIELD(Public, std::int32_t, motion)

    void Ctor()
    {
        torqueFactor = 100.0f;
        motion = kClosing;
    }
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void FixedUpdate() { PhysicsStep(); }
    DO2RUR_METHOD(FixedUpdate)
    void OnOpenSignal(std::int32_t key);
    void OnCloseSignal(std::int32_t key);
    void PhysicsStep();
    ZizavEngine::Transform* get_Flap() { return flap; }
    ZizavEngine::Rigidbody* get_FlapBody() { return flapBody; }
    ZizavEngine::Quaternion get_ClosedRotation() { return closedRotation; }
    ZizavEngine::Quaternion get_OpenRotation() { return openRotation; }
    DO2RUR_END

private:
    static void HandleOpen(System::Object* target, const FlapOpenSignal& signal);
    static void HandleClose(System::Object* target, const FlapCloseSignal& signal);
};

// The level's progress tests, on an otherwise empty component type.
class LevelConditionCheck : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelConditionCheck, ZizavEngine::NuboBehaviour)
public:
    // 0: the run time is below the time limit; 1: found hidden items over hidden items below a
    // quarter; 2: that ratio above a half; false for any other kind or without a level.
    static bool Test(std::int32_t kind);
    DO2RUR_END
};

// Writes its number and texture into the level object's objective value and overlay texture.
class SceneValueInjectorA : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SceneValueInjectorA, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, value)
    DO2RUR_FIELD(Public, ZizavEngine::Texture*, reference)

    void Start();
    DO2RUR_METHOD(Start)
    DO2RUR_END
};

// Writes the game object of its scene component into the page the level object's book opens at.
class SceneValueInjectorB : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SceneValueInjectorB, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Component*, source)

    void Start();
    DO2RUR_METHOD(Start)
    DO2RUR_END
};

class MarkerComponent : public CachedBehaviour
{
    DO2RUR_CLASS(MarkerComponent, CachedBehaviour)
public:
    DO2RUR_END
};
}
