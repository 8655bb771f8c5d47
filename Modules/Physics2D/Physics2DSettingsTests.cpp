#include "Modules/Physics2D/Physics2DTesting.h"
#include "Modules/Physics2D/Physics2DTuning.h"

#include <box2d/b2_world.h>

#include <gtest/gtest.h>

namespace
{
class Physics2DSettingsTests : public Physics2DTests
{
};

TEST_F(Physics2DSettingsTests, LoadingPushesGravityAndTuningAndTheChecksRepairRanges)
{
    EXPECT_EQ(-9.81f, Manager().GetWorld()->GetGravity().y);
    EXPECT_EQ(0.01f, GetPhysics2DTuning().polygonRadius);
    EXPECT_EQ(8, settings->GetVelocityIterations());
    EXPECT_TRUE(settings->GetQueriesHitTriggers());
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(3, 30));
    settings->IgnoreLayerCollision(3, 30, true);
    EXPECT_TRUE(settings->GetIgnoreLayerCollision(30, 3));

    ScopedLogCapture logs;
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(32, 0));
    ASSERT_EQ(1u, logs.Errors().size());
    EXPECT_EQ("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31", logs.Errors()[0]);
}
}
