#include "Modules/Physics2D/Rigidbody2D.h"

#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Transform/Transform.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(Rigidbody2D)
IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)

namespace
{
b2BodyType LibraryBodyType(int type)
{
    return type == Rigidbody2D::kDynamic ? b2_dynamicBody : type == Rigidbody2D::kKinematic ? b2_kinematicBody
                                                                                            : b2_staticBody;
}

void InitializeRigidbody2DClass()
{
    InitializePhysics2DModule();
}

void CleanupRigidbody2DClass()
{
    CleanupPhysics2DModule();
}
}

void Rigidbody2D::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeRigidbody2DClass;
    options.cleanupClass = &CleanupRigidbody2DClass;
    RegisterObjectClass<Rigidbody2D>(50, "Rigidbody2D", options);
}

Rigidbody2D::Rigidbody2D(MemLabelId label, ObjectCreationMode mode)
    : Zizav::Component(label, mode)
    , m_BodyType(kDynamic)
    , m_Simulated(true)
    , m_Mass(1.0f)
    , m_LinearDrag(0.0f)
    , m_AngularDrag(0.05f)
    , m_GravityScale(1.0f)
    , m_Body(nullptr)
{
}

void Rigidbody2D::Reset()
{
    Super::Reset();
    m_BodyType = kDynamic;
    m_Simulated = true;
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
}

void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Mass = std::clamp(m_Mass, 0.0001f, 1000000.0f);
    m_LinearDrag = std::clamp(m_LinearDrag, 0.0f, 1000000.0f);
    m_AngularDrag = std::clamp(m_AngularDrag, 0.0f, 1000000.0f);
    m_GravityScale = std::clamp(m_GravityScale, -1000000.0f, 1000000.0f);
    if (m_BodyType < 0 || m_BodyType >= 4)
        m_BodyType = kDynamic;
}

void Rigidbody2D::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    if (IsActive())
        CreateBody();
}

void Rigidbody2D::DeactivateComponent(int mode)
{
    Super::DeactivateComponent(mode);
    DestroyBody();
}

void Rigidbody2D::PreDestroyCleanup()
{
    DestroyBody();
    Super::PreDestroyCleanup();
}

void Rigidbody2D::ReadTransformPose(Vector2f& position, float& angle) const
{
    const Transform& transform = GetGameObject().GetTransform();
    const Vector3f p = transform.GetPosition();
    Quaternionf q = transform.GetRotation();
    if (q.w < 0.0f)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    position = Vector2f(p.x, p.y);
    angle = 2.0f * std::atan2(q.z, q.w);
}

void Rigidbody2D::CreateBody()
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    if (m_Body != nullptr || manager == nullptr || manager->GetWorld() == nullptr || GetGameObjectPtr() == nullptr)
        return;
    b2BodyDef def;
    def.type = LibraryBodyType(m_BodyType);
    Vector2f position;
    ReadTransformPose(position, def.angle);
    def.position.Set(position.x, position.y);
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    def.gravityScale = m_GravityScale;
    def.enabled = m_Simulated;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_Body = manager->GetWorld()->CreateBody(&def);
    manager->AddRigidbody(*this);
    // Colliders here and below that had no body of their own move onto this one.
    const std::vector<Collider2D*> colliders = manager->GetColliders();
    for (Collider2D* collider : colliders)
        if (collider->GetAttachedRigidbody() == this)
            collider->RecreateShapes();
    ApplyMass();
}

void Rigidbody2D::DestroyBody()
{
    if (m_Body == nullptr)
        return;
    PhysicsManager2D* manager = GetPhysicsManager2D();
    b2Body* body = m_Body;
    std::vector<Collider2D*> moved;
    if (manager != nullptr)
        for (Collider2D* collider : manager->GetColliders())
            if (!collider->GetFixtures().empty() && collider->GetFixtures()[0]->GetBody() == body)
            {
                collider->DestroyShapes();
                moved.push_back(collider);
            }
    m_Body = nullptr;
    if (manager != nullptr)
    {
        manager->RemoveRigidbody(*this);
        if (manager->GetWorld() != nullptr)
            manager->GetWorld()->DestroyBody(body);
    }
    // They go back to the ground or to a body further up.
    for (Collider2D* collider : moved)
        collider->CreateShapes();
}

void Rigidbody2D::ApplyMass()
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    b2MassData mass;
    m_Body->GetMassData(&mass);
    mass.mass = m_Mass;
    m_Body->SetMassData(&mass);
}

void Rigidbody2D::SetBodyType(int type)
{
    if (type == m_BodyType)
        return;
    m_BodyType = type;
    if (m_Body != nullptr)
    {
        DestroyBody();
        CreateBody();
    }
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr)
        return Vector2f(0, 0);
    const b2Vec2& v = m_Body->GetLinearVelocity();
    return Vector2f(v.x, v.y);
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (m_Body != nullptr)
        m_Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

Vector2f Rigidbody2D::GetPosition()
{
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->AutoSyncTransforms();
    if (m_Body != nullptr)
        return Vector2f(m_Body->GetPosition().x, m_Body->GetPosition().y);
    const Vector3f p = GetGameObject().GetTransform().GetPosition();
    return Vector2f(p.x, p.y);
}
