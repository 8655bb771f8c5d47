#pragma once

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"

namespace ZizavEngine
{
class Transform;
} // namespace ZizavEngine

// The motion of an object tied to an anchor: the value handed on by its owner, the offset of
// the object from the anchor, its place in the anchor's space and the anchor itself.
namespace Cobblecart
{
class AnchoredMotion : public CachedBehaviour
{
    DO2RUR_CLASS(AnchoredMotion, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, float, value)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, offset)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, anchorPoint)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, anchor)
    DO2RUR_END
};
}
