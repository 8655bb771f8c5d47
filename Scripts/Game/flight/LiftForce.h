#pragma once

#include "Scripts/Game/common/CachedBehaviour.h"

// Pushes a part upwards every physics step: one force while nothing carries the part, another
// while it is carried.
namespace Cobblecart
{
class BasePart;

class LiftForce : public CachedBehaviour
{
    DO2RUR_CLASS(LiftForce, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, float, forceAlone)
    DO2RUR_FIELD(Public, float, forceLinked)
    DO2RUR_FIELD(Private, BasePart*, part)

    void Start() { CachePart(); }
    DO2RUR_METHOD(Start)
    void FixedUpdate() { ApplyLift(); }
    DO2RUR_METHOD(FixedUpdate)

    void CachePart();
    void ApplyLift();
    DO2RUR_END
};
}
