/*
 * Binds an avatar's skeleton to the transforms below an animator and carries evaluated poses onto
 * them. Nodes are matched by the CRC32 of slash-joined names below a chosen root.
 * AvatarSet::Create picks that root, allocates the evaluation state and fills either the per-node
 * targets (with a transform hierarchy) or the exposed direct children of the root (without one).
 * Afterwards Retarget or PoseFromValues fills the skeleton pose, SolveIK may adjust it and Write
 * copies it to the transforms; m_Retargeted gates the later steps. Bound transforms carry a
 * destroy callback that clears their entries.
 */
#include "Runtime/Animation/animator/AvatarBinding.h"
#include "Runtime/Animation/playables/AnimationOutput.h"
#include "Runtime/Animation/avatar/HumanPose.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Misc/CRC32.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
using vuzuriz::skeleton::Skeleton;

// Feeds one more name into a running CRC without finishing it, so a parent's state can be reused
// for each of its children. The first name gets no separator: "A" then "B" hashes as "A/B", not
// "/A/B".
uint32_t ContinuePath(uint32_t state, bool first, const char* name)
{
    if (!first)
        state = CRC32Update(state, "/", 1);
    return CRC32Update(state, name, std::strlen(name));
}

// Each child node of `node` found among the transform's children continues the path; the
// search for the next one starts past the children already matched at this level.
int ScoreSubtree(const Skeleton& skeleton, int32_t node, const Transform& transform, uint32_t state, bool rootLevel)
{
    // The result is the number of nodes matched below this one. A node that finds no child ends
    // its branch, so its descendants add nothing even where transforms of their names exist.
    int score = 0;
    int matched = 0;
    const int childCount = transform.GetChildCount();
    for (uint32_t c = 0; c < skeleton.nodeCount && childCount > 0; ++c)
    {
        if (skeleton.nodes[c].parentIndex != node)
            continue;
        for (int k = 0; k < childCount; ++k)
        {
            // With siblings in the same order as the nodes, the first try hits. Otherwise the
            // modulo wraps around so that the children before the start are tried too: with 4
            // children and 3 matched, the order is 3, 0, 1, 2.
            const Transform& child = transform.GetChild((matched + k) % childCount);
            const uint32_t childState = ContinuePath(state, rootLevel, child.GetGameObject().GetName());
            if (CRC32End(childState) != skeleton.nodeIds[c])
                continue;
            score += 1 + ScoreSubtree(skeleton, static_cast<int32_t>(c), child, childState, false);
            ++matched;
            break;
        }
    }
    return score;
}

// Parents come before their children and a subtree is contiguous in the list; FindAvatarRoot's
// early exit depends on this order.
void ListDepthFirst(Transform& transform, std::vector<Transform*>& out)
{
    out.push_back(&transform);
    for (int i = 0; i < transform.GetChildCount(); ++i)
        ListDepthFirst(transform.GetChild(i), out);
}

// The path hash is computed as the walk goes: a child continues its parent's running value.
void CollectPaths(Transform& transform, uint32_t state, bool root, std::vector<TransformPathEntry>& out, const Skeleton* skeleton)
{
    // CRC32End gives the finished hash while `state` stays open for the children. The root's own
    // entry carries the hash of the empty path, so its name is not part of any path.
    const uint32_t hash = CRC32End(state);
    out.push_back(TransformPathEntry {hash, &transform, skeleton != nullptr ? vuzuriz::skeleton::SkeletonFindNode(*skeleton, hash) : -1});
    for (int i = 0; i < transform.GetChildCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        CollectPaths(child, ContinuePath(state, root, child.GetGameObject().GetName()), false, out, skeleton);
    }
}
}

