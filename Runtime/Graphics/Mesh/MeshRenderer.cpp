/*
 * A mesh ID and an optional second mesh of extra vertex streams are resolved to cached pointers,
 * from which bounds and draws are made. While a mesh is cached, the renderer is linked into its
 * user list, and the mesh's change and delete messages lead to new bounds or to dropping the
 * pointers. Setters store IDs only, so UpdateCachedMesh has to follow before a new mesh takes
 * effect. Drawing uploads pending changes, takes references to the shared data and buffers, draws
 * one range and releases them.
 */
#include "Runtime/Graphics/Mesh/MeshRenderer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/renderer/RendererUpdateManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(MeshRenderer)
IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)

namespace
{
void OnMeshRendererMeshChanged(Object* receiver, int, MessageData&)
{
    // Changes to the mesh's contents and to its bounds share this handler, since either can move
    // the box.
    static_cast<MeshRenderer*>(receiver)->UpdateLocalAABB();
}

void OnMeshRendererMeshDeleted(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->ForgetMeshes();
}

void InitializeMeshRendererClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(TypeOf<MeshRenderer>(), kOnDidModifyMeshBounds, &OnMeshRendererMeshChanged, nullptr);
    handler.RegisterMessageCallback(TypeOf<MeshRenderer>(), kOnDidModifyMesh, &OnMeshRendererMeshChanged, nullptr);
    handler.RegisterMessageCallback(TypeOf<MeshRenderer>(), kOnDidModifyMeshDelete, &OnMeshRendererMeshDeleted, TypeOf<Mesh>());
    // Must be undone in CleanupMeshRendererClass, or the manager would keep a function for a type
    // that is gone.
    GetRendererUpdateManager().RegisterRendererType(kRendererMesh, &MeshRenderer::UpdateMeshRendererTransform);
}

void CleanupMeshRendererClass()
{
    GetRendererUpdateManager().UnregisterRendererType(kRendererMesh);
}

Mesh* ResolveMesh(int32_t instanceID)
{
    return PPtr<Mesh>::FromInstanceID(instanceID);
}
}

void MeshRenderer::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeMeshRendererClass;
    options.cleanupClass = &CleanupMeshRendererClass;
    RegisterObjectClass<MeshRenderer>(23, "MeshRenderer", options);
}

MeshRenderer::MeshRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererMesh)
    , m_CachedMesh(nullptr)
    , m_CachedAdditionalStreams(nullptr)
    , m_MeshNode(this)
    , m_AdditionalStreamsNode(this)
    , m_MeshID(0)
{
}

void MeshRenderer::PreDestroyCleanup()
{
    // The nodes are members of this object, so they must leave the meshes' user lists before it is
    // destroyed; otherwise a mesh would later walk into freed memory.
    m_MeshNode.RemoveFromList();
    m_AdditionalStreamsNode.RemoveFromList();
    m_CachedMesh = nullptr;
    m_CachedAdditionalStreams = nullptr;
    Super::PreDestroyCleanup();
}

void MeshRenderer::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // The filter may have been loaded first and found no renderer.
    if (GameObject* gameObject = GetGameObjectPtr())
        if (MeshFilter* filter = gameObject->QueryComponent<MeshFilter>())
            m_MeshID = filter->GetSharedMeshID();
    // Without a filter on the object, m_MeshID keeps its value and is simply resolved here.
    UpdateCachedMesh();
}

void MeshRenderer::SetAdditionalVertexStreams(int32_t meshInstanceID)
{
    // Takes effect at the next UpdateCachedMesh, which resolves the ID and links the node.
    m_AdditionalVertexStreams.SetInstanceID(meshInstanceID);
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = ResolveMesh(m_MeshID);
    if (mesh != m_CachedMesh)
    {
        // A batch range counts sub-meshes of one particular mesh, so it is meaningless for
        // another. The first mesh to be resolved replaces null and leaves a range that was already
        // set untouched.
        if (m_CachedMesh != nullptr)
            ClearStaticBatchInfo();
        m_CachedMesh = mesh;
        // The node can be in one list at a time, so it leaves the old mesh before it joins the new
        // one.
        m_MeshNode.RemoveFromList();
        if (mesh != nullptr)
            mesh->AddUser(m_MeshNode);
    }
    Mesh* streams = m_AdditionalVertexStreams;
    // Handled apart from the main mesh: new streams do not touch the batch range.
    if (streams != m_CachedAdditionalStreams)
    {
        m_CachedAdditionalStreams = streams;
        m_AdditionalStreamsNode.RemoveFromList();
        if (streams != nullptr)
            streams->AddUser(m_AdditionalStreamsNode);
    }
    // Runs even when neither pointer changed.
    UpdateLocalAABB();
}

void MeshRenderer::ForgetMeshes()
{
    // Both pointers are dropped, whichever of the two meshes was deleted. The IDs stay, so the
    // next UpdateCachedMesh finds again whatever still exists.
    m_CachedMesh = nullptr;
    m_CachedAdditionalStreams = nullptr;
    m_MeshNode.RemoveFromList();
    m_AdditionalStreamsNode.RemoveFromList();
    UpdateLocalAABB();
}

