#pragma once

// A clip's curves in the sampled form: the legacy curve lists of an `AnimationClip` turned into
// one block holding its clip constant, its streamed and constant curves and each curve's start
// and stop values, with a description of what each group of curves animates.

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/ClipSampling.h"
#include "Runtime/PropertyBinding/IAnimationBinding.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <vector>

class AnimationClip;

namespace vuzuriz::animation
{
// Consecutive curves of one animated value: 3 for positions, scales and Euler rotations, 4 for
// quaternions, 1 for floats.
struct ClipCurveGroup
{
    uint32_t type; // kPositionType, kQuaternionType, kScaleType or kFloatType
    bool euler = false;
    int8_t rotationOrder = 0;
    int16_t firstCurve = 0;
    EngineString path;
    // Floats: what the curve animates below its path.
    EngineString attribute;
    int32_t classID = -1;
    int32_t script = 0;
};

// A playable's time on a clip: normalised time, the cycle offset added to the clip's own, and
// the speed as the direction of play.
struct ClipPlayableTime
{
    float normalizedTime = 0;
    float cycleOffset = 0;
    float speed = 1;
    bool timeIsNegative = false;
};

// Maps the time to clip time by the clip's range and loop flag and samples the clip there;
// returns the normalised time in the cycle, the cycle through `cycle`.
float SampleClipAtPlayableTime(const ClipMuscleConstant& clip, const ClipPlayableTime& time, StreamCache& memory, ClipOutput& output, float* cycle);

class ClipCurveData
{
public:
    explicit ClipCurveData(AnimationClip& clip);
    ~ClipCurveData();
    ClipCurveData(const ClipCurveData&) = delete;
    ClipCurveData& operator=(const ClipCurveData&) = delete;

    const ClipMuscleConstant& GetConstant() const { return *m_Constant; }
    const Clip& GetClip() const { return *m_Constant->m_Clip.Get(); }
    const std::vector<ClipCurveGroup>& GetGroups() const { return m_Groups; }
    uint32_t GetCurveCount() const { return m_CurveCount; }
    float GetLength() const { return m_Constant->m_StopTime - m_Constant->m_StartTime; }

private:
    memory::VuzurizAllocator m_Alloc;
    ClipMuscleConstant* m_Constant = nullptr;
    std::vector<ClipCurveGroup> m_Groups;
    uint32_t m_CurveCount = 0;
};
}