namespace
{
// Hashes the bare name with no parents in front, unlike the path hashes above. It therefore equals
// a node's ID where that ID is the hash of just this name.
uint32_t NameHash(const Transform& transform)
{
    const char* name = transform.GetGameObject().GetName();
    return CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
}

// Counterpart of ScoreSubtree for a skeleton whose transforms were optimized away: only direct
// children count, since the exposed transforms stand directly under the root whatever the depth of
// their nodes.
int ScoreExposed(const Skeleton& skeleton, const Transform& transform)
{
    int score = 0;
    for (int i = 0; i < transform.GetChildCount(); ++i)
        for (uint32_t node = 0, id = NameHash(transform.GetChild(i)); node < skeleton.nodeCount; ++node)
            score += skeleton.nodeIds[node] == id ? 1 : 0;
    return score;
}

// A direct child carrying a skinned mesh whose root bone is a node follows that node (its skin
// is given relative to it); any other the node its name is the ID of; -1 for none. A root-bone
// hash of 0 names no bone (it is the empty path, the root's ID).
int32_t ExposedNode(const Skeleton& skeleton, const Transform& child)
{
    if (const SkinnedMeshRenderer* skin = child.GetGameObject().QueryComponent<SkinnedMeshRenderer>())
        if (const Mesh* mesh = skin->GetMesh(); mesh != nullptr && mesh->GetRootBoneNameHash() != 0)
            if (const int32_t node = vuzuriz::skeleton::SkeletonFindNode(skeleton, mesh->GetRootBoneNameHash()); node >= 0)
                return node;
    // Also reached by a skinned mesh whose root bone is not in this skeleton, which then goes by
    // its name like any other child.
    return vuzuriz::skeleton::SkeletonFindNode(skeleton, NameHash(child));
}

// The root's direct children with a node other than the root's, unless the binding writes them
// already.
void CollectExposed(const Skeleton& skeleton, Transform& root, const AvatarSet& binding, std::vector<Transform*>& transforms, std::vector<int32_t>& nodes)
{
    for (int i = 0; i < root.GetChildCount(); ++i)
    {
        Transform& child = root.GetChild(i);
        const int32_t node = ExposedNode(skeleton, child);
        // The test against 0 drops both -1 (no node) and the root node, which stands for the root
        // transform itself.
        if (node > 0 && !binding.DrivesTransform(&child))
        {
            transforms.push_back(&child);
            nodes.push_back(node);
        }
    }
}
}

// Returns the transform at or below `top` whose descendants match the skeleton best. On equal
// scores the one met first depth-first wins, and as bestScore starts at -1, `top` itself is the
// result when nothing matches. Without skeleton nodes there is nothing to score and `top` is
// taken.
Transform& FindAvatarRoot(Transform& top, const Skeleton* skeleton, bool transformHierarchy)
{
    if (skeleton == nullptr || skeleton->nodeCount == 0)
        return top;
    std::vector<Transform*> candidates;
    ListDepthFirst(top, candidates);
    Transform* best = &top;
    int bestScore = -1;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const int score = transformHierarchy ? ScoreSubtree(*skeleton, 0, *candidates[i], CRC32Begin(), true) : ScoreExposed(*skeleton, *candidates[i]);
        if (score > bestScore)
        {
            bestScore = score;
            best = candidates[i];
        }
        // A later candidate has at most left - 1 descendants, and with distinct node IDs each of
        // them scores at most once. With 10 transforms, after i = 2 there are 7 left, so no later
        // score can exceed 6. A best score of 6 ends the search, because a tie would not replace
        // it.
        const int left = static_cast<int>(candidates.size() - i - 1);
        if (bestScore >= left - 1)
            break;
    }
    return *best;
}

// Appends to `out` without clearing it, parents before children, with the root first. Each entry's
// node is -1 where no skeleton is given.
void CollectTransformPaths(Transform& root, std::vector<TransformPathEntry>& out, const Skeleton* skeleton)
{
    CollectPaths(root, CRC32Begin(), true, out, skeleton);
}

// Hashes the path from `top` down to `transform`, leaving out the name of `top`, so the result is
// comparable with the hashes of CollectTransformPaths. A transform that is not under `top` gives
// 0, the same value as the empty path of `top` itself.
uint32_t TransformPathHash(const Transform& top, const Transform& transform)
{
    std::vector<const Transform*> chain;
    for (const Transform* at = &transform; at != &top; at = at->GetParent())
    {
        if (at == nullptr)
            return 0;
        chain.push_back(at);
    }
    uint32_t state = CRC32Begin();
    // The chain was gathered bottom-up, so it is read backwards. For B under A under `top` it
    // holds [B, A]: i = 1 adds "A" without a separator, then i = 0 adds "/B".
    for (size_t i = chain.size(); i-- > 0;)
        state = ContinuePath(state, i + 1 == chain.size(), chain[i]->GetGameObject().GetName());
    return CRC32End(state);
}

AvatarSet::AvatarSet()
    : m_Allocator(kMemAnimation)
{
}

// `transforms` must hold at least pose.count entries, indexed by node. A null entry leaves the
// node's pose values as they were, and scale is left alone for every node.
void ReadSkeletonPoseFromTransforms(const Transform* const* transforms, vuzuriz::skeleton::SkeletonPose& pose)
{
    for (uint32_t node = 0; node < pose.count; ++node)
        if (const Transform* transform = transforms[node])
        {
            const Vector3f p = transform->GetLocalPosition();
            const Quaternionf q = transform->GetLocalRotation();
            pose.values[node].t = {p.x, p.y, p.z, 0};
            pose.values[node].q = {q.x, q.y, q.z, q.w};
        }
}

