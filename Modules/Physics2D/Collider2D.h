#pragma once

#include "Modules/Physics2D/Physics2DSettings.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"

#include <cmath>
#include <vector>

namespace ClipperLib
{
struct IntPoint;
}
class Polygon2D;
class b2Body;
class b2Fixture;
class b2Shape;
struct b2Vec2;
class Rigidbody2D;

// The base of the 2D shapes: turns a shape in the game object's local space into fixtures of
// the body it belongs to (a Rigidbody2D on the game object or the nearest parent, else the
// world's ground body). The fixtures exist only while the collider is enabled and active.
class Collider2D : public Behaviour
{
    DECLARE_OBJECT_CLASS(Collider2D, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum DestroyReason
    {
        kRebuild = 0,
        kDeactivated = 1,
        kDisabled = 2,
        kRigidbodyChanged = 3,
    };
    enum ShapeError
    {
        kShapesBuilt = 0,
        kNoShapes = 1,
        kSomePiecesRejected = 2,
    };

    Collider2D(MemLabelId label, ObjectCreationMode mode);
    ~Collider2D() override;

    void Reset() override;
    void CheckConsistency() override;
    void OnLoaded(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void DeactivateComponent(int mode) override;
    // The collider's transform counted for (or dropped from) the manager's change interest.
    virtual void AddToPhysicsManager();
    virtual void RemoveFromPhysicsManager();

    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool value);
    const Vector2f& GetOffset() const { return m_Offset; }
    virtual void SetOffset(const Vector2f& offset);
    float GetDensity() const { return m_Density; }
    void SetDensity(float density);
    bool GetUsedByEffector() const { return m_UsedByEffector; }
    bool GetUsedByComposite() const { return m_UsedByComposite; }
    void SetUsedByComposite(bool value) { m_UsedByComposite = value; }
    // What a composite would take from this shape: 0 nothing, 1 Box2D polygons, 2 outline paths.
    virtual int GetCompositeMode() const = 0;
    // The outline a composite would take, in Clipper's integer units under the matrix; false when
    // there is none (every shape but the polygon).
    virtual bool GetCompositePaths(std::vector<std::vector<ClipperLib::IntPoint>>& paths, const Matrix4x4f& m);
    // A polygon handed to the collider by message; the base ignores it.
    virtual void OnSetPolygon2D(const Polygon2D& polygon) { (void)polygon; }
    int GetShapeErrorState() const { return m_ShapeErrorState; }

    // The rigid body owning the first fixture's body; with search, else the nearest one up.
    Rigidbody2D* GetAttachedRigidbody(bool search = false) const;
    b2Body* GetFirstBody() const;
    // The body the fixtures go on and the collider's space in that body's frame.
    b2Body* FindBodyAndMatrix(Matrix4x4f& shapeToBody, const Rigidbody2D* ignore = nullptr) const;
    bool OverlapPoint(const Vector2f& point) const;
    void GetMaterialProperties(float& friction, float& bounciness) const;
    void UpdateMaterial();
    void RefreshFixtures();
    void WakeContactBodies();

    void DestroyShapes(int reason = kRebuild, bool sendExits = true);
    void RecreateShapes(const Rigidbody2D* previous = nullptr);
    void OnRigidbodyChanged();
    void ReattachToRigidbody(const Rigidbody2D* removed);
    // The world went: the fixtures with it.
    void ForgetShapes() { m_Fixtures.clear(); }
    const std::vector<b2Fixture*>& GetFixtures() const { return m_Fixtures; }
    const Matrix4x4f& GetShapeToBody() const { return m_ShapeToBody; }
    const Vector3f& GetBodyScale() const { return m_BodyScale; }

    static void InitializeClass();
    static void CleanupClass();

protected:
    // The shapes in the body's frame, from the world's block allocator; false when none.
    virtual bool CreateShapes(std::vector<b2Shape*>& shapes, const Matrix4x4f& shapeToBody) = 0;
    void SetShapeErrorState(int state) { m_ShapeErrorState = state; }
    bool BuildFixtures(const Rigidbody2D* hint);

    PPtr<PhysicsMaterial2D> m_Material;
    Vector2f m_Offset;

private:
    float m_Density;
    bool m_IsTrigger;
    bool m_UsedByEffector;
    bool m_UsedByComposite;
    int32_t m_ShapeErrorState;
    std::vector<b2Fixture*> m_Fixtures;
    Matrix4x4f m_ShapeToBody;
    Vector3f m_BodyScale;
    bool m_InManager;
};

template<class TransferFunction>
void Collider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
    transfer.Transfer(m_UsedByComposite, "m_UsedByComposite", kReferenceFieldMetaFlag);
    transfer.Align();
    transfer.Transfer(m_Offset, "m_Offset");
}

