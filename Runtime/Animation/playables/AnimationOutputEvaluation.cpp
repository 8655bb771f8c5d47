// Evaluating an animation output's sources and writing the results into its bound transforms and properties.
#include "Runtime/Animation/playables/AnimationOutput.h"

#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/animator/AvatarBinding.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/avatar/HumanPose.h"
#include "Runtime/Animation/clips/MotionOutput.h"
#include "Runtime/Animation/VuzurizMemory.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Graphics/renderer/RendererAnimationBinding.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformAccess.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"

#include <algorithm>
#include <vector>

using namespace vuzuriz::animation;
using vuzuriz::math::float4;

namespace
{
// The transform bound to the root's position, rotation or scale (the bindings' transform entries
// hold positions, then rotations, then scales); none where the root has no such binding.
Transform* RootPositionTransform(const ControllerBindings& b)
{
    // A negative index means the root has no position curve, and a valid one can still give null
    // once the bound transform was destroyed and cleared, so callers test the pointer as well.
    return b.rootPositionIndex >= 0 ? b.transforms[uint32_t(b.rootPositionIndex)].transform : nullptr;
}

Transform* RootRotationTransform(const ControllerBindings& b)
{
    // Rotations start right behind the positions. With a positionCount of 3, rotation index 1 is
    // transform entry 4.
    return b.rootRotationIndex >= 0 ? b.transforms[b.positionCount + uint32_t(b.rootRotationIndex)].transform : nullptr;
}

Transform* RootScaleTransform(const ControllerBindings& b)
{
    // Scales come last. With 3 positions and 2 rotations, scale index 0 is transform entry 5.
    return b.rootScaleIndex >= 0 ? b.transforms[b.positionCount + b.rotationCount + uint32_t(b.rootScaleIndex)].transform : nullptr;
}

}

// Runs the three passes of one source in their fixed order into the given result, which may be the
// output's own or a scratch one. The bindings must have their evaluation data by now, as it is
// read without a check.
void AnimationOutputBinding::EvaluateInto(AnimationPlayable& source, AnimationEvaluationResult& result)
{
    AnimationEvaluationInput input;
    input.valuesWanted = true;
    input.wantedMask = controllerBindingSet.bindings.evaluation->wanted;
    input.defaults = controllerBindingSet.bindings.evaluation->defaults;
    AnimationEvaluationOutput output {&result, 0};
    AnimationEvaluationInput rootMotion = input;
    // The root motion pass gets a copy of the input that asks for no values, so a clip node moves
    // the root there and leaves writing its values to the pose pass that follows.
    rootMotion.valuesWanted = false;
    source.EvaluateRootMotion(m_Constant, rootMotion, output);
    source.EvaluatePose(m_Constant, input, output);
    // This comes last, because it clears the nodes' changed-input marks, which tell NeedsRebind
    // that a connection was made since the last full evaluation.
    source.AfterEvaluation(m_Constant, output);
}

// Takes one source at full weight: nothing is accumulated or filled up from the defaults here, and
// the result is whatever the source itself wrote.
void AnimationOutputBinding::Evaluate(AnimationPlayable& source)
{
    if (m_Result == nullptr)
        return;
    EvaluateInto(source, *m_Result);
    PoseAvatar(*m_Result);
}

