#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/LinkedList.h"

class GfxDevice;

// Draws the mesh its game object's mesh filter names, with the renderer's materials.
class MeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(MeshRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()
public:
    MeshRenderer(MemLabelId label, ObjectCreationMode mode);

    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;

    void SetSharedMesh(int32_t meshInstanceID) { m_MeshID = meshInstanceID; }
    int32_t GetSharedMeshID() const { return m_MeshID; }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Mesh* GetCachedAdditionalStreams() const { return m_CachedAdditionalStreams; }
    void SetAdditionalVertexStreams(int32_t meshInstanceID);
    void UpdateCachedMesh();
    // The meshes are going away: no mesh, empty bounds.
    void ForgetMeshes();
    void UpdateLocalAABB();
    AABB ComputeLocalAABB() const;
    int32_t GetStaticBatchMeshID() const;

    // The per-node geometry record with its references taken; false without a mesh.
    bool FillCustomGeometry(CustomMeshGeometry& out);
    // Draws the sub-mesh of a material slot with the current device state (world matrix from
    // the renderer). Answers whether a draw was issued.
    bool DrawSubset(GfxDevice& device, int materialIndex, uint32_t wantedChannels);

    // The transform-change job of mesh renderers.
    static void UpdateMeshRendererTransform(Renderer& renderer);

private:
    Mesh* m_CachedMesh;
    Mesh* m_CachedAdditionalStreams;
    ListNode<Object> m_MeshNode;
    ListNode<Object> m_AdditionalStreamsNode;
    int32_t m_MeshID;
    PPtr<Mesh> m_AdditionalVertexStreams;
};

template<class TransferFunction>
void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams");
}
