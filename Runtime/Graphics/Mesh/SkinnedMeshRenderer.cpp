/*
 * Skins a mesh to the current pose of its bones and blend shapes, keeps the renderer's matrices
 * and bounds in step with its root bone, and hands the result to the render queue. PrepareSkin
 * gathers palette, weights and vertex layout in a SkinJobBlock, SubmitSkin sends it to the device
 * or queues it for the CPU jobs, and ReleasePendingSkin uploads what the CPU wrote.
 * SetRenderNodeDraw then draws with the skinned buffer in place of the mesh's first stream. Bone
 * data is shared with the SkinnedMeshRendererManager, so changes of mesh, bones or root bone mark
 * the renderer dirty there.
 */
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Graphics/Mesh/BlendshapePropertyBinding.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/GfxDevice/GPUSkinning.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererManager.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Graphics/renderer/RendererUpdateManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

IMPLEMENT_OBJECT_CLASS(SkinnedMeshRenderer)
IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

int (*gQualityBonesPerVertex)() = nullptr;
AnimatorSkinningHooks gAnimatorSkinningHooks;

// Pairs with DeleteAnimatorSkinningRequest: both use kMemRenderer, so a request made here must be
// freed there and not with a plain delete.
AnimatorSkinningRequest* NewAnimatorSkinningRequest()
{
    return ZIZAV_NEW(AnimatorSkinningRequest, kMemRenderer)();
}

void DeleteAnimatorSkinningRequest(AnimatorSkinningRequest* request)
{
    ZIZAV_DELETE(request, kMemRenderer);
}

namespace
{
constexpr int kSkinningPlayerLoopSlot = 89;
// A weight at or below this counts as off when CreateSkinBlock looks for the last blend shape to
// apply.
constexpr float kActiveBlendShapeWeight = 1e-4f;
// Usages of the skinned vertex buffer: written from skinned memory, or by the device's skinning.
constexpr uint32_t kCpuSkinnedUsage = 1;
constexpr uint32_t kGpuSkinnedUsage = 3;

// A skinned buffer stays only while it has the wanted description: a mesh of another size or
// layout, or a switch between the CPU and GPU paths, makes it again.
bool KeepsSkinnedDescription(const GfxBuffer* buffer, uint32_t size, uint32_t stride, uint32_t usage, uint32_t target = kGfxBufferTargetVertex)
{
    return buffer != nullptr && buffer->GetSize() == size && buffer->GetDesc().stride == stride && buffer->GetDesc().usage == usage &&
           buffer->GetDesc().target == target;
}

// Compute skinning reads and writes vertex buffers as compute buffers too.
constexpr uint32_t kComputeSkinnedTarget = kGfxBufferTargetVertex | kGfxBufferTargetConstant;

// Compute skinning needs both the constant target flag and a compute buffer ID on the buffer.
// SkinOnDevice tests the mesh's buffers with this and skins on the CPU when either is lacking.
bool IsComputeReadable(const GfxBuffer* buffer)
{
    return buffer != nullptr && (buffer->GetDesc().target & kGfxBufferTargetConstant) != 0 && buffer->GetDesc().computeBufferID.m_ID != 0;
}

// The device's skinning reads and writes the first stream as position, normal, tangent packed
// in floats, with nothing else in the vertex.
bool IsPackedForDeviceSkinning(const SkinJobBlock& block)
{
    const int normalBytes = block.hasNormals != 0 ? 12 : 0;
    if (block.hasNormals != 0 && block.normalOffset != 12)
        return false;
    // Each offset follows from the channels before it. With normals and tangents the tangent
    // starts at 12 + 12 = 24 and the stride must be 40; with tangents alone it starts at 12 and
    // the stride must be 28. One more channel in the stream makes the stride larger and fails the
    // last test.
    if (block.hasTangents != 0 && block.tangentOffset != 12 + normalBytes)
        return false;
    return block.inStride == 12 + normalBytes + (block.hasTangents != 0 ? 16 : 0);
}

// Called from the player loop slot set in InitializeSkinnedMeshRendererClass. Outside play mode,
// or with no device in a valid state, the frame passes without skinning.
void SkinnedMeshRenderersUpdate()
{
    if (!IsPlaying() || !IsGfxDevice() || !GetGfxDevice().IsValidState())
        return;
    GetSkinnedMeshRendererManager().SkinActiveRenderers(1, nullptr);
}

void OnSkinnedMeshDeleted(Object* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->OnMeshDeleted();
}

void OnSkinnedMeshChanged(Object* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->OnMeshChanged();
}

void InitializeSkinnedMeshRendererClass()
{
    // The manager has to exist before the lines below, which pass its dispatch callbacks on and
    // install a loop entry that calls into it.
    SkinnedMeshRendererManager::StaticInitialize();
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(TypeOf<SkinnedMeshRenderer>(), kOnDidModifyMeshDelete, &OnSkinnedMeshDeleted, TypeOf<Mesh>());
    handler.RegisterMessageCallback(TypeOf<SkinnedMeshRenderer>(), kOnDidModifyMesh, &OnSkinnedMeshChanged, nullptr);
    GetRendererUpdateManager().RegisterRendererType(kRendererSkinnedMesh, SkinnedMeshRendererManager::GetDispatchCallbacks());
    gPlayerLoopCallbacks.entries[kSkinningPlayerLoopSlot] = &SkinnedMeshRenderersUpdate;
    InitializeBlendshapePropertyBinding();
    // Field names of older files.
    RegisterRenamedField("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterRenamedField("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
}

void CleanupSkinnedMeshRendererClass()
{
    // The loop entry and the type's callbacks go before StaticDestroy, so that neither can reach
    // the manager once it is gone.
    gPlayerLoopCallbacks.entries[kSkinningPlayerLoopSlot] = nullptr;
    GetRendererUpdateManager().UnregisterRendererType(kRendererSkinnedMesh);
    GetRendererUpdateManager().SetPrepareHook(kRendererSkinnedMesh, nullptr);
    SkinnedMeshRendererManager::StaticDestroy();
    CleanupBlendshapePropertyBinding();
}

}

// A box with its minimum at +infinity or its maximum at -infinity on all three axes has had no
// point added. It must not be transformed: its centre would be the sum of opposite infinities,
// which is NaN, and would spoil the union of the other boxes.
bool IsEmptySkinnedBoneBox(const MinMaxAABB& box)
{
    const float inf = std::numeric_limits<float>::infinity();
    return (box.m_Min.x == inf && box.m_Min.y == inf && box.m_Min.z == inf) || (box.m_Max.x == -inf && box.m_Max.y == -inf && box.m_Max.z == -inf);
}

// Unites the boxes of the bones, each moved by its own matrix; the result is in whatever space the
// matrices lead to. Returns false, with out untouched, when the mesh has fewer cached boxes than
// count. If every box is empty it still succeeds and gives the zero box.
bool AccumulateBoneBounds(Mesh& mesh, const Matrix4x4f* matrices, uint32_t count, AABB& out)
{
    const dynamic_array<MinMaxAABB>& boneBounds = mesh.GetCachedBoneBounds();
    if (boneBounds.size() < count)
        return false;
    bool any = false;
    Vector3f mn, mx;
    for (uint32_t b = 0; b < count; ++b)
    {
        if (IsEmptySkinnedBoneBox(boneBounds[b]))
            continue;
        // From corners to centre and half size: a box from 2 to 6 on an axis becomes centre 4,
        // extent 2. The union at the end is turned back the same way.
        const AABB local((boneBounds[b].m_Min + boneBounds[b].m_Max) * 0.5f, (boneBounds[b].m_Max - boneBounds[b].m_Min) * 0.5f);
        MinMaxAABB moved;
        TransformAABBSlowMinMax(local, matrices[b], moved);
        // The first non-empty box sets both corners, because mn and mx hold no usable value before
        // it.
        mn = any ? Min(mn, moved.m_Min) : moved.m_Min;
        mx = any ? Max(mx, moved.m_Max) : moved.m_Max;
        any = true;
    }
    out = any ? AABB((mn + mx) * 0.5f, (mx - mn) * 0.5f) : AABB::zero;
    return true;
}

void SkinnedMeshRenderer::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeSkinnedMeshRendererClass;
    options.cleanupClass = &CleanupSkinnedMeshRendererClass;
    RegisterObjectClass<SkinnedMeshRenderer>(137, "SkinnedMeshRenderer", options);
}

SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererSkinnedMesh)
    , m_Quality(0)
    , m_UpdateWhenOffscreen(0)
    , m_SkinnedMotionVectors(1)
    , m_DirtyAABB(1)
    , m_NeedsSkinning(true)
    , m_CachedMesh(nullptr)
    , m_Bones(kMemDynamicArray)
    , m_BlendShapeCount(0)
    , m_BlendShapeWeights(label)
    , m_AABB(AABB::zero)
    , m_SkinnedBuffer(nullptr)
    , m_PreviousSkinnedBuffer(nullptr)
    , m_PoseBuffer(nullptr)
    , m_SkinnedVertices(kMemRenderer)
    , m_SkinnedChannels(0)
    , m_PendingSkin(false)
    , m_MeshNode(this)
    , m_ManagerSlot(-1)
    , m_DeformerHandle(0)
{
}

// Frees no device objects itself: the skinned, pose and bone buffers are raw device resources that
// PreDestroyCleanup must have released by now.
SkinnedMeshRenderer::~SkinnedMeshRenderer() = default;

void SkinnedMeshRenderer::PreDestroyCleanup()
{
    // The node leaves the mesh's user list first, so that the mesh keeps no link to a renderer
    // being destroyed. The base cleanup comes last, after the manager has let go of the renderer.
    m_MeshNode.RemoveFromList();
    m_CachedMesh = nullptr;
    ReleaseSkinnedBuffers();
    GetSkinnedMeshRendererManager().RemoveRenderer(*this);
    Super::PreDestroyCleanup();
}

void SkinnedMeshRenderer::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    UpdateCachedMesh();
    GetSkinnedMeshRendererManager().RefreshUpdateWhenOffscreen(*this);
    // The previous buffer holds vertices skinned before the load, perhaps of another mesh, so it
    // must not serve as the last frame's stream. The pointer is cleared even when there is no
    // device to delete the buffer.
    if (m_PreviousSkinnedBuffer != nullptr && IsGfxDevice())
        GetGfxDevice().DeleteBuffer(m_PreviousSkinnedBuffer);
    m_PreviousSkinnedBuffer = nullptr;
}

void SkinnedMeshRenderer::Reset()
{
    GetSkinnedMeshRendererManager().SetDirty(*this);
    Super::Reset();
    m_Quality = 0;
    m_UpdateWhenOffscreen = 0;
    m_SkinnedMotionVectors = 1;
    m_AABB = AABB::zero;
}

void SkinnedMeshRenderer::DeactivateComponent(int mode)
{
    Super::DeactivateComponent(mode);
    // A deactivated renderer may come back under another animator: it binds again then.
    UnbindAnimator();
}

void SkinnedMeshRenderer::OnBecameVisible()
{
    Super::OnBecameVisible();
    m_NeedsSkinning = true;
    // With a root bone, or with bounds taken from the live bones, the matrix and box depend on
    // transforms other than the renderer's own, so they are worked out again when it comes into
    // view.
    if (m_UpdateWhenOffscreen != 0 || m_RootBone.GetInstanceID() != 0)
        GetRendererUpdateManager().DirtyTransform(*this);
    GetSkinnedMeshRendererManager().SetVisible(*this, true);
}

void SkinnedMeshRenderer::OnBecameInvisible()
{
    Super::OnBecameInvisible();
    GetSkinnedMeshRendererManager().SetVisible(*this, false);
}