// Blends several sources into m_Result. Each is evaluated alone into a scratch result and added
// with its weight; the gaps are then filled from the defaults and the sums are closed before the
// avatar is posed.
void AnimationOutputBinding::EvaluateAnimatorOutputs(const AnimationOutputSource* sources, size_t count)
{
    if (count == 0 || m_Result == nullptr)
        return;
    // Just an exact weight of 1 takes the short way. A single source at 0.5 goes through the
    // blend, so that CompleteWithDefaults has its say in the remaining half.
    if (count == 1 && sources[0].weight == 1.0f)
    {
        Evaluate(*sources[0].playable);
        return;
    }
    AnimationEvaluationResult& result = *m_Result;
    const bool humanoid = m_Constant.humanoid;
    // Root motion is blended where the result has storage for it, which CreatePlayableOutput makes
    // under the same two conditions.
    const bool motion = (m_Constant.rootMotionWanted || humanoid) && result.motion != nullptr;
    static const vuzuriz::human::HumanPoseMask kAllParts;
    // The weights and the scratch result live for this call alone and are given back to this
    // allocator before it ends.
    vuzuriz::memory::VuzurizAllocator temp(kMemTempAlloc);
    ValueWeights* weights = CreateValueWeights(m_Constant.values, temp);
    AnimationEvaluationResult* scratch = CreatePlayableOutput(m_Constant, temp);
    // Accumulation starts from nothing. m_Result still holds the previous evaluation, and a mask
    // entry left set would count a value no source has written this time.
    SetValueMask(*result.mask, 0);
    result.rootMotionFlag = false;
    if (motion)
        MotionOutputClearForBlend(*result.motion);
    for (vuzuriz::human::HumanPose* pose : {result.humanPose, result.humanPoseBase})
        if (pose != nullptr)
            vuzuriz::human::HumanPoseClearForBlend(*pose);
    float sum = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // A source with weight 0 is evaluated like the others, so its nodes still go through their
        // passes and keep their state up to date.
        const float weight = sources[i].weight;
        // The same scratch is used for each source, so its values must be added to the result
        // before the next round overwrites them.
        EvaluateInto(*sources[i].playable, *scratch);
        result.rootMotionFlag = result.rootMotionFlag || scratch->rootMotionFlag;
        if (motion && scratch->motion != nullptr)
            MotionOutputBlendAdd(*result.motion, *scratch->motion, weight, m_Constant.rootMotionWanted, humanoid ? 1 : 0, kAllParts);
        // The weights array is carried from one source to the next. Sources may write different
        // values, so each value needs its own total: one written by a single source at 0.25 has
        // less behind it than one written by all.
        AccumulateWeighted(*scratch->values, *scratch->mask, weight, *result.values, *result.mask, *weights);
        result.extraPoseFlag = result.extraPoseFlag || scratch->extraPoseFlag;
        if (result.humanPose != nullptr && scratch->humanPose != nullptr)
            vuzuriz::human::HumanPoseBlendAdd(*result.humanPose, *scratch->humanPose, weight);
        if (result.humanPoseBase != nullptr && scratch->humanPoseBase != nullptr)
            vuzuriz::human::HumanPoseBlendAdd(*result.humanPoseBase, *scratch->humanPoseBase, weight);
        sum += weight;
    }
    // This must wait until the last source is in, since the per-value weights are complete only
    // then.
    CompleteWithDefaults(controllerBindingSet.bindings.evaluation->defaults, *result.mask, *weights, *result.values);
    if (motion)
        MotionOutputBlendEnd(*result.motion, m_Constant.rootMotionWanted, humanoid ? 1 : 0, kAllParts, sum);
    // The poses were cleared for blending above and are closed here with the same total. For
    // weights of 0.25 and 0.5 the sum handed over is 0.75.
    for (vuzuriz::human::HumanPose* pose : {result.humanPose, result.humanPoseBase})
        if (pose != nullptr)
            vuzuriz::human::HumanPoseBlendEnd(*pose, &sum);
    DestroyPlayableOutput(scratch, temp);
    DestroyValueWeights(weights, temp);
    PoseAvatar(result);
}

// Reads the evaluated weight value out of the last result, and gives 1 when the set has no such
// value, nothing was evaluated, or no source wrote it.
float AnimationOutputBinding::GetGravityWeight() const
{
    const int32_t at = m_Constant.weightValueIndex;
    if (at < 0 || m_Result == nullptr || m_Constant.values == nullptr || uint32_t(at) >= m_Constant.values->m_Count)
        return 1.0f;
    // The lookup takes two steps: the entry in the value list gives the index within the float
    // values. If entry 7 has an m_Index of 2, float value 2 is read, provided mask entry 2 is set.
    const uint32_t index = m_Constant.values->m_ValueArray[at].m_Index;
    const AnimationEvaluationResult& result = *m_Result;
    if (index >= result.values->m_FloatCount || result.mask->m_FloatValues[index] == 0)
        return 1.0f;
    return result.values->m_FloatValues[index];
}