// The caller owns the returned set. A given `avatar` is only pointed to, so it must outlive the
// set; just the constant made here for a null avatar is destroyed with it.
AvatarSet* AvatarSet::Create(const vuzuriz::animation::AvatarConstant* avatar, Transform& top, bool transformHierarchy)
{
    // Without an avatar only transforms can take the values: with none left there is nothing
    // to bind.
    if (avatar == nullptr && !transformHierarchy)
        return nullptr;
    AvatarSet* set = new AvatarSet();
    if (avatar == nullptr)
    {
        // A constant of no skeleton standing at the origin, which goes with the set.
        avatar = vuzuriz::animation::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, vuzuriz::math::xform(), set->m_Allocator);
        set->ownsAvatarConstant = true;
    }
    set->avatarConstant = avatar;
    const Skeleton* skeleton = avatar->m_AvatarSkeleton != nullptr && avatar->m_AvatarSkeleton->nodeCount > 0 ? avatar->m_AvatarSkeleton : nullptr;
    const bool human = skeleton != nullptr && avatar->IsHuman() && avatar->m_HumanSkeletonIndexArray != nullptr;
    set->m_Human = human;
    // A humanoid's pose goes through its human skeleton; a generic skeleton takes the
    // transform curves only where the transforms were optimized away.
    set->m_PosesSkeleton = human || (skeleton != nullptr && !transformHierarchy && avatar->m_DefaultPose != nullptr);
    set->avatarInput = vuzuriz::animation::CreateAvatarEvaluationInput(set->m_Allocator);
    set->avatarWorkspace = vuzuriz::animation::CreateAvatarWorkspace(*avatar, set->m_Allocator);
    set->avatarOutput = vuzuriz::animation::CreateAvatarOutput(*avatar, human || transformHierarchy, set->m_Allocator);
    if (human)
        set->avatarMemory.state = vuzuriz::animation::CreateAvatarRuntimeState(set->m_Allocator);
    // ComputeAffinePoses writes through both of these, so a set that is to be posed needs them.
    // Other sets do without.
    if (set->m_PosesSkeleton)
    {
        set->avatarMemory.localAffine = vuzuriz::skeleton::CreateSkeletonAffinePose(*skeleton, set->m_Allocator);
        set->avatarMemory.globalAffine = vuzuriz::skeleton::CreateSkeletonAffinePose(*skeleton, set->m_Allocator);
    }
    // BindSkeleton computes its paths and exposed children from m_Root, so the root has to be
    // chosen first.
    set->m_Root = &FindAvatarRoot(top, skeleton, transformHierarchy);
    if (skeleton != nullptr)
        set->BindSkeleton(transformHierarchy);
    set->isValid = true;
    set->StoreWorldTransform(top);
    return set;
}

// Reads `top`, the animator's transform, and not m_Root, which may be one of its descendants. The
// workspace must exist already.
void AvatarSet::StoreWorldTransform(const Transform& top)
{
    // The animator's own place in the world, its local transforms composed up the parents.
    const Vector3f position = top.GetPosition();
    const Quaternionf rotation = top.GetRotation();
    const Vector3f scale = top.GetWorldScaleLossy();
    avatarWorkspace->m_WorldX.t = {position.x, position.y, position.z, 0};
    avatarWorkspace->m_WorldX.q = {rotation.x, rotation.y, rotation.z, rotation.w};
    avatarWorkspace->m_WorldX.s = {scale.x, scale.y, scale.z, 1};
}

namespace
{
size_t AlignBlob(size_t size)
{
    // Rounds up to a multiple of 16 by adding 15 and clearing the low four bits: 1 gives 16, 16
    // stays 16 and 17 gives 32.
    return (size + 15) & ~size_t(15);
}

// Header and values are rounded separately so that both start on a 16-byte boundary.
// FlattenWorkspace uses this for the total and again to advance, which keeps the two in step.
size_t PoseBlobSize(const vuzuriz::skeleton::SkeletonPose* pose)
{
    return pose == nullptr ? 0 : AlignBlob(sizeof(vuzuriz::skeleton::SkeletonPose)) + AlignBlob(size_t(pose->count) * sizeof(vuzuriz::math::xform));
}
}

