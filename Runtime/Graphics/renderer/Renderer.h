#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Material;
class Transform;
class GameObject;
class GfxDevice;
class ShaderPropertySheet;
struct LODGroup;
struct SceneNode;
struct RenderNodeQueue;

// Renderer type indices of the update manager.
enum RendererType : int
{
    kRendererUnknown = 0,
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererSprite = 3,
    kRendererTilemap = 4,
    kRendererParticle = 5,
    kRendererTrail = 6,
    kRendererLine = 7,
    kRendererParticleSystem = 8,
    kRendererBillboard = 9,
    kRendererSpriteMask = 10,
    kRendererIntermediate = 11,
    kRendererTypeCount = 12,
};

// A reference held as an instance ID, serialized as a PPtr of the named class; the renderer
// only passes these on.
template<const char* TypeName>
struct InstanceIDRef
{
    int32_t instanceID = 0;

    int32_t GetInstanceID() const { return instanceID; }
    static const char* GetTypeString() { return TypeName; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferPPtr(instanceID, transfer);
    }
};
inline constexpr char kMaterialPPtrName[] = "PPtr<Material>";
inline constexpr char kTransformPPtrName[] = "PPtr<Transform>";
inline constexpr char kGameObjectPPtrName[] = "PPtr<GameObject>";
using MaterialRef = InstanceIDRef<kMaterialPPtrName>;

struct StaticBatchInfo
{
    uint16_t firstSubMesh = 0;
    uint16_t subMeshCount = 0;

    static const char* GetTypeString() { return "StaticBatchInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstSubMesh, "firstSubMesh");
        transfer.Transfer(subMeshCount, "subMeshCount");
    }
};

// What the render loops read of a renderer: its transform info kept current by the update
// manager.
struct RendererTransformInfo
{
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    Matrix4x4f previousWorldMatrix = Matrix4x4f::identity;
    AABB worldAABB = AABB::zero;
    AABB localAABB = AABB::zero;
    uint32_t transformType = 0;
    // The update manager's stamp when the info was last brought up to date; -1 on entering
    // the scene.
    int32_t stamp = -1;
    bool hasPrevious = false;
};