void SkinnedMeshRenderer::OnAddedToScene()
{
    GetSkinnedMeshRendererManager().AddRenderer(*this);
    // The manager's flag is set again on each entry to the scene, because OnRemovedFromScene takes
    // the renderer out of the manager while m_UpdateWhenOffscreen stays here.
    GetSkinnedMeshRendererManager().SetUpdateWhenOffscreen(*this, m_UpdateWhenOffscreen != 0);
}

void SkinnedMeshRenderer::OnRemovedFromScene()
{
    GetSkinnedMeshRendererManager().RemoveRenderer(*this);
}

void SkinnedMeshRenderer::OnMeshDeleted()
{
    // Only the cached pointer and what depends on it are dropped. With m_CachedMesh null, the
    // skinning and bounds methods return early or fall back to an empty box until UpdateCachedMesh
    // finds a mesh again.
    GetSkinnedMeshRendererManager().SetDirty(*this);
    m_MeshNode.RemoveFromList();
    m_CachedMesh = nullptr;
    m_BlendShapeCount = 0;
}

void SkinnedMeshRenderer::OnMeshChanged()
{
    GetSkinnedMeshRendererManager().SetDirty(*this);
    m_NeedsSkinning = true;
    // Cleared directly and not through UnbindAnimator, since the manager has already been told two
    // lines above. The binding may rest on the old mesh's bones and is looked up again by
    // BindAnimator.
    m_AnimatorBones = AnimatorBones {};
}

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    GetSkinnedMeshRendererManager().SetDirty(*this);
    m_Mesh = mesh;
    UpdateCachedMesh();
}

Mesh* SkinnedMeshRenderer::GetMesh() const
{
    return m_Mesh;
}

void SkinnedMeshRenderer::SetBones(const Transform* const* bones, uint32_t count)
{
    GetSkinnedMeshRendererManager().SetDirty(*this);
    m_Bones.resize(count);
    for (uint32_t b = 0; b < count; ++b)
        m_Bones[b] = const_cast<Transform*>(bones[b]);
    m_NeedsSkinning = true;
    // A renderer with its own bones no longer takes its pose from an animator. An empty list
    // leaves the animator binding as it is.
    if (count != 0)
        UnbindAnimator();
}

// The index must be below the count last given to SetBones; the entry may be null if its transform
// is missing.
Transform* SkinnedMeshRenderer::GetBone(uint32_t index) const
{
    return m_Bones[index];
}

void SkinnedMeshRenderer::SetRootBone(Transform* root)
{
    m_RootBone = root;
    GetSkinnedMeshRendererManager().SetDirty(*this);
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool flag)
{
    GetSkinnedMeshRendererManager().SetUpdateWhenOffscreen(*this, flag);
    m_UpdateWhenOffscreen = flag ? 1 : 0;
}

// The weight array may be shorter or longer than the mesh's channel count, so the smaller of the
// two is the limit. With 5 channels and 3 stored weights, index 4 reads as 0.
float SkinnedMeshRenderer::GetBlendShapeWeight(uint32_t index) const
{
    const uint32_t limit = std::min<uint32_t>(static_cast<uint32_t>(m_BlendShapeWeights.size()), static_cast<uint32_t>(m_BlendShapeCount));
    return index < limit ? m_BlendShapeWeights[index] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(uint32_t index, float value)
{
    if (index >= static_cast<uint32_t>(m_BlendShapeCount))
    {
        LogString(Format("Array index (%d) is out of bounds (size=%d)", static_cast<int>(index), m_BlendShapeCount).c_str(), 0, __FILE__, __LINE__,
            kLogModeError, GetInstanceID());
        return;
    }
    // The array grows only on the first write, with zeros for the shapes not yet set. It is not
    // cut when a mesh has fewer shapes; readers limit themselves to m_BlendShapeCount instead.
    if (m_BlendShapeWeights.size() < static_cast<size_t>(m_BlendShapeCount))
        m_BlendShapeWeights.resize(static_cast<size_t>(m_BlendShapeCount), 0.0f);
    m_BlendShapeWeights[index] = value;
    m_NeedsSkinning = true;
}

uint32_t SkinnedMeshRenderer::GetBindPoseCount() const
{
    return m_CachedMesh != nullptr ? m_CachedMesh->GetBindPoseCount() : 0;
}

// The renderer's own setting wins; 0 means to follow the quality level. From there only 1 and 2
// pass through and any other value becomes 4, so a level that asks for 3 gives 4.
int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    if (m_Quality != 0)
        return m_Quality;
    // The quality level's blend weights; four influences without quality settings.
    const int fromQuality = gQualityBonesPerVertex != nullptr ? gQualityBonesPerVertex() : 4;
    return fromQuality == 1 || fromQuality == 2 ? fromQuality : 4;
}

// The frame in which the skin is computed and drawn. The bounds, the skin matrices and the world
// matrix all have to use this same transform, or the mesh would be drawn away from where it was
// skinned.
Transform& SkinnedMeshRenderer::GetRootBoneTransform() const
{
    if (Transform* root = m_RootBone)
        return *root;
    return GetTransformForRendering();
}

// Brings the cached pointer in line with m_Mesh. The list node can sit in one mesh's user list at
// a time, so it leaves the old list before joining the new one. The blend shape count, skinning
// flag and animator binding are renewed even when the pointer is the same, because the mesh's
// content may differ.
void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh;
    if (mesh != m_CachedMesh)
    {
        m_CachedMesh = mesh;
        if (GetSceneHandle() != -1)
            GetRendererUpdateManager().DirtyTransform(*this);
        m_MeshNode.RemoveFromList();
        if (mesh != nullptr)
            mesh->AddUser(m_MeshNode);
        m_DirtyAABB = 1;
    }
    m_BlendShapeCount = mesh != nullptr ? static_cast<int32_t>(mesh->GetBlendShapeChannelCount()) : 0;
    m_NeedsSkinning = true;
    UnbindAnimator();
}