// Moves the workspace and its poses into one block, so that a plain byte copy can save or restore
// a frame. A second call does nothing. If the allocation fails, the separate workspace stays in
// use and workspaceBlobSize remains 0.
void AvatarSet::FlattenWorkspace()
{
    if (workspaceBlobSize != 0)
        return;
    vuzuriz::animation::AvatarWorkspace& source = *avatarWorkspace;
    vuzuriz::skeleton::SkeletonPose* const poses[3] = {source.m_SkeletonPose, source.m_SkeletonPoseGlobal, source.m_SkeletonPoseWork};
    size_t size = AlignBlob(sizeof(vuzuriz::animation::AvatarWorkspace));
    for (const vuzuriz::skeleton::SkeletonPose* pose : poses)
        size += PoseBlobSize(pose);
    auto* blob = static_cast<uint8_t*>(m_Allocator.Allocate(size, 16));
    if (blob == nullptr)
        return;
    // Clears the gaps that the rounding leaves between the parts, which no later write fills.
    std::memset(blob, 0, size);
    auto* flat = new (blob) vuzuriz::animation::AvatarWorkspace(source);
    // The poses follow the record, each with its values behind it.
    size_t at = AlignBlob(sizeof(vuzuriz::animation::AvatarWorkspace));
    for (int i = 0; i < 3; ++i)
    {
        // An offset of 0 marks an absent pose. It cannot be a real one, since the workspace record
        // itself occupies the start of the block.
        m_WorkspacePoseOffsets[i] = 0;
        if (poses[i] == nullptr)
            continue;
        auto* pose = new (blob + at) vuzuriz::skeleton::SkeletonPose();
        pose->count = poses[i]->count;
        auto* values = reinterpret_cast<vuzuriz::math::xform*>(blob + at + AlignBlob(sizeof(vuzuriz::skeleton::SkeletonPose)));
        std::copy(poses[i]->values.Get(), poses[i]->values.Get() + pose->count, values);
        pose->values.Set(pose->count > 0 ? values : nullptr);
        m_WorkspacePoseOffsets[i] = uint32_t(at);
        at += PoseBlobSize(poses[i]);
    }
    // The source may go only now that its pose values are copied. The new record was copied from
    // it, pose pointers included, so RepointFlatWorkspace has to follow before those are used.
    vuzuriz::animation::DestroyAvatarWorkspace(avatarWorkspace, m_Allocator);
    avatarWorkspace = flat;
    RepointFlatWorkspace();
    // Set last, as a nonzero size is what declares the workspace flat: InstallWorkspace then
    // accepts blobs, and the destructor frees one block instead of the separate parts.
    workspaceBlobSize = int32_t(size);
}

// Derives the three pose pointers from the block's own address and the stored offsets, so they are
// right whatever addresses the record held before.
void AvatarSet::RepointFlatWorkspace()
{
    auto* blob = reinterpret_cast<uint8_t*>(avatarWorkspace);
    auto pose = [&](int i) {
        return m_WorkspacePoseOffsets[i] == 0 ? nullptr : reinterpret_cast<vuzuriz::skeleton::SkeletonPose*>(blob + m_WorkspacePoseOffsets[i]);
    };
    avatarWorkspace->m_SkeletonPose = pose(0);
    avatarWorkspace->m_SkeletonPoseGlobal = pose(1);
    avatarWorkspace->m_SkeletonPoseWork = pose(2);
}

// Overwrites the flat workspace with a saved one, the stored world transform included. Returns
// false and changes nothing if the workspace is not flat or the size differs. The size is the only
// check of the layout, so the blob must come from a workspace flattened the same way.
bool AvatarSet::InstallWorkspace(const void* blob, size_t size)
{
    // A frame of another layout (another avatar's workspace) would be read past its end.
    if (workspaceBlobSize == 0 || blob == nullptr || size != size_t(workspaceBlobSize))
        return false;
    // The flags are this frame's, not the recorded frame's.
    const bool pending = avatarWorkspace->m_PendingUpdate, poseReady = avatarWorkspace->m_PoseReady;
    std::memcpy(static_cast<void*>(avatarWorkspace), blob, size);
    // The copied pose pointers are those of the block the blob was taken from, so they are set
    // again for this one.
    RepointFlatWorkspace();
    avatarWorkspace->m_PendingUpdate = pending;
    avatarWorkspace->m_PoseReady = poseReady;
    return true;
}

