/*
 * Keeps a renderer component in step with its node in the global renderer scene. Changes to the
 * enabled state, the permission to render or the game object's activity lead to
 * UpdateSceneRegistration, which adds or removes the node; m_SceneHandle is -1 while there is
 * none. Setters for shadows, LOD group and layer write to the component and, when a handle exists,
 * to the node as well. World matrix and bounds are cached in m_TransformInfo and refreshed through
 * the update manager. Removal works from instance IDs recorded on entry, because the game object
 * may already be destroyed.
 */
#include "Runtime/Graphics/renderer/Renderer.h"

#include "Runtime/Graphics/renderer/LODGroup.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/InstanceIDTable.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/renderer/LODGroup.h"
#include "Runtime/Graphics/renderer/RendererAnimationBinding.h"
#include "Runtime/Graphics/renderer/RendererGroupManager.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Graphics/renderer/RendererUpdateManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <map>

IMPLEMENT_OBJECT_CLASS(Renderer)
IMPLEMENT_OBJECT_SERIALIZE(Renderer)

MessageIdentifier kOnBecameVisible("OnBecameVisible", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnBecameInvisible("OnBecameInvisible", MessageIdentifier::kSendToScripts);

namespace
{
// Renderers in the scene per game object.
std::map<int32_t, int>& RendererCounts()
{
    // Allocated once and never freed, so renderers destroyed late during shutdown can still reach
    // it.
    static std::map<int32_t, int>* counts = new std::map<int32_t, int>();
    return *counts;
}

// Shared by the batched renderers whose root transform cannot be found; null until the first of
// them needs it.
GameObject* s_IdentityTransformObject = nullptr;

// The node holds its own copy of the layer, so a change on the game object has to be written
// through. A renderer without a handle has no node to write to.
void OnRendererLayersChanged(Object* receiver, int, MessageData&)
{
    Renderer& renderer = *static_cast<Renderer*>(receiver);
    if (renderer.GetSceneHandle() != -1)
        GetGlobalIntermediateRenderers().GetNode(renderer.GetSceneHandle()).layer = renderer.GetLayer();
}

// Cameras cull by scene: the node follows the culling mask of its game object's scene.
void OnRendererCullSceneChanged(Object* receiver, int, MessageData&)
{
    Renderer& renderer = *static_cast<Renderer*>(receiver);
    if (renderer.GetSceneHandle() != -1 && renderer.GetGameObjectPtr() != nullptr)
        GetGlobalIntermediateRenderers().GetNode(renderer.GetSceneHandle()).sceneMask = renderer.GetGameObject().GetCullSceneMask();
}

// A renderer moved in the hierarchy leaves its group until a group assigns it again.
void OnRendererParentChanged(Object* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->ClearRendererGroup();
}

void CleanupRendererClass()
{
    // Only the pointer is dropped here, so that a later initialisation makes a new object instead
    // of using a stale one.
    s_IdentityTransformObject = nullptr;
    CleanupRendererAnimationBindings();
    RendererGroupManager::Destroy();
}

void InitializeRendererClass()
{
    GetMessageHandler().RegisterMessageCallback(TypeOf<Renderer>(), kOnLayersChanged, &OnRendererLayersChanged, nullptr);
    GetMessageHandler().RegisterMessageCallback(TypeOf<Renderer>(), kOnCullSceneChanged, &OnRendererCullSceneChanged, nullptr);
    GetMessageHandler().RegisterMessageCallback(TypeOf<Renderer>(), kOnTransformParentChanged, &OnRendererParentChanged, nullptr);
    RendererGroupManager::Create();
    InitializeRendererAnimationBindings();
}
}

int GetSceneRendererCount(int32_t gameObjectInstanceID)
{
    // Uses find because indexing the map would insert an entry for every object asked about.
    auto it = RendererCounts().find(gameObjectInstanceID);
    return it != RendererCounts().end() ? it->second : 0;
}

void Renderer::RegisterClass()
{
    ObjectClassOptions options;
    options.isAbstract = true;
    options.initializeClass = &InitializeRendererClass;
    options.cleanupClass = &CleanupRendererClass;
    RegisterObjectClass<Renderer>(25, "Renderer", options);
}

Renderer::Renderer(MemLabelId label, ObjectCreationMode mode, int rendererType)
    : Zizav::Component(label, mode)
    , m_SortingKey(0)
    , m_LightmapTilingOffset(1, 1, 0, 0)
    , m_LightmapTilingOffsetDynamic(1, 1, 0, 0)
    , m_LightmapIndex(0xFFFF)
    , m_LightmapIndexDynamic(0xFFFF)
    , m_Flags(static_cast<uint32_t>(rendererType) & kTypeMask)
    , m_Materials(kMemRenderer)
    , m_SceneHandle(-1)
    , m_SceneGameObjectID(0)
    , m_SceneTransformID(0)
    , m_Enabled(1)
    , m_RenderingAllowed(1)
    , m_SortingLayerID(0)
    , m_SortingOrder(0)
    , m_SortingLayer(0)
    , m_RendererGroupIndex(kNoRendererGroup)
    , m_CustomProperties(nullptr)
{
    // The renderer type fills the low six bits, and the defaults set here all lie above them. The
    // two-bit options for shadows, motion vectors and probes each start at 1.
    m_Flags |= (1u << kCastShadowsShift) | kReceiveShadowsBit | kDynamicOccludeeBit;
    m_Flags |= (1u << kMotionVectorsShift) | (1u << kReflectionProbeShift) | (1u << kLightProbeShift);
    // With layer 0 and order 0 the key becomes 0x80008000. No group is assigned yet, so none is
    // marked dirty.
    UpdateSortingKey();
}

Renderer::Renderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererUnknown)
{
}

