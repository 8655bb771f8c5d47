#pragma once

#include "Modules/Physics/Collider.h"

class SphereCollider : public Collider
{
    DECLARE_OBJECT_CLASS(SphereCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()
public:
    SphereCollider(MemLabelId label, ObjectCreationMode mode);

    void OnLoaded(int mode) override;
    void Reset() override;
    void ResetFromRenderer() override;
    void OnScaleChanged() override;

    const Vector3f& GetCenter() const { return m_Center; }
    float GetRadius() const { return m_Radius; }
    void SetCenter(const Vector3f& center);
    // With a shape the geometry is rebuilt even for the same radius.
    void SetRadius(float radius);
    // The radius under the transform's largest world scale axis, at least 1e-5.
    float ScaledRadius() const;
    Vector3f GetWorldCenter() const;

protected:
    physx::PxGeometryHolder ComputeGeometry() override;
    void GetShapeFrameMatrix(Vector3f& position, Quaternionf& rotation) const override;

private:
    float m_Radius;
    Vector3f m_Center;
};

template<class TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Center, "m_Center");
}
