#pragma once

// The muscle clip constant as the motion evaluation reads it: clip range, loop and bake
// switches, the humanoid curve index and the start and stop values of every curve.

#include "Runtime/Animation/avatar/HumanPose.h"
#include "Runtime/Animation/VuzurizMemory.h"

#include <cstdint>

namespace vuzuriz::animation
{
enum : int
{
    kHumanCurveSlotCount = 200,
    kMotionSlot = 0,
    kRootSlot = 7,
    kLeftFootGoalSlot = 14,
    kRightFootGoalSlot = 21,
    kFirstMuscleSlot = 42,
    kFirstLeftHandSlot = 97,
    kFirstRightHandSlot = 117,
    kFirstTranslationSlot = 137,
};

struct Clip;

struct ValueDelta
{
    float m_Start;
    float m_Stop;

    static const char* GetTypeString() { return "ValueDelta"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Stop, "m_Stop");
    }
};

struct ClipMuscleConstant
{
    ClipMuscleConstant()
    {
        for (int32_t& slot : m_IndexArray)
            slot = -1;
    }

    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    // The stored form; the reading kinds build missing records from the blob transfer allocator.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    human::HumanPose m_DeltaPose;
    math::xform m_StartX;
    math::xform m_StopX;
    math::xform m_LeftFootStartX;
    math::xform m_RightFootStartX;
    // The fourth lane is unused.
    math::float4 m_AverageSpeed {0, 0, 0, 0};
    // The sampled curves; null for a clip without curve data.
    WideOffsetPtr<Clip> m_Clip;
    float m_StartTime = 0;
    float m_StopTime = 1;
    float m_OrientationOffsetY = 0;
    float m_Level = 0;
    float m_CycleOffset = 0;
    float m_AverageAngularSpeed = 0;
    int32_t m_IndexArray[kHumanCurveSlotCount];
    uint32_t m_ValueArrayDeltaCount = 0;
    WideOffsetPtr<ValueDelta> m_ValueArrayDelta;
    uint32_t m_ValueArrayReferencePoseCount = 0;
    WideOffsetPtr<float> m_ValueArrayReferencePose;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_StartAtOrigin = true;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;
};

// Normalised state time to clip time: the normalised position in the cycle and the cycle index
// come out through the pointers.
float ClipTimeFromNormalized(float t, float startTime, float stopTime, float cycleOffset, bool loop, float direction, float* normalized, float* cycle, bool timeIsNegative);
// The seven-curve group starting at `slot`, from the start values, the stop values or sampled
// values; a missing curve reads 0 (1 for Q.w), the rotation is normalised, scale 1.
void ClipStartX(math::xform& out, const ClipMuscleConstant& clip, int slot);
void ClipStopX(math::xform& out, const ClipMuscleConstant& clip, int slot);
void ClipValuesX(math::xform& out, const ClipMuscleConstant& clip, const float* values, int slot);
bool HasMotionCurves(const ClipMuscleConstant& clip);
bool HasRootCurves(const ClipMuscleConstant& clip);
void HumanPoseFromValues(const ClipMuscleConstant& clip, const float* values, human::HumanPose& pose);
void HumanPoseFromValueDeltas(const ClipMuscleConstant& clip, const ValueDelta* deltas, human::HumanPose& pose);

// What a loaded constant had to give up so that no reader goes past its stored arrays.
struct ClipConstantRepair
{
    // Curve slots naming a position past the start values, the sampled curves or the
    // reference pose; they are set to -1.
    int droppedSlots = 0;
    // Dense frames past the stored samples; the frame count is cut to the samples there are.
    int32_t droppedDenseFrames = 0;
    // Curves of a clip claiming more than kMaxClipCurveCount (or a count that wraps): every
    // curve is dropped, as no binding could reach past that many.
    uint64_t droppedCurves = 0;
};
// Bound values keep their clip curve positions in 16 signed bits.
constexpr uint32_t kMaxClipCurveCount = 32767;
ClipConstantRepair RepairLoadedClipConstant(ClipMuscleConstant& clip);
}
