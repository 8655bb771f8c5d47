// What an animation output binds of its target: its transforms, properties and avatar, and their default values.
#include "Runtime/Animation/playables/AnimationOutput.h"

#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/animator/AvatarBinding.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformAccess.h"
#include "Runtime/Transform/TransformHierarchy.h"

#include <cmath>
#include <map>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <vector>

using namespace vuzuriz::animation;
using vuzuriz::math::float4;

namespace
{
float4 ToFloat4(const Vector3f& v, float w)
{
    return float4(v.x, v.y, v.z, w);
}

// Absolute tolerance per component, whatever the unit: the same 0.00001 applies to positions,
// quaternion components, scales and Euler angles in degrees.
constexpr float kConstantCut = 1e-5f;

// Compares the first width components by indexing onward from x, so float4 must keep x, y, z and w
// side by side in that order. Pass 3 to leave w out; a difference of exactly kConstantCut still
// counts as near.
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
    QuaternionToEuler(radians, Normalize(rotation), order);
    // Degrees per radian: a quarter turn of 1.5708 radians becomes 90. The result's w stays 0 and
    // callers compare three components.
    constexpr float kDegrees = 57.29578f;
    return float4(radians.x * kDegrees, radians.y * kDegrees, radians.z * kDegrees, 0);
}
}

// Builds a binding set from the clips and owns it: passing ReleaseAnimationSetBindings makes the
// destructor give the set back. When into is given, the bindings are written to the caller's
// object, which must outlive this one because the destructor still resets it.
AnimationOutputBinding::AnimationOutputBinding(GameObject& target, const std::vector<AnimationClip*>& clips, AvatarSet* avatar, bool dropConstants,
    bool transformHierarchy, ControllerBindingSet* into)
    : m_Alloc(kMemAnimation)
    , controllerBindingSet(into != nullptr ? *into : m_OwnBindingSet)
{
    BuildControllerBindings(target, avatar, dropConstants, transformHierarchy, &ReleaseAnimationSetBindings, *BuildAnimationSetBindings(clips, m_Alloc));
}

// Borrows a set built elsewhere. The null release function tells the destructor to leave it alone,
// so the caller must keep the set alive as long as this binding, whose bindings and constant point
// into it.
AnimationOutputBinding::AnimationOutputBinding(GameObject& target, const AnimationSetBindings& set, AvatarSet* avatar, bool dropConstants,
    bool transformHierarchy, ControllerBindingSet* into)
    : m_Alloc(kMemAnimation)
    , controllerBindingSet(into != nullptr ? *into : m_OwnBindingSet)
{
    BuildControllerBindings(target, avatar, dropConstants, transformHierarchy, nullptr, set);
}

// Fills the default value arrays, from the general source to the specific one: first the
// skeleton's default pose, then whatever the bound transforms and properties hold now, which
// overwrites the pose. It must run after BindTargets, which supplies the targets, and before
// DropConstantTransforms, which clears node indices that the pose is read through.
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
    // Curve entry i and float value i belong together, so the index serves both arrays. An entry
    // whose target was not found has a null targetObject and leaves its default untouched.
    for (uint32_t i = 0; i < bindings.floatCurves.size(); ++i)
        if (bindings.floatCurves[i].bound.targetObject != nullptr)
            defaults.m_FloatValues[i] = GenericAnimationBindingCache::GetBoundCurveFloatValue(bindings.floatCurves[i].bound);
    // Integers read as floats, toward zero; object references as their instance IDs.
    for (uint32_t i = 0; i < bindings.intCurves.size(); ++i)
        if (const ControllerBindings::CurveEntry& entry = bindings.intCurves[i]; entry.bound.targetObject != nullptr)
            defaults.m_IntValues[i] = int32_t(GenericAnimationBindingCache::GetBoundCurveFloatValue(entry.bound));
    // Object references share m_IntValues and its index space with the integers: both curve arrays
    // have one entry per int value, and BindTargets fills the one that fits the value. This loop
    // runs second, so a reference would win if both were bound at one index.
    for (uint32_t i = 0; i < bindings.pptrCurves.size(); ++i)
        if (const ControllerBindings::CurveEntry& entry = bindings.pptrCurves[i]; entry.bound.targetObject != nullptr)
            defaults.m_IntValues[i] = GenericAnimationBindingCache::GetBoundCurveIntValue(entry.bound);
}

