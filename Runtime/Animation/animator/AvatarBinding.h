#pragma once

// What an animator builds for its avatar as it binds, before any curve: the transform that plays
// the avatar root, the transforms of the skeleton nodes the pose drives, and the evaluation
// records the pose is retargeted through before it is written to them.

#include "Runtime/Animation/animator/AnimatorSkinning.h"
#include "Runtime/Animation/animator/AvatarRecords.h"
#include "Runtime/Animation/VuzurizMemory.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>
#include <vector>

class Object;
class Transform;
struct TransformWriteScope;

// The transform below `top` (itself included) whose hierarchy matches most of the skeleton's
// node paths; `top` when the skeleton is empty or nothing matches better. Without a transform
// hierarchy (optimized away) a candidate scores the direct children whose name is a node's ID.
Transform& FindAvatarRoot(Transform& top, const vuzuriz::skeleton::Skeleton* skeleton, bool transformHierarchy = true);
// One transform of a hierarchy below a root: the CRC-32 of its path from the root (levels joined
// by "/", the root's path empty) and the skeleton node of that path (-1 for none).
struct TransformPathEntry
{
    uint32_t pathHash = 0;
    Transform* transform = nullptr;
    int32_t node = -1;
};
// Every transform below `root` and the root itself (first, then depth first, children in
// order), each with its skeleton node when a skeleton is given.
void CollectTransformPaths(Transform& root, std::vector<TransformPathEntry>& out, const vuzuriz::skeleton::Skeleton* skeleton = nullptr);

// The CRC-32 of the path from `top` down to `transform` (levels joined by "/"): 0 for `top`
// itself (the empty path) and for a transform that is not below it.
uint32_t TransformPathHash(const Transform& top, const Transform& transform);

// Per node with a transform, the transform's local position and rotation into the node's pose
// entry; the scale and the other nodes' entries stay.
void ReadSkeletonPoseFromTransforms(const Transform* const* transforms, vuzuriz::skeleton::SkeletonPose& pose);

// What an animator builds for its avatar before it binds any curve, and keeps until its
// bindings are cleared: the avatar constant (a default one of no skeleton when the animator has
// no avatar), the evaluation records, and which transforms take which skeleton node.
class AvatarSet
{
public:
    // Null without an avatar when the transforms were optimized away (nothing could take the
    // values). Otherwise every avatar gets its records; a humanoid's bones (with a transform
    // hierarchy) or the transforms exposed below an optimized one take skeleton nodes.
    static AvatarSet* Create(const vuzuriz::animation::AvatarConstant* avatar, Transform& top, bool transformHierarchy = true);
    const vuzuriz::animation::AvatarConstant& GetAvatarConstant() const { return *avatarConstant; }
    // The constant is the default one made here, and goes with the set.
    bool OwnsAvatarConstant() const { return ownsAvatarConstant; }
    bool IsValid() const { return isValid; }
    bool IsHuman() const { return m_Human; }
    // The evaluated values pose the avatar skeleton (a humanoid's, or a generic one's below an
    // optimized hierarchy); otherwise the transforms take them directly.
    bool PosesSkeleton() const { return m_PosesSkeleton; }
    // What the animator fills in each frame.
    vuzuriz::animation::AvatarEvaluationInput& GetInput() const { return *avatarInput; }
    const vuzuriz::animation::AvatarWorkspace& GetWorkspace() const { return *avatarWorkspace; }
    // The animator's world transform at the start of the workspace, from `top` as it is now.
    void StoreWorldTransform(const Transform& top);
    // The workspace replaced by one flat block holding the record and its poses (the recorder's
    // frames are copies of it); nothing when it is flat already. 0 while it is the record made
    // at binding, else the block's size.
    void FlattenWorkspace();
    int32_t GetWorkspaceBlobSize() const { return workspaceBlobSize; }
    const void* GetWorkspaceBlob() const { return workspaceBlobSize != 0 ? avatarWorkspace : nullptr; }
    // A recorded copy of the flat workspace becomes the workspace; false (nothing changed) while
    // the workspace is not flat or the copy is of another size.
    bool InstallWorkspace(const void* blob, size_t size);
    const vuzuriz::animation::AvatarOutput& GetAvatarOutput() const { return *avatarOutput; }
    // With a transform hierarchy: one slot per skeleton node (null where the human pose does
    // not reach) and, for a humanoid, the slots' local poses as the set found them.
    size_t GetSkeletonSlotCount() const { return skeletonBinding.targets.size(); }
    Transform* GetSkeletonSlot(size_t node) const { return skeletonBinding.targets[node].transform; }
    const vuzuriz::skeleton::SkeletonPose* GetBoundSkeletonPose() const { return skeletonBinding.pose; }
    // A generic avatar's pose: each node its bound values (the default pose where unbound).
    void PoseFromValues(const vuzuriz::animation::SkeletonNodeBinding* bindings, const vuzuriz::animation::ValueArray& values);
    // Without a transform hierarchy: an exposed transform writes its scale only when its node
    // or an ancestor has a scale value bound (a humanoid's bones never).
    void SetScaleFlags(const vuzuriz::animation::SkeletonNodeBinding* bindings);
    ~AvatarSet();
    AvatarSet(const AvatarSet&) = delete;
    AvatarSet& operator=(const AvatarSet&) = delete;