// The component base of every renderer: materials, sorting, static-batch placement, shadow and
// probe options, and registration in the renderer scene while it should be drawn.
class Renderer : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(Renderer, Zizav::Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Renderer flag bits.
    enum Flags : uint32_t
    {
        kTypeMask = 0x3F,
        kCastShadowsShift = 6,
        kCastShadowsMask = 0x3u << 6,
        kReceiveShadowsBit = 1u << 8,
        kMotionVectorsShift = 10,
        kMotionVectorsMask = 0x3u << 10,
        kVisibleBit = 1u << 12,
        // One probe lights the renderer: the light-probe tetrahedron hint names it.
        kFixedLightProbeBit = 1u << 13,
        kReflectionProbeShift = 14,
        kReflectionProbeMask = 0x3u << 14,
        kLightProbeShift = 16,
        kLightProbeMask = 0x3u << 16,
        kDynamicOccludeeBit = 1u << 18,
    };

    Renderer(MemLabelId label, ObjectCreationMode mode, int rendererType);
    Renderer(MemLabelId label, ObjectCreationMode mode);
    ~Renderer() override;

    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    // The material list a reset leaves: one empty slot here; kinds with a default material
    // of their own fill it.
    virtual void ResetMaterials();
    void DeactivateComponent(int mode) override;
    bool HasEnabledState() const override { return true; }
    bool GetEnabled() const override { return m_Enabled != 0; }
    void SetEnabled(bool value) override;

    // Sent by the renderer scene when a camera first sees the renderer, and in the frame after
    // the last one that saw it.
    virtual void OnBecameVisible();
    virtual void OnBecameInvisible();
    // Joins the renderer scene when the renderer should be drawn (the scene's deferred addition).
    void InsertIntoScene();
    virtual void OnAddedToScene() {}
    virtual void OnRemovedFromScene() {}
    // The game object's changed transform, for the update manager's type callback.
    virtual void UpdateTransformInfo();
    // False when the renderer has nothing to draw: it makes no render node.
    virtual bool EmitsRenderNode() const { return true; }
    // Sets the draw block (and draw data) of the renderer's filled node in the queue; a kind
    // that leaves it clear draws nothing in the render loops.
    virtual void SetRenderNodeDraw(RenderNodeQueue&, int) {}

    int GetRendererType() const { return static_cast<int>(m_Flags & kTypeMask); }
    uint32_t GetLayer() const;
    int GetMaterialCount() const { return static_cast<int>(m_Materials.size()); }
    int32_t GetMaterial(int index) const { return m_Materials[index].instanceID; }
    void SetMaterialCount(int count);
    void SetMaterial(int32_t instanceID, int index) { m_Materials[index].instanceID = instanceID; }
    // The renderer's own material of the slot, stored in the slot (slots up to it are made as
    // needed; a slot past the end gets a copy of the default material).
    Material* GetInstantiatedMaterial(int index);
    int GetSubsetIndex(int materialIndex) const;
    void SetRenderingAllowed(bool allowed);

    void SetStaticBatchInfo(int first, int count);
    void ClearStaticBatchInfo();
    const StaticBatchInfo& GetStaticBatchInfo() const { return m_StaticBatchInfo; }
    bool IsPartOfStaticBatch() const { return m_StaticBatchInfo.subMeshCount != 0; }
    Transform& GetTransformForRendering() const;
    // The game object's transform; null when it is gone (objects may be destroyed one by one
    // in any order).
    Transform* GetLiveTransform() const;

    void SetSortingLayerID(int32_t id);
    void SetSortingLayerName(const char* name);
    int32_t GetSortingLayerID() const { return m_SortingLayerID; }
    // The name of the renderer's sorting layer value; "<unknown layer>" without a tag manager.
    EngineString GetSortingLayerName() const;
    int GetSortingLayerValue() const { return m_SortingLayer; }
    void SetSortingOrder(int order);
    int GetSortingOrder() const { return m_SortingOrder; }
    uint32_t GetSortingKey() const { return m_SortingKey; }
    // Recomputes the key; a renderer in a renderer group marks its group dirty.
    void UpdateSortingKey();
    // The renderer group the renderer is drawn in (0xfffff: none), which groups assign.
    uint32_t GetRendererGroupIndex() const { return m_RendererGroupIndex; }
    void SetRendererGroupIndex(uint32_t index) { m_RendererGroupIndex = index; }
    void UpdateRendererGroup();
    void ClearRendererGroup();
    // The LOD group that lists the renderer, or null; setting one leaves the previous group.
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    void SetLODGroup(LODGroup* group);
    // The group's record index and the LODs that list the renderer; -1 and 0 without a group.
    void GetLODGroupInfo(int& index, uint8_t& mask) const;
    void SetCastShadows(int mode);
    int GetCastShadows() const { return static_cast<int>((m_Flags & kCastShadowsMask) >> kCastShadowsShift); }
    bool GetReceiveShadows() const { return (m_Flags & kReceiveShadowsBit) != 0; }
    void SetReceiveShadows(bool value) { m_Flags = value ? (m_Flags | kReceiveShadowsBit) : (m_Flags & ~uint32_t(kReceiveShadowsBit)); }

    // The renderer's own shader properties over its materials' (shared, reference-counted);
    // null until something writes one.
    const ShaderPropertySheet* GetPropertyBlock() const { return m_CustomProperties; }
    // A sheet only this renderer holds: made empty on first use, copied when shared.
    ShaderPropertySheet& GetPropertyBlockWritable();
    // Lets go of the renderer's sheet (others holding it keep theirs).
    void ClearPropertyBlock();

    bool IsVisibleInScene() const { return (m_Flags & kVisibleBit) != 0 && m_SceneHandle != -1; }
    int GetSceneHandle() const { return m_SceneHandle; }
    void SetSceneHandle(int handle) { m_SceneHandle = handle; }
    uint32_t GetFlags() const { return m_Flags; }
    // 0 off, 1 blend probes, 2 through a proxy volume, 3 custom.
    bool GetUsesFixedLightProbe() const { return (m_Flags & kFixedLightProbeBit) != 0; }
    void SetUsesFixedLightProbe(bool value) { m_Flags = value ? (m_Flags | kFixedLightProbeBit) : (m_Flags & ~uint32_t(kFixedLightProbeBit)); }
    void SetLightProbeUsage(uint32_t usage) { m_Flags = (m_Flags & ~kLightProbeMask) | ((usage & 3u) << kLightProbeShift); }
    uint32_t GetLightProbeUsage() const { return (m_Flags & kLightProbeMask) >> kLightProbeShift; }
    // 0 off, 1 blend probes, 2 blend probes and the sky, 3 simple.
    void SetReflectionProbeUsage(uint32_t usage) { m_Flags = (m_Flags & ~kReflectionProbeMask) | ((usage & 3u) << kReflectionProbeShift); }
    uint32_t GetReflectionProbeUsage() const { return (m_Flags & kReflectionProbeMask) >> kReflectionProbeShift; }
    // The baked lightmap index in the low half, the realtime one in the high half.
    uint32_t GetLightmapIndices() const { return uint32_t(m_LightmapIndex) | (uint32_t(m_LightmapIndexDynamic) << 16); }
    void SetLightmapIndices(uint32_t packed)
    {
        m_LightmapIndex = uint16_t(packed & 0xFFFF);
        m_LightmapIndexDynamic = uint16_t(packed >> 16);
    }

    const Vector4f& GetLightmapTilingOffset() const { return m_LightmapTilingOffset; }
    const Vector4f& GetLightmapTilingOffsetDynamic() const { return m_LightmapTilingOffsetDynamic; }
    // Where the renderer's UVs lie in its realtime lightmap (atlas): scale x, y, offset x, y.
    void SetLightmapTilingOffsetDynamic(const Vector4f& scaleOffset) { m_LightmapTilingOffsetDynamic = scaleOffset; }

    // The transform info, brought up to date first.
    const AABB& GetWorldAABB();
    const AABB& GetLocalAABB();
    // Brings the cached world matrix and bounds in step with the transform when it moved.
    void EnsureTransformInfoUpToDate();
    const Matrix4x4f& GetWorldMatrix();
    const RendererTransformInfo& GetTransformInfo() const { return m_TransformInfo; }
    RendererTransformInfo& GetTransformInfoWritable() { return m_TransformInfo; }
    void SetLocalAABB(const AABB& box) { m_TransformInfo.localAABB = box; }
    // The light-probe cell the renderer was last found in, where the next search starts.
    int32_t GetLightProbeTetrahedron() const { return m_LightProbeTetrahedron; }
    // The game object whose light-probe proxy volume lights the renderer instead of its own.
    int32_t GetLightProbeVolumeOverride() const { return m_LightProbeVolumeOverride.GetInstanceID(); }
    int32_t GetProbeAnchor() const { return m_ProbeAnchor.GetInstanceID(); }
    void SetLightProbeTetrahedron(int32_t index) { m_LightProbeTetrahedron = index; }

protected:
    void UpdateSceneState();
    void UpdateSceneRegistration();
    void AddToScene();
    void RemoveFromScene();
    void UpdateNodeLODInfo(SceneNode& node) const;

    StaticBatchInfo m_StaticBatchInfo;
    uint32_t m_SortingKey;
    Vector4f m_LightmapTilingOffset;
    Vector4f m_LightmapTilingOffsetDynamic;
    uint16_t m_LightmapIndex;
    uint16_t m_LightmapIndexDynamic;
    uint32_t m_Flags;
    InstanceIDRef<kGameObjectPPtrName> m_LightProbeVolumeOverride;
    InstanceIDRef<kTransformPPtrName> m_ProbeAnchor;
    dynamic_array<MaterialRef> m_Materials;
    int32_t m_SceneHandle;
    // The game object the renderer entered the scene with.
    int32_t m_SceneGameObjectID;
    int32_t m_SceneTransformID;
    InstanceIDRef<kTransformPPtrName> m_StaticBatchRoot;
    uint8_t m_Enabled;
    uint8_t m_RenderingAllowed;
    int32_t m_SortingLayerID;
    int16_t m_SortingOrder;
    int16_t m_SortingLayer;
    uint32_t m_RendererGroupIndex;
    RendererTransformInfo m_TransformInfo;
    int32_t m_LightProbeTetrahedron = -1;
    ShaderPropertySheet* m_CustomProperties;
    LODGroup* m_LODGroup = nullptr;
};

