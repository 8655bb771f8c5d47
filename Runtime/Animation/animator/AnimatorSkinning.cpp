/*
 * Turns an animator's skeleton pose into the bone matrices of a skinned mesh.
 * PrepareAnimatorSkinningRequest finds the animator above the renderer, has the bones bound again
 * when mesh, animator or skeleton differ from the renderer's record, and fills a request; the
 * caller still supplies the output storage. AnimatorSkinMatrices later asks that animator for its
 * pose and hands both to SkinFromAnimatorPose, which writes one matrix per bone. The request
 * points into the renderer's bone record and the mesh's bind poses, so neither may be rebuilt
 * between the two steps.
 */
#include "Runtime/Animation/animator/AnimatorSkinning.h"

#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/avatar/Avatar.h"
#include "Runtime/Animation/animator/AvatarBinding.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Transform/TransformAccess.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
// An affine holds four columns of three rows: the three axes, then the translation. The row it
// lacks stays 0 0 0 1 from the identity.
Matrix4x4f ToMatrix(const vuzuriz::skeleton::AffineX& x)
{
    Matrix4x4f m(Matrix4x4f::identity);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            m.Get(r, c) = x.c[c][r];
    return m;
}
}

// The result is either the source's own pose, which stays the source's, or the same pointer as
// `temporary`. Only `temporary` is the caller's to free, and it is null in the first case. `rootX`
// is written only when a pose is returned.
const vuzuriz::skeleton::SkeletonAffinePose* GetSkinningPose(const AnimatorSkinningSource& source, int32_t rootNode, TransformHierarchy* hierarchy, int32_t index,
    vuzuriz::skeleton::AffineX& rootX, vuzuriz::skeleton::SkeletonAffinePose*& temporary, vuzuriz::memory::Allocator& temporaryAllocator)
{
    temporary = nullptr;
    if (source.globalPose == nullptr || source.skeleton == nullptr || source.skeleton->nodeCount == 0)
        return nullptr;
    // A root that is negative or past the skeleton falls back to node 0: in a skeleton of 3 nodes,
    // -1 and 3 both give 0, while 2 stays 2.
    const uint32_t root = rootNode >= 0 && static_cast<uint32_t>(rootNode) < source.skeleton->nodeCount ? static_cast<uint32_t>(rootNode) : 0;
    if (source.poseReady)
    {
        rootX = source.globalPose->values[root];
        return source.globalPose;
    }
    // Culled or not evaluated this frame: the default pose, placed where the animator is now.
    const vuzuriz::skeleton::Skeleton& skeleton = *source.skeleton;
    vuzuriz::skeleton::SkeletonPose* pose = vuzuriz::skeleton::CreateSkeletonPose(skeleton, temporaryAllocator);
    if (source.defaultPose != nullptr)
        vuzuriz::skeleton::SkeletonPoseCopy(*source.defaultPose, *pose);
    // Node 0 is overwritten, not combined, with the animator's world transform, so the global pass
    // below carries every node into world space. With the animator at (5, 0, 0), a child one unit
    // up lands at (5, 1, 0). Without a hierarchy the pose stays in its own space.
    if (hierarchy != nullptr && index >= 0)
    {
        const TransformRef ref(hierarchy, index);
        const Vector3f t = GetPosition(ref);
        const Quaternionf q = GetRotation(ref);
        const Vector3f s = GetWorldScaleLossy(ref);
        pose->values[0].t = vuzuriz::math::float4(t.x, t.y, t.z, 0);
        pose->values[0].q = vuzuriz::math::float4(q.x, q.y, q.z, q.w);
        pose->values[0].s = vuzuriz::math::float4(s.x, s.y, s.z, 1);
    }
    vuzuriz::skeleton::SkeletonAffinePose* local = vuzuriz::skeleton::CreateSkeletonAffinePose(skeleton, temporaryAllocator);
    temporary = vuzuriz::skeleton::CreateSkeletonAffinePose(skeleton, temporaryAllocator);
    vuzuriz::skeleton::SkeletonPoseToAffine(*pose, *local);
    vuzuriz::skeleton::SkeletonAffinePoseComputeGlobal(skeleton, *local, *temporary);
    // The local poses were only steps towards the global one; `temporary` alone outlives this
    // call.
    vuzuriz::skeleton::DestroySkeletonAffinePose(local, temporaryAllocator);
    vuzuriz::skeleton::DestroySkeletonPose(pose, temporaryAllocator);
    rootX = temporary->values[root];
    return temporary;
}

