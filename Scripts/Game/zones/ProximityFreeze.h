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
class Rigidbody;
class Transform;
}

// Two level behaviours on rigid-body constraints. A proximity freeze keeps every body under its
// object frozen and asleep from the level's intro until the machine's core comes within its
// range, so distant bodies neither cost nor drift before they are reached. A rotation lock holds
// the rotation components its body's constraints freeze at their values at start.
namespace Cobblecart
{

class ProximityFreeze : public CachedBehaviour
{
    DO2RUR_CLASS(ProximityFreeze, CachedBehaviour)
public:
    // Every position and rotation frozen.
    static constexpr std::int32_t kAllFrozen = 126;
    // The game state in which the bodies freeze and the target is sought.
    static constexpr std::int32_t kFreezeState = 2;

    DO2RUR_FIELD(Public, float, wakeRangeSquared)
    DO2RUR_FIELD(Public, bool, stayAwake)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, target)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Rigidbody*>*, bodies)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, savedConstraints)
    DO2RUR_FIELD(Public, bool, frozen)
    DO2RUR_FIELD(Private, bool, subscribed)

    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update() { CheckDistance(); }
    DO2RUR_METHOD(Update)

    void OnGameStateChanged(std::int32_t newState);
    void Freeze();
    void Unfreeze();
    // True while the target is still missing.
    bool FindTarget();
    void CheckDistance();
    DO2RUR_END
};

class RotationLock : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RotationLock, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kFreezeRotationX = 16;
    static constexpr std::int32_t kFreezeRotationY = 32;
    static constexpr std::int32_t kFreezeRotationZ = 64;

    DO2RUR_FIELD(Public, ZizavEngine::Rigidbody*, lockedBody)
    DO2RUR_FIELD(Public, ZizavEngine::Quaternion, startRotation)

    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    // The rotation with the frozen components of `start` and the others of `current`; w is
    // always the current one.
    static ZizavEngine::Quaternion Held(ZizavEngine::Quaternion start, ZizavEngine::Quaternion current, std::int32_t constraints);
    DO2RUR_END
};

void RegisterProximityFreezeClasses(plat::do2rur::AssemblyBuilder& a);
}