// Fills `targets` with a transform hierarchy, or `exposed` without one, leaving the other empty.
// The write functions thus need no mode flag: the loop over the empty list does nothing.
void AvatarSet::BindSkeleton(bool transformHierarchy)
{
    const Skeleton& skeleton = *avatarConstant->m_AvatarSkeleton;
    // The nodes the human pose drives: every human bone's node, and the hips' node with all its
    // ancestors. A generic avatar's pose drives none.
    std::vector<bool> driven(skeleton.nodeCount, false);
    if (m_Human)
    {
        m_HumanBoneNodes.assign(skeleton.nodeCount, false);
        const vuzuriz::human::HumanRig& rig = *avatarConstant->m_Human;
        for (int bone = 0; bone < vuzuriz::human::kBoneCount; ++bone)
        {
            // Two lookups lead from a bone to its node: the rig gives a node of the human
            // skeleton, and the index array maps that to the avatar skeleton. With
            // m_HumanBoneIndex[bone] = 3 and m_HumanSkeletonIndexArray[3] = 7, the bone drives
            // node 7. A bone with no valid index on either step is skipped.
            const int32_t humanNode = rig.m_HumanBoneIndex[bone];
            if (humanNode < 0 || static_cast<uint32_t>(humanNode) >= avatarConstant->m_HumanSkeletonIndexCount)
                continue;
            const int32_t node = avatarConstant->m_HumanSkeletonIndexArray[humanNode];
            if (node < 0 || static_cast<uint32_t>(node) >= skeleton.nodeCount)
                continue;
            driven[static_cast<size_t>(node)] = true;
            // Marks bones only. The hips' ancestors below are driven too but stay unmarked here,
            // so SetScaleFlags still lets them carry scale.
            m_HumanBoneNodes[static_cast<size_t>(node)] = true;
            if (bone == vuzuriz::human::kHips)
                for (int32_t n = skeleton.nodes[static_cast<size_t>(node)].parentIndex; n != -1; n = skeleton.nodes[static_cast<size_t>(n)].parentIndex)
                    driven[static_cast<size_t>(n)] = true;
        }
        // One entry per node, 0 for driven and -1 for the rest. PoseUndrivenNodes hands it on to
        // limit which nodes take curve values.
        m_Undriven.assign(skeleton.nodeCount, -1);
        for (uint32_t node = 0; node < skeleton.nodeCount; ++node)
            if (driven[node])
                m_Undriven[node] = 0;
    }
    // Without a transform hierarchy only the exposed transforms are written (from the root),
    // not the transforms that may still stand at the nodes' paths.
    if (!transformHierarchy)
    {
        AddExposed();
        TrackSkeletonBindingTargets();
        return;
    }
    std::vector<TransformPathEntry> paths;
    CollectTransformPaths(*m_Root, paths, &skeleton);
    // Indexed by node, so nodes that are not driven or have no transform keep an empty target,
    // which the write loop skips.
    skeletonBinding.targets.resize(skeleton.nodeCount);
    // The first transform of a node's path takes it.
    for (const TransformPathEntry& entry : paths)
        if (entry.node >= 0 && driven[static_cast<size_t>(entry.node)] && skeletonBinding.targets[static_cast<size_t>(entry.node)].transform == nullptr)
            skeletonBinding.targets[static_cast<size_t>(entry.node)] = Target {entry.transform};
    TrackSkeletonBindingTargets();
    // A generic avatar's nodes take no transform: there is no pose to read from them.
    if (!m_Human)
        return;
    skeletonBinding.pose = vuzuriz::skeleton::CreateSkeletonPose(skeleton, m_Allocator);
    std::vector<const Transform*> transforms(skeleton.nodeCount, nullptr);
    for (uint32_t node = 0; node < skeleton.nodeCount; ++node)
        transforms[node] = skeletonBinding.targets[node].transform;
    // Captures the transforms' positions and rotations as they stand at binding time. Nodes
    // without a target keep what CreateSkeletonPose gave them.
    ReadSkeletonPoseFromTransforms(transforms.data(), *skeletonBinding.pose);
}

// Registers the destroy callback on every bound transform. The HasEvent test keeps it to one
// registration for a transform that several entries hold, matching the removal in
// UntrackSkeletonBindingTargets.
void AvatarSet::TrackSkeletonBindingTargets()
{
    auto track = [this](Transform* transform) {
        if (transform != nullptr && !transform->HasEvent(&OnSkeletonBindingTargetEvent, this))
            transform->AddEvent(&OnSkeletonBindingTargetEvent, this);
    };
    for (const Target& target : skeletonBinding.targets)
        track(target.transform);
    for (const ExposedTarget& exposed : skeletonBinding.exposed)
        track(exposed.target.transform);
}

void AvatarSet::UntrackSkeletonBindingTargets()
{
    // Each transform holds one callback of ours, however many entries hold it.
    for (const Target& target : skeletonBinding.targets)
        if (target.transform != nullptr)
            target.transform->RemoveEvent(&OnSkeletonBindingTargetEvent, this);
    for (const ExposedTarget& exposed : skeletonBinding.exposed)
        if (exposed.target.transform != nullptr)
            exposed.target.transform->RemoveEvent(&OnSkeletonBindingTargetEvent, this);
}

// Clears every entry that holds the destroyed transform, as several may. Entries are emptied and
// not erased, since `targets` is indexed by node.
void AvatarSet::OnSkeletonBindingTargetEvent(void* userData, Object* object, int kind)
{
    if (kind != kObjectEventDestroy)
        return;
    AvatarSet& binding = *static_cast<AvatarSet*>(userData);
    for (Target& target : binding.skeletonBinding.targets)
        if (target.transform == object)
            target = Target {};
    for (ExposedTarget& exposed : binding.skeletonBinding.exposed)
        if (exposed.target.transform == object)
            exposed.target = Target {};
}

