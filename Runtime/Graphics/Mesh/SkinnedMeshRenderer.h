#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/ComputeSkinning.h"
#include "Runtime/Graphics/Mesh/AnimatorSkinningRequest.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/LinkedList.h"

struct GPUSkinPoseBuffer;

#include <vector>

class GfxBuffer;
class GfxDevice;
class Transform;
struct SkinJobBlock;

// The quality level's bones per vertex, set by whoever owns the quality settings; null means
// four.
extern int (*gQualityBonesPerVertex)();
class SkinnedMeshRenderer;
class Matrix4x4f;

// A bone box no vertex touched.
bool IsEmptySkinnedBoneBox(const MinMaxAABB& box);
// Grows the box by the bone-space boxes of the mesh's bones through their matrices; false when
// the mesh has fewer boxes than bones.
bool AccumulateBoneBounds(Mesh& mesh, const Matrix4x4f* matrices, uint32_t count, AABB& out);

// Draws a mesh deformed by its bones and blend shapes; skinned on the CPU (or the GPU where
// the device offers it) once a frame.
class SkinnedMeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(SkinnedMeshRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()
public:
    // PrepareSkin flags.
    enum PrepareFlags : uint32_t
    {
        kLeaveOutputBuffer = 1,
        kSkinToMemory = 2,
        kAllowGPU = 8,
    };

    SkinnedMeshRenderer(MemLabelId label, ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;

    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;
    void Reset() override;
    void DeactivateComponent(int mode) override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    void OnAddedToScene() override;
    void OnRemovedFromScene() override;
    // Through the manager's bone cache where it has one, else from the transform components.
    void UpdateTransformInfo() override;
    void UpdateTransformInfoFull();
    // The node draws the skinned vertices (skinned now when this frame's skin is not done);
    // nothing without a mesh or a skin.
    void SetRenderNodeDraw(RenderNodeQueue& queue, int nodeIndex) override;

    void SetMesh(Mesh* mesh);
    Mesh* GetMesh() const;
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    void SetBones(const Transform* const* bones, uint32_t count);
    uint32_t GetBoneCount() const { return static_cast<uint32_t>(m_Bones.size()); }
    Transform* GetBone(uint32_t index) const;
    void SetRootBone(Transform* root);
    bool HasRootBone() const { return m_RootBone.GetInstanceID() != 0; }
    bool IsStoredAABBDirty() const { return m_DirtyAABB != 0; }
    void SetUpdateWhenOffscreen(bool flag);
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen != 0; }
    void SetQuality(int quality) { m_Quality = quality; }
    void SetSkinnedMotionVectors(bool flag) { m_SkinnedMotionVectors = flag ? 1 : 0; }
    float GetBlendShapeWeight(uint32_t index) const;
    void SetBlendShapeWeight(uint32_t index, float value);
    uint32_t GetBindPoseCount() const;
    int GetBonesPerVertex() const;
    Transform& GetRootBoneTransform() const;
    void UpdateCachedMesh();
    bool CalculateRootLocalBounds(AABB& out);
    const AABB& GetStoredAABB() const { return m_AABB; }
    void SetStoredAABB(const AABB& box)
    {
        m_AABB = box;
        m_DirtyAABB = 0;
    }
    int GetManagerSlot() const { return m_ManagerSlot; }
    void SetManagerSlot(int slot) { m_ManagerSlot = slot; }
    bool NeedsSkinning() const { return m_NeedsSkinning; }
    // The avatar nodes of the mesh's bones when an animator's avatar pose skins the renderer: found
    // once per mesh, animator and avatar skeleton, so that a miss is reported once, not each frame.
    struct AnimatorBones
    {
        int32_t meshID = 0;
        int32_t animatorID = 0;
        const void* skeleton = nullptr;
        bool found = false;
        int32_t rootNode = 0;
        std::vector<uint16_t> nodes;
    };
    AnimatorBones& GetAnimatorBones() { return m_AnimatorBones; }
    // Needed when the renderer has no bones of its own and the mesh has bind poses: binds to
    // the animator that drives it (through the animation system); false without one.
    bool BindAnimator();
    // Forgets the animator's bones; the manager is told when there was a binding.
    void UnbindAnimator();

    // A request for count matrices from the animator that drives this renderer (its bones
    // optimized away); false without one or while the animation system is not installed.
    bool PrepareAnimatorSkinningRequest(AnimatorSkinningRequest& request, uint32_t count, bool withMeshData, uint8_t mode, bool releaseAfterUse);
    // Matrices must be 16-byte aligned; the fault is reported.
    static void SetSkinningRequestOutput(AnimatorSkinningRequest& request, Matrix4x4f* out);

    // The skin palette (world bones times bind poses, relative to worldToLocal, by default the
    // root's rotation and position); false without a mesh or when a bone is missing.
    bool CalculateSkinMatrices(Matrix4x4f* out, uint32_t count);
    bool CalculateSkinMatrices(Matrix4x4f* out, uint32_t count, const Matrix4x4f& worldToLocal);
    SkinJobBlock* PrepareSkin(uint32_t flags);
    // A block with the palette relative to worldToLocal, the active blend-shape weights and the
    // mesh's vertex layout, and no output: for whoever samples the deformed mesh itself.
    SkinJobBlock* PrepareSkinForSampling(const Matrix4x4f& worldToLocal);
    // The current skinned buffer as the wanted description asks (for the device's skinning
    // when gpu): an equal one stays, another is made again.
    void EnsureSkinnedBuffer(bool gpu);
    // Hands a prepared block on: a GPU block is skinned on the device at once, a CPU block
    // becomes a job item (its mesh data held by the block) whose vertices wait for the upload.
    void SubmitSkin(SkinJobBlock& block, bool lastGPUBlock, dynamic_array<SkinJobBlock*>& items);
    // Ends the write of the skin submitted last: its CPU vertices go to the skinned buffer.
    void ReleasePendingSkin();
    bool HasPendingSkin() const { return m_PendingSkin; }
    // The current skin becomes the previous one (for motion vectors) before the next is written.
    void SwapSkinnedBuffers();
    // Skins now on the CPU into the renderer's output; false when there is nothing to draw.
    bool SkinNow();
    // The CPU output of the last skin: the mesh's first stream, deformed.
    const dynamic_array<uint8_t>& GetSkinnedVertices() const { return m_SkinnedVertices; }
    GfxBuffer* GetSkinnedBuffer() const { return m_SkinnedBuffer; }
    GfxBuffer* GetPreviousSkinnedBuffer() const { return m_PreviousSkinnedBuffer; }
    // The renderers of one frame whose test "no deformer attached" equals mode: with mode 1 on
    // the device where it can, in CPU jobs otherwise; with mode 0 always in CPU jobs, since a
    // deformer reads the skinned vertices from memory.
    static void SkinMeshes(int mode, SkinnedMeshRenderer* const* renderers, int count);
    // Non-zero while an outside consumer of the skinned vertices is attached.
    uint32_t GetDeformerHandle() const { return m_DeformerHandle; }
    // Attaching or detaching a deformer changes how the renderer is drawn: its cache goes.
    void SetDeformerHandle(uint32_t handle);
    // Drawn with the root's rotation and position only: no mesh, a weighted mesh or a deformer.
    bool IsTreatedAsSkinned() const;
    // Whether this renderer may skin on the device: the device offers it and the player
    // settings switch it on.
    bool CanUseGPUSkinning() const;

    // Message handlers.
    void OnMeshDeleted();
    void OnMeshChanged();

private:
    // The block of a skin or a sampling: active blend shapes, the bone check, the palette and
    // the weights, the source layout; null when there is nothing to deform.
    SkinJobBlock* CreateSkinBlock(const Matrix4x4f& worldToLocal);
    // Skins a GPU block on the device into the current skinned buffer: with the compute kernel
    // where the device has compute skinning, else with transform feedback, whose requests the
    // device runs together at the batch's last GPU block.
    void SkinOnDevice(SkinJobBlock& block, bool lastGPUBlock);
    void ReleaseSkinnedBuffers();

    int32_t m_Quality;
    uint8_t m_UpdateWhenOffscreen;
    uint8_t m_SkinnedMotionVectors;
    uint8_t m_DirtyAABB;
    bool m_NeedsSkinning;
    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh;
    dynamic_array<PPtr<Transform>> m_Bones;
    PPtr<Transform> m_RootBone;
    int32_t m_BlendShapeCount;
    dynamic_array<float> m_BlendShapeWeights;
    AABB m_AABB;
    GfxBuffer* m_SkinnedBuffer;
    GfxBuffer* m_PreviousSkinnedBuffer;
    // The bones the GPU skins with.
    BoneBufferHolder m_BoneBuffer;
    // The bones transform-feedback skinning reads.
    GPUSkinPoseBuffer* m_PoseBuffer;
    dynamic_array<uint8_t> m_SkinnedVertices;
    uint32_t m_SkinnedChannels;
    // A CPU skin whose vertices are not yet in the skinned buffer.
    bool m_PendingSkin;
    ListNode<Object> m_MeshNode;
    int32_t m_ManagerSlot;
    uint32_t m_DeformerHandle;
    AnimatorBones m_AnimatorBones;
};

template<class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    bool updateWhenOffscreen = m_UpdateWhenOffscreen != 0;
    bool skinnedMotionVectors = m_SkinnedMotionVectors != 0;
    bool dirtyAABB = m_DirtyAABB != 0;
    transfer.Transfer(m_Quality, "m_Quality");
    transfer.Transfer(updateWhenOffscreen, "m_UpdateWhenOffscreen");
    transfer.Transfer(skinnedMotionVectors, "m_SkinnedMotionVectors");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones");
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    transfer.Align();
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(dirtyAABB, "m_DirtyAABB");
    transfer.Align();
    if constexpr (TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        m_UpdateWhenOffscreen = updateWhenOffscreen ? 1 : 0;
        m_SkinnedMotionVectors = skinnedMotionVectors ? 1 : 0;
        m_DirtyAABB = dirtyAABB ? 1 : 0;
    }
}