// The collider a fixture belongs to (its user data), or null.
Collider2D* GetFixtureCollider(const b2Fixture* fixture);

// The shared test of every polygon piece: 3 to 8 points that stay at least 3 apart after
// welding at sqrt(weldSquared), whose hull has no tiny edge and a finite area above epsilon.
bool IsValidPolygonShape(const b2Vec2* points, int count, float weldSquared);

// The renderer's tiling state in the colliders' serialized form.
struct ColliderSpriteTiling : SpriteTilingProperty
{
    static const char* GetTypeString() { return "SpriteTilingProperty"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(border, "border");
        transfer.Transfer(pivot, "pivot");
        transfer.Transfer(spriteSize, "oldSize");
        transfer.Transfer(drawSize, "newSize");
        transfer.Transfer(adaptiveThreshold, "adaptiveTilingThreshold");
        transfer.Transfer(drawMode, "drawMode");
        transfer.Transfer(adaptive, "adaptiveTiling");
        transfer.Align();
    }
};

// The sprite renderer's tiling state mirrored by the box and polygon colliders.
class ColliderTilingExtension
{
public:
    virtual ~ColliderTilingExtension() = default;
    bool IsTilingActive() const { return m_AutoTiling && m_SpriteTilingProperty.drawMode != 0; }
    // A null property only clears the draw mode.
    void OnSpriteTilingPropertyChange(const SpriteTilingProperty* property);
    void InitFromSpriteRenderer(GameObject& gameObject);
    bool GetAutoTiling() const { return m_AutoTiling; }
    void SetAutoTiling(bool value) { m_AutoTiling = value; }
    const SpriteTilingProperty& GetSpriteTilingProperty() const { return m_SpriteTilingProperty; }

protected:
    virtual void OnTilingChanged() = 0;
    template<class TransferFunction>
    void TransferTiling(TransferFunction& transfer)
    {
        transfer.Transfer(m_SpriteTilingProperty, "m_SpriteTilingProperty", 0x800011);
        transfer.Transfer(m_AutoTiling, "m_AutoTiling", kReferenceFieldMetaFlag);
        transfer.Align();
    }

    bool m_AutoTiling = false;
    ColliderSpriteTiling m_SpriteTilingProperty;
};

// An axis-aligned rectangle in its local space, with rounded corners of the edge radius.
class BoxCollider2D : public Collider2D, public ColliderTilingExtension
{
    DECLARE_OBJECT_CLASS(BoxCollider2D, Collider2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    BoxCollider2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    const Vector2f& GetSize() const { return m_Size; }
    void SetSize(const Vector2f& size);
    float GetEdgeRadius() const { return m_EdgeRadius; }
    void SetEdgeRadius(float radius);
    int GetCompositeMode() const override { return 1; }
    // Fitted to the bounds of every point of the polygon.
    void OnSetPolygon2D(const Polygon2D& polygon) override;
    // Size and offset from the renderer's local bounds.
    void ResetOnAdd() override;

protected:
    bool CreateShapes(std::vector<b2Shape*>& shapes, const Matrix4x4f& shapeToBody) override;
    void OnTilingChanged() override { RecreateShapes(); }

private:
    Vector2f m_Size;
    float m_EdgeRadius;
};

template<class TransferFunction>
void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferTiling(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_EdgeRadius, "m_EdgeRadius");
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
        if (transfer.FileVersionAtMost(1))
        {
            transfer.Transfer(m_Offset, "m_Center");
            if (!std::isfinite(m_Offset.x) || !std::isfinite(m_Offset.y))
                m_Offset = Vector2f(0, 0);
        }
}

class CircleCollider2D : public Collider2D
{
    DECLARE_OBJECT_CLASS(CircleCollider2D, Collider2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    CircleCollider2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    int GetCompositeMode() const override { return 0; }
    // Radius and offset from the renderer's local bounds.
    void ResetOnAdd() override;

protected:
    bool CreateShapes(std::vector<b2Shape*>& shapes, const Matrix4x4f& shapeToBody) override;

private:
    float m_Radius;
};

template<class TransferFunction>
void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Radius, "m_Radius");
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
        if (transfer.FileVersionAtMost(1))
        {
            transfer.Transfer(m_Offset, "m_Center");
            if (!std::isfinite(m_Offset.x) || !std::isfinite(m_Offset.y))
                m_Offset = Vector2f(0, 0);
        }
}
