/*
 * HumanPose is the plain data that the functions below combine, and HumanPoseMask picks which of
 * its parts an operation touches. A part's mask bit is the first bit of its group plus its array
 * index, so the array sizes, the bit constants and the mask words have to change together.
 */
#pragma once

// A humanoid pose in muscle space: the body transform, four IK goals, two hands, 55 muscles and
// 21 translation slots, independent of any skeleton; and the whole-pose arithmetic the mixers
// use. Nothing here allocates or fails.

#include "Runtime/Animation/VuzurizMath.h"

#include <cstdint>

namespace vuzuriz::human
{
using math::float4;
using math::xform;

enum
{
    kMuscleCount = 55,
    kHandMuscleCount = 20,
    kTranslationCount = 21,
    kGoalCount = 4,
    kBoneCount = 25,
};

// The order matters: code tests for values below 2 to tell feet from hands, and mirroring swaps 0
// with 1 and 2 with 3.
enum Goal
{
    kLeftFootGoal = 0,
    kRightFootGoal = 1,
    kLeftHandGoal = 2,
    kRightHandGoal = 3,
};

// Mask bits: 0 root, 1-55 muscles, 56-59 goals, 60 and 61 hands, 62-82 translation slots.
enum : uint32_t
{
    // Each group starts where the last one ends: 1 + 55 = 56, 56 + 4 = 60, and 62 + 21 makes 83
    // bits in all.
    kMaskRootBit = 0,
    kMaskFirstMuscleBit = 1,
    kMaskFirstGoalBit = 56,
    kMaskLeftHandBit = 60,
    kMaskRightHandBit = 61,
    kMaskFirstTranslationBit = 62,
};

// A limb's target. Position, rotation and hint each have their own weight, and IK skips any whose
// weight is 0 or less.
struct HumanGoal
{
    xform m_X;
    float m_WeightT = 0;
    float m_WeightR = 0;
    float4 m_HintT {0, 0, 0, 0};
    float m_HintWeightT = 0;
};

// Blending, copying and mirroring use only the finger muscles; the other fields change in
// ResetHandPose.
struct HandPose
{
    xform m_GrabX;
    float m_DoFArray[kHandMuscleCount] = {};
    float m_Override = 0;
    float m_CloseOpen = 0;
    float m_InOut = 0;
    float m_Grab = 0;
};

// The grab transform to identity and every hand value to 0.
void ResetHandPose(HandPose& hand);
// The 20 finger muscles only.
void CopyHandDoF(const HandPose& source, HandPose& destination);

struct HumanPose
{
    HumanPose();

    xform m_RootX;
    float4 m_LookAtPosition {0, 0, 0, 0};
    // Lanes x, y, z and w are the target limit, body, head and eyes; IK clamps each to 0-1.
    float4 m_LookAtWeight {0, 0, 0, 0};
    HumanGoal m_GoalArray[kGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kMuscleCount];
    float4 m_TDoFArray[kTranslationCount];
};

struct HumanPoseMask
{
    uint32_t word0 = 0xFFFFFFFFu;
    uint32_t word1 = 0xFFFFFFFFu;
    // The last word holds the remaining 83 - 64 = 19 bits.
    uint32_t word2 = 0x0007FFFFu;

    // Bit 70, for example, is bit 6 of word2.
    bool Test(uint32_t bit) const
    {
        const uint32_t word = bit < 32 ? word0 : bit < 64 ? word1
                                                          : word2;
        return (word >> (bit % 32)) & 1u;
    }
    void Set(uint32_t bit, bool value)
    {
        uint32_t& word = bit < 32 ? word0 : bit < 64 ? word1
                                                     : word2;
        word = value ? word | (1u << (bit % 32)) : word & ~(1u << (bit % 32));
    }
    // Compares whole words, so setting a bit above 82 also makes this false.
    bool IsDefault() const { return word0 == 0xFFFFFFFFu && word1 == 0xFFFFFFFFu && word2 == 0x0007FFFFu; }
};

void HumanPoseReset(HumanPose& pose);
void HumanPoseClearForBlend(HumanPose& pose);
void HumanPoseCopy(HumanPose& dst, const HumanPose& src, bool musclesOnly);
void HumanPoseCopyMasked(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask);
void HumanPoseResetMasked(HumanPose& pose, const HumanPoseMask& mask);
void HumanPoseAdd(HumanPose& out, const HumanPose& a, const HumanPose& b);
// Gives a relative to b, with b as the reference pose.
void HumanPoseSub(HumanPose& out, const HumanPose& a, const HumanPose& b);
void HumanPoseWeight(HumanPose& out, const HumanPose& in, float w);
void HumanPoseMirror(HumanPose& pose);
void HumanPoseBlendAdd(HumanPose& acc, const HumanPose& in, float w);
// `weightSum` must not be null; it is read without a test.
void HumanPoseBlendEnd(HumanPose& acc, const float* weightSum);
void HumanPoseLerp(HumanPose& out, const HumanPose& in, float w, const HumanPoseMask& mask);
void HumanPoseAdditive(HumanPose& out, const HumanPose& in, float w, const HumanPoseMask& mask);
float4 HumanGoalAxisRotation(int goal);
}
