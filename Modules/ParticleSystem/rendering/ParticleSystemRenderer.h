#pragma once

#include "Modules/ParticleSystem/rendering/ParticleVertexStream.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"

#include <cstdint>

class Mesh;
struct RenderNode;
class MeshVertexFormat;
class ParticleSystem;

// The renderer's settings as one block: geometry jobs take a copy of it.
struct ParticleRendererSettings
{
    uint16_t m_RenderMode = 0;
    uint16_t m_SortMode = 0;
    float m_MinParticleSize = 0.0f;
    float m_MaxParticleSize = 0.5f;
    float m_CameraVelocityScale = 0.0f;
    float m_VelocityScale = 0.0f;
    float m_LengthScale = 2.0f;
    float m_SortingFudge = 0.0f;
    float m_NormalDirection = 1.0f;
    int32_t m_RenderAlignment = 0;
    Vector3f m_Pivot = Vector3f(0, 0, 0);
    uint8_t m_UseCustomVertexStreams = 0;
    // Derived vertex layout: built from the stream list on demand, 0 = not built.
    uint8_t needsNoiseA = 0;
    uint8_t needsNoiseB = 0;
    uint32_t streamLayoutKey = 0;
    uint32_t trailLightingKey = 0;
    uint8_t m_VertexStreams[kParticleMaxVertexStreams + 1] = {StreamByte(ParticleVertexStream::Position), StreamByte(ParticleVertexStream::Normal),
        StreamByte(ParticleVertexStream::Color), StreamByte(ParticleVertexStream::UV0), StreamByte(ParticleVertexStream::StreamListEnd)};
    uint8_t activeStreams[kParticleMaxVertexStreams + 1] = {};
    uint16_t vertexStride = 0;
    uint16_t texcoordStride = 0;
    uint16_t uvStreamCount = 0;
    // Channel descriptors {format, dimension} in channel order: position, normal, colour,
    // texcoord 0 to 3, tangent.
    uint8_t channelFormat[8] = {};
    uint8_t channelDimension[8] = {};
    // The shared vertex format of that channel layout.
    MeshVertexFormat* vertexFormat = nullptr;
    float m_MeshBoundsRadius = 0.0f;
    Mesh* m_CachedMeshes[4] = {nullptr, nullptr, nullptr, nullptr};
};

// Where this frame's particle geometry of one renderer lies in the shared dynamic buffer.
struct PreparedParticleGeometry
{
    DynamicVBOChunkHandle geometryChunk;
    uint32_t vertexByteOffset = 0;
    uint32_t indexByteOffset = 0;
    uint32_t particleCount = 0;
    uint32_t meshIndexTotal = 0;
    uint32_t meshVertexTotal = 0;
    // Bytes per index of the mesh particles: 2 or 4.
    uint32_t meshIndexSize = 2;
    MeshVertexFormat* vertexFormat = nullptr;
    uint32_t vertexStride = 0;
    DynamicVBOChunkHandle trailChunk;
    uint32_t trailVertexCount = 0;
    uint32_t trailVertexByteOffset = 0;
    uint8_t trailHasLightingData = 0;
};

// The renderer beside a particle system that turns its live particles into camera-facing
// geometry, written on jobs into the frame's dynamic buffer and drawn through render nodes.
class ParticleSystemRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(ParticleSystemRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kClassID = 199;
    enum RenderMode
    {
        kRenderBillboard = 0,
        kRenderStretch = 1,
        kRenderHorizontal = 2,
        kRenderVertical = 3,
        kRenderMesh = 4,
        kRenderNone = 5,
    };
    enum SortMode
    {
        kSortNone = 0,
        kSortByDistance = 1,
        kSortOldestInFront = 2,
        kSortYoungestInFront = 3,
    };

    ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode);
    ~ParticleSystemRenderer() override;

    void OnLoaded(int mode) override;
    void PreDestroyCleanup() override;
    void CheckConsistency() override;
    void Reset() override;
    // The particle system beside it hears of both: it may stop simulating while unseen.
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    void SetRenderNodeDraw(RenderNodeQueue& queue, int nodeIndex) override;
    // The node's draw callbacks and particle record, the record placed at recordMemory (room for
    // kRenderRecordBytes, 16-byte aligned); any thread, while the prepared geometry stands.
    static const size_t kRenderRecordBytes;
    void FillNodeDraw(RenderNode& node, void* recordMemory) const;
    void UpdateTransformInfo() override;

    void UpdateCachedMeshes();
    // A cached mesh is going away: its entries are cleared (the persistent references stay).
    void OnMeshDestroyed(const Mesh* mesh);
    void UpdateMaskInteractionProperty();
    // Marks the transform changed, so that the next bounds update takes the particles' box.
    void RequestBoundsUpdate();
    // A renderer whose system has nothing to draw leaves the scene; it is back in once the
    // system runs again (and is enabled and active).
    void SetHasContent(bool value) { SetRenderingAllowed(value); }
    bool GetHasContent() const { return m_RenderingAllowed != 0; }

    const ParticleRendererSettings& GetRenderSettings() const { return m_Settings; }
    ParticleRendererSettings& GetRenderSettingsWritable() { return m_Settings; }
    // Setters that invalidate the vertex layout where it depends on the value.
    void SetRenderMode(int mode);
    void SetSortMode(int mode) { m_Settings.m_SortMode = uint16_t(mode); }
    void SetRenderAlignment(int alignment) { m_Settings.m_RenderAlignment = alignment; }
    void SetMinParticleSize(float size) { m_Settings.m_MinParticleSize = size; }
    void SetMaxParticleSize(float size) { m_Settings.m_MaxParticleSize = size; }
    void SetPivot(const Vector3f& pivot) { m_Settings.m_Pivot = pivot; }
    // Up to 45 streams; the list is terminated here.
    void SetVertexStreams(const ParticleVertexStream* streams, int count, bool useCustom);
    int GetMaskInteraction() const { return m_MaskInteraction; }
    void SetMaskInteraction(int value) { m_MaskInteraction = value; }
    void SetMesh(int slot, int32_t instanceID);
    // Per cached mesh, its strip sub-mesh as a triangle list; empty when it is not a strip.
    const dynamic_array<uint32_t>* GetMeshTriangleIndices() const { return m_MeshTriangleIndices; }

    PreparedParticleGeometry& GetPrepared() { return m_Prepared; }
    const PreparedParticleGeometry& GetPrepared() const { return m_Prepared; }
    ParticleSystem* GetParticleSystem() const;

private:
    void ResetSettings();

    ParticleRendererSettings m_Settings;
    // Node k links this renderer into the user list of cached mesh k when no earlier entry
    // holds that mesh, so the mesh tells it before it goes.
    ListNode<Object> m_MeshUserNodes[4];
    dynamic_array<uint32_t> m_MeshTriangleIndices[4];
    PPtr<Mesh> m_Mesh[4];
    PreparedParticleGeometry m_Prepared;
    int32_t m_MaskInteraction;
};

// The particle renderer of the game object, or null.
ParticleSystemRenderer* FindParticleSystemRenderer(const ParticleSystem& system);