// Gives the box of the posed bones in the root bone's local space. Fails without a mesh, with bone
// indices outside the bind poses, or when the manager can't supply all the bone matrices; callers
// then choose their own fallback.
bool SkinnedMeshRenderer::CalculateRootLocalBounds(AABB& out)
{
    if (m_CachedMesh == nullptr)
        return false;
    const uint32_t bones = m_CachedMesh->GetBindPoseCount();
    if (!m_CachedMesh->HasValidBoneIndices(static_cast<int>(bones)))
        return false;
    dynamic_array<Matrix4x4f> matrices(bones, kMemTempAlloc);
    if (!GetSkinnedMeshRendererManager().GetBoneWorldMatrices(*this, matrices.data(), bones))
        return false;
    // This inverse includes the root's scale, unlike the one used for skin matrices, because the
    // stored box is kept in the root's full local space.
    const Matrix4x4f worldToLocal = GetRootBoneTransform().GetWorldToLocalMatrix();
    for (Matrix4x4f& m : matrices)
    {
        // Copied first, since m is both an input and the destination of the product.
        const Matrix4x4f world = m;
        MultiplyMatrices4x4(&worldToLocal, &world, &m);
    }
    return AccumulateBoneBounds(*m_CachedMesh, matrices.data(), bones, out);
}

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    // Takes the manager's quick route when it has one for this renderer and computes everything
    // here otherwise. The old matrix is saved first because both routes overwrite it. If the first
    // update gives A and the second B, the previous matrix is A after each of them.
    RendererTransformInfo& info = GetTransformInfoWritable();
    const Matrix4x4f saved = info.worldMatrix;
    if (!GetSkinnedMeshRendererManager().UpdateTransformInfo(*this))
        UpdateTransformInfoFull();
    // Outside a pass: the matrix before this update, none before the first.
    info.previousWorldMatrix = info.hasPrevious ? saved : info.worldMatrix;
    info.hasPrevious = true;
}

// Only a change between zero and non-zero alters how the renderer is treated. Going from 0 to 7
// marks it dirty, from 7 to 9 does not.
void SkinnedMeshRenderer::SetDeformerHandle(uint32_t handle)
{
    const bool changed = (handle == 0) != (m_DeformerHandle == 0);
    m_DeformerHandle = handle;
    if (changed)
        GetSkinnedMeshRendererManager().SetDirty(*this);
}

bool SkinnedMeshRenderer::IsTreatedAsSkinned() const
{
    return m_CachedMesh == nullptr || m_CachedMesh->HasBoneWeights() || m_DeformerHandle != 0;
}

// Computes matrix, transform type and both boxes without the manager's cache. The box comes from
// the live bones when m_UpdateWhenOffscreen is set and the mesh has bone weights; if that fails or
// does not apply, it comes from m_AABB. Without a live transform, nothing changes.
void SkinnedMeshRenderer::UpdateTransformInfoFull()
{
    if (GetLiveTransform() == nullptr)
        return;
    Transform& root = GetRootBoneTransform();
    // The same rule as the manager's cache, so that both roads draw with the same matrix.
    const bool weighted = m_CachedMesh != nullptr && m_CachedMesh->HasBoneWeights();
    RendererTransformInfo& info = GetTransformInfoWritable();
    Vector3f position;
    Quaternionf rotation;
    root.GetPositionAndRotation(position, rotation);
    const SkinnedRootFrame frame = ComputeSkinnedRootFrame(
        root.GetWorldScaleType(), root.GetLocalToWorldMatrix(), position, rotation, IsTreatedAsSkinned(), GetBonesPerVertex() != 1);
    info.worldMatrix = frame.world;
    info.transformType = frame.transformType;

    bool done = false;
    if (weighted && m_UpdateWhenOffscreen != 0)
    {
        const uint32_t bones = m_CachedMesh->GetBindPoseCount();
        dynamic_array<Matrix4x4f> matrices(bones, kMemTempAlloc);
        AABB worldBox;
        // The order of the tests matters: indices are checked before they are relied on, and
        // GetBoneWorldMatrices fills the array that AccumulateBoneBounds reads. The matrices are
        // in world space, so the box is too.
        if (m_CachedMesh->HasValidBoneIndices(static_cast<int>(bones)) &&
            GetSkinnedMeshRendererManager().GetBoneWorldMatrices(*this, matrices.data(), bones) &&
            AccumulateBoneBounds(*m_CachedMesh, matrices.data(), bones, worldBox))
        {
            SkinnedBoxesFromWorldBox(frame, worldBox, info.worldAABB, info.localAABB);
            done = true;
        }
    }
    if (!done)
    {
        // m_AABB is computed once and kept until a mesh change sets the flag again. A weighted
        // mesh takes the posed bones' box, or the zero box if that fails; an unweighted mesh takes
        // its own bounds.
        if (m_DirtyAABB != 0)
        {
            if (weighted || m_CachedMesh == nullptr)
            {
                if (!CalculateRootLocalBounds(m_AABB))
                    m_AABB = AABB::zero;
            }
            else
                m_AABB = m_CachedMesh->GetBounds();
            m_DirtyAABB = 0;
            // The manager holds its own copy of the box and needs the new one for its quick route.
            GetSkinnedMeshRendererManager().SetCachedLocalBounds(*this, m_AABB);
        }
        // The stored box is in the root's full local space; a skinned renderer draws with its
        // rotation and position only, its scale carried into the local box.
        SkinnedBoxesFromRootBox(frame, m_AABB, info.worldAABB, info.localAABB);
    }
    // A scene handle of -1 means the renderer is not in the scene and has no bounds entry to write
    // to.
    if (GetSceneHandle() != -1)
        GetGlobalIntermediateRenderers().GetBounds(GetSceneHandle()) = info.worldAABB;
}

