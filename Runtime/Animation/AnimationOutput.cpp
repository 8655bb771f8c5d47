/*
 * Binds the values that animation clips produce to the transforms and component properties of a
 * game object, evaluates a playable graph into those values and writes them.
 * AnimationPlayableOutput decides when a binding is stale: SyncBindings rebuilds the
 * AnimationOutputBinding, and the frame then prepares, evaluates and writes through it. Values,
 * masks, defaults and targets lie in separate arrays read with the same index, in the order the
 * set of bindings gives. Destroyed targets are therefore cleared in place, never removed. The
 * stage callbacks at the end drive evaluation and then events.
 */
#include "Runtime/Animation/AnimationOutput.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvents.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AvatarBinding.h"
#include "Runtime/Animation/ClipSamplingBuilder.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/HumanPose.h"
#include "Runtime/Animation/MotionOutput.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformAccess.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <type_traits>
#include <unordered_map>

using namespace vuzuriz::animation;
using vuzuriz::math::float4;

namespace
{
// The first and second stage callbacks by playing flag, for a target without its own update
// mode (normal updates).
constexpr int kEvaluatePhasePlaying = 3;
constexpr int kEvaluatePhaseStopped = 2;
constexpr int kEventsPhasePlaying = 4;
constexpr int kEventsPhaseStopped = 5;
// For a target whose animator animates physics, while playing: inside the fixed step, around
// the physics step; stopped, the same phases as a normal target's.
constexpr int kEvaluatePhaseFixed = 0;
constexpr int kEventsPhaseFixed = 1;

float4 ToFloat4(const Vector3f& v, float w)
{
    return float4(v.x, v.y, v.z, w);
}

// The cache lines `bytes` from `data` lie on.
void AddCacheLines(std::vector<const void*>& lines, const void* data, size_t bytes)
{
    if (data == nullptr || bytes == 0)
        return;
    constexpr uintptr_t kLine = 64;
    const uintptr_t first = reinterpret_cast<uintptr_t>(data) & ~(kLine - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(data) + bytes - 1) & ~(kLine - 1);
    for (uintptr_t line = first; line <= last; line += kLine)
        lines.push_back(reinterpret_cast<const void*>(line));
}

template<class T>
void AddArrayLines(std::vector<const void*>& lines, const T* data, size_t count)
{
    AddCacheLines(lines, data, count * sizeof(T));
}

void AddValueLines(std::vector<const void*>& lines, const vuzuriz::animation::ValueArray* values)
{
    if (values == nullptr)
        return;
    AddCacheLines(lines, values, sizeof(*values));
    AddArrayLines(lines, values->m_PositionValues.Get(), values->m_PositionCount);
    AddArrayLines(lines, values->m_QuaternionValues.Get(), values->m_QuaternionCount);
    AddArrayLines(lines, values->m_ScaleValues.Get(), values->m_ScaleCount);
    AddArrayLines(lines, values->m_FloatValues.Get(), values->m_FloatCount);
}

void AddMaskLines(std::vector<const void*>& lines, const vuzuriz::animation::ValueMask* mask)
{
    if (mask == nullptr)
        return;
    AddCacheLines(lines, mask, sizeof(*mask));
    AddArrayLines(lines, mask->m_PositionValues.Get(), mask->m_PositionCount);
    AddArrayLines(lines, mask->m_QuaternionValues.Get(), mask->m_QuaternionCount);
    AddArrayLines(lines, mask->m_ScaleValues.Get(), mask->m_ScaleCount);
    AddArrayLines(lines, mask->m_FloatValues.Get(), mask->m_FloatCount);
}

// Every animation node of a subtree once, inputs through passthrough nodes.
void CollectNodes(AnimationPlayable& node, std::vector<AnimationPlayable*>& nodes)
{
    // A node reached through two inputs is kept once, and a cycle ends here instead of recursing
    // for ever. A node is added before the inputs it leads to.
    if (std::find(nodes.begin(), nodes.end(), &node) != nodes.end())
        return;
    nodes.push_back(&node);
    for (int i = 0; i < node.GetInputCount(); ++i)
        if (AnimationPlayable* input = node.ResolveInput(i))
            CollectNodes(*input, nodes);
}
}

AnimationOutputBinding::AnimationOutputBinding(GameObject& target, const std::vector<AnimationClip*>& clips, AvatarSet* avatar, bool dropConstants,
    bool transformHierarchy, ControllerBindingSet* into)
    : m_Alloc(kMemAnimation)
    , controllerBindingSet(into != nullptr ? *into : m_OwnBindingSet)
{
    // The set is built for this binding, so it comes with a release function, which the destructor
    // calls after everything that reads the set has gone.
    BuildControllerBindings(target, avatar, dropConstants, transformHierarchy, &ReleaseAnimationSetBindings, *BuildAnimationSetBindings(clips, m_Alloc));
}

AnimationOutputBinding::AnimationOutputBinding(GameObject& target, const AnimationSetBindings& set, AvatarSet* avatar, bool dropConstants,
    bool transformHierarchy, ControllerBindingSet* into)
    : m_Alloc(kMemAnimation)
    , controllerBindingSet(into != nullptr ? *into : m_OwnBindingSet)
{
    // The set belongs to the caller and has no release function: it must outlive this binding,
    // whose evaluation constant points into it.
    BuildControllerBindings(target, avatar, dropConstants, transformHierarchy, nullptr, set);
}

namespace
{
constexpr float kConstantCut = 1e-5f;

// Compares the first `width` components by walking on from x, with an absolute tolerance whatever
// the unit: positions, degrees and quaternion components all use 1e-5. With a width of 3 the
// fourth component is ignored, so the padding of a vector does not matter.
bool Near(const float4& a, const float4& b, int width)
{
    for (int k = 0; k < width; ++k)
        if (std::fabs((&a.x)[k] - (&b.x)[k]) > kConstantCut)
            return false;
    return true;
}

// What a clip's Euler curves would hold for the rotation: degrees, in the curves' order.
float4 EulerDegreesOf(const Quaternionf& rotation, int order)
{
    Vector3f radians(0, 0, 0);
    // The conversion yields radians while Euler curves hold degrees, so a quarter turn of 1.5708
    // becomes about 90. The order has to be the curve's own, since the same rotation has other
    // angles under another order.
    QuaternionToEuler(radians, Normalize(rotation), order);
    constexpr float kDegrees = 57.29578f;
    return float4(radians.x * kDegrees, radians.y * kDegrees, radians.z * kDegrees, 0);
}
}

// Fills the defaults with the values the targets have now, so it has to run after BindTargets. The
// skeleton's default pose goes in first; when a skeleton takes the transform values no transform
// is bound, so the transform loops below leave those values alone.
void AnimationOutputBinding::ReadDefaultValues(const vuzuriz::skeleton::SkeletonPose* defaultPose)
{
    ControllerBindings& bindings = controllerBindingSet.bindings;
    ValueArray& defaults = *bindings.evaluation->defaults;
    const std::vector<SkeletonNodeBinding>& nodes = bindings.evaluation->nodeCurveIndices;
    if (defaultPose != nullptr && !nodes.empty())
        ValuesFromSkeletonPose(*defaultPose, nodes.data(), defaults);
    // Unbound values keep 0.
    for (uint32_t i = 0; i < bindings.positionCount; ++i)
        if (const Transform* transform = bindings.Position(i).transform)
            defaults.m_PositionValues[i] = ToFloat4(transform->GetLocalPosition(), 0);
    for (uint32_t i = 0; i < bindings.rotationCount; ++i)
        if (const Transform* transform = bindings.Rotation(i).transform)
        {
            const Quaternionf q = transform->GetLocalRotation();
            defaults.m_QuaternionValues[i] = float4(q.x, q.y, q.z, q.w);
        }
    for (uint32_t i = 0; i < bindings.ScaleCount(); ++i)
        if (const Transform* transform = bindings.Scale(i).transform)
            defaults.m_ScaleValues[i] = ToFloat4(transform->GetLocalScale(), 0);
    for (uint32_t i = 0; i < bindings.floatCurves.size(); ++i)
        if (bindings.floatCurves[i].bound.targetObject != nullptr)
            defaults.m_FloatValues[i] = GenericAnimationBindingCache::GetBoundCurveFloatValue(bindings.floatCurves[i].bound);
    // Integers read as floats, toward zero; object references as their instance IDs.
    for (uint32_t i = 0; i < bindings.intCurves.size(); ++i)
        if (const ControllerBindings::CurveEntry& entry = bindings.intCurves[i]; entry.bound.targetObject != nullptr)
            defaults.m_IntValues[i] = int32_t(GenericAnimationBindingCache::GetBoundCurveFloatValue(entry.bound));
    for (uint32_t i = 0; i < bindings.pptrCurves.size(); ++i)
        if (const ControllerBindings::CurveEntry& entry = bindings.pptrCurves[i]; entry.bound.targetObject != nullptr)
            defaults.m_IntValues[i] = GenericAnimationBindingCache::GetBoundCurveIntValue(entry.bound);
}

// Turns the node table round, from value to node, in the order positions, rotations, scales. With
// 3 positions and 2 rotations, a node 5 whose quaternion index is 1 marks slot 3 + 1 = 4 with 5.
// Slots that no node names stay at -1.
std::vector<int32_t> AnimationOutputBinding::TransformValueNodes() const
{
    const ControllerBindings& bindings = controllerBindingSet.bindings;
    const uint32_t positions = bindings.positionCount, quaternions = bindings.rotationCount;
    std::vector<int32_t> nodes(bindings.transformCount, -1);
    auto mark = [&](int32_t index, uint32_t first, uint32_t node) {
        if (index >= 0 && first + uint32_t(index) < nodes.size())
            nodes[first + uint32_t(index)] = int32_t(node);
    };
    const std::vector<SkeletonNodeBinding>& indices = bindings.evaluation->nodeCurveIndices;
    for (uint32_t node = 0; node < indices.size(); ++node)
    {
        mark(indices[node].position, 0, node);
        mark(indices[node].quaternion, positions, node);
        mark(indices[node].scale, positions + quaternions, node);
    }
    return nodes;
}

