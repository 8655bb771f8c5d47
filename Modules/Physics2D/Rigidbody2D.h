#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Serialize/TransferFunctions.h"

class b2Body;

// Makes its game object's transform a body of the 2D world; the 2D colliders on it and on
// children without a body of their own put their fixtures on it.
class Rigidbody2D : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(Rigidbody2D, Zizav::Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum BodyType
    {
        kDynamic = 0,
        kKinematic = 1,
        kStatic = 2,
    };

    Rigidbody2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void OnLoaded(int mode) override;
    void DeactivateComponent(int mode) override;
    void PreDestroyCleanup() override;

    void CreateBody();
    void DestroyBody();
    b2Body* GetBody() const { return m_Body; }
    // The world went: the body with it.
    void ForgetBody() { m_Body = nullptr; }

    int GetBodyType() const { return m_BodyType; }
    void SetBodyType(int type);
    float GetMass() const { return m_Mass; }
    float GetGravityScale() const { return m_GravityScale; }
    Vector2f GetVelocity() const;
    void SetVelocity(const Vector2f& velocity);
    // The body's position after pending transform changes; the transform's without a body.
    Vector2f GetPosition();

    // The body's pose from its transform: x, y and the turn about z.
    void ReadTransformPose(Vector2f& position, float& angle) const;

    void ApplyMass();

private:
    int32_t m_BodyType;
    bool m_Simulated;
    float m_Mass;
    float m_LinearDrag;
    float m_AngularDrag;
    float m_GravityScale;
    b2Body* m_Body;
};

template<class TransferFunction>
void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BodyType, "m_BodyType");
    transfer.Transfer(m_Simulated, "m_Simulated");
    transfer.Align();
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
}