bool SkinnedMeshRenderer::CalculateSkinMatrices(Matrix4x4f* out, uint32_t count)
{
    return CalculateSkinMatrices(out, count, GetRootBoneTransform().GetWorldToLocalMatrixNoScale());
}

// The result takes bind-pose vertices into the space of worldToLocal. With count 0 no bind poses
// are fetched, and the manager is still asked, so the return value keeps its meaning.
bool SkinnedMeshRenderer::CalculateSkinMatrices(Matrix4x4f* out, uint32_t count, const Matrix4x4f& worldToLocal)
{
    if (m_CachedMesh == nullptr)
        return false;
    return GetSkinnedMeshRendererManager().CalculateSkinMatrices(*this, worldToLocal, count != 0 ? m_CachedMesh->GetBindPoses() : nullptr, out, count);
}

bool SkinnedMeshRenderer::BindAnimator()
{
    // From the skinning pass: the record is replaced without telling the manager, whose cache
    // may be the one being built.
    m_AnimatorBones = AnimatorBones {};
    // On failure the record stays empty, since it was cleared above, and no old binding can be
    // taken for a new one.
    if (m_CachedMesh == nullptr || gAnimatorSkinningHooks.bind == nullptr)
        return false;
    return gAnimatorSkinningHooks.bind(*this);
}

void SkinnedMeshRenderer::UnbindAnimator()
{
    // The manager is told only if a binding was really dropped, so repeated calls don't rebuild
    // its cache for nothing.
    const bool bound = m_AnimatorBones.found;
    m_AnimatorBones = AnimatorBones {};
    if (bound)
        GetSkinnedMeshRendererManager().SetDirty(*this);
}

// Both hooks must be present, though only prepare is called here: a request that could not be
// turned into matrices later is of no use. The request is reset before the hook fills it, and
// releaseAfterUse is set last so that neither step overwrites it.
bool SkinnedMeshRenderer::PrepareAnimatorSkinningRequest(AnimatorSkinningRequest& request, uint32_t count, bool withMeshData, uint8_t mode,
    bool releaseAfterUse)
{
    if (gAnimatorSkinningHooks.prepare == nullptr || gAnimatorSkinningHooks.skinMatrices == nullptr || m_CachedMesh == nullptr)
        return false;
    request = AnimatorSkinningRequest {};
    if (!gAnimatorSkinningHooks.prepare(*this, request, count, withMeshData, mode))
        return false;
    request.releaseAfterUse = releaseAfterUse;
    return true;
}

// Only the address is stored, so the array must stay alive and in place until the request has been
// carried out.
void SkinnedMeshRenderer::SetSkinningRequestOutput(AnimatorSkinningRequest& request, Matrix4x4f* out)
{
    if (reinterpret_cast<uintptr_t>(out) % 16 != 0)
        LogString("Skin matrices must be 16-byte aligned", 0, __FILE__, __LINE__, kLogModeError);
    request.outputMatrices = out;
}

namespace
{
// The device offers GPU skinning and the project's settings switch it on.
bool GPUSkinningOffered()
{
    const PlayerSettings* player = GetPlayerSettingsIfExists();
    return IsGfxDevice() && player != nullptr && player->gpuSkinning && GetGraphicsCaps().hasGPUSkinning;
}
}

// Without compute skinning the answer depends on the pose buffer, which PrepareSkin creates on
// first need. Asked before that, it is false even on a device that could do it.
bool SkinnedMeshRenderer::CanUseGPUSkinning() const
{
    return GPUSkinningOffered() && (GetGraphicsCaps().hasComputeSkinning || m_PoseBuffer != nullptr);
}

// Collects all that a skin needs, in the space of worldToLocal, without choosing CPU or GPU or
// setting an output. Null means there is nothing to skin or the bones don't fit. The caller owns
// the returned reference.
SkinJobBlock* SkinnedMeshRenderer::CreateSkinBlock(const Matrix4x4f& worldToLocal)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || mesh->GetVertexCount() == 0 || mesh->GetVertexData().GetDataPtr() == nullptr)
        return nullptr;
    const uint32_t weights = std::min<uint32_t>(static_cast<uint32_t>(m_BlendShapeWeights.size()), static_cast<uint32_t>(m_BlendShapeCount));
    // The highest active index plus one, because the block's weights are a plain run from index 0.
    // Weights of 0, 50, 0, 20, 0 give 4: the zero at index 2 is carried along and the last one is
    // cut.
    int active = 0;
    for (uint32_t w = 0; w < weights; ++w)
        if (m_BlendShapeWeights[w] > kActiveBlendShapeWeight)
            active = static_cast<int>(w) + 1;
    const uint32_t bindPoses = mesh->GetBindPoseCount();
    if (bindPoses > 0 && !mesh->HasValidBoneIndices(static_cast<int>(bindPoses)))
    {
        LogString("Bone weights do not match bones.", 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return nullptr;
    }
    const bool weighted = bindPoses > 0 && mesh->HasBoneWeights();
    const bool blendShapes = active > 0 && mesh->GetBlendShapeChannelCount() != 0;
    SkinJobBlock* block = SkinJobBlock::Create(weighted ? static_cast<int>(bindPoses) : 0, blendShapes ? active : 0);
    // Own bones must all be there; without them the renderer skins from its animator's pose
    // when it has one, and is left unskinned otherwise.
    const bool skinning = weighted && CalculateSkinMatrices(block->palette, bindPoses, worldToLocal);
    if (weighted && !skinning && !m_Bones.empty())
    {
        block->Release();
        return nullptr;
    }
    // The palette was sized for all bind poses, but the count is set only once the matrices are in
    // it. A count of 0 makes the block skin with blend shapes alone, or just copy the pose of the
    // mesh.
    block->boneCount = skinning ? static_cast<int32_t>(bindPoses) : 0;
    block->blendShapeCount = blendShapes ? active : 0;
    block->vertexCount = static_cast<int32_t>(mesh->GetVertexCount());
    if (skinning)
    {
        block->bonesPerVertex = GetBonesPerVertex();
        block->influences = mesh->GetSkin(block->bonesPerVertex);
    }
    if (blendShapes)
    {
        memcpy(block->blendShapeWeights, m_BlendShapeWeights.data(), sizeof(float) * static_cast<size_t>(active));
        block->blendShapes = &mesh->GetBlendShapeData();
    }
    const VertexData& vertices = mesh->GetVertexData();
    const StreamInfo& stream = vertices.GetStream(0);
    // Points straight into the mesh's vertex data. Reading it on a job is only possible while the
    // data stays alive, which SubmitSkin sees to by taking a share of it.
    block->source = vertices.GetDataPtr() + stream.offset;
    block->inStride = block->outStride = stream.stride;
    const ChannelInfo& normal = vertices.GetChannel(kShaderChannelNormal);
    const ChannelInfo& tangent = vertices.GetChannel(kShaderChannelTangent);
    // Normals and tangents are skinned only when they lie in stream 0 as floats, since the block
    // describes that stream alone.
    block->hasNormals = normal.IsValid() && normal.stream == 0 && normal.format == kVertexFormatFloat && normal.dimension >= 3;
    block->normalOffset = normal.offset;
    block->hasTangents = tangent.IsValid() && tangent.stream == 0 && tangent.format == kVertexFormatFloat && tangent.dimension == 4;
    block->tangentOffset = tangent.offset;
    return block;
}