// Finds how many leading transform values still need evaluating. The values from
// evaluatedTransformCount on are constant, and one that equals what its target already has can be
// left out, but only as part of a tail: with 2 evaluated values and 5 in all, if only value 3
// differs the cut is 4, so value 2 is evaluated as well and value 4 is dropped. Returning the
// total drops nothing.
uint32_t AnimationOutputBinding::FindConstantTransformCut(const vuzuriz::skeleton::SkeletonPose* defaultPose) const
{
    const AnimationSetBindings& set = *controllerBindingSet.animationSet;
    const ControllerBindings& bindings = controllerBindingSet.bindings;
    const uint32_t positions = bindings.positionCount, quaternions = bindings.rotationCount;
    const uint32_t total = bindings.transformCount;
    // A constancy table of another size cannot be matched to the values, so none of them is
    // dropped.
    if (set.transformConstancy.size() != total)
        return total;
    // Without transforms the values pose skeleton nodes, which stand at the default pose.
    const std::vector<int32_t> nodes = defaultPose != nullptr ? TransformValueNodes() : std::vector<int32_t> {};
    // The held values of the constant transform values before the last varying one come first.
    uint32_t held = 0;
    // constantValues holds the components of constant values only, one after another. A constant
    // position and a constant rotation ahead of the tail make 3 + 4 = 7, the offset at which the
    // tail's first value is read.
    for (uint32_t t = 0; t < set.evaluatedTransformCount; ++t)
        if (set.transformConstancy[t].constant)
            held += CurveComponentCount(set.transformBindings[t].attribute);
    // From the last varying value on, the cut moves behind each constant value its transform is
    // not already at; a value without a transform (or node) has nothing to differ from.
    uint32_t cut = set.evaluatedTransformCount;
    for (uint32_t t = set.evaluatedTransformCount; t < total; ++t)
    {
        const bool euler = set.transformBindings[t].attribute == AnimationSetBindings::kEulerAttribute;
        const int order = set.values[t].rotationOrder;
        const uint32_t width = CurveComponentCount(set.transformBindings[t].attribute);
        if (held + width > set.constantValueCount)
            return total;
        const float* v = set.constantValues.data() + held;
        const float4 value(v[0], v[1], v[2], width == 4 ? v[3] : 0.0f);
        held += width;
        bool same = true;
        if (defaultPose != nullptr)
        {
            const int32_t node = nodes[t];
            if (node >= 0 && uint32_t(node) < defaultPose->count)
            {
                const vuzuriz::math::xform& rest = defaultPose->values[uint32_t(node)];
                if (t < positions)
                    same = Near(value, rest.t, 3);
                else if (t < positions + quaternions)
                    same = euler ? Near(value, EulerDegreesOf(Quaternionf(rest.q.x, rest.q.y, rest.q.z, rest.q.w), order), 3)
                                 : Near(value, rest.q, 4) || Near(value, rest.q * -1.0f, 4);
                else
                    same = Near(value, rest.s, 3);
            }
        }
        else if (t < positions)
        {
            if (const Transform* transform = bindings.transforms[t].transform)
                same = Near(value, ToFloat4(transform->GetLocalPosition(), 0), 3);
        }
        else if (t < positions + quaternions)
        {
            if (const Transform* transform = bindings.transforms[t].transform)
            {
                // A quaternion and its negation are the same rotation.
                const Quaternionf q = transform->GetLocalRotation();
                const float4 current(q.x, q.y, q.z, q.w);
                same = euler ? Near(value, EulerDegreesOf(q, order), 3) : Near(value, current, 4) || Near(value, current * -1.0f, 4);
            }
        }
        else if (const Transform* transform = bindings.transforms[t].transform)
            same = Near(value, ToFloat4(transform->GetLocalScale(), 0), 3);
        // A later difference pulls the constant values before it back in, equal or not, because
        // the evaluated values form one leading run.
        if (!same)
            cut = t + 1;
    }
    return cut;
}

void AnimationOutputBinding::DropConstantTransforms(const vuzuriz::skeleton::SkeletonPose* defaultPose)
{
    ControllerBindings& bindings = controllerBindingSet.bindings;
    const uint32_t positions = bindings.positionCount, quaternions = bindings.rotationCount;
    const uint32_t total = bindings.transformCount;
    const uint32_t cut = FindConstantTransformCut(defaultPose);
    bindings.evaluatedTransformCount = cut;
    // True when the cut did not move, so that the whole constant tail is dropped; an empty tail
    // counts as dropped too.
    bindings.allConstantsDropped = cut == controllerBindingSet.animationSet->evaluatedTransformCount;
    ValueMask& wanted = *bindings.evaluation->wanted;
    // A node whose value is no longer evaluated keeps its default pose instead of reading it.
    const std::vector<int32_t> nodes = defaultPose != nullptr ? TransformValueNodes() : std::vector<int32_t> {};
    for (uint32_t t = cut; t < total; ++t)
    {
        if (defaultPose != nullptr && nodes[t] >= 0)
        {
            SkeletonNodeBinding& node = bindings.evaluation->nodeCurveIndices[uint32_t(nodes[t])];
            (t < positions ? node.position : t < positions + quaternions ? node.quaternion
                                                                         : node.scale) = -1;
        }
        // The mask handed to the sources no longer asks for this value. It is split by kind, so t
        // loses the counts before it: with 3 positions and 2 rotations, 4 is rotation 1 and 6 is
        // scale 1.
        if (t < positions)
            wanted.m_PositionValues[t] = 0;
        else if (t < positions + quaternions)
            wanted.m_QuaternionValues[t - positions] = 0;
        else
            wanted.m_ScaleValues[t - positions - quaternions] = 0;
    }
}

void AnimationOutputBinding::AssignNodeCurveIndices(const vuzuriz::skeleton::Skeleton& skeleton)
{
    // Each kind counts its own values, in the set's order; Euler rotations are rotations.
    std::vector<SkeletonNodeBinding>& indices = controllerBindingSet.bindings.evaluation->nodeCurveIndices;
    int32_t position = -1, rotation = -1, scale = -1;
    for (const AnimationSetBindings::TransformBinding& binding : controllerBindingSet.animationSet->transformBindings)
    {
        const bool positions = binding.attribute == AnimationSetBindings::kPositionAttribute;
        const bool rotates = binding.attribute == AnimationSetBindings::kRotationAttribute || binding.attribute == AnimationSetBindings::kEulerAttribute;
        int32_t& counter = positions ? position : rotates ? rotation
                                                          : scale;
        // Counts before the node is looked up, since a value whose path names no node still holds
        // its place in the value arrays. Of three positions whose second has no node, the third
        // still gets index 2.
        ++counter;
        const int32_t node = vuzuriz::skeleton::SkeletonFindNode(skeleton, binding.pathHash);
        if (node < 0)
            continue;
        SkeletonNodeBinding& entry = indices[static_cast<size_t>(node)];
        (positions ? entry.position : rotates ? entry.quaternion
                                              : entry.scale) = counter;
    }
}

// A generic avatar takes the values through the node table. A humanoid is retargeted from the
// human pose, with the node table passed only when the binding made one; without a human pose in
// the result it is not posed at all.
void AnimationOutputBinding::PoseAvatar(const AnimationEvaluationResult& result)
{
    if (m_AvatarPose == nullptr)
        return;
    const std::vector<SkeletonNodeBinding>& indices = controllerBindingSet.bindings.evaluation->nodeCurveIndices;
    if (!m_AvatarPose->IsHuman())
        m_AvatarPose->PoseFromValues(indices.data(), *result.values);
    else if (result.humanPose != nullptr)
        m_AvatarPose->Retarget(*result.humanPose, indices.empty() ? nullptr : indices.data(), result.values);
}

