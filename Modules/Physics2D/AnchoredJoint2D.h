/*
 * Holds the two anchors of a 2D joint and the switch for configuring the connected one
 * automatically. CalculateAnchors supplies both in Box2D's vector type and may overwrite
 * m_ConnectedAnchor, so a value read before that call can be out of date after it.
 */
#pragma once

#include "Modules/Physics2D/Joint2D.h"
#include "Runtime/Math/Vector2f.h"

struct b2Vec2;

// A joint with an anchor on each body; the connected anchor can follow the current poses.
class AnchoredJoint2D : public Joint2D
{
    DECLARE_OBJECT_CLASS(AnchoredJoint2D, Joint2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    AnchoredJoint2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;

    const Vector2f& GetAnchor() const { return m_Anchor; }
    virtual void SetAnchor(const Vector2f& anchor);
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    virtual void SetConnectedAnchor(const Vector2f& anchor);
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    // Sets the flag alone; m_ConnectedAnchor keeps its value here.
    void SetAutoConfigureConnectedAnchor(bool value) { m_AutoConfigureConnectedAnchor = value; }

protected:
    // Local anchor A (own body) and B (connected body), scaled; may update m_ConnectedAnchor.
    void CalculateAnchors(b2Vec2& anchorA, b2Vec2& anchorB);

    Vector2f m_Anchor;
    Vector2f m_ConnectedAnchor;
    bool m_AutoConfigureConnectedAnchor;
};

template<class TransferFunction>
void AnchoredJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", kReferenceFieldMetaFlag);
    // Runs after the fields are read, so the value from the data cannot overwrite it. The
    // constexpr test removes the branch for other transfer kinds, which therefore need no
    // FileVersionAtMost.
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
        if (transfer.FileVersionAtMost(3))
            m_AutoConfigureConnectedAnchor = false;
}