void MeshRenderer::UpdateLocalAABB()
{
    SetLocalAABB(m_CachedMesh != nullptr ? ComputeLocalAABB() : AABB::zero);
    // The world bounds follow at the next update of the renderer.
    if (GetSceneHandle() != -1)
        GetRendererUpdateManager().DirtyTransform(*this);
}

// Needs a cached mesh; UpdateLocalAABB checks for one before it calls. Without a batch range the
// whole mesh's bounds are used, otherwise the union of the boxes in the range.
AABB MeshRenderer::ComputeLocalAABB() const
{
    const StaticBatchInfo& batch = GetStaticBatchInfo();
    if (batch.subMeshCount == 0)
        return m_CachedMesh->GetBounds();
    const uint32_t subMeshCount = m_CachedMesh->GetSubMeshCount();
    // A range that starts past the end, as after the mesh lost sub-meshes, falls back to the whole
    // bounds instead of reading out of range.
    if (batch.firstSubMesh >= subMeshCount)
        return m_CachedMesh->GetBounds();
    if (batch.subMeshCount == 1)
        return m_CachedMesh->GetSubMesh(batch.firstSubMesh).localAABB;
    // One past the last sub-mesh, cut to what the mesh has: first 2, count 3 on a mesh of four
    // gives 4, so boxes 2 and 3 are merged.
    const uint32_t last = std::min<uint32_t>(batch.firstSubMesh + batch.subMeshCount, subMeshCount);
    Vector3f mn = m_CachedMesh->GetSubMesh(batch.firstSubMesh).localAABB.GetMin();
    Vector3f mx = m_CachedMesh->GetSubMesh(batch.firstSubMesh).localAABB.GetMax();
    for (uint32_t s = batch.firstSubMesh + 1u; s < last; ++s)
    {
        const AABB& box = m_CachedMesh->GetSubMesh(s).localAABB;
        mn = Min(mn, box.GetMin());
        mx = Max(mx, box.GetMax());
    }
    // The box is built from centre and half size: corners 0 and 4 on an axis give centre 2 and
    // extent 2.
    return AABB((mn + mx) * 0.5f, (mx - mn) * 0.5f);
}

int32_t MeshRenderer::GetStaticBatchMeshID() const
{
    // 0 stands for not batched, whether the mesh or the range is missing.
    return m_CachedMesh != nullptr && GetStaticBatchInfo().subMeshCount != 0 ? m_CachedMesh->GetInstanceID() : 0;
}

bool MeshRenderer::FillCustomGeometry(CustomMeshGeometry& out)
{
    // Cleared first, so a caller that gets false holds an empty geometry with no references.
    out = CustomMeshGeometry();
    if (m_CachedMesh == nullptr)
        return false;
    // Uploads come before the acquires below, so that the buffers taken already contain the latest
    // changes.
    if (m_CachedMesh->IsDirty())
        m_CachedMesh->UploadIfDirty();
    if (m_CachedAdditionalStreams != nullptr && m_CachedAdditionalStreams->IsDirty())
        m_CachedAdditionalStreams->UploadIfDirty();
    // From here on the geometry holds acquired references; a caller that gets true must call
    // Release once it has drawn.
    out.sharedData = m_CachedMesh->AcquireSharedMeshData();
    out.buffers = m_CachedMesh->AcquireMeshBuffers();
    if (m_CachedAdditionalStreams != nullptr)
    {
        out.secondSharedData = m_CachedAdditionalStreams->AcquireSharedMeshData();
        out.secondBuffers = m_CachedAdditionalStreams->AcquireMeshBuffers();
    }
    out.rendererInstanceID = GetInstanceID();
    return true;
}

bool MeshRenderer::DrawSubset(GfxDevice& device, int materialIndex, uint32_t wantedChannels)
{
    CustomMeshGeometry geometry;
    // Nothing was acquired on this path, so there is nothing to release.
    if (!FillCustomGeometry(geometry))
        return false;
    MeshDrawBinding binding;
    MeshDrawRange range;
    bool drawn = false;
    // A material without a drawable range returns false and leaves the device's world matrix
    // untouched.
    if (MeshBuffers::GetSubMeshDrawRange(geometry, wantedChannels, GetSubsetIndex(materialIndex), binding, range, false) != 0 && range.indexCount != 0)
    {
        device.SetWorldMatrix(GetWorldMatrix());
        DrawMeshRange(device, binding, range, wantedChannels);
        drawn = true;
    }
    // Comes after the draw, because the binding refers to the acquired buffers, and runs whether
    // or not anything was drawn.
    geometry.Release();
    return drawn;
}

void MeshRenderer::UpdateMeshRendererTransform(Renderer& renderer)
{
    // Called through the update manager for renderers of the kRendererMesh type, which is why it
    // is static and takes the base class.
    renderer.UpdateTransformInfo();
}