void AnimationOutputBinding::BindTargets(
    const AnimationSetBindings& set, Transform& root, const vuzuriz::skeleton::Skeleton* skeleton, bool transformHierarchy, bool skeletonPose)
{
    ControllerBindings& bindings = controllerBindingSet.bindings;
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    // The first of equal paths keeps it.
    std::vector<TransformPathEntry> paths;
    CollectTransformPaths(root, paths);
    std::unordered_map<uint32_t, Transform*> byPath;
    for (const TransformPathEntry& entry : paths)
        byPath.emplace(entry.pathHash, entry.transform);
    // Without a transform hierarchy a property curve of a skeleton node's path animates the
    // transform exposed for that node; paths of no node keep to the transforms below the root.
    const bool byNode = !transformHierarchy && m_AvatarPose != nullptr && skeleton != nullptr;
    auto targetOf = [&](uint32_t pathHash, bool property) -> Transform* {
        // A path that names a node is settled here, whatever GetExposedTransform returns for it;
        // it does not fall back to the transforms below the root.
        if (byNode && property)
            if (const int32_t node = vuzuriz::skeleton::SkeletonFindNode(*skeleton, pathHash); node >= 0)
                return m_AvatarPose->GetExposedTransform(node);
        const auto found = byPath.find(pathHash);
        return found != byPath.end() ? found->second : nullptr;
    };
    // A skeleton standing in for the transforms takes the transform values; a humanoid's bones
    // take the human pose.
    if (!skeletonPose)
        for (uint32_t t = 0; t < bindings.transformCount; ++t)
        {
            Transform* transform = targetOf(set.transformBindings[t].pathHash, false);
            if (transform != nullptr && (m_AvatarPose == nullptr || !m_AvatarPose->DrivesTransform(transform)))
                bindings.transforms[t].transform = transform;
        }
    auto bindProperty = [&](const AnimationSetValue& value, ControllerBindings::CurveEntry& entry) {
        Transform* transform = targetOf(value.pathHash, true);
        const RuntimeTypeInfo* type = FindRuntimeTypeByClassID(value.classID);
        if (transform == nullptr || cache == nullptr || type == nullptr)
            return;
        // A copy is completed when the set did not store a finished binding, because the set is
        // read only here and may be shared with other bindings.
        GenericBinding binding = value.binding;
        if (!value.stored)
            cache->GenerateBinding(value.path.c_str(), type, value.script, value.attribute.c_str(), value.object, binding);
        if (cache->BindGeneric(binding, *transform, entry.bound) == nullptr || entry.bound.targetObject == nullptr)
        {
            // Binding may fail after filling part of the entry; the reset leaves no half-filled
            // target behind for the later reads and writes.
            entry.bound = BoundCurve {};
            return;
        }
        entry.instanceID = entry.bound.targetObject->GetInstanceID();
    };
    // The human pose writes a bone's transform, not its components' properties: every property
    // binds wherever its path leads.
    for (const AnimationSetValue* value : set.floatBindings)
        bindProperty(*value, bindings.floatCurves[value->index]);
    // Integers and object references share one index range, that of m_IntValues, so `index` picks
    // the slot in either array and the same slot of the other array stays unbound.
    for (const AnimationSetBindings::Array<const AnimationSetValue*>* kind : {&set.intBindings, &set.pptrBindings})
        for (const AnimationSetValue* value : *kind)
            bindProperty(*value, (value->object ? bindings.pptrCurves : bindings.intCurves)[value->index]);
}

// Records, for each kind, which value drives the root itself, counted within that kind: with 4
// positions, a root rotation at entry 6 becomes rotation index 2. The first match wins, and a kind
// without one keeps its starting index. EvaluateRootValues and WriteRootBindings use these indices
// to handle the root apart from the other transforms.
void AnimationOutputBinding::FindRootPoseIndices(const Transform& root)
{
    ControllerBindings& bindings = controllerBindingSet.bindings;
    for (uint32_t t = 0; t < bindings.transformCount; ++t)
    {
        const ControllerBindings::TransformEntry& entry = bindings.transforms[t];
        if (entry.transform != &root)
            continue;
        int32_t& index = entry.attribute == ControllerBindings::kPosition   ? bindings.rootPositionIndex
                         : entry.attribute == ControllerBindings::kRotation ? bindings.rootRotationIndex
                                                                            : bindings.rootScaleIndex;
        const uint32_t first = entry.attribute == ControllerBindings::kPosition   ? 0
                               : entry.attribute == ControllerBindings::kRotation ? bindings.positionCount
                                                                                  : bindings.positionCount + bindings.rotationCount;
        if (index < 0)
            index = int32_t(t - first);
    }
}

// Gathers the values of one transform into one TransformWrite, so that WriteTransforms can set
// them together and visit each transform once. A transform with position value 0 and rotation
// value 3 gets a single entry holding both indices. Entries stand in the order in which their
// transforms first appear, and unbound values get none.
void AnimationOutputBinding::GroupTransformWrites()
{
    ControllerBindings& bindings = controllerBindingSet.bindings;
    std::map<const Transform*, size_t> writeOf;
    auto groupOf = [&](const Transform* transform) -> TransformWrite& {
        // The size before the insertion is the index of a new group; for a transform already
        // known, emplace leaves its stored index untouched. The returned reference holds only
        // until the next group is added, which may move the vector's storage.
        auto [at, added] = writeOf.emplace(transform, m_TransformWrites.size());
        if (added)
        {
            m_TransformWrites.emplace_back();
            m_TransformWrites.back().transform = const_cast<Transform*>(transform);
        }
        return m_TransformWrites[at->second];
    };
    for (uint32_t i = 0; i < bindings.positionCount; ++i)
        if (const Transform* transform = bindings.Position(i).transform)
            groupOf(transform).position = int32_t(i);
    for (uint32_t i = 0; i < bindings.rotationCount; ++i)
        if (const Transform* transform = bindings.Rotation(i).transform)
            groupOf(transform).quaternion = int32_t(i);
    for (uint32_t i = 0; i < bindings.ScaleCount(); ++i)
        if (const Transform* transform = bindings.Scale(i).transform)
            groupOf(transform).scale = int32_t(i);
}

// The constant holds pointers into the set and into the evaluation record, so both have to outlive
// it. It has to be filled before CreatePlayableOutput makes a result from it.
void AnimationOutputBinding::FillEvaluationConstant(const AnimationSetBindings& set)
{
    m_Constant.values = set.valueConstant;
    m_Constant.defaults = controllerBindingSet.bindings.evaluation->defaults;
    m_Constant.clipBindings = set.clipTable.data();
    m_Constant.clipBindingCount = static_cast<uint32_t>(set.clipTable.size());
    m_Constant.genericBindings = set.genericBindings.data();
    m_Constant.genericBindingCount = static_cast<uint32_t>(set.genericBindings.size());
    m_Constant.weightValueIndex = set.gravityWeightIndex;
}

// Does the work of both constructors, in an order where each step feeds the next: the evaluation
// record gives the counts, the counts size the entries, the entries receive their targets, and the
// targets supply the defaults. Only then can constants be compared and dropped, transform writes
// be grouped and the result be created. A null m_Result makes the evaluation and the write of
// results return early.
void AnimationOutputBinding::BuildControllerBindings(GameObject& target, AvatarSet* avatarSet, bool dropConstants, bool transformHierarchy,
    void (*release)(const AnimationSetBindings*), const AnimationSetBindings& set)
{
    controllerBindingSet.animationSet = &set;
    controllerBindingSet.label = set.label;
    controllerBindingSet.release = release;
    ControllerBindings& bindings = controllerBindingSet.bindings;

    // A humanoid avatar's bones take the human pose; its root is where the paths start.
    const AvatarConstant* avatar = avatarSet != nullptr ? &avatarSet->GetAvatarConstant() : nullptr;
    m_AvatarPose = avatarSet != nullptr && avatarSet->PosesSkeleton() ? avatarSet : nullptr;
    if (m_AvatarPose != nullptr)
        m_AvatarPose->ForgetBindingPose();
    m_Constant.humanoid = m_AvatarPose != nullptr && m_AvatarPose->IsHuman();
    // A generic skeleton standing in for the transforms takes every transform value its nodes
    // name; no transform is written.
    // So does any avatar's skeleton below an optimized hierarchy, where the human pose leaves
    // its nodes alone.
    const bool skeletonPose = m_AvatarPose != nullptr && (!m_AvatarPose->IsHuman() || !transformHierarchy);
    bindings.evaluation = CreateBindingEvaluationRecord(set, skeletonPose ? avatar->m_AvatarSkeleton : nullptr, m_Alloc);
    if (bindings.evaluation == nullptr)
        return; // Out of memory: the binding binds nothing and no pass touches it (no result).
    const ValueArray& defaults = *bindings.evaluation->defaults;
    if (skeletonPose)
    {
        AssignNodeCurveIndices(*avatar->m_AvatarSkeleton);
        m_AvatarPose->SetScaleFlags(bindings.evaluation->nodeCurveIndices.data());
    }
    const vuzuriz::skeleton::Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton : nullptr;
    // The root bone index is checked against the node count before it is used. Without a valid one
    // the hash is 0, and hasRootTransform tells that it names no bone.
    m_Constant.hasRootTransform = skeleton != nullptr && avatar->m_RootMotionBoneIndex >= 0 && uint32_t(avatar->m_RootMotionBoneIndex) < skeleton->nodeCount;
    m_Constant.rootTransformPathHash = m_Constant.hasRootTransform ? skeleton->nodeIds[uint32_t(avatar->m_RootMotionBoneIndex)] : 0;

    // Targets and defaults: the properties' values as the binding found them; paths that name
    // no transform below the avatar root stay unbound and are skipped by the writer, and so do
    // transforms the human pose writes. Any avatar's skeleton (a generic one's too) says where
    // the paths start.
    Transform& root = avatarSet != nullptr ? avatarSet->GetRoot() : FindAvatarRoot(target.GetTransform(), skeleton);
    bindings.positionCount = defaults.m_PositionCount;
    bindings.rotationCount = defaults.m_QuaternionCount;
    bindings.transformCount = defaults.m_PositionCount + defaults.m_QuaternionCount + defaults.m_ScaleCount;
    // When the entries cannot be allocated the arrays are empty, so the transform counts drop to 0
    // too. The loops over them then have nothing to do, and WritePropertyValues limits itself to
    // the entries there are.
    if (!bindings.Carve(bindings.transformCount, defaults.m_FloatCount, defaults.m_IntCount, m_Alloc))
        bindings.transformCount = bindings.positionCount = bindings.rotationCount = 0;
    // Euler curves are bound as rotations, so that later code finds them together with the
    // quaternion curves.
    for (uint32_t t = 0; t < bindings.transformCount; ++t)
        bindings.transforms[t].attribute = set.transformBindings[t].attribute == AnimationSetBindings::kEulerAttribute
                                               ? uint8_t(ControllerBindings::kRotation)
                                               : uint8_t(set.transformBindings[t].attribute);
    // Targets come before defaults, because ReadDefaultValues reads through the bound entries.
    BindTargets(set, root, skeleton, transformHierarchy, skeletonPose);
    ReadDefaultValues(skeletonPose ? avatar->m_DefaultPose : nullptr);

    FindRootPoseIndices(root);

    bindings.evaluatedTransformCount = bindings.transformCount;
    // Without a default pose the skeleton's values have nothing to be compared with.
    if (dropConstants && (!skeletonPose || avatar->m_DefaultPose != nullptr))
        DropConstantTransforms(skeletonPose ? avatar->m_DefaultPose : nullptr);

    GroupTransformWrites();

    FillEvaluationConstant(set);
    m_Result = CreatePlayableOutput(m_Constant, m_Alloc);
    // Comes last, when the entries and the grouped writes are settled, as the callback clears
    // pointers in both.
    TrackControllerBindingTargets();
}

