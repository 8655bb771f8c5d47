/*
 * Declares the box collider and how its data is stored. Centre and size are local values; the
 * world-space getters apply the object's transform on each call, so they hold no cached state that
 * a moved object could outdate.
 */
#pragma once

#include "Modules/Physics/Collider.h"

class BoxCollider : public Collider
{
    DECLARE_OBJECT_CLASS(BoxCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()
public:
    BoxCollider(MemLabelId label, ObjectCreationMode mode);

    void OnLoaded(int mode) override;
    void PreDestroyCleanup() override;
    void Reset() override;
    void ResetFromRenderer() override;
    void OnScaleChanged() override;

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetSize() const { return m_Size; }
    void SetCenter(const Vector3f& center);
    void SetSize(const Vector3f& size);
    // The effective half extents under the world scale; a negative one queues the warning
    // while a shape exists.
    Vector3f GetWorldExtents();
    Vector3f GetWorldCenter() const;

protected:
    physx::PxGeometryHolder ComputeGeometry() override;
    void GetShapeFrameMatrix(Vector3f& position, Quaternionf& rotation) const override;

private:
    // In local space, before the transform is applied.
    Vector3f m_Center;
    // Full edge lengths before world scale, not half extents. Components may be negative; the sign
    // is dropped when the geometry is made.
    Vector3f m_Size;
};

template<class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Center, "m_Center");
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        // Older data kept the half size.
        if (transfer.FileVersionEquals(1))
        {
            // Starts from the current size, so that halving and doubling cancel out if the read
            // leaves it alone. A stored half size of 0.5 becomes a size of 1.
            Vector3f extents = m_Size * 0.5f;
            transfer.Transfer(extents, "m_Extents");
            m_Size = extents * 2.0f;
        }
    }
}
