#include "Modules/Physics2D/Collider2D.h"

#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Transform/Transform.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>
#include <memory>

IMPLEMENT_OBJECT_CLASS(Collider2D)
IMPLEMENT_OBJECT_SERIALIZE(Collider2D)
IMPLEMENT_OBJECT_CLASS(BoxCollider2D)
IMPLEMENT_OBJECT_SERIALIZE(BoxCollider2D)
IMPLEMENT_OBJECT_CLASS(CircleCollider2D)
IMPLEMENT_OBJECT_SERIALIZE(CircleCollider2D)

namespace
{
Vector2f Project(const Matrix4x4f& m, const Vector2f& p)
{
    const Vector3f q = m.MultiplyPoint3(Vector3f(p.x, p.y, 0.0f));
    return Vector2f(q.x, q.y);
}
}

void Collider2D::RegisterClass()
{
    ObjectClassOptions options;
    options.isAbstract = true;
    options.initializeClass = &Collider2D::InitializeClass;
    options.cleanupClass = &Collider2D::CleanupClass;
    RegisterObjectClass<Collider2D>(53, "Collider2D", options);
}

void Collider2D::InitializeClass()
{
    InitializePhysics2DModule();
}

void Collider2D::CleanupClass()
{
    CleanupPhysics2DModule();
}

