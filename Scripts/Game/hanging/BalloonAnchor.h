#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine
{
class ConfigurableJoint;
} // namespace ZizavEngine

// Sits on the part balloons are tied to: one configurable joint, shared by all of them, lets
// the part turn about the forward axis only, the further the more balloons pull on it.
namespace Cobblecart
{
class BalloonAnchor : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(BalloonAnchor, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, std::int32_t, refCount)
    DO2RUR_FIELD(Private, ZizavEngine::ConfigurableJoint*, joint)

    void Update();
    DO2RUR_METHOD(Update)

    void AddBalloon();
    // The joint goes with the last balloon.
    void RemoveBalloon();
    // The turn allowed above the rest position: 20 degrees a balloon, times the scale.
    void SetLimit(float scale);
    std::int32_t GetBalloonCount() { return refCount; }
    ZizavEngine::ConfigurableJoint* GetJoint() { return joint; }
    DO2RUR_END
};
}
