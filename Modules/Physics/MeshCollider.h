#pragma once

#include "Modules/Physics/Collider.h"
#include "Runtime/Utilities/LinkedList.h"

class Mesh;

// A collider shaped by a mesh: a convex hull, or the mesh's triangles for static and kinematic
// objects. It shares the mesh's cooked collision mesh where the SDK can scale it, and cooks a
// private one with the scale baked in where it cannot.
class MeshCollider : public Collider
{
    DECLARE_OBJECT_CLASS(MeshCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()
public:
    MeshCollider(MemLabelId label, ObjectCreationMode mode);

    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void OnScaleChanged() override;

    bool GetConvex() const { return m_Convex; }
    void SetConvex(bool convex);
    Mesh* GetSharedMesh() const;
    void SetSharedMesh(Mesh* mesh);
    float GetSkinWidth() const { return m_SkinWidth; }
    void SetSkinWidth(float width);
    int GetCookingOptions() const { return m_CookingOptions; }
    // Concave colliders cannot be triggers: refused with an error.
    void SetIsTrigger(bool trigger) override;
    // Whether the current shape uses the mesh's shared collision mesh.
    bool UsesSharedMesh() const { return m_UsesSharedMesh; }
    // The mesh's data changed: the next SetSharedMesh cooks again.
    void MarkNeedsRecook() { m_NeedsRecook = true; }

    static void InitializeClass();

protected:
    physx::PxGeometryHolder ComputeGeometry() override;
    void OnShapeReleased() override;

private:
    void RebuildIfActive();
    // The SDK mesh for the collider's mesh and transform, and its SDK scale; null when there
    // is none. Cooked private meshes are owned until the shape goes.
    void* AcquireSdkMesh(Vector3f& scale, bool& shared);
    bool ScaleNeedsBaking() const;
    void LeaveLists();

    bool m_Convex;
    bool m_UsesSharedMesh;
    bool m_NeedsRecook;
    int32_t m_CookingOptions;
    int32_t m_AppliedCookingOptions;
    float m_SkinWidth;
    float m_AppliedSkinWidth;
    PPtr<Mesh> m_Mesh;
    PPtr<Mesh> m_AppliedMesh;
    void* m_OwnedSdkMesh;
    bool m_OwnedIsConvex;
    ListNode<Object> m_MeshUser;
    ListNode<MeshCollider> m_BodyLink;
};

template<class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    Super::Transfer(transfer);
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    transfer.Transfer(m_CookingOptions, "m_CookingOptions", 0x800000);
    transfer.Align();
    transfer.Transfer(m_SkinWidth, "m_SkinWidth");
    transfer.Transfer(m_Mesh, "m_Mesh");
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        // Older data had only the inflation switch of the cooking options.
        bool inflate = false;
        if (transfer.FileVersionEquals(2))
            transfer.Transfer(inflate, "m_InflateMesh");
        if (inflate)
            m_CookingOptions |= 1;
    }
}