extern MessageIdentifier kOnBecameVisible;
extern MessageIdentifier kOnBecameInvisible;

// The number of a game object's renderers in the scene (0 when none).
int GetSceneRendererCount(int32_t gameObjectInstanceID);

template<class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    bool enabled = m_Enabled != 0;
    transfer.Transfer(enabled, "m_Enabled", kHideInEditorMetaFlag);
    uint8_t castShadows = static_cast<uint8_t>((m_Flags & kCastShadowsMask) >> kCastShadowsShift);
    uint8_t receiveShadows = (m_Flags & kReceiveShadowsBit) != 0 ? 1 : 0;
    uint8_t dynamicOccludee = (m_Flags & kDynamicOccludeeBit) != 0 ? 1 : 0;
    uint8_t motionVectors = static_cast<uint8_t>((m_Flags & kMotionVectorsMask) >> kMotionVectorsShift);
    uint8_t lightProbeUsage = static_cast<uint8_t>((m_Flags & kLightProbeMask) >> kLightProbeShift);
    uint8_t reflectionProbeUsage = static_cast<uint8_t>((m_Flags & kReflectionProbeMask) >> kReflectionProbeShift);
    transfer.Transfer(castShadows, "m_CastShadows");
    transfer.Transfer(receiveShadows, "m_ReceiveShadows", 256);
    transfer.Transfer(dynamicOccludee, "m_DynamicOccludee", 256);
    transfer.Transfer(motionVectors, "m_MotionVectors");
    transfer.Transfer(lightProbeUsage, "m_LightProbeUsage");
    transfer.Transfer(reflectionProbeUsage, "m_ReflectionProbeUsage");
    transfer.Align();
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", 0x800001);
    transfer.Transfer(m_LightmapIndexDynamic, "m_LightmapIndexDynamic", 0x800001);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", 0x800001);
    transfer.Transfer(m_LightmapTilingOffsetDynamic, "m_LightmapTilingOffsetDynamic", 0x800001);
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Align();
    transfer.Transfer(m_StaticBatchInfo, "m_StaticBatchInfo", kHideInEditorMetaFlag);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", kHideInEditorMetaFlag);
    transfer.Transfer(m_ProbeAnchor, "m_ProbeAnchor");
    transfer.Transfer(m_LightProbeVolumeOverride, "m_LightProbeVolumeOverride");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 0x800001);
    transfer.Transfer(m_SortingLayer, "m_SortingLayer", kHideInEditorMetaFlag);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kHideInEditorMetaFlag);
    transfer.Align();
    if constexpr (TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        m_Enabled = enabled ? 1 : 0;
        m_Flags = (m_Flags & ~(kCastShadowsMask | kReceiveShadowsBit | kDynamicOccludeeBit | kMotionVectorsMask | kLightProbeMask | kReflectionProbeMask)) | ((castShadows & 3u) << kCastShadowsShift) | (receiveShadows != 0 ? static_cast<uint32_t>(kReceiveShadowsBit) : 0u) | (dynamicOccludee != 0 ? static_cast<uint32_t>(kDynamicOccludeeBit) : 0u) | ((motionVectors & 3u) << kMotionVectorsShift) | ((lightProbeUsage & 3u) << kLightProbeShift) | ((reflectionProbeUsage & 3u) << kReflectionProbeShift);
    }
}
