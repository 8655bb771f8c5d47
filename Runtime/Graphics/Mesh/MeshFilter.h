#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"

// Names the mesh of a game object and pushes it into the object's mesh renderer.
class MeshFilter : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(MeshFilter, Zizav::Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    MeshFilter(MemLabelId label, ObjectCreationMode mode);

    void OnLoaded(int mode) override;
    void PrepareForGameObjectDestruction() override;

    int32_t GetSharedMeshID() const { return m_Mesh.GetInstanceID(); }
    Mesh* GetSharedMesh() const { return m_Mesh; }
    void SetSharedMesh(int32_t meshInstanceID);
    // This filter's own copy of its mesh (made on first request).
    Mesh* GetInstantiatedMesh();
    void UpdateRenderer();

private:
    PPtr<Mesh> m_Mesh;
};

extern MessageIdentifier kOnMeshFilterChanged;

template<class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh");
}
