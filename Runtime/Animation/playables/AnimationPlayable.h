#pragma once

// The animation nodes of a playable graph. Asked for a frame, a node writes the values of the
// animated properties of its output's target into an evaluation result, reading results of the
// same kind from its inputs: clip nodes sample one clip at their local time, mixers blend their
// inputs by weight, and the base node only forwards every operation to its inputs.

#include "Runtime/Animation/controller/AnimatorStateInfo.h"
#include "Runtime/Animation/playables/ClipPlayableSteps.h"
#include "Runtime/Animation/clips/ClipSampling.h"
#include "Runtime/Animation/ValueArray.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class DependentList;
class AnimationClip;
class AnimationClipPlayable;

// How a source's root travel enters a blend: as the displacement of its clip's step, or, with
// linear velocity blending, as its velocity (displacement over the clip time stepped) carried
// over the frame's delta time.
struct RootDeltaBlend
{
    bool linearVelocity = false;
    float deltaTime = 0;
};

// The rotation vector (axis times angle in radians) of a turn, taken the shorter way round, and
// the turn of a rotation vector.
inline Vector3f TurnToRotationVector(const Quaternionf& turn)
{
    const Quaternionf q = turn.w < 0 ? -turn : turn;
    const float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (s == 0)
        return Vector3f(0, 0, 0);
    const float k = 2.0f * std::atan2(s, q.w) / s;
    return Vector3f(q.x * k, q.y * k, q.z * k);
}
inline Quaternionf RotationVectorToTurn(const Vector3f& v)
{
    const float angle = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (angle == 0)
        return Quaternionf(0, 0, 0, 1);
    const float k = std::sin(0.5f * angle) / angle;
    return Quaternionf(v.x * k, v.y * k, v.z * k, std::cos(0.5f * angle));
}

// A weighted sum of root turns, as root travels are summed: what the weights leave short of 1
// stands still (no turn); each turn is taken the shorter way round.
struct RootTurnSum
{
    Quaternionf sum {0, 0, 0, 0};
    float weight = 0;

    void Add(const Quaternionf& turn, float w)
    {
        sum = sum + (turn.w < 0 ? -turn : turn) * w;
        weight += w;
    }
    Quaternionf Result() const
    {
        Quaternionf q = weight < 1.0f ? sum + Quaternionf(0, 0, 0, 1) * (1.0f - weight) : sum;
        const float length = SqrMagnitude(q);
        return length > 1e-30f ? q / std::sqrt(length) : Quaternionf(0, 0, 0, 1);
    }
};
class Object;

namespace vuzuriz::animation
{
class ClipCurveData;
struct MotionOutput;
struct StateMachineRuntimeState;
}
namespace vuzuriz::human
{
struct HumanPose;
struct HumanPoseMask;
}

// One clip of the binding's clip table: its curves and where each of its curves lands in the
// evaluation's values.
struct AnimationClipBindingEntry
{
    AnimationClip* clip = nullptr;
    const vuzuriz::animation::ClipCurveData* data = nullptr;
    vuzuriz::animation::ClipBindings bindings;
    // The leading curves sampled each frame: the curves past them hold values constant across
    // the set's clips, which the clip's output keeps from its creation.
    uint32_t sampledCurveCount = 0;
};

// One bound value: the hash of its transform path, its value type and its index of that type,
// and for a property value the class and the property name's hash it animates.
struct AnimationGenericBindingEntry
{
    uint32_t pathHash;
    uint32_t type;
    uint32_t index;
    int32_t classID;
    uint32_t attributeHash;
};

// Built once per binding by the owner of the evaluation (the output's target binding).
struct AnimationEvaluationConstant
{
    const vuzuriz::animation::ValueArrayConstant* values = nullptr;
    const vuzuriz::animation::ValueArray* defaults = nullptr;
    const AnimationGenericBindingEntry* genericBindings = nullptr;
    uint32_t genericBindingCount = 0;
    const AnimationClipBindingEntry* clipBindings = nullptr;
    uint32_t clipBindingCount = 0;
    // The avatar's root-motion transform by path hash; a masked layer carries root motion only
    // when its mask weights that transform.
    bool hasRootTransform = false;
    uint32_t rootTransformPathHash = 0;
    int32_t weightValueIndex = -1;
    bool hasGenericBindings = false;
    bool useTableBindingIndex = true;
    bool rootMotionWanted = false;
    bool humanoid = false;
    bool noSecondHumanPose = true;
    bool weightedOutputCleared = false;

