#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"

// Background scenery that drifts: the spawner scatters prefab instances over a box in front of
// it and gives each its drift; the mover slides its object sideways and wraps it round.
namespace Cobblecart
{
class RandomSpawner : public CachedBehaviour
{
    DO2RUR_CLASS(RandomSpawner, CachedBehaviour)
public:
    using TransformList = System::Collections::Generic::List<ZizavEngine::Transform*>;

    DO2RUR_FIELD(Public, TransformList*, prefabs)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_FIELD(Public, float, driftSpeed)
    DO2RUR_FIELD(Public, float, halfWidth)
    DO2RUR_FIELD(Public, float, depth)
    DO2RUR_FIELD(Public, float, halfHeight)
    DO2RUR_FIELD(Public, bool, registerLayer)
    DO2RUR_FIELD(Public, TransformList*, spawned)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    // One instance at a random point of the box, or none without prefabs.
    ZizavEngine::Transform* SpawnOne();
    TransformList* get_Spawned() { return spawned; }
    DO2RUR_END
};

class WrappingMover : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(WrappingMover, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, float, speed)
    DO2RUR_FIELD(Public, float, range)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Update();
    DO2RUR_METHOD(Update)
    // One step of `seconds`: the move, then the wrap at ±range.
    void Step(float seconds);
    DO2RUR_END
};
}
