/*
 * Checks the built name tables against hand-written positions and against each other. The fixture
 * builds both sets of tables before each test and frees them after it, so the tests share no state
 * and also exercise building again after a free. The curve tests pin the value order and the hash
 * lookup; the others pin the bone, muscle and translation numbers and the display lists with their
 * finger entries.
 */
#include "Runtime/Animation/avatar/AnimationHumanoidNames.h"

#include "Runtime/Animation/GenericAnimationBindingCache.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
class HumanoidNamesTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BuildHumanCurveNames();
        BuildHumanDisplayNames();
    }
    void TearDown() override
    {
        FreeHumanDisplayNames();
        FreeHumanCurveNames();
    }
};

TEST_F(HumanoidNamesTests, TheCurveNamesFollowTheValueOrder)
{
    const dynamic_array<EngineString>* names = GetHumanCurveNames();
    ASSERT_NE(nullptr, names);
    ASSERT_EQ(size_t(kHumanCurveCount), names->size());
    // Mostly the first and last value of a block, where a missing or extra name would show: 41
    // ends the goals and 42 starts the muscles, 136 ends the fingers and 137 starts the
    // translations.
    const std::pair<int, const char*> cases[] = {{0, "MotionT.x"}, {6, "MotionQ.w"}, {7, "RootT.x"}, {13, "RootQ.w"}, {14, "LeftFootT.x"},
        {20, "LeftFootQ.w"}, {21, "RightFootT.x"}, {41, "RightHandQ.w"}, {42, "Spine Front-Back"}, {96, "Right Hand In-Out"},
        {97, "LeftHand.Thumb.1 Stretched"}, {98, "LeftHand.Thumb.Spread"}, {116, "LeftHand.Little.3 Stretched"}, {117, "RightHand.Thumb.1 Stretched"},
        {136, "RightHand.Little.3 Stretched"}, {137, "SpineTDOF.x"}, {152, "LeftUpperLegTDOF.x"}, {199, "RightHandTDOF.z"}};
    for (const auto& [index, name] : cases)
        EXPECT_STREQ(name, (*names)[size_t(index)].c_str()) << index;
}

TEST_F(HumanoidNamesTests, TheHashIndexHoldsEveryValueOnceInHashOrder)
{
    const dynamic_array<HumanCurveNameIndexEntry>* index = GetHumanCurveNameIndex();
    ASSERT_NE(nullptr, index);
    ASSERT_EQ(size_t(kHumanCurveCount), index->size());
    std::set<uint32_t> values;
    for (size_t i = 0; i < index->size(); ++i)
    {
        values.insert((*index)[i].valueIndex);
        if (i > 0)
        {
            // Strictly less, so two names with the same hash fail here too. The round trip below
            // depends on that, since a lookup can return only one index for a hash.
            EXPECT_LT((*index)[i - 1].hash, (*index)[i].hash);
        }
    }
    // A set drops duplicates, so 200 distinct entries mean that no value index is repeated in the
    // table.
    EXPECT_EQ(size_t(kHumanCurveCount), values.size());
    for (int i = 0; i < kHumanCurveCount; ++i)
        EXPECT_EQ(i, FindHumanCurveIndex(AnimationBindingHash((*GetHumanCurveNames())[size_t(i)].c_str()))) << i;
    // A name that is no humanoid curve must give -1, not the nearest entry of the bisection.
    EXPECT_EQ(-1, FindHumanCurveIndex(AnimationBindingHash("m_LocalPosition")));
}

TEST_F(HumanoidNamesTests, BonesMusclesAndTranslationSlots)
{
    EXPECT_STREQ("Hips", GetHumanBoneName(0));
    EXPECT_STREQ("Jaw", GetHumanBoneName(24));
    EXPECT_STREQ("Spine Front-Back", GetMuscleName(0));
    EXPECT_STREQ("Right Hand In-Out", GetMuscleName(54));
    EXPECT_EQ(7, GetTranslationDoFBone(0));
    EXPECT_EQ(19, GetTranslationDoFBone(20));
    // The last slot is 20, so 21 is the first position past the end.
    EXPECT_EQ(-1, GetTranslationDoFBone(21));
}

TEST_F(HumanoidNamesTests, TheDisplayNamesCoverTheFingers)
{
    const dynamic_array<EngineString>& muscles = *GetHumanMuscleDisplayNames();
    const dynamic_array<EngineString>& bones = *GetHumanBoneDisplayNames();
    ASSERT_EQ(95u, muscles.size());
    ASSERT_EQ(55u, bones.size());
    // Index 60 is 55 + 5: the left hand's finger 1, movement 1. It would fail if Spread were moved
    // to the end of each finger.
    const std::pair<size_t, const char*> muscleCases[] = {
        {54, "Right Hand In-Out"}, {55, "Left Thumb 1 Stretched"}, {60, "Left Index Spread"}, {74, "Left Little 3 Stretched"}, {94, "Right Little 3 Stretched"}};
    for (const auto& [index, name] : muscleCases)
        EXPECT_STREQ(name, muscles[index].c_str()) << index;
    const std::pair<size_t, const char*> boneCases[] = {
        {24, "Jaw"}, {25, "Left Thumb Proximal"}, {29, "Left Index Intermediate"}, {39, "Left Little Distal"}, {54, "Right Little Distal"}};
    for (const auto& [index, name] : boneCases)
        EXPECT_STREQ(name, bones[index].c_str()) << index;
    // The upper chest goes last in display order.
    const dynamic_array<int>& order = *GetHumanBoneOrder();
    const dynamic_array<int>& inverse = *GetHumanBoneOrderInverse();
    ASSERT_EQ(55u, order.size());
    // Position 8 comes just before the gap and 9 just after it, so these show that only bones past
    // the upper chest move up.
    EXPECT_EQ(8, order[8]);
    EXPECT_EQ(10, order[9]);
    EXPECT_EQ(9, order[54]);
    // Going from position to bone and back must give the same position, which also shows that no
    // bone is listed twice.
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(int(i), inverse[size_t(order[i])]);
    EXPECT_STREQ("UpperChest", (*GetHumanBoneDisplayNamesOrdered())[54].c_str());
    EXPECT_STREQ("Neck", (*GetHumanBoneDisplayNamesOrdered())[9].c_str());
}
}
