#include "Scripts/Game/rewards/WheelSpinner.h"

#include "Scripts/Game/rewards/LootWheel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Cobblecart::LootWheelReward;
using Cobblecart::LootWheelSector;
using Cobblecart::WheelSpinner;

TEST(WheelSpinner, ArcsRunUpwardFromTheirLowerAngleAndWrapThroughZero)
{
    struct Case
    {
        float upper, lower, angle;
        bool inside;
    };
    const Case cases[] = {
        {30.0f, 300.0f, 10.0f, true},
        {300.0f, 30.0f, 10.0f, false},
        {30.0f, 300.0f, 0.0f, true},
        {30.0f, 300.0f, 300.0f, false},
        {30.0f, 300.0f, 30.0f, false},
        {30.0f, 300.0f, 359.5f, true},
        {120.0f, 60.0f, 90.0f, true},
        {120.0f, 60.0f, 60.0f, false},
        {120.0f, 60.0f, 120.0f, false},
        {120.0f, 60.0f, 200.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, WheelSpinner::ArcContains(c.upper, c.lower, c.angle)) << c.upper << " " << c.lower << " " << c.angle;
}

TEST(WheelSpinner, TheApproachTurnsDownToItsEndInEvenStepsWithinTheRange)
{
    float step = -1.0f;
    std::int32_t count = -1;
    EXPECT_EQ(2, WheelSpinner::ComputeApproach(90.0f, 100.0f, 4.0f, 5.0f, &step, &count));
    EXPECT_EQ(2, count);
    EXPECT_FLOAT_EQ(5.0f, step);

    struct Case
    {
        float to, from, minStep, maxStep;
    };
    const Case cases[] = {{200.0f, 10.0f, 29.85f, 30.0f}, {10.0f, 10.0f, 29.5f, 30.0f}, {359.0f, 1.0f, 7.0f, 7.3f}, {0.0f, 355.0f, 29.95f, 30.0f}};
    for (const Case& c : cases)
    {
        ASSERT_GT(WheelSpinner::ComputeApproach(c.to, c.from, c.minStep, c.maxStep, &step, &count), 0);
        EXPECT_GE(step, c.minStep);
        EXPECT_LE(step, c.maxStep);
        // n steps down from `from` land on `to`.
        const float landed = std::fmod(c.from - step * static_cast<float>(count) + 360.0f * 400.0f, 360.0f);
        EXPECT_NEAR(0.0f, std::remainder(landed - c.to, 360.0f), 0.01f) << c.to << " " << c.from;
    }
}

TEST(WheelSpinner, AnApproachWithNoFittingStepGivesNoneInsteadOfSearchingForEver)
{
    struct Case
    {
        float minStep, maxStep;
    };
    // A range through 0, a negative speed, and a range upside down.
    const Case cases[] = {{-1.0f, 5.0f}, {0.0f, 0.0f}, {-6.0f, -5.0f}, {6.0f, 5.0f}};
    for (const Case& c : cases)
    {
        float step = -1.0f;
        std::int32_t count = -1;
        EXPECT_EQ(0, WheelSpinner::ComputeApproach(90.0f, 100.0f, c.minStep, c.maxStep, &step, &count));
        EXPECT_EQ(0, count);
        EXPECT_EQ(0.0f, step);
    }
}

TEST(WheelSpinner, BrakingFromTheBrakeStartComesToRestOnTheTarget)
{
    // The wheel brakes by turning speed, speed - d, ... while the step is above 0.
    struct Case
    {
        float target, speed, deceleration;
    };
    const Case cases[] = {{10.0f, 30.0f, 0.15f}, {350.0f, 30.0f, 0.15f}, {200.0f, 5.0f, 0.5f}, {45.0f, 2.0f, 0.07f}, {300.0f, 30.0f, 0.05f}};
    for (const Case& c : cases)
    {
        float angle = WheelSpinner::BrakeStart(c.target, c.speed, c.deceleration);
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, 360.0f);
        for (float step = c.speed; step > 0.0f; step -= c.deceleration)
            angle = std::fmod(angle - step + 360.0f, 360.0f);
        EXPECT_NEAR(0.0f, std::remainder(angle - c.target, 360.0f), 0.1f) << c.target << " " << c.speed << " " << c.deceleration;
    }
}

TEST(LootWheelSector, HandsOutItsRewardsInOrderAndIsWorthNothingOnceEmpty)
{
    auto* sector = plat::do2rur::New<LootWheelSector>();
    sector->rewards = plat::do2rur::NewArray<LootWheelReward*>(2);
    sector->chances = plat::do2rur::NewArray<float>(2);
    for (int i = 0; i < 2; ++i)
    {
        (*sector->rewards)[i] = plat::do2rur::New<LootWheelReward>();
        (*sector->rewards)[i]->m_amount = 10 * (i + 1);
        (*sector->chances)[i] = 0.25f * static_cast<float>(i + 1);
    }
    EXPECT_EQ(2, sector->get_Count());
    EXPECT_FLOAT_EQ(0.75f, sector->get_Chance());
    LootWheelReward* reward = nullptr;
    ASSERT_TRUE(sector->PeekNext(&reward));
    EXPECT_EQ(10, reward->m_amount);
    ASSERT_TRUE(sector->TakeNext(&reward));
    EXPECT_EQ(10, reward->m_amount);
    EXPECT_EQ(1, sector->get_Remaining());
    // The chance still counts every reward, also the one handed out.
    EXPECT_FLOAT_EQ(0.75f, sector->get_Chance());
    ASSERT_TRUE(sector->TakeNext(&reward));
    EXPECT_EQ(20, reward->m_amount);
    EXPECT_TRUE(sector->get_IsEmpty());
    EXPECT_FALSE(sector->TakeNext(&reward));
    ASSERT_NE(nullptr, reward);
    EXPECT_EQ(0, reward->m_amount);
    EXPECT_EQ(0, reward->m_type);
    EXPECT_EQ(nullptr, reward->m_part);
    EXPECT_EQ(0.0f, sector->get_Chance());
    EXPECT_EQ(2, sector->next);
}
}