// Inverts nodeCurveIndices: for each transform value in the flat order of positions, rotations,
// scales it gives the skeleton node that takes it, or -1. With 2 positions and 3 rotations, a node
// whose quaternion index is 1 lands in entry 2 + 1 = 3, and one whose scale index is 0 in entry 5.
std::vector<int32_t> AnimationOutputBinding::TransformValueNodes() const
{
    const ControllerBindings& bindings = controllerBindingSet.bindings;
    const uint32_t positions = bindings.positionCount, quaternions = bindings.rotationCount;
    std::vector<int32_t> nodes(bindings.transformCount, -1);
    auto mark = [&](int32_t index, uint32_t first, uint32_t node) {
        // A negative index means the node has no curve of that kind. The upper check matters when
        // transformCount was set to 0 after a failed Carve, since the nodes still hold their
        // indices then.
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

// Returns the index from which transform values need no evaluation, because they are constant and
// their target already has them. The result lies between the set's evaluatedTransformCount and the
// total; the total means that nothing can be dropped. With 10 values, the last varying one at 3
// and a differing constant at 6, the cut is 7: values 7 to 9 go, while 4 and 5 stay even if they
// match.
uint32_t AnimationOutputBinding::FindConstantTransformCut(const vuzuriz::skeleton::SkeletonPose* defaultPose) const
{
    const AnimationSetBindings& set = *controllerBindingSet.animationSet;
    const ControllerBindings& bindings = controllerBindingSet.bindings;
    const uint32_t positions = bindings.positionCount, quaternions = bindings.rotationCount;
    const uint32_t total = bindings.transformCount;
    // The constancy table must describe every transform value one to one. If its size differs, its
    // entries cannot be matched to values and all of them stay evaluated.
    if (set.transformConstancy.size() != total)
        return total;
    // Without transforms the values pose skeleton nodes, which stand at the default pose.
    const std::vector<int32_t> nodes = defaultPose != nullptr ? TransformValueNodes() : std::vector<int32_t> {};
    // The held values of the constant transform values before the last varying one come first.
    uint32_t held = 0;
    // constantValues packs the components of constant values without gaps, so the place of the
    // first value to examine is the sum of the widths before it. A constant of three components
    // and one of four ahead of it put held at 7; varying values take no room.
    for (uint32_t t = 0; t < set.evaluatedTransformCount; ++t)
        if (set.transformConstancy[t].constant)
            held += CurveComponentCount(set.transformBindings[t].attribute);
    // From the last varying value on, the cut moves behind each constant value its transform is
    // not already at; a value without a transform (or node) has nothing to differ from.
    uint32_t cut = set.evaluatedTransformCount;
    // Each value in this range is taken as constant, so each one moves held on by its width
    // without asking transformConstancy again.
    for (uint32_t t = set.evaluatedTransformCount; t < total; ++t)
    {
        // The set has to be asked here: the binding's own entries have Euler already folded into
        // kRotation, and the held numbers would be angles rather than a quaternion.
        const bool euler = set.transformBindings[t].attribute == AnimationSetBindings::kEulerAttribute;
        // The target's rotation must be turned into angles in the curve's own order, as the same
        // rotation gives different angles in another order.
        const int order = set.values[t].rotationOrder;
        const uint32_t width = CurveComponentCount(set.transformBindings[t].attribute);
        // Too few held values for what the table promises: give up before reading past the end and
        // keep everything evaluated.
        if (held + width > set.constantValueCount)
            return total;
        const float* v = set.constantValues.data() + held;
        const float4 value(v[0], v[1], v[2], width == 4 ? v[3] : 0.0f);
        held += width;
        bool same = true;
        if (defaultPose != nullptr)
        {
            const int32_t node = nodes[t];
            // Values that no node takes, and nodes beyond the pose, keep same at true and so do
            // not move the cut.
            if (node >= 0 && uint32_t(node) < defaultPose->count)
            {
                // The node's rest pose plays the part that the live transform plays in the
                // branches below. Euler angles are compared as numbers, so 370 degrees against 10
                // counts as different; that costs an evaluation but changes no result.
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
                // The second test catches the opposite sign: (0, 0, 0, 1) and (0, 0, 0, -1) differ
                // by 2 in w, yet turn nothing either way. Euler curves have no such twin to test.
                same = euler ? Near(value, EulerDegreesOf(q, order), 3) : Near(value, current, 4) || Near(value, current * -1.0f, 4);
            }
        }
        else if (const Transform* transform = bindings.transforms[t].transform)
            same = Near(value, ToFloat4(transform->GetLocalScale(), 0), 3);
        // The cut is one boundary, not a mask, so keeping this value also keeps every one before
        // it.
        if (!same)
            cut = t + 1;
    }
    return cut;
}

// Takes the values behind the cut out of evaluation: it lowers evaluatedTransformCount, clears
// their mask entries and, with a default pose, detaches them from their nodes. The transforms must
// be bound and the defaults read beforehand, because the comparison uses the former and the latter
// go through the node indices cleared here.
void AnimationOutputBinding::DropConstantTransforms(const vuzuriz::skeleton::SkeletonPose* defaultPose)
{
    ControllerBindings& bindings = controllerBindingSet.bindings;
    const uint32_t positions = bindings.positionCount, quaternions = bindings.rotationCount;
    const uint32_t total = bindings.transformCount;
    const uint32_t cut = FindConstantTransformCut(defaultPose);
    bindings.evaluatedTransformCount = cut;
    // True when the cut did not have to move past the last varying value. With that boundary at 4,
    // a cut of 4 gives true and a cut of 7 gives false, since some constants are then still
    // evaluated.
    bindings.allConstantsDropped = cut == controllerBindingSet.animationSet->evaluatedTransformCount;
    ValueMask& wanted = *bindings.evaluation->wanted;
    // A node whose value is no longer evaluated keeps its default pose instead of reading it.
    const std::vector<int32_t> nodes = defaultPose != nullptr ? TransformValueNodes() : std::vector<int32_t> {};
    // The node table was taken before this loop because the loop sets the very indices to -1 from
    // which it is derived.
    for (uint32_t t = cut; t < total; ++t)
    {
        if (defaultPose != nullptr && nodes[t] >= 0)
        {
            // The conditional selects the member itself, so the -1 is written into the node's
            // entry. The node's other two kinds keep their curves.
            SkeletonNodeBinding& node = bindings.evaluation->nodeCurveIndices[uint32_t(nodes[t])];
            (t < positions ? node.position : t < positions + quaternions ? node.quaternion
                                                                         : node.scale) = -1;
        }
        // The mask has one array per kind, so the flat index is reduced by the kinds before it:
        // with 2 positions and 3 rotations, t = 6 clears scale 6 - 2 - 3 = 1.
        if (t < positions)
            wanted.m_PositionValues[t] = 0;
        else if (t < positions + quaternions)
            wanted.m_QuaternionValues[t - positions] = 0;
        else
            wanted.m_ScaleValues[t - positions - quaternions] = 0;
    }
}

// Tells each skeleton node which position, rotation and scale value it takes, by matching path
// hashes. The index list must already have one entry per node of this same skeleton, as
// CreateBindingEvaluationRecord sizes it. If two bindings of one kind name the same node, the
// later one stays.
void AnimationOutputBinding::AssignNodeCurveIndices(const vuzuriz::skeleton::Skeleton& skeleton)
{
    // Each kind counts its own values, in the set's order; Euler rotations are rotations.
    std::vector<SkeletonNodeBinding>& indices = controllerBindingSet.bindings.evaluation->nodeCurveIndices;
    // Starting at -1 lets the increment come before use, so the first value of each kind gets
    // index 0.
    int32_t position = -1, rotation = -1, scale = -1;
    for (const AnimationSetBindings::TransformBinding& binding : controllerBindingSet.animationSet->transformBindings)
    {
        const bool positions = binding.attribute == AnimationSetBindings::kPositionAttribute;
        const bool rotates = binding.attribute == AnimationSetBindings::kRotationAttribute || binding.attribute == AnimationSetBindings::kEulerAttribute;
        int32_t& counter = positions ? position : rotates ? rotation
                                                          : scale;
        // Counted before the lookup on purpose: a path without a node still occupies a place in
        // the value array. If the second of three positions has no node, the third must still get
        // index 2.
        ++counter;
        const int32_t node = vuzuriz::skeleton::SkeletonFindNode(skeleton, binding.pathHash);
        if (node < 0)
            continue;
        SkeletonNodeBinding& entry = indices[static_cast<size_t>(node)];
        (positions ? entry.position : rotates ? entry.quaternion
                                              : entry.scale) = counter;
    }
}

// Hands an evaluated result to the avatar. A generic skeleton is posed from the values alone; a
// humanoid needs a human pose in the result and is left as it is without one. Nothing happens when
// the avatar does not pose a skeleton.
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

// Resolves the set's path hashes to transforms and properties below root. What cannot be resolved
// stays empty in its entry, and the later steps skip it by testing for a null target.
void AnimationOutputBinding::BindTargets(
    const AnimationSetBindings& set, Transform& root, const vuzuriz::skeleton::Skeleton* skeleton, bool transformHierarchy, bool skeletonPose)
{
    ControllerBindings& bindings = controllerBindingSet.bindings;
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    // The first of equal paths keeps it.
    std::vector<TransformPathEntry> paths;
    CollectTransformPaths(root, paths);
    std::unordered_map<uint32_t, Transform*> byPath;
    // emplace does nothing when the hash is already there, so the order in which
    // CollectTransformPaths lists the transforms decides between duplicates.
    for (const TransformPathEntry& entry : paths)
        byPath.emplace(entry.pathHash, entry.transform);
    // Without a transform hierarchy a property curve of a skeleton node's path animates the
    // transform exposed for that node; paths of no node keep to the transforms below the root.
    const bool byNode = !transformHierarchy && m_AvatarPose != nullptr && skeleton != nullptr;
    // The property flag matters because transform curves are looked up by path even where property
    // curves go by node. Once a node is found, its exposed transform is the answer even if null;
    // there is no second try through byPath.
    auto targetOf = [&](uint32_t pathHash, bool property) -> Transform* {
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
            // A transform that the avatar drives stays unbound, otherwise the curve's value and
            // the human pose would both write it.
            if (transform != nullptr && (m_AvatarPose == nullptr || !m_AvatarPose->DrivesTransform(transform)))
                bindings.transforms[t].transform = transform;
        }
    // Binds one property curve to its component or object. Without a transform, a binding cache or
    // a known type the entry stays as Carve made it, that is, unbound.
    auto bindProperty = [&](const AnimationSetValue& value, ControllerBindings::CurveEntry& entry) {
        Transform* transform = targetOf(value.pathHash, true);
        const RuntimeTypeInfo* type = FindRuntimeTypeByClassID(value.classID);
        if (transform == nullptr || cache == nullptr || type == nullptr)
            return;
        // Works on a copy because the set is const and may be borrowed from a caller. A stored
        // value brings a finished binding; for the others it is generated from path, type, script
        // and attribute.
        GenericBinding binding = value.binding;
        if (!value.stored)
            cache->GenerateBinding(value.path.c_str(), type, value.script, value.attribute.c_str(), value.object, binding);
        // A failed bind may leave the entry half filled. Resetting it keeps a null targetObject as
        // the one sign of an unbound curve, which ReadDefaultValues and the target tracking rely
        // on.
        if (cache->BindGeneric(binding, *transform, entry.bound) == nullptr || entry.bound.targetObject == nullptr)
        {
            entry.bound = BoundCurve {};
            return;
        }
        entry.instanceID = entry.bound.targetObject->GetInstanceID();
    };
    // The human pose writes a bone's transform, not its components' properties: every property
    // binds wherever its path leads.
    for (const AnimationSetValue* value : set.floatBindings)
        bindProperty(*value, bindings.floatCurves[value->index]);
    for (const AnimationSetBindings::Array<const AnimationSetValue*>* kind : {&set.intBindings, &set.pptrBindings})
        for (const AnimationSetValue* value : *kind)
            bindProperty(*value, (value->object ? bindings.pptrCurves : bindings.intCurves)[value->index]);
}

// Looks for the values that animate the root transform itself and stores their indices within
// their own kind. With 2 positions, a root rotation at flat index 3 gives rootRotationIndex 3 - 2
// = 1. When a skeleton takes the transform values no entry has a transform, so nothing is found.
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
        // A negative index means not found yet, so the first match of each kind is kept.
        if (index < 0)
            index = int32_t(t - first);
    }
}

