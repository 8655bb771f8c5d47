/*
 * Passes evaluation, event and collection requests through a graph of animation nodes and samples
 * the clips at its ends. The base node hands each request to its resolved inputs, looking through
 * passthrough nodes; the clip node answers from the clip data that AllocateBindings looked up for
 * it. A clip node's root motion pass samples the clip and sets m_Evaluated, the pose pass turns
 * that sample into values and clears the mark, and time must be advanced before both, because
 * motion and events cover the step from m_PreviousTime to the current time. The results they write
 * are created, copied and reset by the free functions here, and parts a result lacks are null.
 */
#include "Runtime/Animation/playables/AnimationPlayable.h"
#include "Runtime/Animation/controller/StateMachineRuntime.h"

#include "Runtime/Animation/avatar/HumanPose.h"
#include "Runtime/Animation/clips/MotionOutput.h"

#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/scripting/AnimationScriptingClasses.h"
#include "Runtime/Animation/clips/ClipMotion.h"
#include "Runtime/Animation/clips/ClipMuscleConstant.h"
#include "Runtime/Animation/clips/ClipMotion.h"
#include "Runtime/Animation/clips/ClipSamplingBuilder.h"
#include "Runtime/Director/Core/PlayableConnections.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
// Passthrough chains longer than this are taken for a cycle.
constexpr int kMaxPassthroughDepth = 64;

// A port can hold a marker in place of a playable. It is not null, yet it must not be
// dereferenced, so both are ruled out before a port's pointer is followed.
bool IsConnectedSource(const Playable* source)
{
    return source != nullptr && source != kPlayablePortMarker;
}
}

// Searches by the clip's address and returns null for a clip that the set does not contain.
const AnimationClipBindingEntry* AnimationEvaluationConstant::FindClip(const AnimationClip* clip) const
{
    for (uint32_t i = 0; i < clipBindingCount; ++i)
        if (clipBindings[i].clip == clip)
            return &clipBindings[i];
    return nullptr;
}

// Makes a result with just the parts the constant calls for: motion for root motion or a humanoid,
// human poses for a humanoid only. Code that uses a result must therefore test those pointers.
// Returns null when any allocation fails.
AnimationEvaluationResult* CreatePlayableOutput(const AnimationEvaluationConstant& constant, vuzuriz::memory::Allocator& alloc)
{
    void* block = alloc.Allocate(sizeof(AnimationEvaluationResult), alignof(AnimationEvaluationResult));
    if (block == nullptr)
        return nullptr;
    AnimationEvaluationResult* result = new (block) AnimationEvaluationResult();
    // A part the allocator refuses fails the whole result: what was made goes back.
    bool complete = (result->values = CreateValueArray(constant.values, alloc)) != nullptr;
    // After a failure `complete` keeps the later allocations from being tried, so their pointers
    // stay null and the cleanup skips them.
    complete = complete && (result->mask = CreateValueMask(constant.values, alloc)) != nullptr;
    if (complete && (constant.rootMotionWanted || constant.humanoid))
    {
        void* motion = alloc.Allocate(sizeof(vuzuriz::animation::MotionOutput), alignof(vuzuriz::animation::MotionOutput));
        complete = motion != nullptr;
        if (complete)
        {
            result->motion = new (motion) vuzuriz::animation::MotionOutput();
            MotionOutputReset(*result->motion);
        }
    }
    if (complete && constant.humanoid)
    {
        // A human pose is placed on a 16-byte boundary and reset, so a new result starts with the
        // neutral pose.
        auto newPose = [&alloc]() -> vuzuriz::human::HumanPose* {
            void* at = alloc.Allocate(sizeof(vuzuriz::human::HumanPose), 16);
            if (at == nullptr)
                return nullptr;
            auto* pose = new (at) vuzuriz::human::HumanPose();
            vuzuriz::human::HumanPoseReset(*pose);
            return pose;
        };
        complete = (result->humanPose = newPose()) != nullptr;
        if (complete && !constant.noSecondHumanPose)
            complete = (result->humanPoseBase = newPose()) != nullptr;
    }
    if (!complete)
    {
        DestroyPlayableOutput(result, alloc);
        return nullptr;
    }
    return result;
}

// Takes a null result as well. The allocator must be the one the result was created with. The
// motion and the poses are freed without running a destructor, so those types must not come to own
// anything.
void DestroyPlayableOutput(AnimationEvaluationResult* result, vuzuriz::memory::Allocator& alloc)
{
    if (result == nullptr)
        return;
    for (void* part : {static_cast<void*>(result->humanPoseBase), static_cast<void*>(result->humanPose), static_cast<void*>(result->motion)})
        if (part != nullptr)
            alloc.Deallocate(part);
    DestroyValueArray(result->values, alloc);
    DestroyValueMask(result->mask, alloc);
    alloc.Deallocate(result);
}

// The motion is copied only if both sides have storage for it, but the flag is copied in any case.
void CopyMotionOutput(const AnimationEvaluationResult& source, AnimationEvaluationResult& destination)
{
    if (source.motion != nullptr && destination.motion != nullptr)
        *destination.motion = *source.motion;
    destination.rootMotionFlag = source.rootMotionFlag;
}

void CopyHumanPoses(const AnimationEvaluationResult& source, AnimationEvaluationResult& destination)
{
    if (source.humanPose != nullptr && destination.humanPose != nullptr)
        *destination.humanPose = *source.humanPose;
    if (source.humanPoseBase != nullptr && destination.humanPoseBase != nullptr)
        *destination.humanPoseBase = *source.humanPoseBase;
    destination.extraPoseFlag = source.extraPoseFlag;
}

// Without `humanoid` the destination keeps its own human poses and their flag.
void CopyPlayableOutput(const AnimationEvaluationResult& source, AnimationEvaluationResult& destination, bool humanoid)
{
    CopyValues(*source.values, *destination.values);
    // The mask copy takes its destination first, the value copy above its source first.
    CopyValueMask(*destination.mask, *source.mask);
    CopyMotionOutput(source, destination);
    if (humanoid)
        CopyHumanPoses(source, destination);
}

