#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"

#include <cstdint>

namespace plat::do2rur
{
class AssemblyBuilder;
}

namespace ZizavEngine
{
class Collider;
class Collision;
class Rigidbody;
}

// A trigger volume of the levels that pushes the bodies inside it along a direction, pulls them
// towards a point, pushes them in waves or, in bounce mode, sends bodies that hit it away.
namespace Cobblecart
{
class ForceZone : public CachedBehaviour
{
    DO2RUR_CLASS(ForceZone, CachedBehaviour)
public:
    static constexpr std::int32_t kModePush = 0;
    static constexpr std::int32_t kModePull = 1;
    static constexpr std::int32_t kModeWave = 2;
    static constexpr std::int32_t kModeBounce = 3;

    DO2RUR_FIELD(Public, std::int32_t, enabledFlag)
    DO2RUR_FIELD(Public, float, range)
    DO2RUR_FIELD(Public, float, strength)
    DO2RUR_FIELD(Public, float, angle)
    DO2RUR_FIELD(Public, std::int32_t, waveMode)
    DO2RUR_FIELD(Public, bool, scaleByDistance)
    DO2RUR_FIELD(Public, std::int32_t, filterMode)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<System::String*>*, componentFilter)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::GameObject*>*, inside)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, pullOffset)
    DO2RUR_FIELD(Public, std::int32_t, mode)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void OnTriggerEnter(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerEnter)
    void OnTriggerExit(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerExit)
    void FixedUpdate();
    DO2RUR_METHOD(FixedUpdate)
    void OnCollisionEnter(ZizavEngine::Collision* collision);
    DO2RUR_METHOD(OnCollisionEnter)

    // The push direction of the world: right * cos(angle) + up * sin(angle).
    ZizavEngine::Vector3 PushDirection();
    // Mode 0's force on a body at the distance.
    ZizavEngine::Vector3 PushForce(float distance);
    // Mode 2's factor at the time: sine, cosine or absolute cosine; 0 for other wave modes.
    static float WaveFactor(std::int32_t waveMode, float time);
    void ApplyWave(std::int32_t wave, ZizavEngine::Rigidbody* body);
    void Bounce(ZizavEngine::GameObject* object);
    // v with its part along n replaced by at least `speed` along n.
    static ZizavEngine::Vector3 BouncedVelocity(ZizavEngine::Vector3 v, ZizavEngine::Vector3 n, float speed);
    DO2RUR_END
};

void RegisterZoneClasses(plat::do2rur::AssemblyBuilder& a);
}
