/*
 * Declares the capsule collider and the order in which its data is stored. The fields are local
 * and unscaled; the effective sizes are worked out from the transform on request.
 */
#pragma once

#include "Modules/Physics/Collider.h"

class CapsuleCollider : public Collider
{
    DECLARE_OBJECT_CLASS(CapsuleCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()
public:
    CapsuleCollider(MemLabelId label, ObjectCreationMode mode);

    void OnLoaded(int mode) override;
    void Reset() override;
    void ResetFromRenderer() override;
    void OnScaleChanged() override;

    const Vector3f& GetCenter() const { return m_Center; }
    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    int GetDirection() const { return m_Direction; }
    void SetCenter(const Vector3f& center);
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetDirection(int direction);
    // The effective radius and cylinder length under the world scale.
    void GetScaledRadiusAndLength(float& radius, float& length) const;
    Vector3f GetWorldCenter() const;

protected:
    physx::PxGeometryHolder ComputeGeometry() override;
    void GetShapeFrameMatrix(Vector3f& position, Quaternionf& rotation) const override;

private:
    // Does nothing until a shape exists, so the setters may be called at any time.
    void RebuildGeometry();

    float m_Radius;
    // Total length along the axis, round ends included, before scale.
    float m_Height;
    // The axis the capsule lies along: 0 for X, 1 for Y, 2 for Z. It also picks which scale
    // component stretches the height and which two widen the radius.
    int32_t m_Direction;
    Vector3f m_Center;
};

template<class TransferFunction>
void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Direction, "m_Direction", kReferenceFieldMetaFlag);
    transfer.Transfer(m_Center, "m_Center");
}