// Carves one allocation into four arrays: transforms, floats, object references and integers. The
// last two both get `ints` entries, because a value index may belong to either. No earlier block
// may be held, as `block` is overwritten without being freed. On failure it returns false with all
// arrays empty; a size of 0 needs no block and succeeds.
bool ControllerBindings::Carve(uint32_t transformEntries, uint32_t floats, uint32_t ints, vuzuriz::memory::Allocator& allocator)
{
    constexpr size_t kBlockAlignment = 64;
    // Rounds up to a multiple of a power of two: 100 with an alignment of 8 gives 107 & ~7 = 104.
    // Only the first curve array needs it, as the ones after it hold the same type.
    auto align = [](size_t at, size_t alignment) { return (at + alignment - 1) & ~(alignment - 1); };
    const size_t floatsAt = align(size_t(transformEntries) * sizeof(TransformEntry), alignof(CurveEntry));
    const size_t pptrsAt = floatsAt + size_t(floats) * sizeof(CurveEntry);
    const size_t intsAt = pptrsAt + size_t(ints) * sizeof(CurveEntry);
    const size_t size = intsAt + size_t(ints) * sizeof(CurveEntry);
    transforms = {};
    floatCurves = pptrCurves = intCurves = {};
    if (size == 0)
        return true;
    auto* bytes = static_cast<uint8_t*>(allocator.Allocate(size, kBlockAlignment));
    if (bytes == nullptr)
        return false;
    block = bytes;
    auto carve = [bytes](auto& array, size_t at, uint32_t count) {
        using Entry = std::remove_reference_t<decltype(array[0])>;
        array.entries = reinterpret_cast<Entry*>(bytes + at);
        array.count = count;
        // The block is raw memory, so each entry is constructed in place and starts from its
        // default state.
        for (uint32_t i = 0; i < count; ++i)
            new (array.entries + i) Entry();
    };
    carve(transforms, 0, transformEntries);
    carve(floatCurves, floatsAt, floats);
    carve(pptrCurves, pptrsAt, ints);
    carve(intCurves, intsAt, ints);
    return true;
}

void ControllerBindings::Release(vuzuriz::memory::Allocator& allocator)
{
    // The entries hold plain pointers and numbers: nothing to destroy one by one.
    static_assert(std::is_trivially_destructible_v<TransformEntry> && std::is_trivially_destructible_v<CurveEntry>);
    if (block != nullptr)
        allocator.Deallocate(block);
    block = nullptr;
    transforms = {};
    floatCurves = pptrCurves = intCurves = {};
}

namespace
{
// The transform bound to the root's position, rotation or scale (the bindings' transform entries
// hold positions, then rotations, then scales); none where the root has no such binding.
Transform* RootPositionTransform(const ControllerBindings& b)
{
    return b.rootPositionIndex >= 0 ? b.transforms[uint32_t(b.rootPositionIndex)].transform : nullptr;
}

Transform* RootRotationTransform(const ControllerBindings& b)
{
    return b.rootRotationIndex >= 0 ? b.transforms[b.positionCount + uint32_t(b.rootRotationIndex)].transform : nullptr;
}

Transform* RootScaleTransform(const ControllerBindings& b)
{
    return b.rootScaleIndex >= 0 ? b.transforms[b.positionCount + b.rotationCount + uint32_t(b.rootScaleIndex)].transform : nullptr;
}

// Every target the bindings hold, once per entry holding it.
template<class Visit>
void VisitControllerBindingTargets(const ControllerBindings& bindings, Visit visit)
{
    for (const ControllerBindings::TransformEntry& entry : bindings.transforms)
        if (entry.transform != nullptr)
            visit(*entry.transform);
    for (const vuzuriz::memory::CarvedArray<ControllerBindings::CurveEntry>* curves : {&bindings.floatCurves, &bindings.intCurves, &bindings.pptrCurves})
        for (const ControllerBindings::CurveEntry& entry : *curves)
            if (entry.bound.targetObject != nullptr)
                visit(*entry.bound.targetObject);
}
}

void AnimationOutputBinding::TrackControllerBindingTargets()
{
    VisitControllerBindingTargets(controllerBindingSet.bindings, [this](Object& target) {
        // A target held by several entries is registered once, which lets a single removal take
        // the callback off again.
        if (!target.HasEvent(&OnControllerBindingTargetEvent, this))
            target.AddEvent(&OnControllerBindingTargetEvent, this);
    });
}

// Works from the entries themselves, so it has to run while they still hold their targets. A
// target destroyed earlier was cleared from them and is not touched.
void AnimationOutputBinding::UntrackControllerBindingTargets()
{
    // Each target holds one callback of ours, however many entries hold it.
    VisitControllerBindingTargets(controllerBindingSet.bindings, [this](Object& target) { target.RemoveEvent(&OnControllerBindingTargetEvent, this); });
}

// Runs when a bound object is destroyed and clears the pointers to it, both in the entries and in
// the grouped writes, which hold their own copy. The slots stay where they are, because a slot's
// index is also the index of its value; removing one would shift the values of all later targets.
void AnimationOutputBinding::OnControllerBindingTargetEvent(void* userData, Object* object, int kind)
{
    if (kind != kObjectEventDestroy)
        return;
    AnimationOutputBinding& binding = *static_cast<AnimationOutputBinding*>(userData);
    for (ControllerBindings::TransformEntry& entry : binding.controllerBindingSet.bindings.transforms)
        if (entry.transform == object)
            entry.transform = nullptr;
    for (TransformWrite& write : binding.m_TransformWrites)
        if (write.transform == object)
            write.transform = nullptr;
    ControllerBindings& bindings = binding.controllerBindingSet.bindings;
    for (vuzuriz::memory::CarvedArray<ControllerBindings::CurveEntry>* curves : {&bindings.floatCurves, &bindings.intCurves, &bindings.pptrCurves})
        for (ControllerBindings::CurveEntry& entry : *curves)
            if (entry.bound.targetObject == object)
                entry = ControllerBindings::CurveEntry {};
}

AnimationOutputBinding::~AnimationOutputBinding()
{
    // Goes first, while the entries still name the objects that hold our callback.
    UntrackControllerBindingTargets();
    if (m_RootResult != nullptr)
        DestroyPlayableOutput(m_RootResult, m_Alloc);
    if (m_RootMask != nullptr)
        DestroyValueMask(m_RootMask, m_Alloc);
    DestroyPlayableOutput(m_Result, m_Alloc);
    DestroyBindingEvaluationRecord(controllerBindingSet.bindings.evaluation, m_Alloc);
    controllerBindingSet.bindings.Release(m_Alloc);
    // The bindings read the set: it goes after them.
    if (controllerBindingSet.release != nullptr)
        controllerBindingSet.release(controllerBindingSet.animationSet);
    // An animator's set outlives us: it must not keep what was just released.
    controllerBindingSet = ControllerBindingSet {};
}

// Creates the defaults, the wanted mask and, for a skeleton, one empty index entry per node. All
// values start out wanted; DropConstantTransforms clears the ones it cuts. When the defaults or
// the mask cannot be created it returns null, after giving back what was already made.
BindingEvaluationRecord* CreateBindingEvaluationRecord(const AnimationSetBindings& set, const vuzuriz::skeleton::Skeleton* skeleton,
    vuzuriz::memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(BindingEvaluationRecord), alignof(BindingEvaluationRecord));
    if (block == nullptr)
        return nullptr;
    auto* record = new (block) BindingEvaluationRecord();
    record->defaults = CreateValueArray(set.valueConstant, allocator);
    record->wanted = record->defaults != nullptr ? CreateValueMask(set.valueConstant, allocator) : nullptr;
    if (record->wanted == nullptr)
    {
        DestroyBindingEvaluationRecord(record, allocator);
        return nullptr;
    }
    SetValueMask(*record->wanted, 1);
    if (skeleton != nullptr)
        record->nodeCurveIndices.assign(skeleton->nodeCount, SkeletonNodeBinding {});
    return record;
}

void DestroyBindingEvaluationRecord(BindingEvaluationRecord* record, vuzuriz::memory::Allocator& allocator)
{
    if (record == nullptr)
        return;
    DestroyValueMask(record->wanted, allocator);
    DestroyValueArray(record->defaults, allocator);
    // The record was built with placement new, so its destructor is called by hand before the
    // memory goes back.
    record->~BindingEvaluationRecord();
    allocator.Deallocate(record);
}

// Runs a source's three passes in order: root motion without values, the pose with the wanted
// values, then the after-evaluation pass on the same output, which carries the flags of the first
// two. It leaves the avatar unposed, so that EvaluateAnimatorOutputs can call it once per source
// and pose only the finished blend.
void AnimationOutputBinding::EvaluateInto(AnimationPlayable& source, AnimationEvaluationResult& result)
{
    AnimationEvaluationInput input;
    input.valuesWanted = true;
    input.wantedMask = controllerBindingSet.bindings.evaluation->wanted;
    input.defaults = controllerBindingSet.bindings.evaluation->defaults;
    AnimationEvaluationOutput output {&result, 0};
    AnimationEvaluationInput rootMotion = input;
    rootMotion.valuesWanted = false;
    source.EvaluateRootMotion(m_Constant, rootMotion, output);
    source.EvaluatePose(m_Constant, input, output);
    source.AfterEvaluation(m_Constant, output);
}