// Makes a block for a caller's own space without touching m_NeedsSkinning, the skinned buffers or
// the output pointer, so that sampling does not disturb what is drawn.
SkinJobBlock* SkinnedMeshRenderer::PrepareSkinForSampling(const Matrix4x4f& worldToLocal)
{
    return CreateSkinBlock(worldToLocal);
}

SkinJobBlock* SkinnedMeshRenderer::PrepareSkin(uint32_t flags)
{
    m_NeedsSkinning = false;
    SkinJobBlock* block = CreateSkinBlock(GetRootBoneTransform().GetWorldToLocalMatrixNoScale());
    if (block == nullptr)
        return nullptr;
    Mesh* mesh = m_CachedMesh;
    // Transform-feedback skinning needs the device's pose buffer; a device without the path gives none.
    if ((flags & kAllowGPU) != 0 && m_PoseBuffer == nullptr && GPUSkinningOffered() && !GetGraphicsCaps().hasComputeSkinning)
        m_PoseBuffer = GetGfxDevice().CreateGPUSkinPoseBuffer();
    // The GPU takes bones only: a block with an active blend shape, or without a palette, goes to
    // the CPU. The pose buffer above must be created first, because CanUseGPUSkinning looks at it.
    bool gpu = (flags & kAllowGPU) != 0 && block->boneCount > 0 && block->blendShapeCount == 0 && CanUseGPUSkinning();
    m_SkinnedChannels = mesh->GetAvailableChannels();
    // The device skins the first stream packed as position, normal, tangent.
    const ChannelInfo& position = mesh->GetVertexData().GetChannel(kShaderChannelVertex);
    if (gpu && !(position.IsValid() && position.stream == 0 && position.offset == 0 && position.format == kVertexFormatFloat && position.dimension == 3 &&
                   IsPackedForDeviceSkinning(*block)))
        gpu = false;
    block->gpu = gpu ? 1 : 0;
    if ((flags & kLeaveOutputBuffer) == 0 && IsGfxDevice())
    {
        // The swap comes before the size check, so that the buffer being checked and written is
        // the older one and the last result survives as the previous frame's.
        SwapSkinnedBuffers();
        EnsureSkinnedBuffer(gpu);
    }
    if (gpu)
        return block;
    // The devices here do not map buffers for jobs: skin into memory, uploaded when the write ends.
    m_SkinnedVertices.resize_uninitialized(static_cast<size_t>(block->outStride) * static_cast<size_t>(block->vertexCount));
    block->output = m_SkinnedVertices.data();
    return block;
}

// Makes m_SkinnedBuffer fit the current mesh and path, or leaves it alone if it already does. A
// stride of 40 with 1000 vertices needs 40000 bytes. A replaced buffer loses its content, so a
// skin must be written before it is drawn.
void SkinnedMeshRenderer::EnsureSkinnedBuffer(bool gpu)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const uint32_t stride = mesh->GetVertexData().GetStream(0).stride;
    const bool compute = gpu && GetGraphicsCaps().hasComputeSkinning;
    GfxBufferDesc desc;
    desc.size = stride * mesh->GetVertexCount();
    desc.stride = stride;
    desc.target = compute ? kComputeSkinnedTarget : static_cast<uint32_t>(kGfxBufferTargetVertex);
    desc.usage = compute ? 0 : gpu ? kGpuSkinnedUsage
                                   : kCpuSkinnedUsage;
    if (KeepsSkinnedDescription(m_SkinnedBuffer, desc.size, desc.stride, desc.usage, desc.target))
        return;
    if (m_SkinnedBuffer != nullptr)
        device.DeleteBuffer(m_SkinnedBuffer);
    // The ID is made only here, after the early return, so that keeping a buffer doesn't use up a
    // new one.
    if (compute)
        desc.computeBufferID = GetRealGfxDevice().CreateComputeBufferID();
    m_SkinnedBuffer = device.CreateBuffer(desc, nullptr);
}

// After a swap the newest result is the previous stream and the one before it is free to be
// overwritten: with A current and B previous, the next skin writes B and A is the last frame.
// Without skinned motion vectors one buffer is written over and over.
void SkinnedMeshRenderer::SwapSkinnedBuffers()
{
    if (m_SkinnedMotionVectors != 0)
        std::swap(m_SkinnedBuffer, m_PreviousSkinnedBuffer);
}

