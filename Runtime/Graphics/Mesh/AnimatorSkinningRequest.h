#pragma once

// What a skinned mesh renderer without bones of its own hands the animation system to get its
// bone matrices from the animator that drives it.

#include <cstdint>

class Animator;
class Matrix4x4f;
struct TransformHierarchy;

// Filled by the skinned mesh renderer's preparation; the output is set separately.
struct AnimatorSkinningRequest
{
    Animator* animator = nullptr;
    // The animator's instance ID, to tell a kept request whose animator went.
    int32_t animatorInstanceID = 0;
    // Per mesh bone, its node in the animator's avatar skeleton.
    const uint16_t* boneNodes = nullptr;
    // The node of the renderer's root bone (0: the animator's own object).
    int32_t rootNode = 0;
    int32_t boneCount = 0;
    // One bind pose per bone, or null when none are applied.
    const Matrix4x4f* bindPoses = nullptr;
    // The node matrices not relative to the root node: placed in the world through the
    // animator's transform when it is given, else as the pose holds them.
    bool skipRootSpace = false;
    // A one-shot request is freed by the callback that answers it.
    bool releaseAfterUse = false;
    // The animator's transform.
    TransformHierarchy* hierarchy = nullptr;
    int32_t index = -1;
    intptr_t userWord = 0;
    // `boneCount` matrices, 16-byte aligned.
    Matrix4x4f* outputMatrices = nullptr;
};

// Preparation modes: skin matrices in the root node's space, or the bones' world matrices.
enum AnimatorSkinningMode : uint8_t
{
    kAnimatorSkinningRootSpace = 0,
    kAnimatorSkinningWorld = 1,
};

class SkinnedMeshRenderer;
// Installed by the animation module while it runs.
struct AnimatorSkinningHooks
{
    // Binds the renderer to the animator in its parents: its mesh's bones and root bone found in
    // the animator's skeleton (kept in the renderer); false when there is no such animator or a
    // bone is not in its skeleton.
    bool (*bind)(SkinnedMeshRenderer& renderer) = nullptr;
    // Fills the request from the renderer's animator binding for count matrices (bind poses
    // from the mesh when withMeshData); false when the renderer has no such binding.
    bool (*prepare)(SkinnedMeshRenderer& renderer, AnimatorSkinningRequest& request, uint32_t count, bool withMeshData, uint8_t mode) = nullptr;
    // Writes the request's matrices to its output; frees a request made by
    // `NewAnimatorSkinningRequest` when its release flag is set.
    void (*skinMatrices)(AnimatorSkinningRequest* request) = nullptr;
};
extern AnimatorSkinningHooks gAnimatorSkinningHooks;

AnimatorSkinningRequest* NewAnimatorSkinningRequest();
void DeleteAnimatorSkinningRequest(AnimatorSkinningRequest* request);
