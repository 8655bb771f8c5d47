#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <vector>

class b2Body;
class b2Fixture;
class b2Shape;
class Rigidbody2D;

// The base of the 2D shapes: turns a shape in the game object's local space into fixtures of
// the body it belongs to (a Rigidbody2D on the game object or the nearest parent, else the
// world's ground body). The fixtures exist only while the collider is enabled and active.
class Collider2D : public Behaviour
{
    DECLARE_OBJECT_CLASS(Collider2D, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    Collider2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool value);
    const Vector2f& GetOffset() const { return m_Offset; }
    virtual void SetOffset(const Vector2f& offset);

    // The nearest Rigidbody2D with a body on the game object or above it, or null.
    Rigidbody2D* GetAttachedRigidbody() const;
    // The body the fixtures go on, and the collider's local space in that body's frame.
    b2Body* FindBodyAndMatrix(Matrix4x4f& shapeToBody) const;

    void CreateShapes();
    void DestroyShapes();
    void RecreateShapes();
    // The world went: the fixtures with it.
    void ForgetShapes() { m_Fixtures.clear(); }
    const std::vector<b2Fixture*>& GetFixtures() const { return m_Fixtures; }
    const Matrix4x4f& GetShapeToBody() const { return m_ShapeToBody; }

    static void InitializeClass();
    static void CleanupClass();

protected:
    // The shape in the body's frame; false when none can be built.
    virtual bool BuildShape(const Matrix4x4f& shapeToBody, std::vector<b2Shape*>& shapes) const = 0;

    Vector2f m_Offset;

private:
    float m_Density;
    bool m_IsTrigger;
    std::vector<b2Fixture*> m_Fixtures;
    Matrix4x4f m_ShapeToBody;
};

template<class TransferFunction>
void Collider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Align();
    transfer.Transfer(m_Offset, "m_Offset");
}

// An axis-aligned rectangle in its local space.
class BoxCollider2D : public Collider2D
{
    DECLARE_OBJECT_CLASS(BoxCollider2D, Collider2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    BoxCollider2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    const Vector2f& GetSize() const { return m_Size; }
    void SetSize(const Vector2f& size);

protected:
    bool BuildShape(const Matrix4x4f& shapeToBody, std::vector<b2Shape*>& shapes) const override;

private:
    Vector2f m_Size;
};

template<class TransferFunction>
void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Size, "m_Size");
}

class CircleCollider2D : public Collider2D
{
    DECLARE_OBJECT_CLASS(CircleCollider2D, Collider2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    CircleCollider2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);

protected:
    bool BuildShape(const Matrix4x4f& shapeToBody, std::vector<b2Shape*>& shapes) const override;

private:
    float m_Radius;
};

template<class TransferFunction>
void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
}