// Evaluates just the root's own bound values into a separate result, leaving m_Result as it is.
// WriteRootBindings writes them afterwards. After false, m_RootResult may still hold the values of
// an earlier call, so the return value is what tells a caller that they are new.
bool AnimationOutputBinding::EvaluateRootValues(const AnimationOutputSource* sources, size_t count, bool skipPositionAndRotation)
{
    const ControllerBindings& bindings = controllerBindingSet.bindings;
    if (m_Result == nullptr)
        return false;
    const ValueMask& wanted = *bindings.evaluation->wanted;
    // Only what the whole evaluation would evaluate: values the constant-curve cut dropped stay.
    const bool position = !skipPositionAndRotation && bindings.rootPositionIndex >= 0 && wanted.m_PositionValues[bindings.rootPositionIndex] != 0;
    const bool rotation = !skipPositionAndRotation && bindings.rootRotationIndex >= 0 && wanted.m_QuaternionValues[bindings.rootRotationIndex] != 0;
    // The skip argument covers position and rotation only; a bound scale is evaluated either way.
    const bool scale = bindings.rootScaleIndex >= 0 && wanted.m_ScaleValues[bindings.rootScaleIndex] != 0;
    if (count == 0 || !(position || rotation || scale))
        return false;
    // The result and its mask are made on first use and kept for later calls. They exist together
    // or not at all, which is why testing m_RootResult is enough to use m_RootMask below.
    if (m_RootResult == nullptr)
    {
        m_RootResult = CreatePlayableOutput(m_Constant, m_Alloc);
        m_RootMask = m_RootResult != nullptr ? CreateValueMask(controllerBindingSet.animationSet->valueConstant, m_Alloc) : nullptr;
        if (m_RootMask == nullptr)
        {
            // Out of memory: no root values this time; the next call tries again.
            DestroyPlayableOutput(m_RootResult, m_Alloc);
            m_RootResult = nullptr;
            return false;
        }
    }
    // The mask is rebuilt on each call, because the skip argument can differ from one call to the
    // next.
    ValueMask& mask = *m_RootMask;
    SetValueMask(mask, 0);
    if (position)
        mask.m_PositionValues[bindings.rootPositionIndex] = 1;
    if (rotation)
        mask.m_QuaternionValues[bindings.rootRotationIndex] = 1;
    if (scale)
        mask.m_ScaleValues[bindings.rootScaleIndex] = 1;
    AnimationEvaluationInput input;
    input.valuesWanted = true;
    input.wantedMask = &mask;
    input.defaults = bindings.evaluation->defaults;
    AnimationEvaluationResult& result = *m_RootResult;
    // The pose pass alone: the root motion and the after-evaluation pass are the full evaluation's.
    if (count == 1 && sources[0].weight == 1.0f)
    {
        // The pose pass can run alone because a clip node that had no root motion pass samples its
        // clip itself, and then clears its sampled mark, so a full evaluation that follows samples
        // afresh.
        AnimationEvaluationOutput output {&result, 0};
        sources[0].playable->EvaluatePose(m_Constant, input, output);
        return true;
    }
    vuzuriz::memory::VuzurizAllocator temp(kMemTempAlloc);
    // The same accumulation as in EvaluateAnimatorOutputs, for values alone: motion and human
    // poses are not blended, so no total weight is needed.
    ValueWeights* weights = CreateValueWeights(m_Constant.values, temp);
    AnimationEvaluationResult* scratch = CreatePlayableOutput(m_Constant, temp);
    // The result outlives the call, so the mask left by the previous one has to go before anything
    // is added.
    SetValueMask(*result.mask, 0);
    for (size_t i = 0; i < count; ++i)
    {
        AnimationEvaluationOutput output {scratch, 0};
        sources[i].playable->EvaluatePose(m_Constant, input, output);
        AccumulateWeighted(*scratch->values, *scratch->mask, sources[i].weight, *result.values, *result.mask, *weights);
    }
    // Fills in what the sources' weights did not cover, so the result can be written just like
    // that of a single source.
    CompleteWithDefaults(bindings.evaluation->defaults, *result.mask, *weights, *result.values);
    DestroyPlayableOutput(scratch, temp);
    DestroyValueWeights(weights, temp);
    return true;
}