void AnimationOutputBinding::Evaluate(AnimationPlayable& source)
{
    if (m_Result == nullptr)
        return;
    EvaluateInto(source, *m_Result);
    PoseAvatar(*m_Result);
}

// Blends the sources by weight into m_Result, using one temporary result for each in turn. A lone
// source of weight exactly 1 is evaluated straight into m_Result instead. With weights 0.25 and
// 0.5, a value that both sources write gets the missing 0.25 from its default, while motion and
// human poses are finished with the sum 0.75.
void AnimationOutputBinding::EvaluateAnimatorOutputs(const AnimationOutputSource* sources, size_t count)
{
    if (count == 0 || m_Result == nullptr)
        return;
    if (count == 1 && sources[0].weight == 1.0f)
    {
        Evaluate(*sources[0].playable);
        return;
    }
    AnimationEvaluationResult& result = *m_Result;
    const bool humanoid = m_Constant.humanoid;
    // Motion is blended when root motion is wanted or the target is humanoid, and only if the
    // result has somewhere to put it.
    const bool motion = (m_Constant.rootMotionWanted || humanoid) && result.motion != nullptr;
    static const vuzuriz::human::HumanPoseMask kAllParts;
    vuzuriz::memory::VuzurizAllocator temp(kMemTempAlloc);
    ValueWeights* weights = CreateValueWeights(m_Constant.values, temp);
    AnimationEvaluationResult* scratch = CreatePlayableOutput(m_Constant, temp);
    // The blend has to start empty: marks and motion left in m_Result by the last frame would
    // otherwise be mixed into this one.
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
        const float weight = sources[i].weight;
        EvaluateInto(*sources[i].playable, *scratch);
        result.rootMotionFlag = result.rootMotionFlag || scratch->rootMotionFlag;
        if (motion && scratch->motion != nullptr)
            MotionOutputBlendAdd(*result.motion, *scratch->motion, weight, m_Constant.rootMotionWanted, humanoid ? 1 : 0, kAllParts);
        AccumulateWeighted(*scratch->values, *scratch->mask, weight, *result.values, *result.mask, *weights);
        result.extraPoseFlag = result.extraPoseFlag || scratch->extraPoseFlag;
        if (result.humanPose != nullptr && scratch->humanPose != nullptr)
            vuzuriz::human::HumanPoseBlendAdd(*result.humanPose, *scratch->humanPose, weight);
        if (result.humanPoseBase != nullptr && scratch->humanPoseBase != nullptr)
            vuzuriz::human::HumanPoseBlendAdd(*result.humanPoseBase, *scratch->humanPoseBase, weight);
        sum += weight;
    }
    CompleteWithDefaults(controllerBindingSet.bindings.evaluation->defaults, *result.mask, *weights, *result.values);
    if (motion)
        MotionOutputBlendEnd(*result.motion, m_Constant.rootMotionWanted, humanoid ? 1 : 0, kAllParts, sum);
    for (vuzuriz::human::HumanPose* pose : {result.humanPose, result.humanPoseBase})
        if (pose != nullptr)
            vuzuriz::human::HumanPoseBlendEnd(*pose, &sum);
    DestroyPlayableOutput(scratch, temp);
    DestroyValueWeights(weights, temp);
    PoseAvatar(result);
}

// Follows weightValueIndex to an entry of the value list, whose m_Index is the place among the
// floats. The weight is 1 when there is no such value, when an index is out of range or when the
// last evaluation did not mark the float.
float AnimationOutputBinding::GetGravityWeight() const
{
    const int32_t at = m_Constant.weightValueIndex;
    if (at < 0 || m_Result == nullptr || m_Constant.values == nullptr || uint32_t(at) >= m_Constant.values->m_Count)
        return 1.0f;
    const uint32_t index = m_Constant.values->m_ValueArray[at].m_Index;
    const AnimationEvaluationResult& result = *m_Result;
    if (index >= result.values->m_FloatCount || result.mask->m_FloatValues[index] == 0)
        return 1.0f;
    return result.values->m_FloatValues[index];
}

// Evaluates just the root's own position, rotation and scale, into a result of its own, so that
// the values of the full evaluation in m_Result stay as they are. It returns false, and the caller
// then writes nothing, when there are no sources, when the root has no wanted value or when memory
// runs out.
bool AnimationOutputBinding::EvaluateRootValues(const AnimationOutputSource* sources, size_t count, bool skipPositionAndRotation)
{
    const ControllerBindings& bindings = controllerBindingSet.bindings;
    if (m_Result == nullptr)
        return false;
    const ValueMask& wanted = *bindings.evaluation->wanted;
    // Only what the whole evaluation would evaluate: values the constant-curve cut dropped stay.
    const bool position = !skipPositionAndRotation && bindings.rootPositionIndex >= 0 && wanted.m_PositionValues[bindings.rootPositionIndex] != 0;
    const bool rotation = !skipPositionAndRotation && bindings.rootRotationIndex >= 0 && wanted.m_QuaternionValues[bindings.rootRotationIndex] != 0;
    const bool scale = bindings.rootScaleIndex >= 0 && wanted.m_ScaleValues[bindings.rootScaleIndex] != 0;
    if (count == 0 || !(position || rotation || scale))
        return false;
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
    ValueMask& mask = *m_RootMask;
    // The mask is rebuilt on each call, because the parts it asks for depend on
    // skipPositionAndRotation.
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
        AnimationEvaluationOutput output {&result, 0};
        sources[0].playable->EvaluatePose(m_Constant, input, output);
        return true;
    }
    vuzuriz::memory::VuzurizAllocator temp(kMemTempAlloc);
    ValueWeights* weights = CreateValueWeights(m_Constant.values, temp);
    AnimationEvaluationResult* scratch = CreatePlayableOutput(m_Constant, temp);
    SetValueMask(*result.mask, 0);
    for (size_t i = 0; i < count; ++i)
    {
        AnimationEvaluationOutput output {scratch, 0};
        sources[i].playable->EvaluatePose(m_Constant, input, output);
        AccumulateWeighted(*scratch->values, *scratch->mask, sources[i].weight, *result.values, *result.mask, *weights);
    }
    CompleteWithDefaults(bindings.evaluation->defaults, *result.mask, *weights, *result.values);
    DestroyPlayableOutput(scratch, temp);
    DestroyValueWeights(weights, temp);
    return true;
}

void AnimationOutputBinding::WriteRootBindings(bool skipPositionAndRotation, bool animatePhysics)
{
    const ControllerBindings& bindings = controllerBindingSet.bindings;
    if (m_RootResult == nullptr)
        return;
    // Marks are fetched only when the animator animates physics; with 0, WriteAnimatedTransform
    // takes the ordinary setters.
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
    if (bindings.rootScaleIndex >= 0 && mask.m_ScaleValues[bindings.rootScaleIndex] != 0)
        if (Transform* root = RootScaleTransform(bindings))
        {
            const Vector3f scale = vector(values.m_ScaleValues[bindings.rootScaleIndex]);
            WriteAnimatedTransform(*root, nullptr, nullptr, &scale, marks);
        }
}

bool TransformWriteScope::Takes(const Transform& transform) const
{
    // Without a hierarchy the scope takes everything. With one, `inside` chooses the side: true
    // takes the transforms of that hierarchy, false those of all others, so two scopes that differ
    // only in `inside` cover each transform exactly once.
    return hierarchy == nullptr || (transform.GetTransformRef().hierarchy == hierarchy) == inside;
}

// Writes the parts whose pointers are set. With no marks, or for a transform outside any
// hierarchy, it uses the ordinary setters. Otherwise it stores each part together with the marks
// and queues the hierarchy once at the end, after up to three writes.
void WriteAnimatedTransform(Transform& transform, const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale, uint64_t marks)
{
    const TransformRef ref = transform.GetTransformRef();
    if (marks == 0 || ref.hierarchy == nullptr)
    {
        if (position != nullptr && rotation != nullptr && scale != nullptr)
        {
            transform.SetLocalPositionRotationAndScale(*position, *rotation, *scale);
            return;
        }
        // A rotation with a position or a scale is one write, which marks the transform's
        // subtree once: the part not animated is written as it stands, which changes nothing.
        if (ref.hierarchy != nullptr && rotation != nullptr && (position != nullptr || scale != nullptr))
        {
            ::SetLocalPositionRotationAndScale(ref, position != nullptr ? *position : GetLocalPosition(ref), *rotation,
                scale != nullptr ? *scale : GetLocalScale(ref));
            return;
        }
        if (position != nullptr)
            transform.SetLocalPosition(*position);
        if (rotation != nullptr)
            transform.SetLocalRotation(*rotation);
        if (scale != nullptr)
            transform.SetLocalScale(*scale);
        return;
    }
    if (position != nullptr)
        SetLocalPositionWithMarks(ref, *position, marks);
    if (rotation != nullptr)
        SetLocalRotationWithMarks(ref, *rotation, marks);
    if (scale != nullptr)
        SetLocalScaleWithMarks(ref, *scale, marks);
    QueueTransformHierarchy(*ref.hierarchy);
}

// Properties come after the transforms: writing them ends in notifications that may run script,
// which could destroy targets.
void AnimationOutputBinding::Write(const Transform* keepPlace, uint64_t changeMarks)
{
    WriteTransforms(keepPlace, changeMarks);
    WriteProperties();
}

// Takes the transform from the first kind that the root has a value for. One lookup is enough: all
// these entries named the same root, and its destruction clears them together.
Transform* AnimationOutputBinding::GetBoundRoot() const
{
    const ControllerBindings& bindings = controllerBindingSet.bindings;
    if (bindings.rootPositionIndex >= 0)
        return RootPositionTransform(bindings);
    if (bindings.rootRotationIndex >= 0)
        return RootRotationTransform(bindings);
    return RootScaleTransform(bindings);
}