// Each output is toRoot * bone * bind pose, applied to a vertex from right to left. Only toRoot
// depends on the space asked for; the loop is the same for an evaluated and a default pose.
void SkinFromAnimatorPose(const AnimatorSkinningRequest& request, const AnimatorSkinningSource* source)
{
    vuzuriz::memory::VuzurizAllocator temporaryAllocator(kMemTempJobAlloc);
    vuzuriz::skeleton::AffineX rootX;
    vuzuriz::skeleton::SkeletonAffinePose* temporary = nullptr;
    const vuzuriz::skeleton::SkeletonAffinePose* pose =
        source != nullptr ? GetSkinningPose(*source, request.rootNode, request.hierarchy, request.index, rootX, temporary, temporaryAllocator) : nullptr;
    if (pose == nullptr)
    {
        // No temporary exists on this path, so there is nothing to free. Identity matrices keep
        // the output defined for whoever reads it after the error.
        LogString("no animated pose. thread failure.", 0, __FILE__, __LINE__, kLogModeError);
        for (int32_t i = 0; i < request.boneCount; ++i)
            request.outputMatrices[i] = Matrix4x4f::identity;
        return;
    }
    // The matrices are stored whole, 16 bytes at a time: storage out of line takes none of them.
    if (request.boneCount > 0 && reinterpret_cast<uintptr_t>(request.outputMatrices) % alignof(Matrix4x4f) != 0)
    {
        LogString("Skin matrices must be 16-byte aligned", 0, __FILE__, __LINE__, kLogModeError);
        // A culled animator has already allocated its temporary pose by now, so this early exit
        // has to free it too.
        vuzuriz::skeleton::DestroySkeletonAffinePose(temporary, temporaryAllocator);
        return;
    }
    // Stays identity when root space is skipped and no animator transform is given: the matrices
    // are then in the pose's own space. Otherwise, with the root node at (0, 11, 0), its inverse
    // brings a bone at (0, 12, 0) to (0, 1, 0).
    Matrix4x4f toRoot(Matrix4x4f::identity);
    if (!request.skipRootSpace)
        InvertAffine(ToMatrix(rootX), toRoot);
    else if (request.hierarchy != nullptr && request.index >= 0 && pose->count > 0)
    {
        // World matrices: the pose's own root (node 0) is where the animator's transform is;
        // the culled default pose is placed there already, an evaluated one is not.
        Matrix4x4f fromPoseRoot;
        // Taking the pose's root off must come before the animator's transform is applied. With
        // node 0 at (0, 10, 0) and the animator at (5, 0, 0), a bone at (0, 12, 0) goes to (0, 2,
        // 0) and then to (5, 2, 0).
        InvertAffine(ToMatrix(pose->values[0]), fromPoseRoot);
        const Matrix4x4f animatorWorld = GetLocalToWorldMatrix(TransformRef(request.hierarchy, request.index));
        MultiplyMatrices3x4(animatorWorld, fromPoseRoot, toRoot);
    }
    for (int32_t i = 0; i < request.boneCount; ++i)
    {
        const uint32_t node = request.boneNodes[i];
        // A node index past the pose counts as identity, so that bone still gets toRoot and its
        // bind pose and follows the root.
        const Matrix4x4f bone = node < pose->count ? ToMatrix(pose->values[node]) : Matrix4x4f::identity;
        Matrix4x4f& out = request.outputMatrices[i];
        if (request.bindPoses == nullptr)
            MultiplyMatrices3x4(toRoot, bone, out);
        else
        {
            // The bind pose goes rightmost because it acts on the vertex first, before the bone
            // moves it.
            Matrix4x4f inRoot;
            MultiplyMatrices3x4(toRoot, bone, inRoot);
            MultiplyMatrices3x4(inRoot, request.bindPoses[i], out);
        }
    }
    vuzuriz::skeleton::DestroySkeletonAffinePose(temporary, temporaryAllocator);
}

namespace
{
// The animator in the renderer's parents (its own object first) that skins from its avatar's
// skeleton, with what it offers; null for none.
Animator* FindSkinningAnimator(SkinnedMeshRenderer& renderer, AnimatorSkinningSource& source)
{
    Animator* animator = nullptr;
    // The search ends at the nearest animator. If that one fails the tests below, animators
    // further up are not tried.
    for (Transform* at = &renderer.GetGameObject().GetTransform(); at != nullptr && animator == nullptr; at = at->GetParent())
        animator = at->GetGameObject().QueryComponent<Animator>();
    if (animator == nullptr || animator->HasTransformHierarchy() || !animator->GetSkinningSource(source) || source.skeleton == nullptr)
        return nullptr;
    return animator;
}
}