// Clears the flag even for a result without motion storage.
void ResetMotionOutput(AnimationEvaluationResult& result)
{
    if (result.motion != nullptr)
        MotionOutputReset(*result.motion);
    result.rootMotionFlag = false;
}

void ResetHumanPoses(AnimationEvaluationResult& result)
{
    for (vuzuriz::human::HumanPose* pose : {result.humanPose, result.humanPoseBase})
        if (pose != nullptr)
            vuzuriz::human::HumanPoseReset(*pose);
    result.extraPoseFlag = false;
}

AnimationPlayable::AnimationPlayable(int32_t kindCode)
    : Playable(kindCode)
    , m_Allocator(kMemAnimation)
{
}

AnimationPlayable::~AnimationPlayable() = default;

// Null stays null, so a port's source can be passed straight in.
AnimationPlayable* AnimationPlayable::FromPlayable(Playable* playable)
{
    return playable != nullptr ? playable->AsAnimationPlayable() : nullptr;
}

// The null test comes first because the lookup can come back empty, and a null class must not pass
// as equal to it.
bool AnimationPlayable::IsOfType(ScriptingClassPtr klass) const
{
    return klass != nullptr && klass == FindClass("ZizavEngine.dll", "ZizavEngine.Playables", "Playable");
}

// The mark is set whatever the base call returns. NeedsRebind reports it until AfterEvaluation of
// a full evaluation clears it.
int AnimationPlayable::ConnectInput(Playable* source, int inputPort, int sourcePort)
{
    const int connected = Playable::ConnectInput(source, inputPort, sourcePort);
    m_InputsChanged = true;
    return connected;
}

// The bindings are released while the node is still whole, before the base takes it out of use.
void AnimationPlayable::OnDestroy()
{
    DeallocateBindings();
    Playable::OnDestroy();
}

// Finds the node that really feeds an input. A source with a traversal mode other than 0 only
// passes through, and its output port n stands for its input n. If input 0 comes from port 2 of a
// passthrough node, the search goes on at that node's input 2. Null means an index out of range,
// nothing connected, a source that is no animation node, or a chain past the depth limit.
AnimationPlayable* AnimationPlayable::ResolveInput(int index) const
{
    const Playable* node = this;
    for (int depth = 0; depth < kMaxPassthroughDepth; ++depth)
    {
        if (index < 0 || index >= node->GetInputCount())
            return nullptr;
        const PlayableInputPort& port = node->GetInput(index);
        if (!IsConnectedSource(port.source))
            return nullptr;
        if (port.source->GetTraversalMode() == 0)
            return FromPlayable(port.source);
        node = port.source;
        index = port.sourcePort;
    }
    return nullptr;
}

// Climbs the outputs to the topmost node of the tree this node belongs to. A node with two or more
// outputs has no single root, which gives null.
AnimationPlayable* AnimationPlayable::FindSubtreeRoot()
{
    Playable* node = this;
    for (int depth = 0; depth < kMaxPassthroughDepth; ++depth)
    {
        if (node->GetOutputCount() > 1)
            return nullptr;
        Playable* next = node->GetOutputCount() == 1 ? node->GetOutput(0).target : nullptr;
        // The climb ends where nothing is connected further up. A passthrough node there is not an
        // answer.
        if (!IsConnectedSource(next))
            return node->GetTraversalMode() == 0 ? FromPlayable(node) : nullptr;
        // A passthrough node above also ends the tree; the node just below it is the root.
        if (next->GetTraversalMode() != 0)
            return FromPlayable(node);
        node = next;
    }
    return nullptr;
}

// Marks this node, and tells the root that something below it changed. If the node is its own
// root, or has no single one, its own mark is all there is.
void AnimationPlayable::MarkBindingsDirty()
{
    m_BindingsDirty = true;
    AnimationPlayable* root = FindSubtreeRoot();
    if (root != nullptr && root != this)
        root->m_SubtreeDirty = true;
}

void AnimationPlayable::PrepareBindings(const AnimationEvaluationConstant& constant)
{
    AllocateBindings(constant);
}

// A plain node has nothing to allocate and only keeps the two marks in step.
void AnimationPlayable::AllocateBindings(const AnimationEvaluationConstant&)
{
    m_BindingsAllocated = true;
    m_BindingsDirty = false;
}

void AnimationPlayable::DeallocateBindings()
{
    m_BindingsAllocated = false;
}

// Nothing is weighted or blended at this level: the inputs write into the same result one after
// the other, in port order.
void AnimationPlayable::EvaluateRootMotion(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* node = ResolveInput(i))
            node->EvaluateRootMotion(constant, input, output);
}

// Called after EvaluateRootMotion in a full evaluation, but also on its own for the root's values,
// so an overriding node must not count on the earlier pass.
void AnimationPlayable::EvaluatePose(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* node = ResolveInput(i))
            node->EvaluatePose(constant, input, output);
}

// A node that is reached through two ports is visited twice, so the list can hold the same clip
// more than once. This holds for the other collecting methods too.
void AnimationPlayable::CollectClips(std::vector<AnimationClip*>& clips)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* node = ResolveInput(i))
            node->CollectClips(clips);
}

// Visits the tree once per full evaluation, after its passes, and ends the time in which a new
// connection counts as a change.
void AnimationPlayable::AfterEvaluation(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output)
{
    m_InputsChanged = false;
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* node = ResolveInput(i))
            node->AfterEvaluation(constant, output);
}

// Weights multiply on the way down: 0.5 from above and a port weight of 0.5 give 0.25. An input
// with weight 0 is still visited, because a clip node has to see its weight fall to 0 to report
// its last window.
void AnimationPlayable::CollectEvents(float weight, std::vector<AnimationEventRecord>& events)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* node = ResolveInput(i))
            node->CollectEvents(weight * GetInput(i).weight, events);
}

void AnimationPlayable::CollectControllers(std::vector<AnimationPlayable*>& controllers)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* node = ResolveInput(i))
            node->CollectControllers(controllers);
}