AvatarSet::~AvatarSet()
{
    // Must come first: the registered callbacks hold `this`, and a transform destroyed later would
    // otherwise call into a set that no longer exists.
    UntrackSkeletonBindingTargets();
    vuzuriz::skeleton::DestroySkeletonAffinePose(avatarMemory.globalAffine, m_Allocator);
    vuzuriz::skeleton::DestroySkeletonAffinePose(avatarMemory.localAffine, m_Allocator);
    vuzuriz::animation::DestroyAvatarRuntimeState(avatarMemory.state, m_Allocator);
    vuzuriz::animation::DestroyAvatarOutput(avatarOutput, m_Allocator);
    // A flat workspace is one block.
    if (workspaceBlobSize != 0)
        m_Allocator.Deallocate(avatarWorkspace);
    else
        vuzuriz::animation::DestroyAvatarWorkspace(avatarWorkspace, m_Allocator);
    vuzuriz::animation::DestroyAvatarEvaluationInput(avatarInput, m_Allocator);
    vuzuriz::skeleton::DestroySkeletonPose(skeletonBinding.pose, m_Allocator);
    // The const_cast is confined to the constant that Create allocated for itself; a constant
    // passed in by the caller is left alone.
    if (ownsAvatarConstant)
        vuzuriz::animation::DestroyAvatarConstant(const_cast<vuzuriz::animation::AvatarConstant*>(avatarConstant), m_Allocator);
}

// Drops the pose and the pointers to the caller's bindings and values. Call it before those arrays
// go away, because SolveIK reads them again through PoseUndrivenNodes. Until the next Retarget or
// PoseFromValues, Write does nothing and GetSkeletonPose returns null.
void AvatarSet::ForgetBindingPose()
{
    m_NodeBindings = nullptr;
    m_NodeValues = nullptr;
    m_Retargeted = false;
    avatarWorkspace->m_PoseReady = false;
}

// Looks at the per-node targets only; an exposed transform does not count as driven here.
bool AvatarSet::DrivesTransform(const Transform* transform) const
{
    if (transform == nullptr)
        return false;
    for (const Target& target : skeletonBinding.targets)
        if (target.transform == transform)
            return true;
    return false;
}

const vuzuriz::skeleton::SkeletonPose* AvatarSet::GetSkeletonPose() const
{
    return m_Retargeted ? avatarOutput->m_SkeletonPose : nullptr;
}

// Poses a humanoid from an evaluated human pose. `bindings` and `values` are kept by pointer for a
// later SolveIK, so they must stay alive until replaced or forgotten. Without both output poses
// the call changes nothing.
void AvatarSet::Retarget(const vuzuriz::human::HumanPose& pose, const vuzuriz::animation::SkeletonNodeBinding* bindings,
    const vuzuriz::animation::ValueArray* values)
{
    if (avatarOutput->m_HumanPose == nullptr || avatarOutput->m_SkeletonPose == nullptr)
        return;
    vuzuriz::human::HumanPoseCopy(*avatarOutput->m_HumanPose, pose, false);
    vuzuriz::animation::RetargetHumanToSkeleton(*avatarConstant, *avatarInput, *avatarWorkspace, vuzuriz::math::xform(), *avatarOutput);
    m_NodeBindings = bindings;
    m_NodeValues = values;
    // Runs after the retarget, so that the remaining nodes get their curve values, and before the
    // affine poses, which are computed from the completed skeleton pose.
    PoseUndrivenNodes();
    ComputeAffinePoses();
    m_Retargeted = true;
    avatarWorkspace->m_PoseReady = true;
}

// The generic counterpart of Retarget, ignored for a humanoid. It starts at node 0 and passes no
// mask, so the curves may set the root node too. The arguments are not kept, as nothing reads them
// later.
void AvatarSet::PoseFromValues(const vuzuriz::animation::SkeletonNodeBinding* bindings, const vuzuriz::animation::ValueArray& values)
{
    if (m_Human || avatarOutput->m_SkeletonPose == nullptr)
        return;
    vuzuriz::animation::SkeletonPoseFromValues(*avatarConstant->m_AvatarSkeleton, *avatarConstant->m_DefaultPose, bindings, values, *avatarOutput->m_SkeletonPose, 0, nullptr);
    ComputeAffinePoses();
    m_Retargeted = true;
    avatarWorkspace->m_PoseReady = true;
}

// Fills the nodes the human pose does not drive from their transform curves, on the basis of the
// avatar's skeleton pose. A generic avatar has an empty m_Undriven and returns early.
void AvatarSet::PoseUndrivenNodes()
{
    if (m_NodeBindings == nullptr || m_NodeValues == nullptr || avatarConstant->m_AvatarSkeletonPose == nullptr || m_Undriven.empty())
        return;
    // The root node stays where the retarget put it.
    vuzuriz::animation::SkeletonPoseFromValues(*avatarConstant->m_AvatarSkeleton, *avatarConstant->m_AvatarSkeletonPose, m_NodeBindings, *m_NodeValues,
        *avatarOutput->m_SkeletonPose, 1, m_Undriven.data());
}

void AvatarSet::AddExposed()
{
    std::vector<Transform*> transforms;
    std::vector<int32_t> nodes;
    CollectExposed(*avatarConstant->m_AvatarSkeleton, *m_Root, *this, transforms, nodes);
    for (size_t i = 0; i < transforms.size(); ++i)
        skeletonBinding.exposed.push_back(ExposedTarget {Target {transforms[i]}, uint32_t(nodes[i]), false});
}