    const AnimationClipBindingEntry* FindClip(const AnimationClip* clip) const;
};

// Passed by value down the tree.
struct AnimationEvaluationInput
{
    bool valuesWanted = true;
    const vuzuriz::animation::ValueMask* wantedMask = nullptr;
    bool additive = false;
    const vuzuriz::animation::ValueArray* defaults = nullptr;
    const vuzuriz::animation::ValueArray* reference = nullptr;
    // Which human body parts the node drives; null: all of them.
    const vuzuriz::human::HumanPoseMask* bodyMask = nullptr;
};

struct AnimationEvaluationResult
{
    vuzuriz::animation::ValueArray* values = nullptr;
    vuzuriz::animation::ValueMask* mask = nullptr;
    // When the evaluation wants root motion or is humanoid.
    vuzuriz::animation::MotionOutput* motion = nullptr;
    bool rootMotionFlag = false;
    // When humanoid; the second one unless the constant leaves it out.
    vuzuriz::human::HumanPose* humanPose = nullptr;
    vuzuriz::human::HumanPose* humanPoseBase = nullptr;
    bool extraPoseFlag = false;
};

struct AnimationEvaluationOutput
{
    AnimationEvaluationResult* result = nullptr;
    uint8_t flags = 0;
};

// Null (nothing kept) when the allocator refuses any of its parts.
AnimationEvaluationResult* CreatePlayableOutput(const AnimationEvaluationConstant& constant, vuzuriz::memory::Allocator& alloc);
void DestroyPlayableOutput(AnimationEvaluationResult* result, vuzuriz::memory::Allocator& alloc);
// Values, mask, motion and, for a humanoid evaluation, both human poses.
void CopyPlayableOutput(const AnimationEvaluationResult& source, AnimationEvaluationResult& destination, bool humanoid);
void CopyMotionOutput(const AnimationEvaluationResult& source, AnimationEvaluationResult& destination);
void CopyHumanPoses(const AnimationEvaluationResult& source, AnimationEvaluationResult& destination);
// One part back to its rest value, its flag cleared.
void ResetMotionOutput(AnimationEvaluationResult& result);
void ResetHumanPoses(AnimationEvaluationResult& result);

// What a clip node reports for the animation events of one frame.
// What a node's evaluation reads and writes every frame beyond its own first lines: blocks, and
// value arrays and masks whole.
struct AnimationFrameMemory
{
    std::vector<std::pair<const void*, size_t>> blocks;
    // What only the pose's evaluation reads (a clip node's sampling state), not the update pass.
    std::vector<std::pair<const void*, size_t>> evaluationBlocks;
    std::vector<const vuzuriz::animation::ValueArray*> values;
    std::vector<const vuzuriz::animation::ValueMask*> masks;
};

struct AnimationEventRecord
{
    AnimationClip* clip = nullptr;
    float windowEnd = 0;
    float windowStart = 0;
    // The state the clip plays for a state machine; zero outside one.
    AnimatorStateInfo stateInfo;
    int32_t clipInstanceID = 0;
    float weight = 0;
    float speed = 1;
    bool fireAtEnd = true;
};

class AnimationPlayable : public Playable
{
public:
    enum KindCode : int32_t
    {
        kKindOther = 0,
        kKindClip = 1,
        kKindController = 3,
        kKindControllerOwned = 7,
    };

    explicit AnimationPlayable(int32_t kindCode = kKindOther);
    ~AnimationPlayable() override;

    int ConnectInput(Playable* source, int inputPort, int sourcePort) override;
    void OnDestroy() override;

    // The script class the node answers with, from the module's class table; null for none.
    virtual ScriptingClassPtr GetScriptType() const { return nullptr; }
    // Its own class, else whether `klass` is the playable class every node is.
    bool IsOfType(ScriptingClassPtr klass) const override;
    ScriptingClassPtr GetScriptClass() const override { return GetScriptType(); }
    AnimationPlayable* AsAnimationPlayable() override { return this; }