void AnimationPlayable::RegisterAssetUsers(DependentList& users)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* node = ResolveInput(i))
            node->RegisterAssetUsers(users);
}

void AnimationPlayable::CollectClipNodes(std::vector<AnimationClipPlayable*>& nodes)
{
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* node = ResolveInput(i))
            node->CollectClipNodes(nodes);
}

// The input is asked before `needed` is looked at, so the || never skips one: each node in the
// tree gets the call even when the answer is already settled.
bool AnimationPlayable::NeedsRebind()
{
    bool needed = m_InputsChanged;
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* node = ResolveInput(i))
            needed = node->NeedsRebind() || needed;
    return needed;
}

// Asks all inputs in the same way. A plain node has no flag of its own to add.
bool AnimationPlayable::QueryInputsFlag()
{
    bool flag = false;
    for (int i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* node = ResolveInput(i))
            flag = node->QueryInputsFlag() || flag;
    return flag;
}

// Clip node.

AnimationClipPlayable::AnimationClipPlayable(AnimationClip* clip)
    : AnimationPlayable(kKindClip)
    , m_Clip(clip)
{
}

// The clip node frees its sampling memory here itself, as a call made from the base destructor
// would no longer reach its version of DeallocateBindings.
AnimationClipPlayable::~AnimationClipPlayable()
{
    DeallocateBindings();
}

ScriptingClassPtr AnimationClipPlayable::GetScriptType() const
{
    return GetAnimationScriptingClasses().animationClipPlayable;
}

bool AnimationClipPlayable::IsOfType(ScriptingClassPtr klass) const
{
    return IsOwnScriptType(GetScriptType(), klass) || AnimationPlayable::IsOfType(klass);
}

// The old time is kept before the base call replaces it, so the next step runs from there to the
// new time.
void AnimationClipPlayable::SetTime(double time)
{
    m_PreviousTime = static_cast<float>(GetTime());
    AnimationPlayable::SetTime(time);
}

// While the mark for a time set this frame is up, the previous time stays as SetTime left it.
// After a jump from 1.0 to 3.0 the step still begins at 1.0, so the jump's motion and events are
// not lost.
void AnimationClipPlayable::UpdateTime(double delta)
{
    if ((GetFlags() & kTimeSetThisFrame) == 0)
        m_PreviousTime = static_cast<float>(GetTime());
    AnimationPlayable::UpdateTime(delta);
}

AnimationClip* AnimationClipPlayable::GetClip() const
{
    return m_Clip;
}

Object* AnimationClipPlayable::GetAsset()
{
    return GetClip();
}

// Clips are compared by instance ID, with 0 standing for none, so the old clip is not touched.
// Only the reference and the marks change here; the old clip's bindings remain until they are
// deallocated and allocated again.
void AnimationClipPlayable::SetClip(AnimationClip* clip)
{
    if (m_Clip.GetInstanceID() == (clip != nullptr ? clip->GetInstanceID() : 0))
        return;
    m_Clip = clip;
    MarkBindingsDirty();
}

// Changes the clip at once if the node is bound and the constant is given. True means no rebinding
// is left to do, false that the node was only marked dirty.
bool AnimationClipPlayable::AssignClip(AnimationClip* clip, const AnimationEvaluationConstant* bound)
{
    if (m_Clip.GetInstanceID() == (clip != nullptr ? clip->GetInstanceID() : 0))
        return true;
    if (bound == nullptr || !m_BindingsAllocated)
    {
        SetClip(clip);
        return false;
    }
    m_Clip = clip;
    // The release has to come first, since AllocateBindings returns early on a node that is
    // already bound.
    DeallocateBindings();
    AllocateBindings(*bound);
    return true;
}

// The length comes from the bound data, so it is 0 until the node is bound to a clip with curves.
float AnimationClipPlayable::GetClipDuration() const
{
    return m_ClipConstant != nullptr ? m_ClipConstant->m_StopTime - m_ClipConstant->m_StartTime : 0.0f;
}

bool AnimationClipPlayable::IsClipLooping() const
{
    return m_ClipConstant != nullptr && m_ClipConstant->m_LoopTime;
}

// Goes past the clip node's own SetTime, because the previous time is given here and not taken
// from the current one.
void AnimationClipPlayable::SetStateTimes(float time, float previous)
{
    AnimationPlayable::SetTime(time);
    m_PreviousTime = previous;
}

namespace
{
// The order x, y, z, w is also the index into bodyTurn and the order in which RotationAt builds
// its quaternion.
const char* const kBodyTurnNames[4] = {"RootQ.x", "RootQ.y", "RootQ.z", "RootQ.w"};

// The curves that move a clip's root: its own position and rotation curves, else a humanoid's
// body root.
struct RootMotionCurves
{
    // These pointers borrow curves owned by the clip, so the struct must not outlive a change to
    // them.
    const Vector3Curve* root = nullptr;
    const QuaternionCurve* rotation = nullptr;
    // Entry 0 moves along x, entry 1 along z.
    const AnimationCurve* body[2] = {nullptr, nullptr};
    const AnimationCurve* bodyTurn[4] = {nullptr, nullptr, nullptr, nullptr};

