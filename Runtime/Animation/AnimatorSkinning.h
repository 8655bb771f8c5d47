#pragma once

// Bone matrices for a skinned mesh below an animator whose hierarchy has no transforms left:
// they come straight from the animator's skeleton pose.

#include "Runtime/Animation/Skeleton.h"

#include <cstdint>

class Animator;
class Matrix4x4f;
struct TransformHierarchy;

// Filled by the skinned mesh renderer before each call.
struct AnimatorSkinningRequest
{
    Animator* animator = nullptr;
    // Per mesh bone, its node in the animator's avatar skeleton.
    const uint16_t* boneNodes = nullptr;
    // The node of the renderer's root bone (0: the animator's own object).
    int32_t rootNode = 0;
    int32_t boneCount = 0;
    // One bind pose per bone, or null when none are applied.
    const Matrix4x4f* bindPoses = nullptr;
    // The node matrices as they are, not relative to the root node.
    bool skipRootSpace = false;
    // The animator's transform.
    TransformHierarchy* hierarchy = nullptr;
    int32_t index = -1;
    intptr_t userWord = 0;
    // `boneCount` matrices, 16-byte aligned.
    Matrix4x4f* outputMatrices = nullptr;
};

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
// Per bone path hash its node in the avatar skeleton of an animator whose transforms were
// optimized away, stopping at the first one missing (-1), which is reported; false then, and
// for any other animator.
bool GetSkeletonIndicesFromBoneHashes(const Animator& animator, const uint32_t* hashes, uint32_t count, int32_t* indices);
// The engine's skinning callback: the palette of a renderer without bones of its own below an
// animator whose transforms were optimized away, its mesh's bones found by their name hashes
// in the avatar skeleton. False when there is no such animator or a bone is not in it.
bool AnimatorSkinPalette(SkinnedMeshRenderer& renderer, Matrix4x4f* palette, uint32_t count);