Renderer::~Renderer()
{
    // A renderer still waiting to join a locked scene must leave the queue, or the scene would
    // later add a destroyed object.
    GetGlobalIntermediateRenderers().CancelPendingAdd(*this);
    if (m_CustomProperties != nullptr)
        m_CustomProperties->Release();
}

ShaderPropertySheet& Renderer::GetPropertyBlockWritable()
{
    // Copy on write: a sheet with a reference count of 1 is edited in place, while a shared one is
    // duplicated so that its other holders do not see the change.
    if (m_CustomProperties == nullptr)
        m_CustomProperties = new ShaderPropertySheet(kMemShader);
    else if (m_CustomProperties->GetRefCount() != 1)
    {
        ShaderPropertySheet* unique = new ShaderPropertySheet(kMemShader, *m_CustomProperties);
        m_CustomProperties->Release();
        m_CustomProperties = unique;
    }
    return *m_CustomProperties;
}

void Renderer::ClearPropertyBlock()
{
    if (m_CustomProperties != nullptr)
        m_CustomProperties->Release();
    m_CustomProperties = nullptr;
}

void Renderer::Reset()
{
    Super::Reset();
    // The qualified call runs this class's version even when a derived class overrides
    // ResetMaterials.
    Renderer::ResetMaterials();
}

void Renderer::ResetMaterials()
{
    m_Materials.clear();
    m_Materials.push_back(MaterialRef());
}

void Renderer::PreDestroyCleanup()
{
    // The group holds a plain pointer to this renderer, so the link must be cut before the object
    // goes away.
    SetLODGroup(nullptr);
    RemoveFromScene();
    Super::PreDestroyCleanup();
}

void Renderer::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    UpdateSceneState();
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    // A batch cannot cover more submeshes than there are materials: a count of 5 with 3 materials
    // becomes 3. With no materials it becomes 0, and the renderer no longer counts as batched.
    m_StaticBatchInfo.subMeshCount = static_cast<uint16_t>(std::min<int>(m_StaticBatchInfo.subMeshCount, GetMaterialCount()));
}

void Renderer::DeactivateComponent(int mode)
{
    Super::DeactivateComponent(mode);
    RemoveFromScene();
}

void Renderer::SetEnabled(bool value)
{
    m_Enabled = value ? 1 : 0;
    UpdateSceneRegistration();
}

void Renderer::SetRenderingAllowed(bool allowed)
{
    m_RenderingAllowed = allowed ? 1 : 0;
    UpdateSceneRegistration();
}

uint32_t Renderer::GetLayer() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetLayer() : 0;
}

void Renderer::UpdateSceneState()
{
    // Registration goes first because it may assign the handle tested below. A renderer that was
    // already in the scene is not added again, so its node gets the current shadow and occludee
    // settings here.
    UpdateSceneRegistration();
    UpdateSortingKey();
    if (m_SceneHandle != -1)
    {
        SceneNode& node = GetGlobalIntermediateRenderers().GetNode(m_SceneHandle);
        node.SetShadowMode(GetCastShadows());
        node.occludee = (m_Flags & kDynamicOccludeeBit) != 0 ? 1 : 0;
    }
}

