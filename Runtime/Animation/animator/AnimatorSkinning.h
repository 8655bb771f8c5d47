#pragma once

// Bone matrices for a skinned mesh below an animator whose hierarchy has no transforms left:
// they come straight from the animator's skeleton pose.

#include "Runtime/Animation/avatar/Skeleton.h"
#include "Runtime/Graphics/Mesh/AnimatorSkinningRequest.h"

#include <cstdint>

class Animator;
class Matrix4x4f;
struct TransformHierarchy;

// What an animator's avatar set offers skinning: the avatar skeleton, its default pose and
// the global affine pose of the last evaluate pass, which is this frame's while `poseReady`.
struct AnimatorSkinningSource
{
    const vuzuriz::skeleton::Skeleton* skeleton = nullptr;
    const vuzuriz::skeleton::SkeletonPose* defaultPose = nullptr;
    const vuzuriz::skeleton::SkeletonAffinePose* globalPose = nullptr;
    bool poseReady = false;
};

// The pose to skin from and the root node's transform; for an animator not evaluated this
// frame, a temporary pose of the default pose at the animator's place, which the caller frees
// with `temporaryAllocator`. Null when the avatar has no skeleton.
const vuzuriz::skeleton::SkeletonAffinePose* GetSkinningPose(const AnimatorSkinningSource& source, int32_t rootNode, TransformHierarchy* hierarchy,
    int32_t index, vuzuriz::skeleton::AffineX& rootX, vuzuriz::skeleton::SkeletonAffinePose*& temporary, vuzuriz::memory::Allocator& temporaryAllocator);

// Fills the request's matrices from the source (null: the animator has no pose to give).
void SkinFromAnimatorPose(const AnimatorSkinningRequest& request, const AnimatorSkinningSource* source);

class SkinnedMeshRenderer;
// The animation system's side of skinning a renderer without bones of its own below an animator
// whose transforms were optimized away: the preparation finds its mesh's bones by their name
// hashes in the avatar skeleton (false when there is no such animator or a bone is not in it);
// the callback writes the request's matrices from the animator's pose.
bool PrepareAnimatorSkinningRequest(SkinnedMeshRenderer& renderer, AnimatorSkinningRequest& request, uint32_t count, bool withMeshData, uint8_t mode);
// The binding itself, into the renderer's record: the bone-name hashes must be one per bind pose
// ("Bones do not match bindpose."), the root bone is the mesh's root-bone hash or else the
// renderer's own path below the animator.
bool BindAnimatorSkinning(SkinnedMeshRenderer& renderer);
void AnimatorSkinMatrices(AnimatorSkinningRequest* request);
