#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/parts/BasePart.h"

namespace ZizavEngine
{
class SpringJoint;
class LineRenderer;
class Material;
} // namespace ZizavEngine

// A weight that hangs on a spring under the part above it, drawn with a short dark line to its
// anchor; a larger weight brings smaller copies of itself along. A tap drops it: the spring and
// line go, the support is pushed up and the weight down.
namespace Cobblecart
{
class HangingWeightPart : public BasePart
{
    DO2RUR_CLASS(HangingWeightPart, BasePart)
public:
    DO2RUR_FIELD(Public, bool, showAttached)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, upVector)
    DO2RUR_FIELD(Public, std::int32_t, size)
    DO2RUR_FIELD(Public, bool, detached)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, lineMaterial)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, simulationVisual)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, builderVisual)
    DO2RUR_FIELD(Public, BasePart*, support)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, anchorLocal)
    // The counter the set-up added to, so the drop takes from the same one after the type change.
    DO2RUR_FIELD(Private, std::int32_t, counterKey)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void Update();
    DO2RUR_METHOD(Update)

    void OnEnterSimulation() override { SetUp(); }
    void SetUp();
    void OnActivated() override { Detach(); }
    void Detach();
    bool IsAttached() { return !detached; }
    bool IsFlagF() override { return false; }
    ZizavEngine::SpringJoint* GetSpring();

    // The weight's offset from its cell and its spring's longest reach, by size.
    static ZizavEngine::Vector3 OffsetFor(std::int32_t size);
    static float MaxDistanceFor(std::int32_t size);
    DO2RUR_END
};
}