// Writes the grouped transforms that the mask marks, and returns whether any was left out because
// of the scope, so that a caller can write the rest under another scope. keepPlace protects a
// transform's position and rotation but lets its scale through; keepRoot protects all three parts
// of the bound root. The avatar's own pose is written first, under the same scope.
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
    for (size_t at = 0; at < writeCount; ++at)
    {
        if (at + kFetchAhead < writeCount)
            if (const Transform* ahead = m_TransformWrites[at + kFetchAhead].transform)
                __builtin_prefetch(ahead->GetTransformRefAddress());
        const TransformWrite& write = m_TransformWrites[at];
        Transform* const transform = write.transform;
        // The transform itself serves as the flag: a part that has no value, or whose value was
        // not marked, becomes null and is skipped. A destroyed transform makes all three null, so
        // nothing below touches it.
        Transform* position = write.position >= 0 && mask.m_PositionValues[write.position] != 0 ? transform : nullptr;
        Transform* rotation = write.quaternion >= 0 && mask.m_QuaternionValues[write.quaternion] != 0 ? transform : nullptr;
        Transform* scale = write.scale >= 0 && mask.m_ScaleValues[write.scale] != 0 ? transform : nullptr;
        // A null keepPlace matches only a part that is already null, so it protects nothing.
        if (position == keepPlace || (keepWhole != nullptr && position == keepWhole))
            position = nullptr;
        if (rotation == keepPlace || (keepWhole != nullptr && rotation == keepWhole))
            rotation = nullptr;
        if (keepWhole != nullptr && scale == keepWhole)
            scale = nullptr;
        // All three are the one transform: within the scope or not, they go together.
        if ((position != nullptr || rotation != nullptr || scale != nullptr) && !scope.Takes(*transform))
        {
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
        // The three can differ only by being null, so this asks whether all of them are due and
        // then writes them in one call.
        if (position != nullptr && position == rotation && position == scale)
        {
            WriteAnimatedTransform(*position, &p, &r, &s, changeMarks);
            continue;
        }
        if (position != nullptr)
            WriteAnimatedTransform(*position, &p, nullptr, nullptr, changeMarks);
        if (rotation != nullptr)
            WriteAnimatedTransform(*rotation, nullptr, &r, nullptr, changeMarks);
        if (scale != nullptr)
            WriteAnimatedTransform(*scale, nullptr, nullptr, &s, changeMarks);
    }
    return outside;
}

// Asks the processor for each transform's reference ahead of time. PrepareEvaluation calls it, so
// the memory can arrive while the graph is evaluated.
void AnimationOutputBinding::FetchTransforms()
{
    // A destroyed transform was cleared as it went: none is reached, not even for its address.
    for (const TransformWrite& write : m_TransformWrites)
        if (write.transform != nullptr)
            __builtin_prefetch(write.transform->GetTransformRefAddress());
}

// Lists memory that evaluating and writing this binding touches: the write list, defaults and
// masks, the result, and for each transform its slot in the hierarchy's arrays. Destroyed
// transforms are passed over, and so are the arrays of those without a hierarchy. Repeats are left
// in for AnimationPlayableOutput::CollectFrameLines to remove.
void AnimationOutputBinding::CollectFrameLines(std::vector<const void*>& lines)
{
    AddCacheLines(lines, this, sizeof(*this));
    AddArrayLines(lines, m_TransformWrites.data(), m_TransformWrites.size());
    if (const BindingEvaluationRecord* evaluation = controllerBindingSet.bindings.evaluation)
    {
        AddValueLines(lines, evaluation->defaults);
        AddMaskLines(lines, evaluation->wanted);
    }
    if (m_Result != nullptr)
    {
        AddCacheLines(lines, m_Result, sizeof(*m_Result));
        AddValueLines(lines, m_Result->values);
        AddMaskLines(lines, m_Result->mask);
    }
    for (const TransformWrite& write : m_TransformWrites)
    {
        const Transform* transform = write.transform;
        if (transform == nullptr)
            continue;
        AddCacheLines(lines, transform->GetTransformRefAddress(), sizeof(TransformRef));
        const TransformRef ref = transform->GetTransformRef();
        if (ref.hierarchy == nullptr)
            continue;
        // The entry's local values and the marks a write sets.
        const TransformHierarchy& h = *ref.hierarchy;
        AddCacheLines(lines, &h, sizeof(h));
        // The hierarchy's arrays run in parallel, so ref.index finds the transform's element in
        // each, and one element per array is enough.
        AddArrayLines(lines, h.localTRS + ref.index, 1);
        AddArrayLines(lines, h.parentIndex + ref.index, 1);
        AddArrayLines(lines, h.changedMask + ref.index, 1);
        AddArrayLines(lines, h.interestMask + ref.index, 1);
        AddArrayLines(lines, h.scaleType + ref.index, 1);
        // A write marks the entry's subtree changed, walking it through the next indices.
        AddArrayLines(lines, h.subtreeSize + ref.index, 1);
        AddArrayLines(lines, h.nextIndex + ref.index, 1);
    }
}

// Only a repeat directly after itself is dropped: entries for A, A, B, A give A, B, A. The last ID
// already in the caller's list counts too, so collecting from several bindings in a row joins
// neighbours across them.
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
    // Joins neighbouring writes to one target. Writing A, A and then B, with the first A changed,
    // notes A once when B begins, and B only when another target or the closing call with null
    // follows. A run in which nothing changed is not noted.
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
    const uint32_t ints = std::min(values.m_IntCount, controllerBindingSet.bindings.intCurves.size());
    for (uint32_t i = 0; i < floats; ++i)
    {
        const ControllerBindings::CurveEntry& target = controllerBindingSet.bindings.floatCurves[i];
        // A bind type of 0 marks an entry with nothing bound; without a mask every value counts as
        // marked.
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
            // Object references go out as the instance IDs they are stored as. Integer properties
            // share the float setter, just as ReadDefaultValues reads them through the float
            // getter.
            note(target.bound.targetObject, objects ? GenericAnimationBindingCache::SetBoundCurveIntValue(target.bound, value)
                                                    : GenericAnimationBindingCache::SetBoundCurveFloatValue(target.bound, float(value)));
        }
    // Closes the last run, which no following write would end, before the notifications go out.
    note(nullptr, false);
    GenericAnimationBindingCache::NotifyAnimatedObjects(changedTargets);
}