// Node 0 is the root itself and needs no entry. The result is null for a negative node, for one
// that is not exposed, and for one whose transform was destroyed.
Transform* AvatarSet::GetExposedTransform(int32_t node) const
{
    if (node == 0)
        return m_Root;
    for (const ExposedTarget& exposed : skeletonBinding.exposed)
        if (node > 0 && exposed.node == uint32_t(node))
            return exposed.target.transform;
    return nullptr;
}

// Decides which exposed transforms get a scale written: those whose node, or an ancestor of it,
// has a scale curve. `bindings` needs one entry per skeleton node.
void AvatarSet::SetScaleFlags(const vuzuriz::animation::SkeletonNodeBinding* bindings)
{
    const Skeleton& skeleton = *avatarConstant->m_AvatarSkeleton;
    // Parents come before their children in node order.
    // A humanoid's bone nodes never carry the flag.
    std::vector<bool> scaled(skeleton.nodeCount, false);
    for (uint32_t node = 0; node < skeleton.nodeCount; ++node)
    {
        const int32_t parent = skeleton.nodes[node].parentIndex;
        // A human bone's node also stops the inheritance. In a chain 1, 2, 3 with a scale curve on
        // node 1 alone, all three are flagged; if node 2 is a human bone, 2 and 3 are not.
        scaled[node] = (bindings[node].scale >= 0 || (parent >= 0 && scaled[static_cast<size_t>(parent)])) &&
                       (m_HumanBoneNodes.empty() || !m_HumanBoneNodes[node]);
    }
    for (ExposedTarget& exposed : skeletonBinding.exposed)
        exposed.writeScale = scaled[exposed.node];
}

// Rebuilds the matrices that skinning reads, so it must follow every change of the skeleton pose.
// The global pose is computed from the local one, hence the order.
void AvatarSet::ComputeAffinePoses()
{
    vuzuriz::skeleton::SkeletonPoseToAffine(*avatarOutput->m_SkeletonPose, *avatarMemory.localAffine);
    vuzuriz::skeleton::SkeletonAffinePoseComputeGlobal(*avatarConstant->m_AvatarSkeleton, *avatarMemory.localAffine, *avatarMemory.globalAffine);
}

// Hands out the retargeted human pose itself, not a copy, so changes made to its goals are what
// SolveIK works from. Null until a pose has been set.
vuzuriz::human::HumanPose* AvatarSet::GetIKPose()
{
    return m_Retargeted ? avatarOutput->m_HumanPoseBase : nullptr;
}

void AvatarSet::PrepareIK()
{
    if (!m_Retargeted || avatarOutput->m_HumanPoseBase == nullptr)
        return;
    // The record is copied just to exchange one pointer. The poses behind it are shared, so
    // results land in this set's output while its own m_HumanPose pointer stays as it was.
    vuzuriz::animation::AvatarOutput prepared = *avatarOutput;
    prepared.m_HumanPose = avatarOutput->m_HumanPoseBase;
    vuzuriz::animation::PrepareGoalHintsForIK(*avatarConstant, *avatarWorkspace, prepared);
}

// Returns true if the skeleton pose was changed. On false the conversion back to the avatar
// skeleton is skipped and the last retargeted pose stands.
bool AvatarSet::SolveIK()
{
    if (!m_Retargeted || avatarOutput->m_HumanPoseBase == nullptr)
        return false;
    // The retargeted pose is the one in the human skeleton's space (scale applied, root in node
    // 0), so the solver reads its goals rather than the evaluated pose's.
    vuzuriz::animation::AvatarOutput solved = *avatarOutput;
    solved.m_HumanPose = avatarOutput->m_HumanPoseBase;
    if (!vuzuriz::animation::PrepareGoalsForIK(*avatarConstant, *avatarInput, *avatarWorkspace, solved, *avatarMemory.state, 0))
        return false;
    vuzuriz::animation::HumanSkeletonToAvatarSkeleton(*avatarConstant, *avatarWorkspace, vuzuriz::math::xform(), *avatarOutput);
    // The conversion writes the avatar skeleton's pose again, so the undriven nodes and the affine
    // poses are redone just as in Retarget.
    PoseUndrivenNodes();
    ComputeAffinePoses();
    return true;
}

// Part 1 is the body's root and parts from 2 on are the goals: part 2 reads m_GoalArray[0], and 1
// + kGoalCount is the last valid part. On false, `position` and `rotation` are left untouched.
bool AvatarSet::GetBodyPartTransform(int part, Vector3f& position, Quaternionf& rotation) const
{
    const vuzuriz::human::HumanPose* pose = m_Retargeted && avatarOutput != nullptr ? avatarOutput->m_HumanPoseBase : nullptr;
    if (pose == nullptr || part < 1 || part > 1 + vuzuriz::human::kGoalCount)
        return false;
    // The retargeted pose is in the avatar root's space, human scale applied.
    const vuzuriz::math::xform& x = part == 1 ? pose->m_RootX : pose->m_GoalArray[part - 2].m_X;
    position = m_Root->TransformPoint(Vector3f(x.t.x, x.t.y, x.t.z));
    rotation = Normalize(m_Root->GetRotation() * Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w));
    return true;
}