// Writes what EvaluateRootValues left in m_RootResult. A part is written when it is bound, the
// evaluation marked it in the result's mask, and its transform still exists.
void AnimationOutputBinding::WriteRootBindings(bool skipPositionAndRotation, bool animatePhysics)
{
    const ControllerBindings& bindings = controllerBindingSet.bindings;
    if (m_RootResult == nullptr)
        return;
    // Without animatePhysics no extra marks are passed, and a write that changes nothing then
    // queues nothing.
    const uint64_t marks = animatePhysics ? GetTransformChangeDispatch().GetKindInterest(TransformChangeDispatch::kAnimatedBit) : uint64_t(0);
    const ValueArray& values = *m_RootResult->values;
    const ValueMask& mask = *m_RootResult->mask;
    auto vector = [](const float4& v) { return Vector3f(v.x, v.y, v.z); };
    // Each value goes to the transform bound to it: a destroyed root was cleared from its entry.
    if (!skipPositionAndRotation && bindings.rootPositionIndex >= 0 && mask.m_PositionValues[bindings.rootPositionIndex] != 0)
        if (Transform* root = RootPositionTransform(bindings))
        {
            const Vector3f position = vector(values.m_PositionValues[bindings.rootPositionIndex]);
            WriteAnimatedTransform(*root, &position, nullptr, nullptr, marks);
        }
    if (!skipPositionAndRotation && bindings.rootRotationIndex >= 0 && mask.m_QuaternionValues[bindings.rootRotationIndex] != 0)
        if (Transform* root = RootRotationTransform(bindings))
        {
            const float4& q = values.m_QuaternionValues[bindings.rootRotationIndex];
            const Quaternionf rotation(q.x, q.y, q.z, q.w);
            WriteAnimatedTransform(*root, nullptr, &rotation, nullptr, marks);
        }
    // Scale ignores the skip argument, in step with EvaluateRootValues.
    if (bindings.rootScaleIndex >= 0 && mask.m_ScaleValues[bindings.rootScaleIndex] != 0)
        if (Transform* root = RootScaleTransform(bindings))
        {
            const Vector3f scale = vector(values.m_ScaleValues[bindings.rootScaleIndex]);
            WriteAnimatedTransform(*root, nullptr, nullptr, &scale, marks);
        }
}

// Without a hierarchy the scope takes every transform. With one, two scopes that differ only in
// `inside` split the transforms between them with no overlap. A transform that has no hierarchy
// matches none, so it falls to the scope with `inside` false.
bool TransformWriteScope::Takes(const Transform& transform) const
{
    return hierarchy == nullptr || (transform.GetTransformRef().hierarchy == hierarchy) == inside;
}

namespace
{
// WriteAnimatedTransform without its queueing: the storage it leaves to queue, if any.
TransformHierarchy* WriteAnimatedTransformUnqueued(Transform& transform, const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale, uint64_t marks)
{
    // A null part pointer means that part is left alone, on both paths below.
    const TransformRef ref = transform.GetTransformRef();
    if (ref.hierarchy == nullptr)
    {
        // A transform outside a hierarchy is written through its setters; with all three parts at
        // hand one call replaces three.
        if (position != nullptr && rotation != nullptr && scale != nullptr)
        {
            transform.SetLocalPositionRotationAndScale(*position, *rotation, *scale);
            return nullptr;
        }
        if (position != nullptr)
            transform.SetLocalPosition(*position);
        if (rotation != nullptr)
            transform.SetLocalRotation(*rotation);
        if (scale != nullptr)
            transform.SetLocalScale(*scale);
        // There is no storage here for the caller to queue.
        return nullptr;
    }
    // One write marks the transform's subtree once. With extra marks the storage is queued
    // whether or not anything changed.
    const bool changed = SetLocalValuesWithMarks(ref, position, rotation, scale, marks);
    // With marks 0 and equal values this is null. With marks set it is the hierarchy even when the
    // values were equal already.
    return changed || marks != 0 ? ref.hierarchy : nullptr;
}
}

