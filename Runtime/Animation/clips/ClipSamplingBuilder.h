#pragma once

// A clip's curves in the sampled form: the legacy curve lists of an `AnimationClip` turned into
// one block holding its clip constant, its streamed and constant curves and each curve's start
// and stop values, with a description of what each group of curves animates.

#include "Runtime/Animation/clips/ClipMuscleConstant.h"
#include "Runtime/Animation/clips/ClipSampling.h"
#include "Runtime/PropertyBinding/IAnimationBinding.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <memory>
#include <vector>

class AnimationClip;

namespace vuzuriz::animation
{
// Consecutive curves of one animated value: 3 for positions, scales and Euler rotations, 4 for
// quaternions, 1 for floats.
struct ClipCurveGroup
{
    uint32_t type; // kPositionType, kQuaternionType, kScaleType, kFloatType or kIntType
    // Integers: the curve animates an object reference.
    bool object = false;
    bool euler = false;
    int8_t rotationOrder = 0;
    int16_t firstCurve = 0;
    // CRC-32 of the transform path and, for floats, of the attribute.
    uint32_t pathHash = 0;
    uint32_t attributeHash = 0;
    // From the clip's curve lists: the names behind the hashes. A clip's stored bindings
    // carry only the hashes, and the binding itself.
    EngineString path;
    EngineString attribute;
    int32_t classID = -1;
    int32_t script = 0;
    // Properties reached through a custom binding: its index (0 for plain properties).
    uint8_t customType = 0;
    bool stored = false;
    GenericBinding binding {0, false};
};

// Transform attributes of stored bindings.
enum : uint32_t
{
    kBindingPosition = 1,
    kBindingRotation = 2,
    kBindingScale = 3,
    kBindingEuler = 4,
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

// The curves of a clip as the animator samples them: the clip's stored constant with its
// stored bindings when it has both, else a constant built from its curve lists.
class ClipCurveData
{
public:
    // How a clip without a stored constant keeps its varying curves: as streamed cubic
    // segments, or sampled densely at the clip's rate.
    enum class Form
    {
        kStreamed,
        kDense,
    };
    explicit ClipCurveData(AnimationClip& clip, Form form = Form::kStreamed);
    ~ClipCurveData();
    ClipCurveData(const ClipCurveData&) = delete;
    ClipCurveData& operator=(const ClipCurveData&) = delete;

    const ClipMuscleConstant& GetConstant() const { return *m_Constant; }
    const Clip& GetClip() const { return *m_Constant->m_Clip.Get(); }
    const std::vector<ClipCurveGroup>& GetGroups() const { return m_Groups; }
    uint32_t GetCurveCount() const { return m_CurveCount; }
    float GetLength() const { return m_Constant->m_StopTime - m_Constant->m_StartTime; }
    // Read from the clip's stored constant and bindings.
    bool IsStored() const { return m_Stored; }
    // The instance IDs the object curves' values are positions in.
    const std::vector<int32_t>& GetObjects() const { return m_Objects; }
    // One binding per group, in curve order: what a clip stores beside this constant.
    dynamic_array<GenericBinding> MakeGenericBindings() const;

private:
    bool ReadStored(AnimationClip& clip);

    memory::VuzurizAllocator m_Alloc;
    // The copy of a clip's stored constant.
    std::unique_ptr<memory::ChainedAllocator> m_StoredBlocks;
    bool m_Stored = false;
    ClipMuscleConstant* m_Constant = nullptr;
    std::vector<ClipCurveGroup> m_Groups;
    std::vector<int32_t> m_Objects;
    uint32_t m_CurveCount = 0;
};

// Compiles the clip's curve lists into the constant and bindings the clip is stored with.
void StoreCompiledClip(AnimationClip& clip, ClipCurveData::Form form = ClipCurveData::Form::kStreamed);
}