Collider2D::Collider2D(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Offset(0, 0)
    , m_Density(1.0f)
    , m_IsTrigger(false)
{
    m_ShapeToBody.SetIdentity();
}

void Collider2D::Reset()
{
    Super::Reset();
    m_Offset = Vector2f(0, 0);
    m_Density = 1.0f;
    m_IsTrigger = false;
}

void Collider2D::AddToManager()
{
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->AddCollider(*this);
    CreateShapes();
}

void Collider2D::RemoveFromManager()
{
    DestroyShapes();
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->RemoveCollider(*this);
}

void Collider2D::SetIsTrigger(bool value)
{
    if (value == m_IsTrigger)
        return;
    m_IsTrigger = value;
    RecreateShapes();
}

void Collider2D::SetOffset(const Vector2f& offset)
{
    m_Offset = offset;
    RecreateShapes();
}

Rigidbody2D* Collider2D::GetAttachedRigidbody() const
{
    if (GetGameObjectPtr() == nullptr)
        return nullptr;
    for (const Transform* t = &GetGameObject().GetTransform(); t != nullptr; t = t->GetParent())
    {
        if (t->GetGameObjectPtr() == nullptr)
            continue;
        Rigidbody2D* body = t->GetGameObject().QueryComponent<Rigidbody2D>();
        if (body != nullptr && body->GetBody() != nullptr)
            return body;
    }
    return nullptr;
}

b2Body* Collider2D::FindBodyAndMatrix(Matrix4x4f& shapeToBody) const
{
    const Matrix4x4f localToWorld = GetGameObject().GetTransform().GetLocalToWorldMatrix();
    if (Rigidbody2D* rigidbody = GetAttachedRigidbody())
    {
        Vector2f position;
        float angle;
        rigidbody->ReadTransformPose(position, angle);
        const float s = std::sin(angle * 0.5f), c = std::cos(angle * 0.5f);
        Matrix4x4f worldToBody;
        worldToBody.SetTRInverse(Vector3f(position.x, position.y, 0.0f), Quaternionf(0.0f, 0.0f, s, c));
        shapeToBody = worldToBody * localToWorld;
        return rigidbody->GetBody();
    }
    shapeToBody = localToWorld;
    PhysicsManager2D* manager = GetPhysicsManager2D();
    return manager != nullptr ? manager->GetGroundBody() : nullptr;
}

void Collider2D::CreateShapes()
{
    if (!m_Fixtures.empty() || !IsAddedToManager() || GetGameObjectPtr() == nullptr)
        return;
    Matrix4x4f shapeToBody;
    b2Body* body = FindBodyAndMatrix(shapeToBody);
    if (body == nullptr)
        return;
    m_ShapeToBody = shapeToBody;
    std::vector<b2Shape*> shapes;
    BuildShape(shapeToBody, shapes);
    for (b2Shape* shape : shapes)
    {
        b2FixtureDef def;
        def.shape = shape;
        def.density = m_Density;
        def.isSensor = m_IsTrigger;
        def.userData.pointer = reinterpret_cast<uintptr_t>(this);
        m_Fixtures.push_back(body->CreateFixture(&def));
        delete shape;
    }
    // New fixtures recompute the body's mass from their density; the stored mass stands.
    if (Rigidbody2D* rigidbody = GetAttachedRigidbody())
        rigidbody->ApplyMass();
}

void Collider2D::DestroyShapes()
{
    if (m_Fixtures.empty())
        return;
    // The body may have gone with the world already.
    if (GetPhysics2DWorld() != nullptr)
        for (b2Fixture* fixture : m_Fixtures)
            fixture->GetBody()->DestroyFixture(fixture);
    m_Fixtures.clear();
}

void Collider2D::RecreateShapes()
{
    DestroyShapes();
    CreateShapes();
}

void BoxCollider2D::RegisterClass()
{
    RegisterObjectClass<BoxCollider2D>(61, "BoxCollider2D");
}

BoxCollider2D::BoxCollider2D(MemLabelId label, ObjectCreationMode mode)
    : Collider2D(label, mode)
    , m_Size(1, 1)
{
}

void BoxCollider2D::Reset()
{
    Super::Reset();
    m_Size = Vector2f(1, 1);
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    const float dx = size.x - m_Size.x, dy = size.y - m_Size.y;
    if (dx * dx + dy * dy <= 1e-10f)
        return;
    m_Size = Vector2f(std::max(size.x, 0.0001f), std::max(size.y, 0.0001f));
    RecreateShapes();
}

bool BoxCollider2D::BuildShape(const Matrix4x4f& shapeToBody, std::vector<b2Shape*>& shapes) const
{
    const float hx = m_Size.x * 0.5f, hy = m_Size.y * 0.5f;
    const Vector2f corners[4] = {Project(shapeToBody, Vector2f(m_Offset.x - hx, m_Offset.y - hy)), Project(shapeToBody, Vector2f(m_Offset.x + hx, m_Offset.y - hy)),
        Project(shapeToBody, Vector2f(m_Offset.x + hx, m_Offset.y + hy)), Project(shapeToBody, Vector2f(m_Offset.x - hx, m_Offset.y + hy))};
    // A box squashed flat (zero scale, or seen edge-on) has no area to build.
    const Vector2f e0(corners[1].x - corners[0].x, corners[1].y - corners[0].y);
    const Vector2f e1(corners[3].x - corners[0].x, corners[3].y - corners[0].y);
    if (std::fabs(e0.x * e1.y - e0.y * e1.x) <= 4.0f * b2_linearSlop * b2_linearSlop)
        return false;
    b2Vec2 points[4];
    for (int i = 0; i < 4; ++i)
        points[i].Set(corners[i].x, corners[i].y);
    auto polygon = std::make_unique<b2PolygonShape>();
    polygon->Set(points, 4);
    shapes.push_back(polygon.release());
    return true;
}

void CircleCollider2D::RegisterClass()
{
    RegisterObjectClass<CircleCollider2D>(58, "CircleCollider2D");
}

CircleCollider2D::CircleCollider2D(MemLabelId label, ObjectCreationMode mode)
    : Collider2D(label, mode)
    , m_Radius(0.5f)
{
}

void CircleCollider2D::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
}

void CircleCollider2D::SetRadius(float radius)
{
    if (std::fabs(radius - m_Radius) <= 1e-6f)
        return;
    m_Radius = radius < 0.0001f ? 0.0001f : std::min(radius, 1000000.0f);
    if (!GetFixtures().empty())
        RecreateShapes();
}

bool CircleCollider2D::BuildShape(const Matrix4x4f& shapeToBody, std::vector<b2Shape*>& shapes) const
{
    const Vector2f centre = Project(shapeToBody, m_Offset);
    const float sx = std::hypot(shapeToBody.Get(0, 0), shapeToBody.Get(1, 0));
    const float sy = std::hypot(shapeToBody.Get(0, 1), shapeToBody.Get(1, 1));
    const float radius = m_Radius * std::max(sx, sy);
    if (!(radius > 0.0f))
        return false;
    auto circle = std::make_unique<b2CircleShape>();
    circle->m_p.Set(centre.x, centre.y);
    circle->m_radius = radius;
    shapes.push_back(circle.release());
    return true;
}