    virtual void PrepareBindings(const AnimationEvaluationConstant& constant);
    virtual void EvaluateRootMotion(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output);
    virtual void EvaluatePose(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output);
    virtual void CollectClips(std::vector<AnimationClip*>& clips);
    virtual void AfterEvaluation(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output);
    virtual void CollectEvents(float weight, std::vector<AnimationEventRecord>& events);
    virtual void CollectControllers(std::vector<AnimationPlayable*>& controllers);
    virtual void CollectClipNodes(std::vector<AnimationClipPlayable*>& nodes);
    // Links the caller's user list with the assets this subtree plays, so that their changes
    // reach the caller.
    virtual void RegisterAssetUsers(DependentList& users);
    virtual void AllocateBindings(const AnimationEvaluationConstant& constant);
    virtual void DeallocateBindings();
    virtual bool NeedsRebind();
    virtual bool QueryInputsFlag();
    virtual Object* GetAsset() { return nullptr; }
    virtual void SetLastEventWeight(float) {}
    // The node's own frame memory, fetched ahead with the rest of the animator's frame.
    virtual void CollectFrameMemory(AnimationFrameMemory&) const {}

    // The animation node input i reaches through passthrough nodes; null for none.
    AnimationPlayable* ResolveInput(int index) const;
    // Marks the node's evaluation memory for rebuilding, and the root of its subtree.
    void MarkBindingsDirty();
    AnimationPlayable* FindSubtreeRoot();

    bool AreInputsChanged() const { return m_InputsChanged; }
    void ClearInputsChanged() { m_InputsChanged = false; }
    bool AreBindingsDirty() const { return m_BindingsDirty; }
    bool IsSubtreeDirty() const { return m_SubtreeDirty; }
    void ClearSubtreeDirty() { m_SubtreeDirty = false; }
    bool AreBindingsAllocated() const { return m_BindingsAllocated; }

    static AnimationPlayable* FromPlayable(Playable* playable);

protected:
    // A class of the table (null while the table lacks it) never matches a null class.
    static bool IsOwnScriptType(ScriptingClassPtr own, ScriptingClassPtr klass) { return klass != nullptr && klass == own; }

    vuzuriz::memory::VuzurizAllocator m_Allocator;
    bool m_InputsChanged = false;
    bool m_StateChanged = false;
    bool m_BindingsDirty = false;
    bool m_SubtreeDirty = false;
    bool m_BindingsAllocated = false;
};

class AnimationClipPlayable : public AnimationPlayable
{
public:
    explicit AnimationClipPlayable(AnimationClip* clip = nullptr);
    ~AnimationClipPlayable() override;

    ScriptingClassPtr GetScriptType() const override;
    bool IsOfType(ScriptingClassPtr klass) const override;
    void SetTime(double time) override;
    void UpdateTime(double delta) override;

    void EvaluateRootMotion(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output) override;
    void EvaluatePose(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output) override;
    void CollectClips(std::vector<AnimationClip*>& clips) override;
    void CollectEvents(float weight, std::vector<AnimationEventRecord>& events) override;
    void CollectClipNodes(std::vector<AnimationClipPlayable*>& nodes) override;
    void AllocateBindings(const AnimationEvaluationConstant& constant) override;
    void DeallocateBindings() override;
    Object* GetAsset() override;
    void SetLastEventWeight(float weight) override { m_LastEventWeight = weight; }
    // The stream cache and the clip output: a sample reads the one and writes the other whole.
    void CollectFrameMemory(AnimationFrameMemory& memory) const override;

    // A different clip marks the node's bindings dirty.
    void SetClip(AnimationClip* clip);
    // Switches to a clip of the bound clip table without asking for new bindings (a state
    // machine swapping the clips of its states); unbound nodes only mark their bindings dirty,
    // and answer false: the owner's bindings must be built again.
    bool AssignClip(AnimationClip* clip, const AnimationEvaluationConstant* bound);
    AnimationClip* GetClip() const;