// Queues right after each write, which suits single writes. WriteTransforms uses the unqueued form
// to gather a run of writes into one queueing.
void WriteAnimatedTransform(Transform& transform, const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale, uint64_t marks)
{
    if (TransformHierarchy* hierarchy = WriteAnimatedTransformUnqueued(transform, position, rotation, scale, marks))
        QueueTransformHierarchy(*hierarchy);
}

// Transforms go first: writing properties ends with notices to changed objects, and by then the
// whole pose is in place.
void AnimationOutputBinding::Write(const Transform* keepPlace, uint64_t changeMarks)
{
    WriteTransforms(keepPlace, changeMarks);
    WriteProperties();
}

// The first of position, rotation and scale that has an index decides, even if its entry no longer
// holds a transform; the result is then null.
Transform* AnimationOutputBinding::GetBoundRoot() const
{
    const ControllerBindings& bindings = controllerBindingSet.bindings;
    if (bindings.rootPositionIndex >= 0)
        return RootPositionTransform(bindings);
    if (bindings.rootRotationIndex >= 0)
        return RootRotationTransform(bindings);
    return RootScaleTransform(bindings);
}

// Writes the masked values of m_Result into the bound transforms. It returns true when something
// to be written lay outside the scope, so the caller knows that a call with the opposite scope
// still has work. For `keepPlace` position and rotation are left alone and scale is still written;
// with `keepRoot` the bound root keeps all three.
bool AnimationOutputBinding::WriteTransforms(const Transform* keepPlace, uint64_t changeMarks, const TransformWriteScope& scope, bool keepRoot)
{
    if (m_Result == nullptr)
        return false;
    const Transform* keepWhole = keepRoot ? GetBoundRoot() : nullptr;
    bool outside = m_AvatarPose != nullptr && m_AvatarPose->Write(changeMarks, scope);
    const ValueArray& values = *m_Result->values;
    const ValueMask& mask = *m_Result->mask;
    // The transforms lie scattered in memory: the one a few writes ahead is fetched meanwhile.
    constexpr size_t kFetchAhead = 2;
    const size_t writeCount = m_TransformWrites.size();
    TransformHierarchy* queued = nullptr;
    for (size_t at = 0; at < writeCount; ++at)
    {
        // With 5 writes, rounds 0 to 2 fetch entries 2 to 4, and the last two rounds fetch
        // nothing.
        if (at + kFetchAhead < writeCount)
            if (const Transform* ahead = m_TransformWrites[at + kFetchAhead].transform)
                __builtin_prefetch(ahead->GetTransformRefAddress());
        const TransformWrite& write = m_TransformWrites[at];
        Transform* const transform = write.transform;
        // Each of the three pointers stands for "write this part". It is null when the transform
        // has no such curve, when the evaluation did not mark the value, or when the transform was
        // destroyed, so a cleared entry drops out without a test of its own.
        Transform* position = write.position >= 0 && mask.m_PositionValues[write.position] != 0 ? transform : nullptr;
        Transform* rotation = write.quaternion >= 0 && mask.m_QuaternionValues[write.quaternion] != 0 ? transform : nullptr;
        Transform* scale = write.scale >= 0 && mask.m_ScaleValues[write.scale] != 0 ? transform : nullptr;
        // A null keepPlace can only match a part that is null already, so it changes nothing.
        if (position == keepPlace || (keepWhole != nullptr && position == keepWhole))
            position = nullptr;
        if (rotation == keepPlace || (keepWhole != nullptr && rotation == keepWhole))
            rotation = nullptr;
        if (keepWhole != nullptr && scale == keepWhole)
            scale = nullptr;
        // All three are the one transform: within the scope or not, they go together.
        if ((position != nullptr || rotation != nullptr || scale != nullptr) && !scope.Takes(*transform))
        {
            // Only a transform that has something to write counts as left over for the other
            // scope.
            outside = true;
            continue;
        }
        Vector3f p, s;
        Quaternionf r;
        if (position != nullptr)
        {
            const float4& v = values.m_PositionValues[write.position];
            p = Vector3f(v.x, v.y, v.z);
        }
        // The transform's storage normalizes the rotation it takes.
        if (rotation != nullptr)
        {
            const float4& q = values.m_QuaternionValues[write.quaternion];
            r = Quaternionf(q.x, q.y, q.z, q.w);
        }
        if (scale != nullptr)
        {
            const float4& v = values.m_ScaleValues[write.scale];
            s = Vector3f(v.x, v.y, v.z);
        }
        if (position == nullptr && rotation == nullptr && scale == nullptr)
            continue;
        // Whatever of the three is written goes to the one transform in one write. A storage
        // written over and over in a row is queued once, after the last of those writes: as
        // often as it is queued after each, it would take the same place in the queue.
        TransformHierarchy* written = WriteAnimatedTransformUnqueued(*transform, position != nullptr ? &p : nullptr, rotation != nullptr ? &r : nullptr,
            scale != nullptr ? &s : nullptr, changeMarks);
        // A write that returns null does not break the run. For writes to storages A, A, B, A the
        // queueing order is A, B, A: A is queued when B turns up, B when A returns, and the last A
        // after the loop.
        if (written != nullptr && written != queued)
        {
            if (queued != nullptr)
                QueueTransformHierarchy(*queued);
            queued = written;
        }
    }
    // The last run has no successor to trigger its queueing.
    if (queued != nullptr)
        QueueTransformHierarchy(*queued);
    return outside;
}