    bool Travels() const { return root != nullptr || body[0] != nullptr || body[1] != nullptr; }
    // All four components are required, as RotationAt reads each one without a check. It may be
    // called only if Turns() is true.
    bool BodyTurns() const { return bodyTurn[0] != nullptr && bodyTurn[1] != nullptr && bodyTurn[2] != nullptr && bodyTurn[3] != nullptr; }
    bool Turns() const { return rotation != nullptr || BodyTurns(); }
};

// Looks among the curves with an empty path, the root's own, and passes over those without keys.
// If several fit, the last one wins. The humanoid body curves are searched only when the matching
// root curve is absent, separately for travel and for turn.
RootMotionCurves FindRootMotionCurves(AnimationClip& clip, const vuzuriz::animation::ClipMuscleConstant& constant)
{
    RootMotionCurves curves;
    for (const Vector3Curve& curve : clip.GetPositionCurves())
        if (curve.path.empty() && curve.curve.GetKeyCount() > 0)
            curves.root = &curve;
    for (const QuaternionCurve& curve : clip.GetRotationCurves())
        if (curve.path.empty() && curve.curve.GetKeyCount() > 0)
            curves.rotation = &curve;
    // A humanoid clip moves along the ground by its body root's x and z; its height stays in
    // the pose.
    if (curves.root == nullptr && HasHumanCurves(constant))
        for (const FloatCurve& curve : clip.GetFloatCurves())
            if (curve.path.empty() && curve.curve.GetKeyCount() > 0 && (curve.attribute == "RootT.x" || curve.attribute == "RootT.z"))
                curves.body[curve.attribute == "RootT.x" ? 0 : 1] = &curve.curve;
    // Its body root turns it about the vertical only: the rest of the body's rotation (and the
    // clip's orientation offset) stays in the pose.
    if (curves.rotation == nullptr && HasHumanCurves(constant))
        for (const FloatCurve& curve : clip.GetFloatCurves())
            if (curve.path.empty() && curve.curve.GetKeyCount() > 0)
                for (int c = 0; c < 4; ++c)
                    if (curve.attribute == kBodyTurnNames[c])
                        curves.bodyTurn[c] = &curve.curve;
    return curves;
}

// Samples the root's position and rotation. Its caches are its own: the clip's curves are shared
// with animators whose passes run at the same time on other threads.
class RootMotionSampler
{
public:
    // Keeps a reference to the curves, so they must outlive the sampler.
    RootMotionSampler(const RootMotionCurves& curves, float orientationOffsetY)
        : m_Curves(curves)
    {
        // The offset about y, wrapped into -pi..pi; only a body root's turn takes it.
        if (curves.rotation == nullptr)
        {
            // An offset of 270 degrees is 4.71 radians and wraps to -1.57, which gives the turn
            // (0, -0.707, 0, 0.707).
            const float offset = std::remainder(orientationOffsetY * 0.0174532924f, 6.28318548f);
            m_OffsetTurn = Quaternionf(0, std::sin(offset * 0.5f), 0, std::cos(offset * 0.5f));
        }
    }

    Vector3f PositionAt(float t)
    {
        if (m_Curves.root != nullptr)
            return m_Curves.root->curve.EvaluateClamp(t, &m_RootCache);
        // An axis without a curve stays at 0, as does the height.
        return Vector3f(m_Curves.body[0] != nullptr ? m_Curves.body[0]->EvaluateClamp(t, &m_BodyCaches[0]) : 0.0f, 0.0f,
            m_Curves.body[1] != nullptr ? m_Curves.body[1]->EvaluateClamp(t, &m_BodyCaches[1]) : 0.0f);
    }

    Quaternionf RotationAt(float t)
    {
        Quaternionf q;
        if (m_Curves.rotation != nullptr)
            q = m_Curves.rotation->curve.EvaluateClamp(t, &m_RotationCache);
        else
        {
            const AnimationCurve* const* turn = m_Curves.bodyTurn;
            Quaternionf body(turn[0]->EvaluateClamp(t, &m_TurnCaches[0]), turn[1]->EvaluateClamp(t, &m_TurnCaches[1]),
                turn[2]->EvaluateClamp(t, &m_TurnCaches[2]), turn[3]->EvaluateClamp(t, &m_TurnCaches[3]));
            // The offset is multiplied in before the reduction to the vertical, so the tilt of the
            // body still takes part in the product.
            body = body * m_OffsetTurn;
            // Keeping y and w alone leaves the part of the rotation about the vertical. With no
            // offset, (0.5, 0.5, 0.5, 0.5) becomes (0, 0.5, 0, 0.5) and after scaling (0, 0.707,
            // 0, 0.707), a quarter turn.
            q = Quaternionf(0, body.y, 0, body.w);
        }
        // This is the squared length, hence the root below. A half turn about x has neither y nor
        // w, so its length is 0 and the identity takes its place instead of a division by zero.
        const float length = SqrMagnitude(q);
        return length > 1e-30f ? q / std::sqrt(length) : Quaternionf(0, 0, 0, 1);
    }

    // The turn from the rotation at `from` to the one at `to`, in the root's space then.
    Quaternionf TurnBetween(float from, float to) { return Inverse(RotationAt(from)) * RotationAt(to); }

private:
    const RootMotionCurves& m_Curves;
    // Stays the identity when the clip has a rotation curve of its own.
    Quaternionf m_OffsetTurn {0, 0, 0, 1};
    AnimationCurveVec3::Cache m_RootCache;
    AnimationCurveQuat::Cache m_RotationCache;
    // Each curve has its own cache, since a cache remembers a place in one particular curve.
    AnimationCurve::Cache m_BodyCaches[2];
    AnimationCurve::Cache m_TurnCaches[4];
};
}

// Gives the root's movement over the last step, either as it is or, with linearVelocity, rescaled
// to the frame's delta time. False means the clip moves no root.
bool AnimationClipPlayable::GetRootDelta(Vector3f& delta, Quaternionf& turn, const RootDeltaBlend& blend) const
{
    if (!GetStepRootDelta(delta, turn))
        return false;
    if (!blend.linearVelocity)
        return true;
    // The step's velocities over the frame's delta time. A clip played backwards travels
    // backwards, so the velocity is over the clip time stepped whatever its sign.
    const float step = std::fabs(static_cast<float>(GetTime()) - m_PreviousTime);
    // For a delta time of 0.02 and a clip step of 0.04 the factor is 0.5, and a travel of 0.2
    // becomes 0.1. If the clip's time stood still the factor is 0, which avoids the division and
    // gives no movement.
    const float factor = step > 0 ? blend.deltaTime / step : 0.0f;
    delta = delta * factor;
    // A quaternion cannot be scaled component by component. As a rotation vector, a turn of 90
    // degrees times 0.5 is one of 45 degrees about the same axis.
    turn = RotationVectorToTurn(TurnToRotationVector(turn) * factor);
    return true;
}