bool BindAnimatorSkinning(SkinnedMeshRenderer& renderer)
{
    const Mesh* mesh = renderer.GetCachedMesh();
    IAnimation* animation = GetIAnimation();
    AnimatorSkinningSource source;
    Animator* animator = mesh != nullptr && animation != nullptr ? FindSkinningAnimator(renderer, source) : nullptr;
    // Leaves before the record is touched: without a mesh, animation system or usable animator the
    // earlier binding stays as it was.
    if (animator == nullptr)
        return false;
    // The record is kept whether the bones are found or not, so that a miss is reported once
    // for this mesh, animator and skeleton.
    SkinnedMeshRenderer::AnimatorBones& bones = renderer.GetAnimatorBones();
    bones = SkinnedMeshRenderer::AnimatorBones {};
    bones.meshID = mesh->GetInstanceID();
    bones.animatorID = animator->GetInstanceID();
    bones.skeleton = source.skeleton;
    const dynamic_array<uint32_t>& hashes = mesh->GetBoneNameHashes();
    // Hash, node and bind pose of a bone share one index, so the counts must agree; 14 hashes for
    // 15 bind poses are refused.
    if (hashes.size() != mesh->GetBindPoseCount())
    {
        LogString("Bones do not match bindpose.", 0, __FILE__, __LINE__, kLogModeError, renderer.GetInstanceID());
        return false;
    }
    // On the animator's own object the root is node 0; below it, the node of the mesh's root
    // bone, or without one the node of the renderer's own path from the animator.
    bool rootFound = true;
    if (&renderer.GetGameObject() != &animator->GetGameObject())
    {
        uint32_t rootHash = mesh->GetRootBoneNameHash();
        // A hash of 0 stands for no root bone.
        if (rootHash == 0)
            rootHash = TransformPathHash(animator->GetGameObject().GetTransform(), renderer.GetGameObject().GetTransform());
        int16_t rootNode = -1;
        rootFound = rootHash != 0 && animation->GetSkeletonIndicesFromBoneHashes(*animator, &rootHash, 1, &rootNode);
        bones.rootNode = rootNode;
    }
    const uint32_t all = static_cast<uint32_t>(hashes.size());
    std::vector<int16_t> found(all, -1);
    // A missing root fails the whole binding, and the bones are then not looked up. The nodes are
    // stored only after full success, so no partly filled list reaches a request.
    bones.found = rootFound && animation->GetSkeletonIndicesFromBoneHashes(*animator, hashes.data(), all, found.data());
    if (bones.found)
        bones.nodes.assign(found.begin(), found.end());
    return bones.found;
}

bool PrepareAnimatorSkinningRequest(SkinnedMeshRenderer& renderer, AnimatorSkinningRequest& request, uint32_t count, bool withMeshData, uint8_t mode)
{
    const Mesh* mesh = renderer.GetCachedMesh();
    if (mesh == nullptr || count == 0)
        return false;
    AnimatorSkinningSource source;
    Animator* animator = FindSkinningAnimator(renderer, source);
    if (animator == nullptr)
        return false;
    // Bound again when the mesh, the animator or its avatar's skeleton is new; a miss leaves no
    // bones until one of them changes.
    SkinnedMeshRenderer::AnimatorBones& bones = renderer.GetAnimatorBones();
    // `bones` refers to the renderer's own record, so the check below reads what this rebinding
    // left there.
    if (bones.meshID != mesh->GetInstanceID() || bones.animatorID != animator->GetInstanceID() || bones.skeleton != source.skeleton)
        renderer.BindAnimator();
    // Skinning reads one node for each of `count` bones, so a shorter list is refused; a longer
    // one serves its first `count` entries.
    if (!bones.found || bones.nodes.size() < count)
        return false;
    request.animator = animator;
    request.animatorInstanceID = animator->GetInstanceID();
    request.boneNodes = bones.nodes.data();
    request.boneCount = static_cast<int32_t>(count);
    request.rootNode = bones.rootNode;
    // With null here the matrices are plain bone transforms, without the step from mesh to bone
    // space.
    request.bindPoses = withMeshData ? mesh->GetBindPoses() : nullptr;
    request.skipRootSpace = mode == kAnimatorSkinningWorld;
    // Needed in both modes: a culled animator's default pose is placed by this transform even when
    // the result is in root space.
    const TransformRef ref = animator->GetGameObject().GetTransform().GetTransformRef();
    request.hierarchy = ref.hierarchy;
    request.index = ref.index;
    return true;
}

void AnimatorSkinMatrices(AnimatorSkinningRequest* request)
{
    if (request == nullptr)
        return;
    // The pose is asked for now, not stored in the request, so `poseReady` is that of the moment
    // the matrices are written.
    AnimatorSkinningSource source;
    const bool hasSource = request->animator != nullptr && request->animator->GetSkinningSource(source);
    SkinFromAnimatorPose(*request, hasSource ? &source : nullptr);
    // Must come last, since the call above reads the request. A caller that sets this flag may not
    // touch the request afterwards.
    if (request->releaseAfterUse)
        DeleteAnimatorSkinningRequest(request);
}
