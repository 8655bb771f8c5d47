#pragma once

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// A short-lived fragment thrown by something breaking: once launched it drifts at its launch
// speed, sinks a little each frame, spins about the view axis and is gone when its time is up.
namespace Cobblecart
{
class FallingDebris : public CachedBehaviour
{
    DO2RUR_CLASS(FallingDebris, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, bool, active)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, velocity)
    DO2RUR_FIELD(Public, float, lifetime)
    DO2RUR_FIELD(Public, float, spinSpeed)

    void Launch(ZizavEngine::Vector3 launchVelocity, float spin, float seconds);
    DO2RUR_METHOD(Launch)
    void UpdateDebris();
    DO2RUR_METHOD(UpdateDebris)
    void Update() { UpdateDebris(); }
    DO2RUR_METHOD(Update)
    DO2RUR_END
};
}