void AnimationOutputBinding::FetchTransforms()
{
    // A destroyed transform was cleared as it went: none is reached, not even for its address.
    for (const TransformWrite& write : m_TransformWrites)
        if (write.transform != nullptr)
            __builtin_prefetch(write.transform->GetTransformRefAddress());
}

// Appends to the list without clearing it. A renderer is compared with the last entry alone, so
// neighbouring curves of one renderer give one entry: targets 5, 5, 7, 5 add 5, 7, 5 to an empty
// list. Entries without an instance are skipped.
void AnimationOutputBinding::CollectAnimatedMaterialRenderers(std::vector<int32_t>& renderers) const
{
    for (const ControllerBindings::CurveEntry& target : controllerBindingSet.bindings.floatCurves)
        if (target.bound.bindType == kBindRendererMaterialProperties && target.instanceID != 0 &&
            (renderers.empty() || renderers.back() != target.instanceID))
            renderers.push_back(target.instanceID);
}

void AnimationOutputBinding::WriteProperties()
{
    if (m_Result != nullptr)
        WritePropertyValues(*m_Result->values, m_Result->mask);
}

// The float, integer and object-reference properties of `values`, each only where `mask` (when
// given) marks it; a bound object that went was cleared from its entry then.
void AnimationOutputBinding::WritePropertyValues(const ValueArray& values, const ValueMask* mask)
{
    // A changed target hears of it once for each run of writes to it in a row, once every
    // property is written: a script told may destroy a target, the one of the run before too.
    GenericAnimationBindingCache::AnimatedObjects changedTargets;
    Object* runTarget = nullptr;
    bool runChanged = false;
    // Joins neighbouring writes to one target into a run and remembers whether any of them changed
    // it. If X is written twice, changed the first time only, and then Y is written, X is noted
    // once, when Y arrives.
    auto note = [&](Object* target, bool changed) {
        if (target != runTarget)
        {
            if (runChanged)
                GenericAnimationBindingCache::NoteAnimatedObject(changedTargets, *runTarget);
            runTarget = target;
            runChanged = false;
        }
        runChanged = runChanged || changed;
    };
    const uint32_t floats = std::min(values.m_FloatCount, controllerBindingSet.bindings.floatCurves.size());
    // The object-reference curves are walked with the same count and index as the integer curves,
    // as both take their values from the integer array; the two lists must therefore be equally
    // long.
    const uint32_t ints = std::min(values.m_IntCount, controllerBindingSet.bindings.intCurves.size());
    for (uint32_t i = 0; i < floats; ++i)
    {
        const ControllerBindings::CurveEntry& target = controllerBindingSet.bindings.floatCurves[i];
        // A bindType of 0 marks a curve that is bound to nothing.
        if ((mask != nullptr && mask->m_FloatValues[i] == 0) || target.bound.bindType == 0)
            continue;
        note(target.bound.targetObject, GenericAnimationBindingCache::SetBoundCurveFloatValue(target.bound, values.m_FloatValues[i]));
    }
    // Integer properties, then object references.
    for (const bool objects : {false, true})
        for (uint32_t i = 0; i < ints; ++i)
        {
            const ControllerBindings::CurveEntry& target = (objects ? controllerBindingSet.bindings.pptrCurves : controllerBindingSet.bindings.intCurves)[i];
            if ((mask != nullptr && mask->m_IntValues[i] == 0) || target.bound.bindType == 0)
                continue;
            const int32_t value = values.m_IntValues[i];
            // Integer properties go through the float setter, so a value of 3 is passed as 3.0f,
            // while an object reference is passed as the integer itself.
            note(target.bound.targetObject, objects ? GenericAnimationBindingCache::SetBoundCurveIntValue(target.bound, value)
                                                    : GenericAnimationBindingCache::SetBoundCurveFloatValue(target.bound, float(value)));
        }
    // A null target differs from the last real one and so closes its run; without this a change in
    // the last run would never be noted.
    note(nullptr, false);
    GenericAnimationBindingCache::NotifyAnimatedObjects(changedTargets);
}