// Works out travel and turn between m_PreviousTime and the current time from the root curves
// alone. It changes nothing in the node and does not need the evaluation passes to have run.
bool AnimationClipPlayable::GetStepRootDelta(Vector3f& delta, Quaternionf& turn) const
{
    // Both outputs are set to no movement first, so each early return leaves usable values.
    delta = Vector3f(0, 0, 0);
    turn = Quaternionf(0, 0, 0, 1);
    AnimationClip* clip = GetClip();
    if (clip == nullptr || m_ClipConstant == nullptr)
        return false;
    const RootMotionCurves curves = FindRootMotionCurves(*clip, *m_ClipConstant);
    const bool travels = curves.Travels();
    const bool turns = curves.Turns();
    if (!travels && !turns)
        return false;
    RootMotionSampler sampler(curves, m_ClipConstant->m_OrientationOffsetY);
    const float start = m_ClipConstant->m_StartTime;
    const float length = m_ClipConstant->m_StopTime - start;
    const float now = static_cast<float>(GetTime());
    const float before = m_PreviousTime;
    // Written as a negation so that a length that is not a number ends here too. The answer is
    // true: the clip has root curves, but no time in which to move.
    if (!(length > 0))
        return true;
    if (!m_ClipConstant->m_LoopTime)
    {
        // Node time counts from 0, curve time from the clip's start. With start 1 and length 2, a
        // step from 1.5 to 5 samples the curve at 2.5 and 3, and once both ends are past the stop
        // the movement is zero.
        const auto clamp = [&](float t) { return std::min(std::max(t, 0.0f), length) + start; };
        if (travels)
            delta = sampler.PositionAt(clamp(now)) - sampler.PositionAt(clamp(before));
        if (turns)
            turn = sampler.TurnBetween(clamp(before), clamp(now));
        return true;
    }
    // Each whole cycle between the two times adds the curve's full travel and turn.
    const float cyclesNow = std::floor(now / length), cyclesBefore = std::floor(before / length);
    // With start 0 and length 2, a step from 1.5 to 2.5 gives cycles 0 and 1 and clip times 1.5
    // and 0.5. Because floor rounds down, a time of -0.5 lies in cycle -1 at clip time 1.5.
    const float inNow = start + now - cyclesNow * length, inBefore = start + before - cyclesBefore * length;
    // A step within one cycle (the usual one) needs no cycle's travel or turn.
    const int cycles = static_cast<int>(cyclesNow - cyclesBefore);
    if (travels)
    {
        // In that step a root moving 1 per unit of time goes from 1.5 to 0.5, which alone is -1;
        // one cycle's full travel of 2 brings it to the true 1. When played backwards the cycle
        // difference is negative and takes the travel away.
        delta = sampler.PositionAt(inNow) - sampler.PositionAt(inBefore);
        if (cycles != 0)
            delta = delta + (sampler.PositionAt(start + length) - sampler.PositionAt(start)) * (cyclesNow - cyclesBefore);
    }
    if (turns)
    {
        if (cycles == 0)
            turn = sampler.TurnBetween(inBefore, inNow);
        else
        {
            // Before to the cycle's start, the whole cycles, then the start to now; the rotation
            // at the start is sampled once for all three.
            const Quaternionf atStart = sampler.RotationAt(start);
            // Turns do not commute, so the parts are multiplied in the order they are passed
            // through, each in the space the one before it ends in.
            Quaternionf q = Inverse(sampler.RotationAt(inBefore)) * atStart;
            const Quaternionf cycle = Inverse(atStart) * sampler.RotationAt(start + length);
            // Playing backwards across a cycle border undoes a cycle's turn.
            const Quaternionf step = cycles >= 0 ? cycle : Inverse(cycle);
            // The count is capped at 64, which bounds the work after a very large jump in time.
            for (int i = 0; i < std::abs(cycles) && i < 64; ++i)
                q = q * step;
            turn = q * (Inverse(atStart) * sampler.RotationAt(inNow));
        }
        // Repeated products drift from unit length, so the turn is brought back to it, with the
        // identity for a degenerate one.
        const float qLength = SqrMagnitude(turn);
        turn = qLength > 1e-30f ? turn / std::sqrt(qLength) : Quaternionf(0, 0, 0, 1);
    }
    return true;
}

void AnimationClipPlayable::CollectClips(std::vector<AnimationClip*>& clips)
{
    if (AnimationClip* clip = GetClip())
        clips.push_back(clip);
    AnimationPlayable::CollectClips(clips);
}

// The node is listed even if it has no clip, unlike in CollectClips.
void AnimationClipPlayable::CollectClipNodes(std::vector<AnimationClipPlayable*>& nodes)
{
    nodes.push_back(this);
    AnimationPlayable::CollectClipNodes(nodes);
}

// Looks the clip up in the set and makes the memory its sampling needs. m_ClipBindings and
// m_ClipConstant point into the set's entry, so that data must stay until DeallocateBindings runs.
void AnimationClipPlayable::AllocateBindings(const AnimationEvaluationConstant& constant)
{
    // A sample taken earlier must not be used by the next pose pass, so this is cleared even if
    // the bindings are kept.
    m_Evaluated = false;
    if (m_BindingsAllocated)
        return;
    const AnimationClipBindingEntry* entry = constant.FindClip(GetClip());
    // A clip of another kind bound before must not leave its humanoid flags behind.
    m_NeedsHumanPass = m_HumanFlag = false;
    // A clip that is not in the set, or has no curves, leaves m_ClipConstant null. The node still
    // counts as allocated, and the passes treat it as having no clip.
    if (entry != nullptr && entry->data != nullptr && entry->data->GetCurveCount() > 0)
    {
        m_ClipConstant = &entry->data->GetConstant();
        // From 0, the first positive weight counts as becoming active in CollectEvents.
        m_LastEventWeight = 0;
        // Goal and muscle curves ask for the humanoid pass: a layer blends such a clip's root
        // motion and pose in.
        m_NeedsHumanPass = m_HumanFlag = HasHumanCurves(*m_ClipConstant);
        m_ClipBindings = entry;
        const vuzuriz::animation::Clip& clip = entry->data->GetClip();
        // Each frame samples only the curves the set does not hold constant; the others keep
        // the values they are given here.
        m_ClipMemory = vuzuriz::animation::CreateStreamCache(clip, entry->sampledCurveCount, m_Allocator);
        m_ClipOutput = vuzuriz::animation::CreateClipOutput(clip, m_Allocator);
        vuzuriz::animation::CopyConstantCurves(clip, *m_ClipOutput);
    }
    m_BindingsAllocated = true;
    m_BindingsDirty = false;
}