// The pointers refer to data of this set and its avatar, so they are valid only as long as those
// are. poseReady is a copy and does not follow later changes.
AnimatorSkinningSource AvatarSet::GetSkinningSource() const
{
    AnimatorSkinningSource source;
    source.skeleton = avatarConstant->m_AvatarSkeleton;
    source.defaultPose = avatarConstant->m_DefaultPose;
    source.globalPose = avatarMemory.globalAffine;
    source.poseReady = avatarWorkspace->m_PoseReady;
    return source;
}

// Writes to every bound target, as there is no scope to limit it. Exposed transforms are not
// touched, nor is the evaluated pose.
void AvatarSet::WriteDefaultPose(uint64_t changeMarks)
{
    if (avatarConstant->m_DefaultPose != nullptr)
        WritePose(*avatarConstant->m_DefaultPose, changeMarks, nullptr);
}

// Returns true if at least one transform was skipped because the scope does not take it, which
// tells the caller that another write is needed for it. Without a pose it writes nothing and
// returns false.
bool AvatarSet::Write(uint64_t changeMarks, const TransformWriteScope& scope)
{
    if (!m_Retargeted)
        return false;
    const bool outside = WritePose(*avatarOutput->m_SkeletonPose, changeMarks, &scope);
    // WriteExposed stands on the left so that it runs in any case; with `outside` first, a true
    // value would short-circuit it.
    return WriteExposed(changeMarks, scope) || outside;
}

bool AvatarSet::WriteExposed(uint64_t changeMarks, const TransformWriteScope& scope)
{
    const vuzuriz::skeleton::SkeletonPose& pose = *avatarOutput->m_SkeletonPose;
    const Skeleton& skeleton = *avatarConstant->m_AvatarSkeleton;
    bool outside = false;
    for (ExposedTarget& exposed : skeletonBinding.exposed)
    {
        Target& target = exposed.target;
        if (target.transform == nullptr || exposed.node >= pose.count)
            continue;
        if (!scope.Takes(*target.transform))
        {
            outside = true;
            continue;
        }
        // The node's local pose carried up through its ancestors to the root.
        vuzuriz::math::xform x = pose.values[exposed.node];
        // An exposed transform is a direct child of the root, so its local pose has to be the
        // node's pose relative to the root. For node 3 under 1 under 0 this gives pose[0] *
        // (pose[1] * pose[3]).
        for (int32_t parent = skeleton.nodes[exposed.node].parentIndex; parent >= 0; parent = skeleton.nodes[static_cast<size_t>(parent)].parentIndex)
            x = vuzuriz::math::xformMul(pose.values[static_cast<size_t>(parent)], x);
        const vuzuriz::math::float4 q = vuzuriz::math::normalize4(x.q);
        const Vector3f position(x.t.x, x.t.y, x.t.z);
        const Quaternionf rotation(q.x, q.y, q.z, q.w);
        const Vector3f scale(x.s.x, x.s.y, x.s.z);
        WriteAnimatedTransform(*target.transform, &position, &rotation, exposed.writeScale ? &scale : nullptr, changeMarks);
    }
    return outside;
}

// Writes local position and rotation straight from the pose, since a target stands at the same
// place in the hierarchy as its node. Scale is not written. A null `scope` takes every transform.
bool AvatarSet::WritePose(const vuzuriz::skeleton::SkeletonPose& pose, uint64_t changeMarks, const TransformWriteScope* scope)
{
    bool outside = false;
    // Starts at 1, so the root node's pose is not written to a transform here. Both bounds are
    // needed: `targets` is empty without a transform hierarchy, and the pose may be the avatar's
    // default pose with its own count.
    for (uint32_t node = 1; node < skeletonBinding.targets.size() && node < pose.count; ++node)
    {
        Target& target = skeletonBinding.targets[node];
        // A transform destroyed since the binding was built was cleared as it went.
        if (target.transform == nullptr)
            continue;
        if (scope != nullptr && !scope->Takes(*target.transform))
        {
            outside = true;
            continue;
        }
        const vuzuriz::math::xform& x = pose.values[node];
        const vuzuriz::math::float4 q = vuzuriz::math::normalize4(x.q);
        const Vector3f position(x.t.x, x.t.y, x.t.z);
        const Quaternionf rotation(q.x, q.y, q.z, q.w);
        WriteAnimatedTransform(*target.transform, &position, &rotation, nullptr, changeMarks);
    }
    return outside;
}
