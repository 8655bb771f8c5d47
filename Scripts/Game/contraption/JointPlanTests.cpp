/*
 * Builds small grids and checks which joints are planned, who carries them and how strong they
 * are. Each test places parts, adjusts their fields through the returned pointers and then plans,
 * so the fields must be set before PlanJoints is called. The checks by index also pin the order of
 * the joints.
 */
#include "Scripts/Game/contraption/JointPlan.h"

#include <deque>

#include <gtest/gtest.h>

#include "Scripts/Game/contraption/ContraptionGrid.h"
#include "Scripts/Game/contraption/GridPart.h"

namespace Cobblecart
{
class JointPlanTests : public ::testing::Test
{
protected:
    // Places a default part with the given connection rule; the fixture keeps ownership of it.
    GridPart* Place(std::int32_t x, std::int32_t y, std::int32_t rule = 1)
    {
        GridPart& part = m_Store.emplace_back();
        part.connectionRule = rule;
        m_Grid.PlacePart(x, y, &part);
        return &part;
    }

    ContraptionGrid m_Grid;
    // A deque keeps existing elements in place when it grows at the end, so the pointers held by
    // the grid and the tests stay valid.
    std::deque<GridPart> m_Store;
    const float m_Strengths[5] = {10.0f, 20.0f, 40.0f, 80.0f, 160.0f};
};

TEST_F(JointPlanTests, NeighbouringBlocksGetOneFixedJointWithSummedStrength)
{
    GridPart* left = Place(0, 0);
    GridPart* right = Place(1, 0);
    left->jointStrengthClass = 1;
    right->jointStrengthClass = 3;
    const std::vector<PlannedJoint> joints = PlanJoints(m_Grid, m_Strengths);
    ASSERT_EQ(joints.size(), 1u);
    EXPECT_EQ(joints[0].partA, left);
    EXPECT_EQ(joints[0].partB, right);
    EXPECT_EQ(joints[0].choice, JointChoice::kFixed);
    // Classes 1 and 3 look up 20 and 80, and the joint gets their sum.
    EXPECT_FLOAT_EQ(joints[0].breakForce, 100.0f);
    EXPECT_FALSE(joints[0].enablePreprocessing);
}

TEST_F(JointPlanTests, AJointKindOfOneMakesALimitedHinge)
{
    GridPart* top = Place(0, 1);
    GridPart* bottom = Place(0, 0);
    bottom->jointKind = 1;
    top->jointFlag = bottom->jointFlag = true;
    const std::vector<PlannedJoint> joints = PlanJoints(m_Grid, m_Strengths);
    ASSERT_EQ(joints.size(), 1u);
    // The upper part carries the joint because the pair is found by looking down from it.
    EXPECT_EQ(joints[0].partA, top);
    EXPECT_EQ(joints[0].choice, JointChoice::kLimitedHinge);
    EXPECT_TRUE(joints[0].enablePreprocessing);
}

TEST_F(JointPlanTests, APartWhoseSecondaryKindFacesTheNeighbourMakesItsOwnJoint)
{
    // The row reads spring, block, bracket, wheel from x = 0 to 3, though the wheel is placed
    // before the bracket.
    GridPart* spring = Place(0, 0);
    spring->secondaryConnection = 5;
    GridPart* block = Place(1, 0);
    GridPart* wheel = Place(3, 0);
    GridPart* bracket = Place(2, 0);
    wheel->secondaryConnection = 3; // faces left, toward the bracket
    const std::vector<PlannedJoint> joints = PlanJoints(m_Grid, m_Strengths);
    ASSERT_EQ(joints.size(), 3u);
    EXPECT_EQ(joints[0].partA, spring);
    EXPECT_EQ(joints[0].choice, JointChoice::kPartOwn);
    EXPECT_EQ(joints[1].partA, block);
    EXPECT_EQ(joints[1].choice, JointChoice::kFixed);
    // This pair is found from the bracket, whose right neighbour is the wheel. The bracket's
    // secondary kind is none, so the wheel's left-facing one decides and the wheel becomes partA.
    EXPECT_EQ(joints[2].partA, wheel);
    EXPECT_EQ(joints[2].partB, bracket);
    EXPECT_EQ(joints[2].choice, JointChoice::kPartOwn);
}

TEST_F(JointPlanTests, StrengthsOutsideTheTableAddNothing)
{
    GridPart* a = Place(0, 0);
    GridPart* b = Place(1, 0);
    // One class past the table and one below it, to cover both bounds.
    a->jointStrengthClass = 5;
    b->jointStrengthClass = -1;
    const std::vector<PlannedJoint> joints = PlanJoints(m_Grid, m_Strengths);
    ASSERT_EQ(joints.size(), 1u);
    EXPECT_FLOAT_EQ(joints[0].breakForce, 0.0f);
    EXPECT_FLOAT_EQ(GetJointStrength(m_Strengths, 4), 160.0f);
}

TEST_F(JointPlanTests, EachNeighbourPairOnceAndRuleZeroNever)
{
    // A square of four joins along its four edges.
    Place(0, 0);
    // Parts touching only at a corner get no joint, so the two diagonals add nothing to the four.
    Place(1, 0);
    Place(0, 1);
    Place(1, 1);
    EXPECT_EQ(PlanJoints(m_Grid, m_Strengths).size(), 4u);
    // This part touches the one at (1, 0), but its rule 0 keeps the count unchanged.
    Place(2, 0, 0);
    EXPECT_EQ(PlanJoints(m_Grid, m_Strengths).size(), 4u);
}
}