void AnimationClipPlayable::DeallocateBindings()
{
    // The mark guards the release, so a second call, such as the destructor's after OnDestroy,
    // frees nothing twice. A null m_ClipConstant then tells the other methods that there is no
    // clip data.
    if (m_BindingsAllocated)
    {
        DestroyStreamCache(m_ClipMemory, m_Allocator);
        DestroyClipOutput(m_ClipOutput, m_Allocator);
        m_ClipMemory = nullptr;
        m_ClipOutput = nullptr;
        m_ClipBindings = nullptr;
        m_ClipConstant = nullptr;
    }
    m_BindingsAllocated = false;
}

AnimationClipPlayable::TimeRecord AnimationClipPlayable::BuildTimeRecord(const AnimationEvaluationConstant& constant) const
{
    TimeRecord record;
    const float length = m_ClipConstant != nullptr ? m_ClipConstant->m_StopTime - m_ClipConstant->m_StartTime : 0.0f;
    // A clip of zero length keeps the record's initial times, as there is nothing to divide by.
    // Whole cycles are not cut off: a time of 3 in a clip of length 2 is 1.5.
    if (length != 0.0f)
    {
        record.normalizedTime = static_cast<float>(GetTime()) / length;
        record.normalizedPreviousTime = m_PreviousTime / length;
    }
    record.speed = m_SpeedFactor;
    record.mirror = m_Mirror;
    record.cycleOffset = m_CycleOffset;
    record.firstOption = constant.weightedOutputCleared ? 1 : 0;
    record.secondOption = m_TimeOption ? 1 : 0;
    return record;
}

// Maps a normalized time to a time in the clip and reports the cycle it fell in. The offsets of
// the node and of the clip are added together. There must be clip data, which is not checked here.
float AnimationClipPlayable::ClipTimeAt(float normalized, float* cycle) const
{
    return vuzuriz::animation::ClipTimeFromNormalized(normalized, m_ClipConstant->m_StartTime, m_ClipConstant->m_StopTime, m_CycleOffset + m_ClipConstant->m_CycleOffset,
        m_ClipConstant->m_LoopTime, m_SpeedFactor, nullptr, cycle, GetTime() < 0);
}

// Gathers what one sampling step needs. The input points to the node's own cache and output, so a
// step taken with it updates the node's sampled values, and it must not be kept past
// DeallocateBindings.
vuzuriz::animation::ClipStepInput AnimationClipPlayable::BuildStepInput(const AnimationEvaluationConstant& constant, bool relativePose) const
{
    const TimeRecord record = BuildTimeRecord(constant);
    vuzuriz::animation::ClipStepInput input;
    input.clip = m_ClipConstant;
    input.memory = m_ClipMemory;
    input.sample = m_ClipOutput;
    input.time.normalizedTime = record.normalizedTime;
    input.time.cycleOffset = record.cycleOffset;
    input.time.speed = record.speed;
    input.time.timeIsNegative = GetTime() < 0;
    input.previousNormalizedTime = record.normalizedPreviousTime;
    input.mirror = record.mirror;
    input.relativePose = relativePose;
    return input;
}

// Lists the address and size of each block that sampling goes through, the headers and their
// arrays separately. The addresses hold only while the bindings do.
void AnimationClipPlayable::CollectFrameMemory(AnimationFrameMemory& memory) const
{
    if (const vuzuriz::animation::StreamCache* cache = m_ClipMemory)
    {
        memory.evaluationBlocks.emplace_back(cache, sizeof(*cache));
        memory.evaluationBlocks.emplace_back(cache->entries, sizeof(float) * vuzuriz::animation::kStreamCacheEntryFloats * cache->curveCount);
    }
    if (const vuzuriz::animation::ClipOutput* output = m_ClipOutput)
    {
        memory.evaluationBlocks.emplace_back(output, sizeof(*output));
        memory.evaluationBlocks.emplace_back(output->m_Values, sizeof(float) * output->m_Count);
    }
}

// Called back from within the clip step. The values passed in are not used, as SampleValues reads
// them from m_ClipOutput itself.
void AnimationClipPlayable::SampledValuesWriter::Write(void* context, const float*)
{
    SampledValuesWriter& writer = *static_cast<SampledValuesWriter*>(context);
    writer.node->SampleValues(*writer.constant, *writer.input, *writer.output);
}

// Turns the sampled curves into values of the set. The clip must have been sampled into
// m_ClipOutput before, and the caller clears the mask, which then shows what this clip wrote.
void AnimationClipPlayable::SampleValues(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    AnimationEvaluationResult& result = *output.result;
    const vuzuriz::animation::ValueArray* defaults = input.defaults != nullptr ? input.defaults : constant.defaults;
    // The conditions are joined before the choice is made: any one of them selects the defaults,
    // and the reference is used only if all three fail.
    const vuzuriz::animation::ValueArray* against = m_SampleAgainstDefaults || input.additive || input.reference == nullptr ? defaults : input.reference;
    const vuzuriz::animation::ClipBindings& bindings = m_ClipBindings->bindings;
    ValuesFromClip(*against, m_ClipOutput->m_Values, bindings, *result.values, *result.mask, false, input.wantedMask);
    FloatValuesFromClip(*against, m_ClipOutput->m_Values, bindings, *result.values, *result.mask, false, input.wantedMask);
    // An additive clip gives its values relative to its reference pose (its start without one).
    if (input.additive && !m_ClipConstant->m_ValueArrayDelta.IsNull())
    {
        vuzuriz::memory::VuzurizAllocator temp(kMemTempAlloc);
        vuzuriz::animation::ValueArray* start = CreateValueArray(constant.values, temp);
        vuzuriz::animation::ValueArray* stop = CreateValueArray(constant.values, temp);
        vuzuriz::animation::ValueArray* reference = CreateValueArray(constant.values, temp);
        // The reference starts as a copy of the values sampled against, so that it has a value in
        // each place before the clip's own start values are worked out.
        vuzuriz::animation::CopyValues(*against, *reference);
        ClipStartStopValues(*m_ClipConstant, bindings, *result.mask, *start, *stop, *reference);
        // For a value sampled as 5 with a reference of 3, the additive result is 2.
        SubtractReference(*result.values, *reference, *result.mask);
        vuzuriz::animation::DestroyValueArray(reference, temp);
        vuzuriz::animation::DestroyValueArray(stop, temp);
        DestroyValueArray(start, temp);
    }
}

