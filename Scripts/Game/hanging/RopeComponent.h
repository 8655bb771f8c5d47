#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The string between a balloon and what it is tied to: its style, one end point in its own
// object's space and the other in the anchor transform's space.
namespace Cobblecart
{
class RopeComponent : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RopeComponent, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, style)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, startPoint)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, anchor)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, endPoint)

    void SetUp(std::int32_t ropeStyle, ZizavEngine::Vector3 start, ZizavEngine::Transform* tiedTo, ZizavEngine::Vector3 end);
    // The two ends in the world; the second is its own object's point while the anchor is gone.
    ZizavEngine::Vector3 StartInWorld();
    ZizavEngine::Vector3 EndInWorld();
    DO2RUR_END
};

// The point of a transform's local space in the world, and back.
ZizavEngine::Vector3 LocalToWorld(ZizavEngine::Transform* frame, ZizavEngine::Vector3 local);
ZizavEngine::Vector3 WorldToLocal(ZizavEngine::Transform* frame, ZizavEngine::Vector3 world);
}