    // A transform the human pose writes; generic curves leave it alone.
    bool DrivesTransform(const Transform* transform) const;
    Transform& GetRoot() const { return *m_Root; }
    // Without a transform hierarchy, what a property curve of `node`'s path animates: the first
    // exposed transform of that node (the root for node 0); null when none is exposed.
    Transform* GetExposedTransform(int32_t node) const;
    // The evaluated human pose onto the avatar skeleton; with `bindings` (an optimized
    // hierarchy's), the nodes the human pose does not drive take their bound values.
    void Retarget(const vuzuriz::human::HumanPose& pose, const vuzuriz::animation::SkeletonNodeBinding* bindings = nullptr,
        const vuzuriz::animation::ValueArray* values = nullptr);
    // Once a frame, before its first IK solve: the human skeleton posed from the last retargeted
    // pose and the goals' hints taken from it, which every solve of the frame then uses.
    void PrepareIK();
    // The IK solve over the last retargeted pose: the goals and look-at its weights ask for are
    // reached on the human skeleton and the result goes onto the avatar skeleton; every weight is
    // cleared after. False when nothing was solved, so nothing new needs writing.
    bool SolveIK();
    // The pose the next IK solve reads its goals, look-at and weights from, in the avatar root's
    // space with human scale applied; null before any retarget.
    vuzuriz::human::HumanPose* GetIKPose();
    // Every driven transform but the root within the scope takes its node's local position and
    // rotation, and every exposed transform (without a transform hierarchy, a direct child of
    // the root whose name is a node's ID) its node's pose from the root; true when some of them
    // lay outside the scope.
    bool Write(uint64_t changeMarks, const TransformWriteScope& scope);
    // The avatar's default pose onto the bones the human pose reaches (not the root node);
    // nothing when the avatar has none.
    void WriteDefaultPose(uint64_t changeMarks);
    const vuzuriz::skeleton::SkeletonPose* GetSkeletonPose() const;
    // The avatar skeleton, its default pose and the global pose of the last retarget, this
    // frame's until the pose-ready flag is cleared.
    AnimatorSkinningSource GetSkinningSource() const;
    // The workspace's two flags: the pose-ready flag (cleared as each update pass begins, set
    // once an evaluation posed the skeleton), and the pending flag (set when the workspace is
    // made and when the animator becomes visible, cleared after a pass while it is unseen).
    void ClearPoseReady() { avatarWorkspace->m_PoseReady = false; }
    bool IsPending() const { return avatarWorkspace->m_PendingUpdate; }
    void SetPending(bool pending) { avatarWorkspace->m_PendingUpdate = pending; }
    // A new controller binding poses the set: nothing of the last one's pose (nor the values it
    // pointed into) is read before the new one retargets.
    void ForgetBindingPose();
    // Where a body part stood in the last retargeted pose, in world space: 1 the body centre,
    // 2 to 5 the left foot, right foot, left hand and right hand goals. False before any
    // retarget and for other parts.
    bool GetBodyPartTransform(int part, Vector3f& position, Quaternionf& rotation) const;

private:
    AvatarSet();
    void BindSkeleton(bool transformHierarchy);
    // The pose's local and global affine forms, for skinning, from the skeleton pose.
    void ComputeAffinePoses();
    void AddExposed();
    // The generic values of the last retarget onto the nodes the human pose leaves alone.
    void PoseUndrivenNodes();
    // Every reached bone but the root node, from its node's entry.
    bool WritePose(const vuzuriz::skeleton::SkeletonPose& pose, uint64_t changeMarks, const TransformWriteScope* scope);