// Samples the clip at the current time and works out the root's step. The values are written here
// only when the input asks for them; otherwise they wait for EvaluatePose.
void AnimationClipPlayable::EvaluateRootMotion(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    AnimationEvaluationResult& result = *output.result;
    // The flag is added to, not set, because several nodes can write into one result.
    result.rootMotionFlag = result.rootMotionFlag || m_NeedsHumanPass;
    const bool values = input.valuesWanted || constant.hasGenericBindings;
    if (m_ClipConstant == nullptr)
    {
        ResetMotionOutput(result);
        if (values)
        {
            SetValueMask(*result.mask, 0);
            // A node without a clip passes the reference through for the wanted values, so it acts
            // as if it left the pose unchanged. In the other cases the mask stays empty.
            if (!m_SampleAgainstDefaults && input.reference != nullptr && input.valuesWanted && input.wantedMask != nullptr)
            {
                CopyValueMask(*result.mask, *input.wantedMask);
                CopyValuesMasked(*input.reference, *result.values, *input.wantedMask);
            }
        }
        return;
    }
    // Root motion is the step from the clip at the previous time to the clip now; the node keeps
    // the clip sampled now for its pose pass.
    const bool motion = (constant.rootMotionWanted || constant.humanoid) && result.motion != nullptr && !m_ClipConstant->m_Clip.IsNull();
    if (values)
        SetValueMask(*result.mask, 0);
    // This lives on the stack and is reached through step.context, so it is valid only for the
    // step taken below.
    SampledValuesWriter writer {this, &constant, &input, &output};
    vuzuriz::animation::ClipStepOutput step;
    step.motion = motion ? result.motion : nullptr;
    // Bindings that ask for the mask alone get it cleared above, but no values are written for
    // them.
    if (values && input.valuesWanted)
    {
        step.writeValues = &SampledValuesWriter::Write;
        step.context = &writer;
    }
    const vuzuriz::animation::ClipStepInput clip = BuildStepInput(constant, input.additive);
    if (constant.humanoid)
        vuzuriz::animation::EvaluateHumanoidClipParts(clip, step, motion, true);
    else
        vuzuriz::animation::EvaluateGenericClipParts(clip, step, motion, true);
    m_LoopCount = static_cast<int32_t>(step.cycle);
    if (motion)
    {
        // A velocity of 2 with a deltaTime of 0.5 becomes a displacement of 1.
        vuzuriz::animation::MotionOutput& out = *result.motion;
        // The step's velocities as displacements over the step.
        out.velocity = out.velocity * out.deltaTime;
        out.angularVelocity = out.angularVelocity * out.deltaTime;
        // The weight: the evaluation's own weight value when this clip wrote it.
        out.gravityWeight = 1.0f;
        // The same two-step lookup as in GetGravityWeight. It depends on the step above having
        // already written the values and mask; if the input asked for none, the weight stays 1.
        const int32_t at = constant.weightValueIndex;
        if (at >= 0 && input.valuesWanted && constant.values != nullptr && uint32_t(at) < constant.values->m_Count)
        {
            const uint32_t index = constant.values->m_ValueArray[at].m_Index;
            if (index < result.values->m_FloatCount && result.mask->m_FloatValues[index] != 0)
                out.gravityWeight = result.values->m_FloatValues[index];
        }
    }
    // Spares the pose pass a second sampling of the same time.
    m_Evaluated = true;
}

// Writes the values, and for a humanoid the poses, from the sample the root motion pass took.
void AnimationClipPlayable::EvaluatePose(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    // When the pose pass is called alone, the sample is taken now.
    if (!m_Evaluated)
        EvaluateRootMotion(constant, input, output);
    AnimationEvaluationResult& result = *output.result;
    if (m_ClipConstant == nullptr)
    {
        // The same choice as in the root motion pass: an empty mask, or the reference's wanted
        // values.
        if (m_SampleAgainstDefaults || input.wantedMask == nullptr || input.reference == nullptr)
            SetValueMask(*result.mask, 0);
        else
        {
            CopyValueMask(*result.mask, *input.wantedMask);
            CopyValuesMasked(*input.reference, *result.values, *input.wantedMask);
        }
    }
    else
    {
        // The values are written anew under this pass's own input, so marks from the root motion
        // pass must not remain.
        SetValueMask(*result.mask, 0);
        SampleValues(constant, input, output);
    }
    if (constant.humanoid)
    {
        output.flags |= m_OutputFlag ? 1 : 0;
        result.extraPoseFlag = result.extraPoseFlag || m_HumanFlag;
        // Without clip data neither human pose of the result, nor its flag, may keep what an
        // earlier node left in it.
        if (m_ClipConstant == nullptr)
            ResetHumanPoses(result);
        else if (result.humanPose != nullptr && EvaluateHumanPose(*result.humanPose, input.additive))
            result.extraPoseFlag = true;
    }
    // The next evaluation has a new time and must sample again; a mark left set would repeat this
    // pose.
    m_Evaluated = false;
}