// Puts the recorded defaults back on the bound targets, whether or not the last evaluation wrote
// them. It needs only the evaluation record, not a result. In the transform loops `keep` shields
// all parts of a transform, the scale included, unlike keepPlace in WriteTransforms.
void AnimationOutputBinding::WriteDefaultValues(const Transform* keep, uint64_t changeMarks)
{
    ControllerBindings& bindings = controllerBindingSet.bindings;
    if (bindings.evaluation == nullptr)
        return;
    const ValueArray& defaults = *bindings.evaluation->defaults;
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

AnimationPlayableOutput::AnimationPlayableOutput(PlayableGraph& graph, const char* name)
    : PlayableOutput(graph, AnimationBindingHash(name != nullptr ? name : ""))
{
}

AnimationPlayableOutput::~AnimationPlayableOutput()
{
    // After these steps neither the target's events, nor the animator's list, nor a bound node
    // refers to this output or its binding.
    WatchTarget(nullptr);
    DetachFromAnimator();
    Detach();
}

ScriptingClassPtr AnimationPlayableOutput::GetScriptType() const
{
    return GetAnimationScriptingClasses().animationPlayableOutput;
}

bool AnimationPlayableOutput::IsOfScriptType(ScriptingClassPtr klass) const
{
    return klass != nullptr && klass == GetScriptType();
}

void AnimationPlayableOutput::Cleanup()
{
    WatchTarget(nullptr);
    DetachFromAnimator();
    Detach();
}

// While playing, physics puts the two stages at 0 and 1 and any other mode puts them at 3 and 4;
// when stopped they are 2 and 5 whatever the mode.
void AnimationPlayableOutput::ChooseStages(int updateMode, bool playing, int& evaluateStage, int& eventsStage)
{
    const bool physics = updateMode == Animator::kAnimatePhysics;
    evaluateStage = playing ? (physics ? kEvaluatePhaseFixed : kEvaluatePhasePlaying) : kEvaluatePhaseStopped;
    eventsStage = playing ? (physics ? kEventsPhaseFixed : kEventsPhasePlaying) : kEventsPhaseStopped;
}

void AnimationPlayableOutput::CollectEvaluationSteps(dynamic_array<PlayableOutputStageCallback>& list) const
{
    // The stages follow the target animator's update mode, so that its outputs run where it does.
    const Animator* animator = GetBoundAnimator();
    int evaluate = 0, events = 0;
    ChooseStages(animator != nullptr ? animator->GetUpdateMode() : int(Animator::kNormal), IsPlaying(), evaluate, events);
    // The events callback goes to the higher stage of the pair, because CollectFrameEvents looks
    // for the binding that the evaluation made.
    list.push_back(PlayableOutputStageCallback {&AnimationPlayableOutput::EvaluateOutputs, evaluate});
    list.push_back(PlayableOutputStageCallback {&AnimationPlayableOutput::CollectOutputEvents, events});
}

bool AnimationPlayableOutput::SetSourcePlayable(Playable* source)
{
    // A source that is not accepted changes nothing. Otherwise the binding is released at once,
    // and the next SyncBindings builds one for the new source.
    if (!AcceptsSource(source))
        return false;
    Detach();
    PlayableOutput::SetSourcePlayable(source);
    // Without a source the output has nothing to give the animator; an animator added to the
    // target since it was set takes the output now.
    if (source == nullptr)
        DetachFromAnimator();
    else if (GetBoundAnimator() == nullptr)
        AttachToTargetAnimator();
    // The animator hears of another graph's new source (its own output's sources are its own
    // doing).
    Animator* animator = GetBoundAnimator();
    if (animator != nullptr && animator->GetOutput() != this)
        animator->OnBoundOutputSourceChanged(source, GetSourceOutputPort());
    return true;
}

void AnimationPlayableOutput::SetSourceOutputPort(int port)
{
    Detach();
    PlayableOutput::SetSourceOutputPort(port);
    if (GetBoundAnimator() == nullptr)
        AttachToTargetAnimator();
    Animator* animator = GetBoundAnimator();
    if (animator != nullptr && animator->GetOutput() != this)
        animator->OnBoundOutputSourceChanged(GetSourcePlayable(), port);
}

void AnimationPlayableOutput::OnObjectDestroyed(Object* object)
{
    if (object == nullptr || object->GetInstanceID() != m_Target.GetInstanceID())
        return;
    WatchTarget(nullptr);
    DetachFromAnimator();
    Detach();
    m_Target = nullptr;
    m_SeenTarget = nullptr;
}

void AnimationPlayableOutput::OnTargetEvent(void* userData, Object* object, int eventKind)
{
    if (eventKind == kObjectEventDestroy)
        static_cast<AnimationPlayableOutput*>(userData)->OnObjectDestroyed(object);
}

// Moves the destroy callback from the current target to the new one. It has to be called while
// m_Target still names the old target, which is why SetTarget and OnObjectDestroyed call it before
// they assign.
void AnimationPlayableOutput::WatchTarget(GameObject* target)
{
    if (GameObject* watched = m_Target)
        watched->RemoveEvent(&OnTargetEvent, this);
    if (target != nullptr)
        target->AddEvent(&OnTargetEvent, this);
}

const AnimationSetBindings* AnimationPlayableOutput::GetSharedSet(const std::vector<AnimationClip*>&) const
{
    // With no shared set, SyncBindings builds one from the clips, which the binding then owns.
    return nullptr;
}

void AnimationPlayableOutput::SetTarget(GameObject* target)
{
    Detach();
    WatchTarget(target);
    m_Target = target;
    m_SeenTarget = nullptr;
    // Attaching reads the new m_Target, so the assignment comes first. The animator link is left
    // alone when it stays the same, and where MayBindToAnimator refuses, the target counts as
    // having no animator.
    Animator* next = target != nullptr && MayBindToAnimator() ? target->QueryComponent<Animator>() : nullptr;
    if (next != GetBoundAnimator())
    {
        DetachFromAnimator();
        AttachToTargetAnimator();
    }
}

Animator* AnimationPlayableOutput::GetBoundAnimator() const
{
    // Held by ID rather than by pointer, so that an animator that has been destroyed is no longer
    // found. 0 stands for none.
    return m_BoundAnimatorID != 0 ? dynamic_cast<Animator*>(Object::IDToPointer(m_BoundAnimatorID)) : nullptr;
}

// Clears only this side of the link: unlike DetachFromAnimator it does not call the animator's
// RemoveBoundOutput. Any animator other than the bound one is ignored.
void AnimationPlayableOutput::ForgetBoundAnimator(const Animator* animator)
{
    if (animator != nullptr && GetBoundAnimator() == animator)
        m_BoundAnimatorID = 0;
}

void AnimationPlayableOutput::AttachToTargetAnimator()
{
    // Only an output with a source is taken by its target's animator.
    GameObject* target = GetTarget();
    Animator* animator = target != nullptr && MayBindToAnimator() && GetSourcePlayable() != nullptr ? target->QueryComponent<Animator>() : nullptr;
    if (animator == nullptr)
        return;
    // Set before the call, so that GetBoundAnimator already answers with this animator while
    // AddBoundOutput runs.
    m_BoundAnimatorID = animator->GetInstanceID();
    animator->AddBoundOutput(this);
}

void AnimationPlayableOutput::DetachFromAnimator()
{
    Animator* animator = GetBoundAnimator();
    // Cleared before RemoveBoundOutput, so that the output already counts as unbound while the
    // animator handles the removal.
    m_BoundAnimatorID = 0;
    if (animator != nullptr)
        animator->RemoveBoundOutput(this);
}

GameObject* AnimationPlayableOutput::GetTarget() const
{
    return m_Target;
}

// Collects cache lines that a frame of this output touches, from the nodes of the bound graph to
// the binding, and replaces `lines` with at most `most` distinct ones. Lines the caller passed in
// stay at the front and count towards the limit. The nodes come from m_BoundSources, so before
// SyncBindings has built a binding there are none.
void AnimationPlayableOutput::CollectFrameLines(std::vector<const void*>& lines, size_t most)
{
    std::vector<AnimationPlayable*> nodes;
    for (const HPlayable& handle : m_BoundSources)
        if (Playable* playable = handle.Resolve())
            if (AnimationPlayable* source = AnimationPlayable::FromPlayable(playable))
                CollectNodes(*source, nodes);
    // A node's fields, its playable's and its class's, lie in its first lines.
    constexpr size_t kNodeBytes = 256;
    std::vector<const void*> found = std::move(lines);
    AddCacheLines(found, this, sizeof(*this));
    if (GameObject* target = SeenTarget())
    {
        AddCacheLines(found, target, sizeof(GameObject));
        const GameObject::Container& components = target->GetComponentContainerInternal();
        AddArrayLines(found, components.data(), components.size());
    }
    AnimationFrameMemory memory;
    for (const AnimationPlayable* node : nodes)
    {
        AddCacheLines(found, node, kNodeBytes);
        if (node->GetInputCount() > 0)
            AddArrayLines(found, &node->GetInput(0), size_t(node->GetInputCount()));
        node->CollectFrameMemory(memory);
    }
    for (const auto& [data, bytes] : memory.blocks)
        AddCacheLines(found, data, bytes);
    for (const vuzuriz::animation::ValueArray* values : memory.values)
        AddValueLines(found, values);
    for (const vuzuriz::animation::ValueMask* mask : memory.masks)
        AddMaskLines(found, mask);
    if (m_Binding != nullptr)
        m_Binding->CollectFrameLines(found);
    // Each line once, in the order found (the graph before the binding), up to `most`.
    std::vector<std::pair<const void*, size_t>> sorted;
    // Pairs each line with its position, so that after sorting the first of equal lines is the
    // earliest one. A, B, A, C sorts to A0, A2, B1, C3; the firsts 0, 1, 3 are put back in order
    // and give A, B, C, or A, B when `most` is 2.
    for (size_t i = 0; i < found.size(); ++i)
        sorted.emplace_back(found[i], i);
    std::sort(sorted.begin(), sorted.end());
    std::vector<size_t> firsts;
    for (size_t i = 0; i < sorted.size(); ++i)
        if (i == 0 || sorted[i].first != sorted[i - 1].first)
            firsts.push_back(sorted[i].second);
    std::sort(firsts.begin(), firsts.end());
    lines.clear();
    for (size_t i = 0; i < firsts.size() && lines.size() < most; ++i)
        lines.push_back(found[firsts[i]]);
}

GameObject* AnimationPlayableOutput::SeenTarget()
{
    // Entries are never replaced in place: with no erasure since, the ID still names the object.
    const uint64_t erasures = Object::GetInstanceIDTableErasures();
    // Looks the ID up again only after an erasure from the instance ID table, of whatever object,
    // or while nothing is cached; otherwise the pointer is reused.
    if (m_SeenTarget == nullptr || erasures != m_SeenTargetErasures)
    {
        m_SeenTarget = m_Target;
        m_SeenTargetErasures = erasures;
    }
    return m_SeenTarget;
}

AnimationPlayable* AnimationPlayableOutput::GetAnimationSource() const
{
    Playable* source = GetSourcePlayable();
    // A source that is being destroyed is treated as none, so that no binding is made to nodes
    // about to go.
    if (source == nullptr || (source->GetFlags() & Playable::kBeingDestroyed) != 0)
        return nullptr;
    return AnimationPlayable::FromPlayable(source);
}

// Releases the binding and what the nodes made under it. The nodes are found again through the
// handles in m_BoundSources, and a handle whose playable is gone is skipped. Clearing the handles
// and clips as well makes the next SyncBindings build from scratch, and a second call finds
// nothing left to release.
void AnimationPlayableOutput::Detach()
{
    // Nodes bound under this binding point into it: release their memory first.
    std::vector<AnimationPlayable*> nodes;
    for (const HPlayable& handle : m_BoundSources)
        if (Playable* playable = handle.Resolve())
            if (AnimationPlayable* source = AnimationPlayable::FromPlayable(playable))
                CollectNodes(*source, nodes);
    for (AnimationPlayable* node : nodes)
        node->DeallocateBindings();
    m_Binding.reset();
    m_BoundSources.clear();
    m_BoundClips.clear();
}

void AnimationPlayableOutput::CollectSources(std::vector<AnimationOutputSource>& sources) const
{
    // A single source at weight 1 takes the direct path in EvaluateAnimatorOutputs, without a
    // blend.
    if (AnimationPlayable* source = GetAnimationSource())
        sources.push_back(AnimationOutputSource {source, 1.0f});
}

// Decides whether the binding still fits the sources and rebuilds it if not. m_Sources is left
// filled for the evaluate and write steps that follow; with no source or no target it is emptied
// and the binding released. The checks run from cheap to costly: first the handles and
// BindingsMayBeStale, then the clips and the flags of the nodes over the whole graph.
void AnimationPlayableOutput::SyncBindings()
{
    m_Sources.clear();
    CollectSources(m_Sources);
    GameObject* target = SeenTarget();
    if (m_Sources.empty() || target == nullptr)
    {
        m_Sources.clear();
        Detach();
        return;
    }
    bool sameSources = m_Sources.size() == m_BoundSources.size();
    for (size_t i = 0; sameSources && i < m_Sources.size(); ++i)
        sameSources = m_Sources[i].playable->GetHandle() == m_BoundSources[i];
    // Skips the walk over the nodes, which relies on BindingsMayBeStale being true for any change
    // that only the checks below would find.
    if (m_Binding != nullptr && sameSources && !BindingsMayBeStale())
        return;
    std::vector<AnimationPlayable*> nodes;
    std::vector<AnimationClip*> clips;
    bool stale = m_Binding == nullptr || !sameSources;
    for (const AnimationOutputSource& source : m_Sources)
    {
        CollectNodes(*source.playable, nodes);
        source.playable->CollectClips(clips);
        stale = stale || source.playable->NeedsRebind();
    }
    // Keeps the first of equal clips in the order found. The comparison with m_BoundClips goes by
    // order too, so the same clips collected in another order cause a rebuild.
    std::vector<AnimationClip*> unique;
    for (AnimationClip* clip : clips)
        if (std::find(unique.begin(), unique.end(), clip) == unique.end())
            unique.push_back(clip);
    stale = stale || unique != m_BoundClips;
    for (AnimationPlayable* node : nodes)
        stale = stale || node->AreBindingsDirty() || node->IsSubtreeDirty() || !node->AreBindingsAllocated();
    if (!stale)
        return;
    // Called while the old binding still exists, and skipped when there is none.
    if (m_Binding != nullptr)
        OnBindingsStale();
    // Nodes that left the subtrees keep nothing of the old binding either.
    Detach();
    // Nodes new to this output may still hold bindings, and allocating returns early on a node
    // that has them, as AnimationMixerPlayable::AllocateBindings does, so they are released before
    // PrepareBindings.
    for (AnimationPlayable* node : nodes)
        node->DeallocateBindings();
    // A shared set holds one subtree's clips only.
    const AnimationSetBindings* shared = m_Sources.size() == 1 ? GetSharedSet(unique) : nullptr;
    AvatarSet* avatar = GetAvatarSet();
    const bool dropConstants = DropsConstantTransforms();
    const bool transformHierarchy = HasTransformHierarchy();
    ControllerBindingSet* storage = GetControllerBindingSetStorage();
    m_Binding = shared != nullptr ? std::make_unique<AnimationOutputBinding>(*target, *shared, avatar, dropConstants, transformHierarchy, storage)
                                  : std::make_unique<AnimationOutputBinding>(*target, unique, avatar, dropConstants, transformHierarchy, storage);
    for (const AnimationOutputSource& source : m_Sources)
        m_BoundSources.push_back(source.playable->GetHandle());
    m_BoundClips = unique;
    // The nodes receive the new binding's constant and then have their flags cleared, so that the
    // checks above find the graph settled next time.
    for (AnimationPlayable* node : nodes)
    {
        node->PrepareBindings(m_Binding->GetConstant());
        node->ClearSubtreeDirty();
        node->ClearInputsChanged();
    }
    // Numbered across all outputs, so that no two bindings an animator sees share a number.
    static std::atomic<uint32_t> s_BindingBuilds {0};
    // Changes with each rebuild, so a reader that kept the old number can tell that the binding is
    // another one.
    m_BindingBuild = ++s_BindingBuilds;
    OnBindingsBuilt();
}

// The three steps in one go. Callers that split them must prepare first, since m_Sources carries
// the state from one step to the next.
void AnimationPlayableOutput::EvaluateAndWrite(const Transform* keepPlace, uint64_t changeMarks)
{
    if (!PrepareEvaluation())
        return;
    EvaluatePrepared();
    WritePrepared(keepPlace, changeMarks);
}

bool AnimationPlayableOutput::PrepareEvaluation()
{
    SyncBindings();
    if (m_Binding == nullptr || m_Sources.empty())
        return false;
    m_Binding->FetchTransforms();
    return true;
}

void AnimationPlayableOutput::EvaluatePrepared()
{
    if (m_Binding != nullptr && !m_Sources.empty())
        m_Binding->EvaluateAnimatorOutputs(m_Sources.data(), m_Sources.size());
}

void AnimationPlayableOutput::WritePrepared(const Transform* keepPlace, uint64_t changeMarks)
{
    if (m_Binding == nullptr || m_Sources.empty())
        return;
    // Emptied before the write, which may run script: the prepared state is used up, and another
    // write without a new PrepareEvaluation returns at once.
    m_Sources.clear();
    m_Binding->Write(keepPlace, changeMarks);
}

bool AnimationPlayableOutput::WritePreparedTransforms(const Transform* keepPlace, uint64_t changeMarks, const TransformWriteScope& scope, bool keepRoot)
{
    // Leaves m_Sources filled, so that it can be called for several scopes and still be followed
    // by WritePreparedProperties, which ends the prepared state.
    return m_Binding != nullptr && !m_Sources.empty() && m_Binding->WriteTransforms(keepPlace, changeMarks, scope, keepRoot);
}

bool AnimationPlayableOutput::WriteRootBindings(bool skipPositionAndRotation, bool animatePhysics)
{
    // Syncs by itself, so it does not depend on PrepareEvaluation, and it discards whatever that
    // had prepared.
    SyncBindings();
    const bool written = m_Binding != nullptr && m_Binding->EvaluateRootValues(m_Sources.data(), m_Sources.size(), skipPositionAndRotation);
    if (written)
        m_Binding->WriteRootBindings(skipPositionAndRotation, animatePhysics);
    // The full evaluation prepares its sources again.
    m_Sources.clear();
    return written;
}

void AnimationPlayableOutput::WritePreparedProperties()
{
    if (m_Binding == nullptr || m_Sources.empty())
        return;
    m_Sources.clear();
    m_Binding->WriteProperties();
}

// Asks the source for its events only if there is a binding it can have been evaluated through:
// this output's own, or that of the animator's output. The list is emptied first, so a frame
// without such a binding leaves no old events to fire.
void AnimationPlayableOutput::CollectFrameEvents()
{
    m_FrameEvents.clear();
    AnimationPlayable* source = GetAnimationSource();
    if (source == nullptr)
        return;
    // Bound to an animator, the source was evaluated through the animator's binding.
    const Animator* animator = m_Binding == nullptr ? GetBoundAnimator() : nullptr;
    const AnimationPlayableOutput* evaluator = animator != nullptr ? animator->GetOutput() : nullptr;
    if (m_Binding != nullptr || (evaluator != nullptr && evaluator != this && evaluator->GetBinding() != nullptr))
        source->CollectEvents(1.0f, m_FrameEvents);
}

// Turns each record's time window into calls of the clip's events. Window times are not wrapped to
// the clip, so an event comes up at its own time plus any whole number of clip lengths. The clip
// is used only if its instance ID still leads to the same object.
void AnimationPlayableOutput::FireFrameEvents()
{
    for (const AnimationEventRecord& record : m_FrameEvents)
    {
        AnimationClip* clip = record.clip;
        GameObject* target = GetTarget();
        if (clip == nullptr || target == nullptr || Object::IDToPointer(record.clipInstanceID) != clip)
            continue;
        const std::pair<float, float> range = clip->ComputeRange();
        const float length = range.second - range.first;
        // Forward windows are (start, end], backward ones [end, start); each event once per
        // cycle the window covers.
        const bool forward = record.speed >= 0;
        const float low = forward ? record.windowStart : record.windowEnd;
        const float high = forward ? record.windowEnd : record.windowStart;
        // An empty window fires nothing, and the negated test also turns away a NaN.
        if (!(high > low))
            continue;
        // Handlers may change the clip's events.
        const dynamic_array<AnimationEvent> events = clip->GetEvents();
        const AnimatorClipInfo clipInfo {record.clipInstanceID, record.weight};
        for (const AnimationEvent& event : events)
        {
            float first = event.time;
            // Moves the event to its first repeat at or after the window's low end. With a length
            // of 1, an event at 0.25 and low at 2.1, ceil(1.85) = 2 gives 2.25. With low at 1.25
            // the result is 1.25 itself, which the loop accepts for a backward window and passes
            // over for a forward one.
            if (length > 0)
                first += length * std::ceil((low - event.time) / length);
            // Bounds the loop when the window is very long compared with the clip: at most 64
            // repeats of an event are looked at per record.
            constexpr int kMaxCyclesPerWindow = 64;
            int cycles = 0;
            for (float t = first; (forward ? t <= high : t < high) && cycles < kMaxCyclesPerWindow; t += length, ++cycles)
            {
                if (forward ? t > low : t >= low)
                    SendAnimationEvent(event, *target, &record.stateInfo, &clipInfo);
                // With a length of 0 t would not advance, so the event is tried once.
                if (!(length > 0) || GetTarget() == nullptr)
                    break;
            }
        }
    }
}

// The cast to AnimationPlayableOutput is unchecked here and in CollectOutputEvents, so the caller
// has to pass outputs of this class only.
void AnimationPlayableOutput::EvaluateOutputs(PlayableOutput* const* outputs, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        // An animator evaluates the outputs bound to it, blended with its own.
        auto* output = static_cast<AnimationPlayableOutput*>(outputs[i]);
        if (output->GetBoundAnimator() == nullptr)
            output->EvaluateAndWrite();
    }
}

void AnimationPlayableOutput::CollectOutputEvents(PlayableOutput* const* outputs, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        auto* output = static_cast<AnimationPlayableOutput*>(outputs[i]);
        // Each output fires its events before the next one collects, so its handlers can affect
        // what the later outputs find.
        output->CollectFrameEvents();
        output->FireFrameEvents();
    }
}