// Ends a CPU skin by uploading m_SkinnedVertices. It must run after the jobs have finished
// writing. The flag is cleared first, so a second call does nothing.
void SkinnedMeshRenderer::ReleasePendingSkin()
{
    if (!m_PendingSkin)
        return;
    m_PendingSkin = false;
    if (!IsGfxDevice() || m_SkinnedVertices.empty())
        return;
    // A buffer of another size (the mesh changed since the skin) is made again.
    if (m_SkinnedBuffer == nullptr || m_SkinnedBuffer->GetSize() != m_SkinnedVertices.size() || m_SkinnedBuffer->GetDesc().usage != kCpuSkinnedUsage)
        EnsureSkinnedBuffer(false);
    if (m_SkinnedBuffer != nullptr && m_SkinnedBuffer->GetSize() == m_SkinnedVertices.size())
        // Copied (flags 0): the output array is written again by the next skin.
        GetGfxDevice().UpdateBuffer(m_SkinnedBuffer, m_SkinnedVertices.data(), 0);
}

void SkinnedMeshRenderer::ReleaseSkinnedBuffers()
{
    // Cleared so that a later ReleasePendingSkin doesn't create a buffer again just to upload an
    // old result.
    m_PendingSkin = false;
    if (IsGfxDevice())
    {
        ReleaseBoneBuffer(m_BoneBuffer);
        if (m_PoseBuffer != nullptr)
            GetGfxDevice().DeleteGPUSkinPoseBuffer(m_PoseBuffer);
    }
    m_PoseBuffer = nullptr;
    for (GfxBuffer** buffer : {&m_SkinnedBuffer, &m_PreviousSkinnedBuffer})
    {
        if (*buffer != nullptr && IsGfxDevice())
            GetGfxDevice().DeleteBuffer(*buffer);
        *buffer = nullptr;
    }
}

// A GPU block is skinned right here; a CPU block is only added to items and is written when the
// caller runs DeformSkinnedMeshes. The pending flag set here is what makes ReleasePendingSkin
// upload it afterwards.
void SkinnedMeshRenderer::SubmitSkin(SkinJobBlock& block, bool lastGPUBlock, dynamic_array<SkinJobBlock*>& items)
{
    if (block.gpu == 0)
    {
        ReleasePendingSkin();
        // The job reads the mesh's vertices: they stay while the block lives.
        if (block.sharedData == nullptr && m_CachedMesh != nullptr)
            block.sharedData = m_CachedMesh->AcquireSharedMeshData();
        m_PendingSkin = true;
        items.push_back(&block);
        return;
    }
    // Holds the block for the length of the device call, whatever happens to other references
    // meanwhile.
    block.AddRef();
    SkinOnDevice(block, lastGPUBlock);
    block.Release();
}

// Skins through compute or through the pose buffer, depending on the device. Both read the mesh's
// uploaded first stream and influence buffer, so the upload has to come before the buffers are
// fetched.
void SkinnedMeshRenderer::SkinOnDevice(SkinJobBlock& block, bool lastGPUBlock)
{
    Mesh& mesh = *m_CachedMesh;
    // An upload makes the influence buffers again: only a changed mesh is uploaded.
    if (mesh.IsDirty())
        mesh.UploadIfDirty();
    MeshDrawBinding binding;
    GfxBuffer* skin = mesh.GetSkinBuffer(block.bonesPerVertex);
    GfxDevice& device = GetGfxDevice();
    const bool compute = GetGraphicsCaps().hasComputeSkinning;
    if (!mesh.GetMeshBuffers(binding, mesh.GetAvailableChannels(), nullptr, false) || binding.streamCount == 0 || binding.streams[0].buffer == nullptr ||
        skin == nullptr)
    {
        // The requests queued before this one are run all the same.
        if (lastGPUBlock && !compute)
            device.SkinWithPoseBuffer(SkinJobDescription {});
        return;
    }
    GfxBuffer* source = binding.streams[0].buffer;
    if (compute && (!IsComputeReadable(source) || !IsComputeReadable(skin)))
    {
        // Uploaded before the device offered compute skinning: the CPU skins this time.
        m_SkinnedVertices.resize_uninitialized(static_cast<size_t>(block.outStride) * static_cast<size_t>(block.vertexCount));
        block.output = m_SkinnedVertices.data();
        block.gpu = 0;
        SkinJobBlock* cpu = &block;
        DeformSkinnedMeshes(&cpu, 1);
        // Marked pending and ended at once, because DeformSkinnedMeshes has already filled the
        // array. ReleasePendingSkin finds a buffer made for compute use and replaces it with one
        // for CPU uploads.
        m_PendingSkin = true;
        ReleasePendingSkin();
        return;
    }
    // PrepareSkin may have left the buffer alone on request, or the mesh may have changed since.
    // If the buffer already fits, this costs only the comparison.
    EnsureSkinnedBuffer(true);
    const uint32_t channels = kSkinPosition | (block.hasNormals != 0 ? kSkinNormal : 0u) | (block.hasTangents != 0 ? kSkinTangent : 0u);
    SkinInfo pose;
    pose.bones = block.palette;
    pose.boneCount = block.boneCount;
    if (compute)
    {
        UpdateBoneBuffer(m_BoneBuffer, pose);
        device.SkinOnGPU(&source, skin, &m_BoneBuffer, m_SkinnedBuffer, block.vertexCount, block.bonesPerVertex, channels);
        return;
    }
    // The pose is written before the job that reads it is queued.
    device.UpdateSkinPoseBuffer(m_PoseBuffer, pose);
    SkinJobDescription job;
    job.source = VertexStreamSource {source, binding.streams[0].stride};
    job.influences = skin;
    job.pose = m_PoseBuffer;
    job.output = m_SkinnedBuffer;
    job.vertexCount = block.vertexCount;
    job.bonesPerVertex = block.bonesPerVertex;
    job.channels = channels;
    // Only the last GPU block of a batch asks for the flush, so the earlier ones are gathered and
    // run together.
    job.flush = lastGPUBlock;
    device.SkinWithPoseBuffer(job);
}