// A clip without human curves leaves the neutral pose (false: nothing posed); an additive one
// gives its change from its start.
bool AnimationClipPlayable::EvaluateHumanPose(vuzuriz::human::HumanPose& pose, bool relative) const
{
    // Callers use the return value to tell a pose the clip made from the neutral one.
    if (m_ClipConstant == nullptr || m_ClipOutput == nullptr || !HasHumanCurves(*m_ClipConstant))
    {
        vuzuriz::human::HumanPoseReset(pose);
        return false;
    }
    // Only the pose is requested, so this step gives no motion and calls back for no values.
    vuzuriz::animation::ClipStepOutput step;
    step.pose = &pose;
    // An empty constant is enough: BuildStepInput uses it only for an option in the time record
    // that it does not pass on.
    vuzuriz::animation::EvaluateHumanoidClipParts(BuildStepInput(AnimationEvaluationConstant {}, relative), step, false, true);
    return true;
}

// A null state means the node is not played by a state machine, and the transition is reset. The
// state info is taken over in both cases.
void AnimationClipPlayable::SetStateMachineState(const vuzuriz::animation::StateMachineRuntimeState* state, const AnimatorStateInfo& info)
{
    m_InStateMachine = state != nullptr;
    m_Transition = state != nullptr ? StateMachineTransition {state->m_TransitionStartTime, state->m_TransitionDuration, state->m_FixedTransition} : StateMachineTransition {};
    m_StateInfo = info;
}

// Adds one record with the stretch of clip time passed in this step, for the events in it to be
// found. The window is worked out in normalized time, mapped into the clip, and then unrolled
// across loops.
void AnimationClipPlayable::CollectEvents(float weight, std::vector<AnimationEventRecord>& events)
{
    AnimationClip* clip = GetClip();
    if (clip == nullptr || m_ClipConstant == nullptr || clip->GetEvents().empty())
        return;
    // When the weight goes 0, 0.4, 0, 0 the second call is active, the third still adds a last
    // record with weight 0, and the fourth adds none.
    const bool becameActive = weight > 0 && m_LastEventWeight == 0;
    const bool becameInactive = weight == 0 && m_LastEventWeight > 0;
    m_LastEventWeight = weight;
    if (!(weight > 0 || becameActive || becameInactive))
        return;
    AnimationEventRecord record;
    record.clip = clip;
    record.clipInstanceID = clip->GetInstanceID();
    record.weight = weight;
    record.stateInfo = m_StateInfo;
    record.speed = m_InStateMachine ? m_SpeedFactor * m_StateInfo.speedMultiplier : m_SpeedFactor;
    record.fireAtEnd = true;
    const float length = m_ClipConstant->m_StopTime - m_ClipConstant->m_StartTime;
    // A clip of zero length is divided by 1, which keeps the times finite.
    const float divisor = length == 0.0f ? 1.0f : length;
    float start, end;
    // A window start of 0 or more means the window was set from outside, already in normalized
    // time; a negative one means the step's own times are used.
    if (m_EventWindowStart >= 0)
    {
        start = m_EventWindowStart;
        end = m_EventWindowEnd;
    }
    else
    {
        start = m_PreviousTime / divisor;
        end = static_cast<float>(GetTime()) / divisor;
    }
    float startCycle = 0, endCycle = 0;
    start = ClipTimeAt(start, &startCycle);
    end = ClipTimeAt(end, &endCycle);
    // A loop passed on the way is unrolled so that the window stays in order. For a clip from 0 to
    // 2 at speed 1 without offsets, a step from 1.5 to 2.5 maps to 1.5 in cycle 0 and 0.5 in cycle
    // 1, and the end becomes 2.5.
    if (endCycle > startCycle && record.speed > 0)
        end += length * (endCycle - startCycle);
    else if (endCycle < startCycle && record.speed < 0)
        end -= length * (startCycle - endCycle);
    // A node that just became active also fires an event at its very first time.
    const float nudge = becameActive ? 1.0e-6f : 0.0f;
    // The start moves against the direction of play: down when playing forwards, up when playing
    // backwards.
    start -= record.speed < 0 ? -nudge : nudge;
    // A looping clip fading out with its state fires up to where the transition leaves it.
    if (becameInactive && m_ClipConstant->m_LoopTime && m_InStateMachine)
    {
        const StateMachineTransition& transition = m_Transition;
        float exitCycle = 0;
        const float mapped = vuzuriz::animation::ClipTimeFromNormalized(transition.startTime, m_ClipConstant->m_StartTime, m_ClipConstant->m_StopTime,
            m_CycleOffset + m_ClipConstant->m_CycleOffset, true, m_SpeedFactor, nullptr, &exitCycle, transition.startTime < 0);
        // A mapped time of 0 in a later cycle means the end of the clip, so a length is added. A
        // fixed duration is clip time, any other a share of the length: for a clip from 0 to 2, a
        // transition starting at 0.5 with duration 0.25 leaves at 1 + 0.5 = 1.5.
        float exit = mapped + (mapped == 0 && exitCycle != 0 ? length : 0.0f) + (transition.fixed ? transition.duration : transition.duration * length);
        // Rounding can leave the exit a hair off the stop time, and the whole-cycle test below
        // needs the exact value.
        if (std::fabs(exit - m_ClipConstant->m_StopTime) < 1.0e-6f)
            exit = m_ClipConstant->m_StopTime;
        // The window is cut only if it reaches the exit; one that ends earlier is kept as it is.
        if (!(exit > end))
        {
            end = exit;
            float whole = 0;
            // An exit exactly on a cycle border, such as 2 for a length of 2, has no fraction, and
            // the record then excludes an event at the end.
            if (std::modf(exit / divisor, &whole) == 0)
                record.fireAtEnd = false;
            // If the exit lies before the whole window, the window shrinks to that single point
            // and never runs backwards.
            if (end < start)
                start = end;
        }
    }
    record.windowStart = start;
    record.windowEnd = end;
    events.push_back(record);
    // The inputs get this node's weight, which the base multiplies by each port's own.
    AnimationPlayable::CollectEvents(weight, events);
}