    float GetSpeedFactor() const { return m_SpeedFactor; }
    void SetSpeedFactor(float speed) { m_SpeedFactor = speed; }
    float GetCycleOffset() const { return m_CycleOffset; }
    void SetCycleOffset(float offset) { m_CycleOffset = offset; }
    bool GetMirror() const { return m_Mirror; }
    void SetMirror(bool mirror) { m_Mirror = mirror; }
    bool GetSampleAgainstDefaults() const { return m_SampleAgainstDefaults; }
    void SetSampleAgainstDefaults(bool value) { m_SampleAgainstDefaults = value; }
    void SetEventWindow(float start, float end)
    {
        m_EventWindowStart = start;
        m_EventWindowEnd = end;
    }
    float GetPreviousClipTime() const { return m_PreviousTime; }
    // While the node plays a state of a state machine: that machine's run-time state (whose
    // transition, as it stands now, bounds the events of a clip fading out) and the state's
    // record, which every event record carries; the state's speed multiplier then scales the
    // events' speed. Null and a zero record outside a state machine.
    void SetStateMachineState(const vuzuriz::animation::StateMachineRuntimeState* state, const AnimatorStateInfo& info);
    const AnimatorStateInfo& GetStateInfo() const { return m_StateInfo; }
    // The bound clip's duration and loop flag; 0 and false before the node is bound.
    float GetClipDuration() const;
    bool IsClipLooping() const;
    // The times a state machine gives the node, in seconds: now and at its previous evaluation.
    void SetStateTimes(float time, float previous);
    // How far the clip's root position curve moves and its root rotation curve turns (in the
    // root's own space) from the previous time to the current one, whole loop cycles included;
    // false when the clip has neither curve or is not bound.
    bool GetRootDelta(Vector3f& delta, Quaternionf& turn, const RootDeltaBlend& blend) const;
    int32_t GetLoopCount() const { return m_LoopCount; }
    bool IsEvaluated() const { return m_Evaluated; }

private:
    // The clip's root travel and turn over the step, as GetRootDelta describes them.
    bool GetStepRootDelta(Vector3f& delta, Quaternionf& turn) const;
    struct TimeRecord
    {
        float normalizedTime = 0;
        float normalizedPreviousTime = 0;
        float speed = 1;
        bool mirror = false;
        float cycleOffset = 0;
        uint8_t firstOption = 0;
        uint8_t secondOption = 1;
    };
    TimeRecord BuildTimeRecord(const AnimationEvaluationConstant& constant) const;
    // Local time to clip time by the clip's range and loop flag; returns the clip time.
    float ClipTimeAt(float normalized, float* cycle) const;
    // The node's clip and times as its evaluation steps read them.
    vuzuriz::animation::ClipStepInput BuildStepInput(const AnimationEvaluationConstant& constant, bool relativePose) const;
    // The steps' value writer: the sampled clip onto the bound values.
    struct SampledValuesWriter
    {
        AnimationClipPlayable* node;
        const AnimationEvaluationConstant* constant;
        const AnimationEvaluationInput* input;
        AnimationEvaluationOutput* output;
        static void Write(void* context, const float* clipValues);
    };
    void SampleValues(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output);
    bool EvaluateHumanPose(vuzuriz::human::HumanPose& pose, bool relative) const;

    const vuzuriz::animation::ClipMuscleConstant* m_ClipConstant = nullptr;
    const AnimationClipBindingEntry* m_ClipBindings = nullptr;
    vuzuriz::animation::StreamCache* m_ClipMemory = nullptr;
    vuzuriz::animation::ClipOutput* m_ClipOutput = nullptr;
    int32_t m_LoopCount = 0;
    bool m_Evaluated = false;
    float m_PreviousTime = 0;
    float m_LastEventWeight = 0;
    float m_SpeedFactor = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0;
    bool m_SampleAgainstDefaults = true;
    float m_EventWindowStart = -1.0f;
    float m_EventWindowEnd = -1.0f;
    // Of the state machine the node plays for, copied: its memory may go before the node.
    struct StateMachineTransition
    {
        float startTime = 0;
        float duration = 0;
        bool fixed = false;
    };
    bool m_InStateMachine = false;
    StateMachineTransition m_Transition;
    AnimatorStateInfo m_StateInfo;
    PPtr<AnimationClip> m_Clip;
    bool m_OutputFlag = true;
    bool m_TimeOption = false;
    bool m_HumanFlag = false;
    bool m_NeedsHumanPass = false;
};
