#include "Scripts/Game/zones/ProximityFreeze.h"

#include <gtest/gtest.h>

namespace
{
using Cobblecart::RotationLock;
using ZizavEngine::Quaternion;

// The lock mixes components, not angles: each frozen axis keeps its start component, w is
// always the current one.
TEST(RotationLock, EachFrozenAxisKeepsItsStartComponentAndWIsAlwaysTheCurrentOne)
{
    const Quaternion start {0.1f, 0.2f, 0.3f, 0.9f};
    const Quaternion now {0.5f, 0.6f, 0.7f, 0.4f};
    const struct
    {
        std::int32_t constraints;
        Quaternion held;
    } cases[] = {
        {0, {0.5f, 0.6f, 0.7f, 0.4f}},
        {RotationLock::kFreezeRotationZ, {0.5f, 0.6f, 0.3f, 0.4f}},
        {RotationLock::kFreezeRotationX | RotationLock::kFreezeRotationY, {0.1f, 0.2f, 0.7f, 0.4f}},
        // Position flags leave the rotation alone.
        {2 | 4 | 8, {0.5f, 0.6f, 0.7f, 0.4f}},
        {Cobblecart::ProximityFreeze::kAllFrozen, {0.1f, 0.2f, 0.3f, 0.4f}},
    };
    for (const auto& c : cases)
    {
        const Quaternion held = RotationLock::Held(start, now, c.constraints);
        EXPECT_EQ(c.held.x, held.x) << c.constraints;
        EXPECT_EQ(c.held.y, held.y) << c.constraints;
        EXPECT_EQ(c.held.z, held.z) << c.constraints;
        EXPECT_EQ(c.held.w, held.w) << c.constraints;
    }
}
}