// Can be called repeatedly: a renderer that already has a handle and should stay is left alone.
void Renderer::UpdateSceneRegistration()
{
    GameObject* gameObject = GetGameObjectPtr();
    const bool shouldBeInScene = m_Enabled != 0 && m_RenderingAllowed != 0 && gameObject != nullptr && gameObject->IsActiveInHierarchy();
    // A renderer waiting to join a locked scene has no handle yet: leaving drops its addition.
    if (!shouldBeInScene)
        RemoveFromScene();
    else if (m_SceneHandle == -1)
        AddToScene();
}

void Renderer::AddToScene()
{
    if (m_SceneHandle != -1)
        return;
    m_SceneHandle = GetGlobalIntermediateRenderers().AddRenderer(*this);
    // A locked scene inserts the renderer when it applies its pending changes.
    if (m_SceneHandle == -1)
        return;
    SceneNode& node = GetGlobalIntermediateRenderers().GetNode(m_SceneHandle);
    node.SetShadowMode(GetCastShadows());
    node.occludee = (m_Flags & kDynamicOccludeeBit) != 0 ? 1 : 0;
    UpdateNodeLODInfo(node);
    // Recorded now because RemoveFromScene and GetLiveTransform must find these objects, or learn
    // that they are gone, without following a pointer that may be dangling.
    m_SceneGameObjectID = GetGameObject().GetInstanceID();
    m_SceneTransformID = GetGameObject().QueryTransform() != nullptr ? GetGameObject().QueryTransform()->GetInstanceID() : 0;
    m_TransformInfo.stamp = -1;
    GetRendererUpdateManager().AddRenderer(*this);
    ++RendererCounts()[m_SceneGameObjectID];
    OnAddedToScene();
    // OnAddedToScene is virtual and may take the renderer out again, so the handle is tested once
    // more and the node is looked up afresh.
    if (m_SceneHandle != -1)
        GetGlobalIntermediateRenderers().GetNode(m_SceneHandle).sceneMask = GetGameObject().GetCullSceneMask();
    UpdateTransformInfo();
}

// Updates both sides of the link, the renderer's pointer and the group's list. LODGroup's
// destructor and move constructor loop on this call and rely on it to shorten the old group's
// list.
void Renderer::SetLODGroup(LODGroup* group)
{
    if (group == m_LODGroup)
        return;
    if (m_LODGroup != nullptr)
        m_LODGroup->RemoveRenderer(*this);
    m_LODGroup = group;
    if (group != nullptr)
        group->pointingRenderers.push_back(this);
    // Outside the scene there is no node to update; AddToScene fills in the LOD data on entry.
    if (m_SceneHandle != -1)
        UpdateNodeLODInfo(GetGlobalIntermediateRenderers().GetNode(m_SceneHandle));
}

void Renderer::GetLODGroupInfo(int& index, uint8_t& mask) const
{
    index = -1;
    mask = 0;
    // The mask comes from the instance IDs listed in the group's LODs, so a renderer that points
    // at a group without being listed gets its record index and a mask of 0.
    if (m_LODGroup != nullptr)
        mask = GetLODGroupMaskForRenderer(*m_LODGroup, GetInstanceID(), index);
}

void Renderer::UpdateNodeLODInfo(SceneNode& node) const
{
    int index = -1;
    uint8_t mask = 0;
    GetLODGroupInfo(index, mask);
    // Culling reads entry 0 as no group: a missing group must not become entry 0x0FFFFFFF.
    const uint32_t entry = index < 0 ? 0u : uint32_t(index) & SceneNode::kLODGroupMask;
    // Only the group bits are replaced; the node's other flags stay.
    node.flags = (node.flags & ~uint32_t(SceneNode::kLODGroupMask)) | entry;
    node.lodMask = mask;
    node.lodDataIndex = 0;
}

void Renderer::InsertIntoScene()
{
    UpdateSceneRegistration();
}