// The mode must match the deformer handle, or SkinMeshes would skip the renderer. True means there
// is a result to draw, which may also be one left by an earlier skin.
bool SkinnedMeshRenderer::SkinNow()
{
    SkinnedMeshRenderer* self = this;
    SkinMeshes(m_DeformerHandle == 0 ? 1 : 0, &self, 1);
    return !m_SkinnedVertices.empty() || m_SkinnedBuffer != nullptr;
}

// Mode 1 takes the renderers without a deformer handle and may use the GPU; other modes take those
// with one and stay on the CPU. All blocks are prepared before the first is submitted, because the
// last GPU block must be known by then.
void SkinnedMeshRenderer::SkinMeshes(int mode, SkinnedMeshRenderer* const* renderers, int count)
{
    dynamic_array<SkinJobBlock*> blocks(static_cast<size_t>(count), nullptr, kMemTempAlloc);
    const uint32_t flags = mode == 1 ? kAllowGPU | kSkinToMemory : kSkinToMemory;
    int lastGPU = -1;
    for (int r = 0; r < count; ++r)
    {
        if ((renderers[r]->m_DeformerHandle == 0) != (mode == 1))
            continue;
        SkinJobBlock* block = renderers[r]->PrepareSkin(flags);
        if (block == nullptr)
            continue;
        // The job's item holds the last reference.
        block->releaseAfterJob = block->gpu == 0 ? 1 : 0;
        blocks[size_t(r)] = block;
        // Ends as the index of the last GPU block: for CPU, GPU, GPU, CPU it is 2, and only that
        // one flushes. It stays -1 when there is none.
        if (block->gpu != 0)
            lastGPU = r;
    }
    dynamic_array<SkinJobBlock*> items(kMemTempAlloc);
    for (int r = 0; r < count; ++r)
    {
        SkinJobBlock* block = blocks[size_t(r)];
        if (block == nullptr)
            continue;
        // Read first: a GPU block the device could not take is skinned on the CPU at once.
        const bool heldHere = block->releaseAfterJob == 0;
        renderers[r]->SubmitSkin(*block, r == lastGPU, items);
        if (heldHere)
            block->Release();
    }
    // The CPU jobs run together across the job workers (each releases its block); each skin's
    // write then ends in order.
    DeformSkinnedMeshes(items.data(), static_cast<int>(items.size()));
    // Runs for GPU blocks as well, where no write is pending and the call returns at once. Only
    // the pointer is compared with null here, since the jobs may already have freed the block.
    for (int r = 0; r < count; ++r)
        if (blocks[size_t(r)] != nullptr)
            renderers[r]->ReleasePendingSkin();
}

namespace
{
// The skinned vertices stand in for the mesh's first stream.
int DrawSkinnedRenderNode(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, uint32_t channels, int subIndex)
{
    const RenderNode& node = queue.nodes[size_t(nodeIndex)];
    const CustomMeshGeometry& geometry = *static_cast<const CustomMeshGeometry*>(node.drawData);
    const int subset = static_cast<const SkinnedMeshRenderer*>(node.renderer)->GetSubsetIndex(subIndex);
    MeshDrawBinding binding;
    MeshDrawRange range;
    // An empty range draws nothing and returns 0, so the result can be added up as a number of
    // draws.
    if (MeshBuffers::GetSubMeshDrawRange(geometry, channels, subset, binding, range, false) == 0 || range.indexCount == 0)
        return 0;
    DrawMeshRange(device, binding, range, channels);
    return 1;
}

void ReleaseSkinnedRenderNode(RenderNodeQueue& queue, int nodeIndex)
{
    RenderNode& node = queue.nodes[size_t(nodeIndex)];
    CustomMeshGeometry* geometry = static_cast<CustomMeshGeometry*>(node.drawData);
    // Gives back the mesh data and buffers acquired in SetRenderNodeDraw. The destructor is called
    // by hand because the object was built in the queue's memory, which must not be deleted here.
    geometry->Release();
    geometry->~CustomMeshGeometry();
    node.drawData = nullptr;
}
}

void SkinnedMeshRenderer::SetRenderNodeDraw(RenderNodeQueue& queue, int nodeIndex)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    if (mesh->IsDirty())
        mesh->UploadIfDirty();
    // Skins only if something changed or no buffer exists yet. When there is nothing to show for
    // it, the node is left without draw data or callbacks.
    if ((m_NeedsSkinning || m_SkinnedBuffer == nullptr) && !SkinNow())
        return;
    // The upload has to be finished before the buffer is handed to the node, and it may replace
    // m_SkinnedBuffer, so the pointer is read only afterwards.
    ReleasePendingSkin();
    CustomMeshGeometry geometry;
    // These keep the mesh's data and buffers alive until the node is cleaned up, even if the mesh
    // changes or goes away in between. The skinned buffers below are plain pointers that still
    // belong to this renderer.
    geometry.sharedData = mesh->AcquireSharedMeshData();
    geometry.buffers = mesh->AcquireMeshBuffers();
    geometry.rendererInstanceID = GetInstanceID();
    geometry.replacementStream0 = m_SkinnedBuffer;
    geometry.previousFrameStream = m_PreviousSkinnedBuffer;
    void* memory = queue.AllocateNodeData(sizeof(CustomMeshGeometry));
    RenderNode& node = queue.nodes[size_t(nodeIndex)];
    node.drawData = new (memory) CustomMeshGeometry(geometry);
    node.draw.single = &DrawSkinnedRenderNode;
    // Set together with the draw data: the cleanup callback is what releases the references the
    // geometry carries.
    node.draw.cleanup = &ReleaseSkinnedRenderNode;
}
