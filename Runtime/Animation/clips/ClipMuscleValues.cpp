/*
 * Turns a clip's curve values into transforms and human poses by way of m_IndexArray, which maps a
 * fixed slot to a position in a value array. Two templates do the mapping, and a read callback
 * chooses the source: sampled values, or the start or stop of the value deltas. The callbacks
 * index without a bounds check, so RepairLoadedClipConstant has to run on a loaded clip first.
 * ClipTimeFromNormalized stands apart and turns normalized playback time into clip time.
 */
#include "Runtime/Animation/clips/ClipMuscleConstant.h"

#include "Runtime/Animation/clips/ClipSampling.h"

#include <algorithm>
#include <cmath>

namespace vuzuriz::animation
{
namespace
{
// Seven consecutive slots make a transform: three for translation, four for rotation. Unbound ones
// keep the identity's value, so a lone curve of 2 at slot + 1 gives translation (0, 2, 0) and no
// rotation.
template<class Read>
void ClipGroupX(math::xform& out, const ClipMuscleConstant& clip, int slot, Read&& read)
{
    float v[7] = {0, 0, 0, 0, 0, 0, 1};
    for (int k = 0; k < 7; ++k)
    {
        const int32_t position = clip.m_IndexArray[slot + k];
        if (position != -1)
            v[k] = read(position);
    }
    out.t = {v[0], v[1], v[2], 0};
    // Components are read one by one and need not form a unit quaternion: x = 1 with w left at 1
    // becomes about (0.707, 0, 0, 0.707).
    out.q = math::normalize4({v[3], v[4], v[5], v[6]});
    out.s = {1, 1, 1, 1};
}

// Look-at, goal weights, hints and the hands' grab fields are not written, so the caller's pose
// must already hold suitable values for them.
template<class Read>
void ClipHumanPose(const ClipMuscleConstant& clip, human::HumanPose& pose, Read&& read)
{
    auto value = [&](int slot) {
        const int32_t position = clip.m_IndexArray[slot];
        return position != -1 ? read(position) : 0.0f;
    };
    ClipGroupX(pose.m_RootX, clip, kRootSlot, read);
    for (int g = 0; g < human::kGoalCount; ++g)
    {
        math::xform goal;
        // Goals occupy groups of seven slots, so goal 2 starts 14 after the first. Only
        // translation and rotation are copied; the goal's scale stays as it was.
        ClipGroupX(goal, clip, kLeftFootGoalSlot + 7 * g, read);
        pose.m_GoalArray[g].m_X.t = goal.t;
        pose.m_GoalArray[g].m_X.q = goal.q;
    }
    for (int i = 0; i < human::kMuscleCount; ++i)
        pose.m_DoFArray[i] = value(kFirstMuscleSlot + i);
    for (int i = 0; i < human::kHandMuscleCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = value(kFirstLeftHandSlot + i);
        pose.m_RightHandPose.m_DoFArray[i] = value(kFirstRightHandSlot + i);
    }
    for (int i = 0; i < human::kTranslationCount; ++i)
        pose.m_TDoFArray[i] = {value(kFirstTranslationSlot + 3 * i), value(kFirstTranslationSlot + 3 * i + 1), value(kFirstTranslationSlot + 3 * i + 2), 0};
}
}

// Without looping, t is clamped to 0..1 and cycleOffset has no effect. With looping, 1.75 plus an
// offset of 0.5 gives cycle 2 and fraction 0.25.
float ClipTimeFromNormalized(float t, float startTime, float stopTime, float cycleOffset, bool loop, float direction, float* normalized, float* cycle, bool timeIsNegative)
{
    const float shifted = t + cycleOffset;
    const float whole = std::trunc(shifted);
    const float fraction = shifted - whole;
    float n = std::clamp(t, 0.0f, 1.0f);
    if (loop)
    {
        // Truncation goes towards zero, so -0.25 leaves a fraction of -0.25 and the flag lifts it
        // to 0.75; between 2 and 6 seconds that is 5. The flag must match the sign of the shifted
        // time, or 0.25 would become 1.25.
        n = fraction;
        if (timeIsNegative)
            n = fraction + 1.0f;
    }
    if (direction < 0)
        n = 1.0f - n;
    if (normalized != nullptr)
        *normalized = n;
    if (cycle != nullptr)
        *cycle = loop ? whole : 0.0f;
    return startTime + (stopTime - startTime) * n;
}

void ClipStartX(math::xform& out, const ClipMuscleConstant& clip, int slot)
{
    ClipGroupX(out, clip, slot, [&](int32_t position) { return clip.m_ValueArrayDelta[static_cast<size_t>(position)].m_Start; });
}

void ClipStopX(math::xform& out, const ClipMuscleConstant& clip, int slot)
{
    ClipGroupX(out, clip, slot, [&](int32_t position) { return clip.m_ValueArrayDelta[static_cast<size_t>(position)].m_Stop; });
}

void ClipValuesX(math::xform& out, const ClipMuscleConstant& clip, const float* values, int slot)
{
    ClipGroupX(out, clip, slot, [&](int32_t position) { return values[position]; });
}

// One bound component out of seven is enough.
bool HasMotionCurves(const ClipMuscleConstant& clip)
{
    return std::any_of(clip.m_IndexArray + kMotionSlot, clip.m_IndexArray + kMotionSlot + 7, [](int32_t slot) { return slot != -1; });
}

bool HasRootCurves(const ClipMuscleConstant& clip)
{
    return std::any_of(clip.m_IndexArray + kRootSlot, clip.m_IndexArray + kRootSlot + 7, [](int32_t slot) { return slot != -1; });
}

void HumanPoseFromValues(const ClipMuscleConstant& clip, const float* values, human::HumanPose& pose)
{
    ClipHumanPose(clip, pose, [&](int32_t position) { return values[position]; });
}

// The deltas come from the caller, not from the clip, and must cover every position in the clip's
// table.
void HumanPoseFromValueDeltas(const ClipMuscleConstant& clip, const ValueDelta* deltas, human::HumanPose& pose)
{
    ClipHumanPose(clip, pose, [&](int32_t position) { return deltas[position].m_Start; });
}

ClipConstantRepair RepairLoadedClipConstant(ClipMuscleConstant& clip)
{
    ClipConstantRepair repair;
    // A position must be valid in each array it may index, so the smallest count wins. An empty
    // reference pose does not narrow the limit, but an empty delta array drops every bound slot.
    uint32_t limit = clip.m_ValueArrayDeltaCount;
    if (clip.m_ValueArrayReferencePoseCount != 0)
        limit = std::min(limit, clip.m_ValueArrayReferencePoseCount);
    if (Clip* sampled = clip.m_Clip.Get())
    {
        DenseClip& dense = sampled->m_DenseClip;
        // The sampled values are sized by the three counts: a count no clip can bind would ask
        // for more memory than any clip has, and its curves could not be played anyway.
        const uint64_t claimed = uint64_t(sampled->m_StreamedClip.curveCount) + dense.m_CurveCount + sampled->m_ConstantClip.dataSize;
        if (claimed > kMaxClipCurveCount)
        {
            repair.droppedCurves = claimed;
            // With all three counts at zero the limit below becomes 0, which unbinds every slot as
            // well.
            sampled->m_StreamedClip.curveCount = 0;
            dense.m_CurveCount = 0;
            dense.m_FrameCount = 0;
            sampled->m_ConstantClip.dataSize = 0;
            sampled->m_ConstantClip.data.Set(nullptr);
        }
        if (dense.m_FrameCount > 0 && dense.m_CurveCount > 0)
        {
            // Only whole frames count: 1000 samples of 30 curves make 33 frames, so a claim of 40
            // is cut by 7.
            const uint64_t frames = dense.m_SampleArray.IsNull() ? 0 : dense.m_SampleArraySize / dense.m_CurveCount;
            if (static_cast<uint64_t>(dense.m_FrameCount) > frames)
            {
                repair.droppedDenseFrames = dense.m_FrameCount - static_cast<int32_t>(frames);
                dense.m_FrameCount = static_cast<int32_t>(frames);
            }
        }
        // Sampled values are laid out as the three parts' counts say; a count that wraps says nothing.
        const uint64_t curves = uint64_t(sampled->m_StreamedClip.curveCount) + dense.m_CurveCount + sampled->m_ConstantClip.dataSize;
        limit = static_cast<uint32_t>(std::min<uint64_t>(limit, curves == ClipCurveCount(*sampled) ? curves : 0));
    }
    // Runs last, as the limit depends on the corrected counts. With a limit of 16, position 15
    // stays and 16 becomes -1; slots already at -1 are not counted as dropped.
    for (int32_t& position : clip.m_IndexArray)
        if (position != -1 && (position < 0 || static_cast<uint32_t>(position) >= limit))
        {
            position = -1;
            ++repair.droppedSlots;
        }
    return repair;
}
}