    struct Target
    {
        Transform* transform = nullptr;
    };
    // Every transform of the per-node and exposed lists hears of its destruction from us once;
    // a destroyed one is cleared from every entry at once, so the writers never reach it.
    void TrackSkeletonBindingTargets();
    void UntrackSkeletonBindingTargets();
    static void OnSkeletonBindingTargetEvent(void* userData, Object* object, int kind);
    const vuzuriz::animation::AvatarConstant* avatarConstant = nullptr;
    Transform* m_Root = nullptr;
    vuzuriz::memory::VuzurizAllocator m_Allocator;
    vuzuriz::animation::AvatarEvaluationInput* avatarInput = nullptr;
    vuzuriz::animation::AvatarWorkspace* avatarWorkspace = nullptr;
    // 0 while the workspace is the record made at binding; else the size of the flat block
    // that replaced it, where the poses lie at these offsets (0 for none).
    int32_t workspaceBlobSize = 0;
    uint32_t m_WorkspacePoseOffsets[3] = {0, 0, 0};
    // A flat workspace's pose pointers set into its own block.
    void RepointFlatWorkspace();
    vuzuriz::animation::AvatarOutput* avatarOutput = nullptr;
    struct AvatarMemory
    {
        // The feet goals the last IK solve left, for feet stabilization (humanoids).
        vuzuriz::animation::AvatarRuntimeState* state = nullptr;
        // The posed skeleton's local and global affine forms, for skinning.
        vuzuriz::skeleton::SkeletonAffinePose* localAffine = nullptr;
        vuzuriz::skeleton::SkeletonAffinePose* globalAffine = nullptr;
    };
    AvatarMemory avatarMemory;
    struct ExposedTarget
    {
        Target target;
        uint32_t node = 0;
        bool writeScale = false;
    };
    struct SkeletonBinding
    {
        // One per avatar skeleton node with a transform hierarchy; empty where the human pose
        // does not reach.
        std::vector<Target> targets;
        vuzuriz::skeleton::SkeletonPose* pose = nullptr;
        // Without one: the root's direct children that stand for a node.
        std::vector<ExposedTarget> exposed;
    };
    SkeletonBinding skeletonBinding;
    // Per node: 0 where the human pose drives it, -1 elsewhere (a humanoid's only).
    std::vector<int32_t> m_Undriven;
    std::vector<bool> m_HumanBoneNodes;
    const vuzuriz::animation::SkeletonNodeBinding* m_NodeBindings = nullptr;
    const vuzuriz::animation::ValueArray* m_NodeValues = nullptr;
    bool WriteExposed(uint64_t changeMarks, const TransformWriteScope& scope);
    bool m_Retargeted = false;
    bool m_Human = false;
    bool m_PosesSkeleton = false;
    bool ownsAvatarConstant = false;
    bool isValid = false;
};