// Collects the values by transform, so that one record holds the position, rotation and scale
// indices of a transform instead of three separate entries. Transforms whose values were dropped
// as constant get a record too, since dropping leaves their entries bound.
void AnimationOutputBinding::GroupTransformWrites()
{
    ControllerBindings& bindings = controllerBindingSet.bindings;
    std::map<const Transform*, size_t> writeOf;
    // The map stores places in m_TransformWrites rather than pointers, because adding a record can
    // move the vector's storage. For the same reason the returned reference must be used before
    // the next call.
    auto groupOf = [&](const Transform* transform) -> TransformWrite& {
        auto [at, added] = writeOf.emplace(transform, m_TransformWrites.size());
        if (added)
        {
            m_TransformWrites.emplace_back();
            m_TransformWrites.back().transform = const_cast<Transform*>(transform);
        }
        return m_TransformWrites[at->second];
    };
    // If several values of one kind lead to the same transform, the last index stays in the
    // record.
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

// Stores plain pointers into the set and the evaluation record, with nothing copied but the counts
// and the weight index. Both must therefore stay alive, and the set's tables unchanged in size,
// while m_Constant is in use.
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

// Does the work of both constructors, and the order of its steps matters: record, node indices,
// entries, targets, defaults, constant dropping, write groups, and the result last. Each step
// reads what earlier ones have filled in.
void AnimationOutputBinding::BuildControllerBindings(GameObject& target, AvatarSet* avatarSet, bool dropConstants, bool transformHierarchy,
    void (*release)(const AnimationSetBindings*), const AnimationSetBindings& set)
{
    // Set before anything can fail, so that the destructor can release an owned set even after the
    // early return below.
    controllerBindingSet.animationSet = &set;
    controllerBindingSet.label = set.label;
    controllerBindingSet.release = release;
    ControllerBindings& bindings = controllerBindingSet.bindings;

    // A humanoid avatar's bones take the human pose; its root is where the paths start.
    const AvatarConstant* avatar = avatarSet != nullptr ? &avatarSet->GetAvatarConstant() : nullptr;
    // An avatar that does not pose a skeleton still supplies the root and the skeleton used
    // further down; it just takes no pose itself.
    m_AvatarPose = avatarSet != nullptr && avatarSet->PosesSkeleton() ? avatarSet : nullptr;
    if (m_AvatarPose != nullptr)
        m_AvatarPose->ForgetBindingPose();
    m_Constant.humanoid = m_AvatarPose != nullptr && m_AvatarPose->IsHuman();
    // A generic skeleton standing in for the transforms takes every transform value its nodes
    // name; no transform is written.
    // So does any avatar's skeleton below an optimized hierarchy, where the human pose leaves
    // its nodes alone.
    const bool skeletonPose = m_AvatarPose != nullptr && (!m_AvatarPose->IsHuman() || !transformHierarchy);
    // skeletonPose implies an avatar set, so avatar is not null where it is read under that
    // condition. The choice by case: a generic avatar gives true, a humanoid gives true without a
    // transform hierarchy and false with one.
    bindings.evaluation = CreateBindingEvaluationRecord(set, skeletonPose ? avatar->m_AvatarSkeleton : nullptr, m_Alloc);
    if (bindings.evaluation == nullptr)
        return; // Out of memory: the binding binds nothing and no pass touches it (no result).
    const ValueArray& defaults = *bindings.evaluation->defaults;
    if (skeletonPose)
    {
        AssignNodeCurveIndices(*avatar->m_AvatarSkeleton);
        // Comes before constants are dropped, while the indices still name each scale curve that
        // found a node.
        m_AvatarPose->SetScaleFlags(bindings.evaluation->nodeCurveIndices.data());
    }
    const vuzuriz::skeleton::Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton : nullptr;
    // The index is checked against both ends before nodeIds is read; a negative one means no root
    // motion bone and would turn into a huge number if cast first.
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
    // The int count sizes two arrays, integers and object references. If the block cannot be had,
    // the transform counts go back to 0 so that the loops over transform entries run over nothing.
    if (!bindings.Carve(bindings.transformCount, defaults.m_FloatCount, defaults.m_IntCount, m_Alloc))
        bindings.transformCount = bindings.positionCount = bindings.rotationCount = 0;
    // Euler and quaternion curves both end up as quaternion values, so the entries know one
    // rotation kind. The set keeps the difference for the constant comparison.
    for (uint32_t t = 0; t < bindings.transformCount; ++t)
        bindings.transforms[t].attribute = set.transformBindings[t].attribute == AnimationSetBindings::kEulerAttribute
                                               ? uint8_t(ControllerBindings::kRotation)
                                               : uint8_t(set.transformBindings[t].attribute);
    BindTargets(set, root, skeleton, transformHierarchy, skeletonPose);
    ReadDefaultValues(skeletonPose ? avatar->m_DefaultPose : nullptr);

    FindRootPoseIndices(root);

    // Everything counts as evaluated unless DropConstantTransforms lowers this.
    bindings.evaluatedTransformCount = bindings.transformCount;
    // Without a default pose the skeleton's values have nothing to be compared with.
    if (dropConstants && (!skeletonPose || avatar->m_DefaultPose != nullptr))
        DropConstantTransforms(skeletonPose ? avatar->m_DefaultPose : nullptr);

    GroupTransformWrites();

    FillEvaluationConstant(set);
    // The constant must be complete by now, as the output is created from it.
    m_Result = CreatePlayableOutput(m_Constant, m_Alloc);
    // Comes last because it registers on the targets found above; from then on a destroyed target
    // is cleared from the entries and the write records.
    TrackControllerBindingTargets();
}

// Places all four entry arrays in one block: transforms, floats, object references, integers. It
// returns false when the allocation fails and leaves the arrays empty. An earlier block must be
// released first, since its pointer is overwritten here.
bool ControllerBindings::Carve(uint32_t transformEntries, uint32_t floats, uint32_t ints, vuzuriz::memory::Allocator& allocator)
{
    constexpr size_t kBlockAlignment = 64;
    // Rounds up to the next multiple of the alignment, which must be a power of two: 20 with
    // alignment 8 gives 27 & ~7 = 24.
    auto align = [](size_t at, size_t alignment) { return (at + alignment - 1) & ~(alignment - 1); };
    const size_t floatsAt = align(size_t(transformEntries) * sizeof(TransformEntry), alignof(CurveEntry));
    // No further rounding is needed: the three curve arrays have the same entry type, so the end
    // of one is aligned for the next.
    const size_t pptrsAt = floatsAt + size_t(floats) * sizeof(CurveEntry);
    const size_t intsAt = pptrsAt + size_t(ints) * sizeof(CurveEntry);
    const size_t size = intsAt + size_t(ints) * sizeof(CurveEntry);
    transforms = {};
    floatCurves = pptrCurves = intCurves = {};
    // Nothing to bind is a success, and no block is allocated.
    if (size == 0)
        return true;
    auto* bytes = static_cast<uint8_t*>(allocator.Allocate(size, kBlockAlignment));
    if (bytes == nullptr)
        return false;
    block = bytes;
    // The memory is raw, so each entry is constructed in place; that gives unbound entries their
    // empty state before BindTargets runs.
    auto carve = [bytes](auto& array, size_t at, uint32_t count) {
        using Entry = std::remove_reference_t<decltype(array[0])>;
        array.entries = reinterpret_cast<Entry*>(bytes + at);
        array.count = count;
        for (uint32_t i = 0; i < count; ++i)
            new (array.entries + i) Entry();
    };
    carve(transforms, 0, transformEntries);
    carve(floatCurves, floatsAt, floats);
    carve(pptrCurves, pptrsAt, ints);
    carve(intCurves, intsAt, ints);
    return true;
}

// Frees the one block behind all four arrays. Clearing the pointer and the arrays makes a second
// call do nothing and leaves no entry that could still be visited.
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

// One target can be held by several entries, such as a transform with position, rotation and scale
// curves. The HasEvent test keeps it at one registration per target.
void AnimationOutputBinding::TrackControllerBindingTargets()
{
    VisitControllerBindingTargets(controllerBindingSet.bindings, [this](Object& target) {
        if (!target.HasEvent(&OnControllerBindingTargetEvent, this))
            target.AddEvent(&OnControllerBindingTargetEvent, this);
    });
}

// Finds the targets through the entries, so it must run before the bindings are released. Targets
// destroyed earlier are no longer in the entries and are not visited.
void AnimationOutputBinding::UntrackControllerBindingTargets()
{
    // Each target holds one callback of ours, however many entries hold it.
    VisitControllerBindingTargets(controllerBindingSet.bindings, [this](Object& target) { target.RemoveEvent(&OnControllerBindingTargetEvent, this); });
}

// Called by a target's event with the binding that registered itself as userData. On destruction
// it clears every place that holds the object, so that later reads, writes and the untracking do
// not reach it; other events are ignored.
void AnimationOutputBinding::OnControllerBindingTargetEvent(void* userData, Object* object, int kind)
{
    if (kind != kObjectEventDestroy)
        return;
    AnimationOutputBinding& binding = *static_cast<AnimationOutputBinding*>(userData);
    for (ControllerBindings::TransformEntry& entry : binding.controllerBindingSet.bindings.transforms)
        if (entry.transform == object)
            entry.transform = nullptr;
    // The record stays in the list with a null transform, so the places of the other records do
    // not change.
    for (TransformWrite& write : binding.m_TransformWrites)
        if (write.transform == object)
            write.transform = nullptr;
    ControllerBindings& bindings = binding.controllerBindingSet.bindings;
    // The whole entry is reset, so the instance ID goes together with the bound target.
    for (vuzuriz::memory::CarvedArray<ControllerBindings::CurveEntry>* curves : {&bindings.floatCurves, &bindings.intCurves, &bindings.pptrCurves})
        for (ControllerBindings::CurveEntry& entry : *curves)
            if (entry.bound.targetObject == object)
                entry = ControllerBindings::CurveEntry {};
}

// Takes things down from user to used: first the callbacks, which need the entries, then the
// outputs, then the evaluation record whose defaults m_Constant points to, then the entry block
// and finally the set.
AnimationOutputBinding::~AnimationOutputBinding()
{
    UntrackControllerBindingTargets();
    if (m_RootResult != nullptr)
        DestroyPlayableOutput(m_RootResult, m_Alloc);
    if (m_RootMask != nullptr)
        DestroyValueMask(m_RootMask, m_Alloc);
    DestroyPlayableOutput(m_Result, m_Alloc);
    // The record is null if its creation failed in BuildControllerBindings; the function accepts
    // that.
    DestroyBindingEvaluationRecord(controllerBindingSet.bindings.evaluation, m_Alloc);
    controllerBindingSet.bindings.Release(m_Alloc);
    // The bindings read the set: it goes after them.
    if (controllerBindingSet.release != nullptr)
        controllerBindingSet.release(controllerBindingSet.animationSet);
    // An animator's set outlives us: it must not keep what was just released.
    controllerBindingSet = ControllerBindingSet {};
}

// Creates the default values and the mask for a set, plus one index entry per node if a skeleton
// is given. It returns null if any part cannot be allocated. Without a skeleton the index list
// stays empty, which ReadDefaultValues and PoseAvatar test for.
BindingEvaluationRecord* CreateBindingEvaluationRecord(const AnimationSetBindings& set, const vuzuriz::skeleton::Skeleton* skeleton,
    vuzuriz::memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(BindingEvaluationRecord), alignof(BindingEvaluationRecord));
    if (block == nullptr)
        return nullptr;
    auto* record = new (block) BindingEvaluationRecord();
    record->defaults = CreateValueArray(set.valueConstant, allocator);
    // The mask is tried only once the defaults exist, so the single test of wanted below covers
    // both failures.
    record->wanted = record->defaults != nullptr ? CreateValueMask(set.valueConstant, allocator) : nullptr;
    if (record->wanted == nullptr)
    {
        DestroyBindingEvaluationRecord(record, allocator);
        return nullptr;
    }
    // Every value starts out wanted; DropConstantTransforms later clears the ones it drops.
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
    // The record was built with placement new, so its destructor has to be called by hand; without
    // it the index vector's own storage would leak.
    record->~BindingEvaluationRecord();
    allocator.Deallocate(record);
}