// Puts the default values back into everything bound, whatever was evaluated last. The `keep`
// transform is passed over for position, rotation and scale alike, but the avatar pose is not told
// of it.
void AnimationOutputBinding::WriteDefaultValues(const Transform* keep, uint64_t changeMarks)
{
    ControllerBindings& bindings = controllerBindingSet.bindings;
    if (bindings.evaluation == nullptr)
        return;
    const ValueArray& defaults = *bindings.evaluation->defaults;
    // The notices to changed objects go out inside this call. The transform entries are read only
    // afterwards, so one destroyed in between is found cleared below.
    WritePropertyValues(defaults, nullptr);
    if (m_AvatarPose != nullptr)
        m_AvatarPose->WriteDefaultPose(changeMarks);
    for (uint32_t i = 0; i < bindings.positionCount; ++i)
        if (Transform* transform = bindings.Position(i).transform; transform != nullptr && transform != keep)
        {
            const float4& v = defaults.m_PositionValues[i];
            const Vector3f position(v.x, v.y, v.z);
            WriteAnimatedTransform(*transform, &position, nullptr, nullptr, changeMarks);
        }
    for (uint32_t i = 0; i < bindings.rotationCount; ++i)
        if (Transform* transform = bindings.Rotation(i).transform; transform != nullptr && transform != keep)
        {
            // The rotation is brought to unit length before it is written.
            const float4 q = vuzuriz::math::normalize4(defaults.m_QuaternionValues[i]);
            const Quaternionf rotation(q.x, q.y, q.z, q.w);
            WriteAnimatedTransform(*transform, nullptr, &rotation, nullptr, changeMarks);
        }
    for (uint32_t i = 0; i < bindings.ScaleCount(); ++i)
        if (Transform* transform = bindings.Scale(i).transform; transform != nullptr && transform != keep)
        {
            const float4& v = defaults.m_ScaleValues[i];
            const Vector3f scale(v.x, v.y, v.z);
            WriteAnimatedTransform(*transform, nullptr, nullptr, &scale, changeMarks);
        }
}