// Undoes AddToScene. Without a handle it only cancels a pending addition, so repeated calls do not
// lower the renderer count twice.
void Renderer::RemoveFromScene()
{
    if (m_SceneHandle == -1)
    {
        GetGlobalIntermediateRenderers().CancelPendingAdd(*this);
        return;
    }
    // Objects may be destroyed one by one in any order: the game object may be gone already,
    // and its transforms with it.
    const bool gameObjectAlive = Object::IDToPointer(m_SceneGameObjectID) != nullptr;
    if (Object* transform = Object::IDToPointer(m_SceneTransformID))
        GetRendererUpdateManager().RemoveRenderer(GetRendererType(), *static_cast<Transform*>(transform));
    const bool wasVisible = (m_Flags & kVisibleBit) != 0;
    GetGlobalIntermediateRenderers().RemoveRenderer(m_SceneHandle);
    // Cleared before the callbacks below, so a nested removal started by one of them takes the
    // early return above.
    m_SceneHandle = -1;
    if (wasVisible)
    {
        // Through the kind's own step, so that what follows the renderer's visibility (a
        // particle system's culling, the skinned renderers' visible set) hears of it too;
        // without its game object only the flag goes.
        if (gameObjectAlive && Object::IDToPointer(m_SceneTransformID) != nullptr)
            OnBecameInvisible();
        else
            m_Flags &= ~kVisibleBit;
    }
    // The entry is erased when its last renderer leaves: with two renderers the count goes from 2
    // to 1 and stays, then from 1 to 0 and is removed.
    auto it = RendererCounts().find(m_SceneGameObjectID);
    if (it != RendererCounts().end() && --it->second <= 0)
        RendererCounts().erase(it);
    m_SceneGameObjectID = 0;
    OnRemovedFromScene();
}

// The flag is set before anyone is told, so listeners and scripts that query the renderer see the
// new state. Listeners hear first here, whereas OnBecameInvisible sends the script message first.
void Renderer::OnBecameVisible()
{
    m_Flags |= kVisibleBit;
    InvokeEvent(0);
    if (GetGameObjectPtr() != nullptr)
        GetGameObject().SendMessage(kOnBecameVisible);
}

void Renderer::OnBecameInvisible()
{
    m_Flags &= ~kVisibleBit;
    if (GetGameObjectPtr() != nullptr)
        GetGameObject().SendMessage(kOnBecameInvisible);
    InvokeEvent(1);
}

void Renderer::SetMaterialCount(int count)
{
    // Negative counts are treated as 0.
    m_Materials.resize(static_cast<size_t>(std::max(count, 0)));
    m_StaticBatchInfo.subMeshCount = static_cast<uint16_t>(std::min<int>(m_StaticBatchInfo.subMeshCount, GetMaterialCount()));
    // Lowering the count to 0 also ends batching, which changes the transform used for drawing, so
    // the cached info has to be recomputed.
    if (m_SceneHandle != -1)
        GetRendererUpdateManager().DirtyTransform(*this);
}

// Maps a material slot to a submesh of the mesh. In a batch starting at 10 with 3 submeshes, slot
// 1 gives 11 and slot 5 is held to the last one, 12. Outside a batch the index is not clamped.
int Renderer::GetSubsetIndex(int materialIndex) const
{
    if (m_StaticBatchInfo.subMeshCount != 0)
        materialIndex = std::min(materialIndex, m_StaticBatchInfo.subMeshCount - 1);
    return m_StaticBatchInfo.firstSubMesh + materialIndex;
}

void Renderer::SetStaticBatchInfo(int first, int count)
{
    m_StaticBatchInfo.firstSubMesh = static_cast<uint16_t>(first);
    m_StaticBatchInfo.subMeshCount = static_cast<uint16_t>(count);
    // The update jobs read the batch's transform on worker threads: it must exist by then.
    if (GetLiveTransform() != nullptr)
        GetTransformForRendering();
}

void Renderer::ClearStaticBatchInfo()
{
    m_StaticBatchInfo = StaticBatchInfo();
    // The renderer now draws with its own transform instead of the batch root's, so the cached
    // matrix and bounds are out of date.
    if (m_SceneHandle != -1)
        GetRendererUpdateManager().DirtyTransform(*this);
}

Transform* Renderer::GetLiveTransform() const
{
    // In the scene the recorded IDs are used, since they resolve to null once the objects are
    // destroyed. Outside it the component's own game object pointer is followed.
    if (m_SceneHandle != -1)
    {
        if (Object::IDToPointer(m_SceneGameObjectID) == nullptr)
            return nullptr;
        return static_cast<Transform*>(Object::IDToPointer(m_SceneTransformID));
    }
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
}

Transform& Renderer::GetTransformForRendering() const
{
    // The live transform is dereferenced unchecked, so callers must first make sure that
    // GetLiveTransform is not null, as UpdateTransformInfo does.
    if (!IsPartOfStaticBatch())
        return *GetLiveTransform();
    // Looked up without loading.
    if (InstanceIDTable* table = GetInstanceIDTable())
        if (Object* const* root = table->Find(m_StaticBatchRoot.GetInstanceID()))
            if (*root != nullptr && (*root)->Is<Transform>())
                return *static_cast<Transform*>(*root);
    // Reached when the batch root is not loaded or is not a transform. The object is made once and
    // then reused.
    if (s_IdentityTransformObject == nullptr)
        s_IdentityTransformObject = &CreateGameObject("InternalIdentityTransform", 1, 125, "Transform", nullptr);
    return s_IdentityTransformObject->GetTransform();
}

void Renderer::UpdateSortingKey()
{
    // Layer goes in the high half and order in the low half, each shifted so that signed values
    // compare correctly as unsigned. Layer -1 with order 5 gives 0x7FFF8005 and layer 0 with order
    // -1 gives 0x80007FFF, so the layer decides first.
    m_SortingKey = ((static_cast<uint32_t>(static_cast<uint16_t>(m_SortingLayer)) << 16) ^ 0x80000000u) | static_cast<uint16_t>(static_cast<int>(m_SortingOrder) + 32768);
    if (m_RendererGroupIndex != kNoRendererGroup)
        UpdateRendererGroup();
}

void Renderer::SetSortingLayerID(int32_t id)
{
    TagManager* tags = GetTagManagerPtr();
    if (tags == nullptr || !tags->IsValidSortingLayerID(static_cast<uint32_t>(id)))
    {
        LogString("Invalid layer id. Please use the unique id of the layer (which is not the same as its index in the list).", 0, __FILE__, __LINE__,
            kLogModeError);
        return;
    }
    m_SortingLayerID = id;
    // The ID names the layer, while the value gives its place in the sorting order; only the value
    // enters the key.
    m_SortingLayer = static_cast<int16_t>(tags->SortingLayerValueFromID(static_cast<uint32_t>(id)));
    UpdateSortingKey();
}

void Renderer::SetSortingLayerName(const char* name)
{
    TagManager* tags = GetTagManagerPtr();
    // Without a tag manager the call still goes on to SetSortingLayerID, which logs the error and
    // keeps the old layer.
    SetSortingLayerID(tags != nullptr ? static_cast<int32_t>(tags->SortingLayerIDFromName(name)) : -1);
}

EngineString Renderer::GetSortingLayerName() const
{
    const TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? tags->SortingLayerNameFromValue(m_SortingLayer) : EngineString("<unknown layer>");
}

void Renderer::SetSortingOrder(int order)
{
    // Only the low 16 bits are kept: 40000 is stored as -25536.
    const int16_t stored = static_cast<int16_t>(order);
    // Compared after narrowing, so 65541 equals a stored 5 and does no work.
    if (stored == m_SortingOrder)
        return;
    m_SortingOrder = stored;
    UpdateSortingKey();
}

void Renderer::SetCastShadows(int mode)
{
    // Only the low two bits of the mode are kept, so that a larger value cannot spill into
    // neighbouring flags.
    m_Flags = (m_Flags & ~kCastShadowsMask) | ((static_cast<uint32_t>(mode) & 3u) << kCastShadowsShift);
    if (m_SceneHandle != -1)
        GetGlobalIntermediateRenderers().GetNode(m_SceneHandle).SetShadowMode(mode);
}

void Renderer::UpdateTransformInfo()
{
    if (GetLiveTransform() == nullptr)
        return;
    const Matrix4x4f world = GetTransformForRendering().GetLocalToWorldMatrix();
    RendererTransformInfo& info = m_TransformInfo;
    // On the first update there is no earlier matrix, so the current one stands in and the
    // renderer shows no motion.
    info.previousWorldMatrix = info.hasPrevious ? info.worldMatrix : world;
    info.hasPrevious = true;
    info.worldMatrix = world;
    TransformAABB(info.localAABB, world, info.worldAABB);
    // The scene keeps its own copy of the bounds, which must follow the cached box.
    if (m_SceneHandle != -1)
        GetGlobalIntermediateRenderers().GetBounds(m_SceneHandle) = info.worldAABB;
}

// The update must run before the read, or the box could belong to an earlier transform. The result
// refers to the cached member, so later updates change what the caller sees.
const AABB& Renderer::GetWorldAABB()
{
    GetRendererUpdateManager().UpdateRenderer(*this);
    return m_TransformInfo.worldAABB;
}

const AABB& Renderer::GetLocalAABB()
{
    GetRendererUpdateManager().UpdateRenderer(*this);
    return m_TransformInfo.localAABB;
}

void Renderer::EnsureTransformInfoUpToDate()
{
    GetRendererUpdateManager().UpdateRenderer(*this);
}

const Matrix4x4f& Renderer::GetWorldMatrix()
{
    GetRendererUpdateManager().UpdateRenderer(*this);
    return m_TransformInfo.worldMatrix;
}
