/*
 * Ties a component to a Box2D body: it creates the body from the stored settings and the
 * transform, and pushes later changes of those settings to it. The settings outlive the body, so
 * most setters store the value first and touch Box2D only if m_Body exists. Colliders are found
 * through the fixtures' user data, and changes that affect fixtures end in ApplyMass, which also
 * rebuilds the joints for frozen axes. MoveRotation drives the body with a temporary velocity,
 * which ApplyVelocityRestores later replaces with the saved one.
 */
#include "Modules/Physics2D/Rigidbody2D.h"

#include "Modules/Physics2D/CapsuleShape2D.h"
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Joint2D.h"
#include "Modules/Physics2D/Physics2DTuning.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/GameObjectLookups.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/ModuleMessages.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_wheel_joint.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(Rigidbody2D)
IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)

namespace
{

// Values other than kDynamic and kKinematic map to a static body.
b2BodyType LibraryBodyType(int type)
{
    return type == Rigidbody2D::kDynamic ? b2_dynamicBody : type == Rigidbody2D::kKinematic ? b2_kinematicBody
                                                                                            : b2_staticBody;
}

void InitializeRigidbody2DClass()
{
    InitializePhysics2DModule();
    GetMessageHandler().RegisterMessageCallback(
        TypeOf<Rigidbody2D>(), kOnLayersChanged,
        [](Object* receiver, int, MessageData&) {
            // The component may have no body when the message arrives, for example while its
            // object is inactive.
            if (b2Body* body = static_cast<Rigidbody2D*>(receiver)->GetBody())
                body->SetAwake(true);
        },
        nullptr);
    GetMessageHandler().RegisterMessageCallback(
        TypeOf<Rigidbody2D>(), kAnimatorMoveBuiltin,
        [](Object* receiver, int, MessageData& data) {
            if (RootMotionData* motion = reinterpret_cast<RootMotionData*>(data.data))
                static_cast<Rigidbody2D*>(receiver)->ApplyRootMotion(*motion);
        },
        &PlainTypes::RootMotionData);
}

void CleanupRigidbody2DClass()
{
    CleanupPhysics2DModule();
}

// Clears the motion as well, so a body woken later starts from rest.
void RestAtSleep(b2Body& body)
{
    body.SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    body.SetAngularVelocity(0.0f);
    body.SetAwake(false);
}
}

// Starts at the object itself and climbs to the nearest active object with a body. The exclude
// argument lets a body that is being destroyed be passed over, so the search goes on to the next
// one above it.
Rigidbody2D* FindAttachedRigidbody(GameObject& gameObject, const Rigidbody2D* exclude)
{
    for (Transform* t = &gameObject.GetTransform(); t != nullptr; t = t->GetParent())
    {
        if (t->GetGameObjectPtr() == nullptr || !t->GetGameObject().IsActiveInHierarchy())
            continue;
        Rigidbody2D* body = t->GetGameObject().QueryComponent<Rigidbody2D>();
        if (body != nullptr && body != exclude)
            return body;
    }
    return nullptr;
}

void Rigidbody2D::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeRigidbody2DClass;
    options.cleanupClass = &CleanupRigidbody2DClass;
    RegisterObjectClass<Rigidbody2D>(50, "Rigidbody2D", options);
}

// Sets the same defaults as Reset and makes no Box2D body; that waits for OnLoaded, when the
// object is known to be active.
Rigidbody2D::Rigidbody2D(MemLabelId label, ObjectCreationMode mode)
    : Zizav::Component(label, mode)
    , m_Mass(1.0f)
    , m_LinearDrag(0.0f)
    , m_AngularDrag(0.05f)
    , m_GravityScale(1.0f)
    , m_Simulated(true)
    , m_UseAutoMass(false)
    , m_UseFullKinematicContacts(false)
    , m_Constraints(0)
    , m_Interpolate(kNone)
    , m_SleepingMode(kStartAwake)
    , m_CollisionDetection(0)
    , m_BodyType(kDynamic)
    , m_UseCustomCenterOfMass(false)
    , m_UseCustomInertia(false)
    , m_CenterOfMass(0, 0)
    , m_Inertia(1.0f)
    , m_Body(nullptr)
    , m_FreezeXJoint(nullptr)
    , m_FreezeYJoint(nullptr)
    , m_BucketNode(this)
    , m_PoseHistory(this)
    , m_ParentRigidbody(nullptr)
{
}

// The list nodes point back at this object, so they must leave their lists before it is gone.
Rigidbody2D::~Rigidbody2D()
{
    m_BucketNode.RemoveFromList();
    m_PoseHistory.node.RemoveFromList();
}

void Rigidbody2D::Reset()
{
    Super::Reset();
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_Simulated = true;
    m_UseAutoMass = false;
    m_UseFullKinematicContacts = false;
    m_Constraints = 0;
    m_Interpolate = kNone;
    m_SleepingMode = kStartAwake;
    m_CollisionDetection = 0;
    m_BodyType = kDynamic;
    m_Material = PPtr<PhysicsMaterial2D>();
}

void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Infinite values end on a limit here, so a mass of +infinity becomes 1000000, and a mass of 0
    // becomes 0.0001, which keeps it above zero for the divisions by mass.
    m_Mass = std::clamp(m_Mass, 0.0001f, 1000000.0f);
    m_LinearDrag = std::clamp(m_LinearDrag, 0.0f, 1000000.0f);
    m_AngularDrag = std::clamp(m_AngularDrag, 0.0f, 1000000.0f);
    m_GravityScale = std::clamp(m_GravityScale, -1000000.0f, 1000000.0f);
    // NaN fails every clamp above: it becomes the default.
    if (!std::isfinite(m_Mass))
        m_Mass = 1.0f;
    if (!std::isfinite(m_LinearDrag))
        m_LinearDrag = 0.0f;
    if (!std::isfinite(m_AngularDrag))
        m_AngularDrag = 0.05f;
    if (!std::isfinite(m_GravityScale))
        m_GravityScale = 1.0f;
    if (m_Interpolate < 0 || m_Interpolate >= 3)
        m_Interpolate = kNone;
    if (m_SleepingMode < 0 || m_SleepingMode >= 3)
        m_SleepingMode = kStartAwake;
    if (m_CollisionDetection < 0 || m_CollisionDetection >= 2)
        m_CollisionDetection = 0;
    if (m_BodyType < 0 || m_BodyType >= 4)
        m_BodyType = kDynamic;
}

// The bits of mode choose the work. Mode 0 applies the settings and refreshes the colliders; a
// mode with bit 4 skips the settings but moves colliders and child bodies over to this body; bit 8
// alone applies the settings and also sets the sleep state.
void Rigidbody2D::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    if (GetGameObjectPtr() == nullptr)
        return;
    if (GetGameObject().IsActiveInHierarchy() && m_Body == nullptr)
        CreateBody();
    if (m_Body == nullptr)
        return;
    if ((mode & (1 | 2 | 4)) == 0)
    {
        m_Body->SetEnabled(m_Simulated);
        // The type is already stored in m_BodyType, so without the force flag SetBodyType would
        // see no change and return early.
        SetBodyType(m_BodyType, true);
        // SetMass refuses to work under auto-mass and logs a warning, so that case goes straight
        // to ApplyMass.
        if (m_UseAutoMass)
            ApplyMass();
        else
            SetMass(m_Mass);
        m_LinearDrag = std::clamp(m_LinearDrag, 0.0f, 1000000.0f);
        m_AngularDrag = std::clamp(m_AngularDrag, 0.0f, 1000000.0f);
        // While a restore is pending, the damping belongs to the move in progress;
        // ApplyVelocityRestores puts the drag back afterwards.
        if (!m_PoseHistory.restoreLinearVelocity)
            m_Body->SetLinearDamping(m_LinearDrag);
        if (!m_PoseHistory.restoreAngularVelocity)
            m_Body->SetAngularDamping(m_AngularDrag);
        SetGravityScale(m_GravityScale);
        ResetPoseHistory();
        m_Body->SetBullet(m_CollisionDetection == 1);
        SetSleepMode(m_SleepingMode);
        if (m_SleepingMode == kNeverSleep)
            WakeBody();
        if ((mode & 8) != 0)
            SetSleeping(m_SleepingMode == kStartAsleep);
    }
    if ((mode & 4) != 0)
    {
        RecreateCollidersBelow(nullptr);
        // The bodies below may now have this one as their nearest parent body.
        dynamic_array<Zizav::Component*> bodies(kMemTempAlloc);
        GetComponentsInChildren(GetGameObject(), true, TypeOf<Rigidbody2D>(), bodies);
        for (Zizav::Component* component : bodies)
            if (component != this)
                static_cast<Rigidbody2D*>(component)->FindParentRigidbody(nullptr);
    }
    if (mode == 0 || (mode & (4 | 16)) != 0)
    {
        SetMaterial(m_Material);
        RefreshAttachedColliders();
        if (m_BodyType != kStatic)
            FindParentRigidbody(nullptr);
    }
}

void Rigidbody2D::DeactivateComponent(int mode)
{
    Super::DeactivateComponent(mode);
    DestroyBody(mode);
}

void Rigidbody2D::ReadTransformPose(Vector2f& position, float& angle) const
{
    const Transform& transform = GetGameObject().GetTransform();
    const Vector3f p = transform.GetPosition();
    Quaternionf q = transform.GetRotation();
    // A quaternion and its negation are the same rotation. Making w non-negative keeps the angle
    // between -pi and pi: z = w = -0.7071 would give -3pi/2, but flipped it gives pi/2.
    if (q.w < 0.0f)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    position = Vector2f(p.x, p.y);
    angle = 2.0f * std::atan2(q.z, q.w);
}

void Rigidbody2D::ResetPoseHistory()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetGameObject().GetTransform().GetPositionAndRotation(position, rotation);
    m_PoseHistory.Reset(position, rotation);
}

void Rigidbody2D::RecreateCollidersBelow(const Rigidbody2D* exclude)
{
    if (GetGameObjectPtr() == nullptr)
        return;
    dynamic_array<Zizav::Component*> colliders(kMemTempAlloc);
    GetComponentsInChildren(GetGameObject(), false, TypeOf<Collider2D>(), colliders);
    for (Zizav::Component* component : colliders)
    {
        Collider2D& collider = *static_cast<Collider2D*>(component);
        if (!collider.GetEnabled() || collider.GetGameObjectPtr() == nullptr)
            continue;
        Matrix4x4f matrix;
        // Asks where the collider belongs now and compares that with where its fixtures are. Only
        // a collider without fixtures or on another body is rebuilt, so those already in place
        // keep their fixtures.
        const b2Body* target = collider.FindBodyAndMatrix(matrix, exclude);
        if (collider.GetFixtures().empty() || collider.GetFirstBody() != target)
            collider.RecreateShapes(exclude);
    }
}

void Rigidbody2D::CreateBody()
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    // Box2D cannot create bodies while the world is locked during a step, so the call then leaves
    // m_Body null; a second call with a body present changes nothing.
    if (m_Body != nullptr || manager == nullptr || manager->GetWorld() == nullptr || GetGameObjectPtr() == nullptr || manager->GetWorld()->IsLocked())
        return;
    b2BodyDef def;
    def.type = LibraryBodyType(m_BodyType);
    def.bullet = m_CollisionDetection == 1;
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    def.gravityScale = m_GravityScale;
    def.fixedRotation = (m_Constraints & kFreezeRotation) != 0;
    def.enabled = m_Simulated;
    // The way back from a Box2D body to its component.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    if (m_BodyType == kStatic)
    {
        def.allowSleep = true;
        def.awake = false;
    }
    else
    {
        def.allowSleep = m_SleepingMode != kNeverSleep;
        def.awake = m_SleepingMode != kStartAsleep;
    }
    if (GetGameObject().IsActiveInHierarchy())
    {
        Vector2f position;
        ReadTransformPose(position, def.angle);
        // A transform that is not finite cannot place a body: it starts at the origin.
        if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(def.angle))
        {
            position = Vector2f(0, 0);
            def.angle = 0.0f;
        }
        def.position.Set(position.x, position.y);
    }
    // From here on the order matters: the colliders can move onto the body only once m_Body is
    // set, and the mass can be summed only once their fixtures are there.
    m_Body = manager->GetWorld()->CreateBody(&def);
    ResetPoseHistory();
    manager->AddRigidbody(*this);
    manager->SetRigidbodyTransformInterest(*this, true);
    FindParentRigidbody(nullptr);
    // Colliders here and below that had no body of their own move onto this one.
    RecreateCollidersBelow(nullptr);
    ApplyMass();
}

// Detaches everything that refers to the body before Box2D frees it: child bodies, colliders, the
// joints for frozen axes, then the other joints. With operation 2, or without a game object, the
// child bodies are not given a new parent.
void Rigidbody2D::DestroyBody(int operation)
{
    if (m_Body == nullptr)
        return;
    PhysicsManager2D* manager = GetPhysicsManager2D();
    if (operation != 2 && GetGameObjectPtr() != nullptr)
    {
        dynamic_array<Zizav::Component*> bodies(kMemTempAlloc);
        GetComponentsInChildren(GetGameObject(), true, TypeOf<Rigidbody2D>(), bodies);
        // This component can still be found in the hierarchy, so it is passed as the one to
        // exclude; otherwise the children would pick it as their parent again.
        for (Zizav::Component* component : bodies)
            if (component != this)
                static_cast<Rigidbody2D*>(component)->FindParentRigidbody(this);
    }
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    const bool active = GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy();
    // In an active object the colliders are rebuilt with this body excluded, so that they can
    // attach elsewhere; in an inactive one their shapes are simply removed.
    for (Collider2D* collider : colliders)
        if (active)
            collider->RecreateShapes(this);
        else
            collider->DestroyShapes(Collider2D::kRigidbodyChanged);
    // Destroying a Box2D body also destroys its joints, which would leave m_FreezeXJoint and
    // m_FreezeYJoint dangling if they were not released first.
    RecreateConstraintJoints(true);
    for (b2JointEdge* edge = m_Body->GetJointList(); edge != nullptr;)
    {
        // The edge is stored inside the joint, so its successor has to be read before the joint is
        // destroyed.
        b2JointEdge* next = edge->next;
        if (Joint2D* joint = reinterpret_cast<Joint2D*>(edge->joint->GetUserData().pointer))
            joint->DestroyJoint(operation == 1 || operation == 2);
        edge = next;
    }
    b2Body* body = m_Body;
    // Cleared before the world destroys the body, so code reached from that call already finds
    // this component without one.
    m_Body = nullptr;
    if (manager != nullptr)
    {
        if (manager->GetWorld() != nullptr)
            manager->GetWorld()->DestroyBody(body);
        manager->RemoveRigidbody(*this);
        manager->SetRigidbodyTransformInterest(*this, false);
    }
}

// Drops the pointers and list links without calling Box2D, for a body and joints whose memory is
// released elsewhere. DestroyBody is the route that frees them.
void Rigidbody2D::ForgetBody()
{
    m_Body = nullptr;
    m_FreezeXJoint = m_FreezeYJoint = nullptr;
    m_BucketNode.RemoveFromList();
    m_PoseHistory.node.RemoveFromList();
}

// A collider can own several fixtures, so each is listed once: a polygon cut into four pieces
// gives one entry. Callers loop over this list rather than over the fixtures because rebuilding
// shapes changes the fixture list underneath them.
int Rigidbody2D::GetAttachedColliders(std::vector<Collider2D*>& colliders) const
{
    colliders.clear();
    if (m_Body == nullptr)
        return 0;
    for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        Collider2D* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        if (collider != nullptr && std::find(colliders.begin(), colliders.end(), collider) == colliders.end())
            colliders.push_back(collider);
    }
    return static_cast<int>(colliders.size());
}

void Rigidbody2D::RefreshAttachedColliders()
{
    if (m_Body == nullptr)
        return;
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
    {
        if (!collider->GetEnabled() || collider->GetUsedByEffector() || collider->GetFixtures().empty())
            continue;
        collider->RefreshFixtures();
        // Bodies resting against a static body are woken through the collider, since waking the
        // static body itself would not reach them.
        if (m_BodyType == kStatic)
            collider->WakeContactBodies();
    }
    WakeBody();
}

// Stores the material even without a body; the colliders attached at the moment then update
// theirs.
void Rigidbody2D::SetMaterial(const PPtr<PhysicsMaterial2D>& material)
{
    m_Material = material;
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        collider->UpdateMaterial();
}

void Rigidbody2D::WakeBody()
{
    if (m_Body == nullptr)
        return;
    // A static body is put to rest instead, so callers need not check the type first.
    if (m_Body->GetType() == b2_staticBody)
        RestAtSleep(*m_Body);
    else
        m_Body->SetAwake(true);
}

// The new type is stored in every case, but the body is touched only if the type differs or force
// is set.
void Rigidbody2D::SetBodyType(int type, bool force)
{
    const int old = m_BodyType;
    m_BodyType = type;
    if ((old == type && !force) || m_Body == nullptr)
        return;
    // Taken before the type changes, because the list is used on both sides of the SetType call.
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    PhysicsManager2D* manager = GetPhysicsManager2D();
    for (Collider2D* collider : colliders)
        if (manager != nullptr)
            manager->RecheckContactPairsOf(*collider);
    m_Body->SetType(LibraryBodyType(type));
    for (Collider2D* collider : colliders)
        collider->RecreateShapes();
    ResetPoseHistory();
    // Ends a move that is still pending, so the driving velocity does not carry over into the new
    // type.
    ApplyVelocityRestores(true, true);
    // Comes after the rebuild because the sum runs over the new fixtures.
    ApplyMass();
    RefreshAttachedColliders();
    FindParentRigidbody(nullptr);
}

void Rigidbody2D::SetMass(float mass)
{
    if (m_UseAutoMass)
    {
        LogString("Mass cannot be set on the rigid-body when it is using auto-mass.", 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    // A mass that is not finite leaves the old one in place; others are clamped, so 0 becomes
    // 0.0001.
    m_Mass = std::isfinite(mass) ? std::clamp(mass, 0.0001f, 1000000.0f) : m_Mass;
    ApplyMass();
}

void Rigidbody2D::SetUseAutoMass(bool value)
{
    if (value == m_UseAutoMass)
        return;
    // When auto-mass is switched off, m_Mass keeps the last value that ApplyMass computed.
    m_UseAutoMass = value;
    // Fixture densities depend on the setting.
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        collider->RecreateShapes();
    ApplyMass();
}

// Sums mass, centre and inertia over the solid fixtures, then scales the result to the body's
// mass. Under auto-mass the sum itself becomes m_Mass; otherwise the fixtures supply only the
// distribution. A locked world leaves the body as it is.
void Rigidbody2D::ApplyMass()
{
    if (m_Body == nullptr || m_Body->GetWorld()->IsLocked())
        return;
    b2MassData data {};
    // Static and kinematic bodies carry no mass in Box2D, so only the joints are left to rebuild.
    if (m_Body->GetType() != b2_dynamicBody)
    {
        m_Body->ResetMassData();
        RecreateConstraintJoints();
        return;
    }
    float summedMass = 0.0f, summedInertia = 0.0f;
    b2Vec2 centre(0.0f, 0.0f);
    for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        const Collider2D* collider = reinterpret_cast<const Collider2D*>(fixture->GetUserData().pointer);
        // Without auto-mass each fixture counts with density 1, so larger shapes weigh more in the
        // centre and the inertia.
        const float density = collider != nullptr && m_UseAutoMass ? collider->GetDensity() : 1.0f;
        if (density == 0.0f || fixture->IsSensor())
            continue;
        b2MassData shape;
        ComputeShapeMass2D(*fixture->GetShape(), density, shape);
        summedMass += shape.mass;
        centre += shape.mass * shape.center;
        summedInertia += shape.I;
    }
    // Turns the weighted sum into a centre: masses 2 at x = 0 and 6 at x = 4 sum to 24, and 24 / 8
    // = 3. With no solid fixture the centre stays at the origin.
    if (summedMass > 0.0f)
        centre *= 1.0f / summedMass;
    if (m_UseAutoMass)
        m_Mass = std::clamp(summedMass, 0.0001f, 1000000.0f);
    data.mass = m_Mass;
    data.center = m_UseCustomCenterOfMass ? b2Vec2(m_CenterOfMass.x, m_CenterOfMass.y) : centre;
    // Fixed rotation needs no inertia. A body without solid shapes gets 1 about its centre, so it
    // can still turn by a finite amount.
    if (m_Body->IsFixedRotation())
        data.I = 0.0f;
    else if (!(summedInertia > 0.0f) || !(summedMass > 0.0f))
        data.I = 1.0f + m_Mass * b2Dot(data.center, data.center);
    else
    {
        // Moves the summed inertia from the body origin to the centre, then scales it to the real
        // mass. With summed mass 2, inertia 5 and centre (1, 0), it is 5 - 2 = 3; for a body mass
        // of 4 it becomes 3 * 4 / 2 = 6, and the line below hands Box2D 6 + 4 = 10. The floor
        // keeps rounding from making it zero or negative.
        const float aboutCentre = std::max(summedInertia - summedMass * b2Dot(centre, centre), 1.1920929e-7f);
        const float inertia = m_UseCustomInertia ? m_Inertia : aboutCentre * m_Mass / summedMass;
        // Box2D takes the inertia about the body origin.
        data.I = inertia + m_Mass * b2Dot(data.center, data.center);
    }
    m_Body->SetMassData(&data);
    RecreateConstraintJoints();
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = std::isfinite(scale) ? std::clamp(scale, -1000000.0f, 1000000.0f) : m_GravityScale;
    // A difference of a millionth or less is not passed on, which also avoids waking the body for
    // a value it already has.
    if (m_Body == nullptr || std::fabs(m_Body->GetGravityScale() - m_GravityScale) <= 1e-6f)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    // A sleeping body would not feel the new gravity until something else woke it; with scale 0
    // there is nothing new to feel.
    if (m_GravityScale != 0.0f)
        WakeBody();
}

void Rigidbody2D::SetConstraints(int constraints)
{
    m_Constraints = constraints;
    ApplyMass();
}

void Rigidbody2D::SetInterpolation(int mode)
{
    m_Interpolate = mode >= 0 && mode < 3 ? mode : kNone;
    // The manager is told of the change even when this component has no body.
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->MarkInterpolationStale();
}

void Rigidbody2D::SetSleepMode(int mode)
{
    m_SleepingMode = mode;
    if (m_Body == nullptr)
        return;
    if (mode == kNeverSleep)
    {
        // Sleeping is ruled out before the wake-up, so the body stays awake from then on.
        m_Body->SetSleepingAllowed(false);
        WakeBody();
        return;
    }
    m_Body->SetSleepingAllowed(true);
    // The packaged Box2D has no start-asleep flag: a body at rest is put to sleep now.
    if (mode == kStartAsleep && m_Body->GetLinearVelocity().LengthSquared() < 1.1920929e-7f && std::fabs(m_Body->GetAngularVelocity()) < 1.1920929e-7f)
        RestAtSleep(*m_Body);
}

void Rigidbody2D::SetSleeping(bool sleep)
{
    if (m_Body == nullptr)
        return;
    if (sleep || m_Body->GetType() == b2_staticBody)
        RestAtSleep(*m_Body);
    else
        m_Body->SetAwake(true);
}

// A component without a body counts as not sleeping.
bool Rigidbody2D::IsSleeping() const
{
    return m_Body != nullptr && !m_Body->IsAwake();
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr || m_BodyType == kStatic)
        return Vector2f(0, 0);
    // While a restore is pending, the body's own velocity is only the one driving the move, so the
    // saved velocity is reported instead.
    if (m_PoseHistory.restoreLinearVelocity)
        return m_PoseHistory.savedLinearVelocity;
    const b2Vec2& v = m_Body->GetLinearVelocity();
    return Vector2f(v.x, v.y);
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (m_Body != nullptr && std::isfinite(velocity.x) && std::isfinite(velocity.y))
        m_Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody2D::GetAngularVelocity() const
{
    if (m_Body == nullptr || m_BodyType == kStatic)
        return 0.0f;
    // The saved value and the body's are both in radians per second; callers receive degrees.
    if (m_PoseHistory.restoreAngularVelocity)
        return m_PoseHistory.savedAngularVelocity * kRadiansToDegrees2D;
    return m_Body->GetAngularVelocity() * kRadiansToDegrees2D;
}

Vector2f Rigidbody2D::GetPosition()
{
    // The sync runs before the read, so the position returned is the one it leaves behind.
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->AutoSyncTransforms();
    if (m_Body != nullptr)
        return Vector2f(m_Body->GetPosition().x, m_Body->GetPosition().y);
    const Vector3f p = GetGameObject().GetTransform().GetPosition();
    return Vector2f(p.x, p.y);
}

// Does nothing unless the body is dynamic and the force finite. Mode 0 applies a force that acts
// over the coming step; other modes change the velocity at once by force / mass, so (6, 0) on a
// mass of 3 adds 2 to x.
void Rigidbody2D::AddForce(const Vector2f& force, int mode)
{
    if (m_BodyType != kDynamic || m_Body == nullptr || m_Body->GetType() != b2_dynamicBody || !std::isfinite(force.x) || !std::isfinite(force.y))
        return;
    m_Body->SetAwake(true);
    if (mode == 0)
        m_Body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
    else
        m_Body->SetLinearVelocity(m_Body->GetLinearVelocity() + (m_Body->GetMass() > 0.0f ? 1.0f / m_Body->GetMass() : 0.0f) * b2Vec2(force.x, force.y));
}

// Sets the angular velocity that covers the turn in one fixed step, and leaves the old velocity
// and drag to be put back by ApplyVelocityRestores. The angle is an absolute target in degrees.
void Rigidbody2D::MoveRotation(float angle)
{
    if (m_BodyType == kStatic)
    {
        LogString("Cannot use 'MoveRotation' on a static body.", 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    if (m_Body == nullptr || !std::isfinite(angle))
        return;
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->AutoSyncTransforms();
    const float raw = angle * kDegreesToRadians2D - m_Body->GetAngle();
    // Sine and cosine wrap the difference to the shorter way round: from 0 to 350 degrees the body
    // turns -10 degrees, about -0.1745 radians, which at a step of 0.02 gives -8.73 radians per
    // second.
    const float delta = std::atan2(std::sin(raw), std::cos(raw));
    // Saved only for the first move. A second call before the restore would otherwise save the
    // first one's driving velocity as the body's own.
    if (!m_PoseHistory.restoreAngularVelocity)
        m_PoseHistory.savedAngularVelocity = m_Body->GetAngularVelocity();
    TimeManager* time = GetTimeManagerPtr();
    const float step = time != nullptr && time->GetFixedDeltaTime() > 0.0f ? time->GetFixedDeltaTime() : 0.02f;
    if (m_Body->GetType() != b2_staticBody && !m_Body->IsFixedRotation())
    {
        const float w = delta / step;
        m_Body->SetAngularVelocity(w);
        if (w != 0.0f)
            m_Body->SetAwake(true);
    }
    // Drag would slow the body during the step and leave it short of the target angle.
    m_Body->SetAngularDamping(0.0f);
    m_PoseHistory.restoreAngularVelocity = 1;
}

// Gives back the saved velocities and the drag from the settings. Each flag is cleared as it is
// served, so a repeated call does nothing until the next move.
void Rigidbody2D::ApplyVelocityRestores(bool linear, bool angular)
{
    if (m_Body == nullptr)
        return;
    if (linear && m_PoseHistory.restoreLinearVelocity)
    {
        m_Body->SetLinearVelocity(b2Vec2(m_PoseHistory.savedLinearVelocity.x, m_PoseHistory.savedLinearVelocity.y));
        m_Body->SetLinearDamping(m_LinearDrag);
        m_PoseHistory.restoreLinearVelocity = 0;
    }
    if (angular && m_PoseHistory.restoreAngularVelocity)
    {
        m_Body->SetAngularVelocity(m_PoseHistory.savedAngularVelocity);
        m_Body->SetAngularDamping(m_AngularDrag);
        m_PoseHistory.restoreAngularVelocity = 0;
    }
}

// Applies an animation step once: the handled flag stops a second use of the same data. A
// kinematic body is placed directly, while a dynamic one receives velocities so that it still
// collides on the way.
void Rigidbody2D::ApplyRootMotion(RootMotionData& motion)
{
    if (m_Body == nullptr || m_BodyType == kStatic || motion.handled != 0)
        return;
    const float angle = 2.0f * std::atan2(motion.rotation.z, motion.rotation.w);
    if (m_BodyType == kKinematic)
    {
        const b2Vec2 p = m_Body->GetPosition();
        m_Body->SetTransform(b2Vec2(p.x + motion.deltaPosition.x, p.y + motion.deltaPosition.y), angle);
    }
    else
    {
        TimeManager* time = GetTimeManagerPtr();
        // Turns the step's displacement into a velocity; without a time manager the displacement
        // counts as zero.
        const float k = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
        const Quaternionf q = GetGameObject().GetTransform().GetRotation();
        const Vector3f m = RotateVectorByQuat(Inverse(q), motion.deltaPosition * k);
        const Vector2f v2 = GetVelocity();
        const Vector3f p = RotateVectorByQuat(Inverse(q), Vector3f(v2.x, v2.y, 0.0f));
        const float gw = motion.gravityWeight;
        // The blend happens in the object's own frame and touches only its y axis. With weight
        // 0.25, a body speed of -4 and an animation speed of 2, y becomes 0.25 * -4 + 0.75 * 2 =
        // 0.5; weight 1 keeps the body's own speed.
        const Vector3f local(m.x, gw * p.y + (1.0f - gw) * m.y, m.z);
        const Vector3f v = RotateVectorByQuat(q, local);
        m_Body->SetLinearVelocity(b2Vec2(v.x, v.y));
        if (v.x != 0.0f || v.y != 0.0f)
            m_Body->SetAwake(true);
        if (m_GravityScale > 0.0f)
            if (const Physics2DSettings* settings = GetPhysics2DSettings())
            {
                // Cancels the share of gravity that the weight leaves out. For weight 0.25, scale
                // 1 and mass 2 the factor is -1.5, so gravity of -9.81 gives an upward force of
                // 14.715, three quarters of the body's weight.
                const float f = -(1.0f - gw) * m_GravityScale * m_Mass;
                AddForce(Vector2f(settings->GetGravity().x * f, settings->GetGravity().y * f), 0);
            }
        // The quaternion's sign does not matter here, because MoveRotation wraps the difference.
        MoveRotation(angle * kRadiansToDegrees2D);
    }
    WakeBody();
    motion.handled = 1;
}

void Rigidbody2D::RecreateConstraintJoints(bool destroyOnly)
{
    if (m_Body == nullptr)
        return;
    b2World* world = m_Body->GetWorld();
    // Box2D joints cannot be created or destroyed during a step, so the present ones stay.
    if (world->IsLocked())
        return;
    m_Body->SetFixedRotation((m_Constraints & kFreezeRotation) != 0);
    // Old joints go first: they hold the line chosen when they were made, and creating new ones
    // over them would lose the pointers.
    for (b2Joint** joint : {&m_FreezeXJoint, &m_FreezeYJoint})
        if (*joint != nullptr)
        {
            world->DestroyJoint(*joint);
            *joint = nullptr;
        }
    b2Body* ground = GetPhysics2DGroundBody();
    if (destroyOnly || m_BodyType == kStatic || ground == nullptr)
        return;
    // A wheel joint without spring or motor holds the body's origin on a line and leaves it free
    // to turn: along y it holds x, along x it holds y.
    const auto hold = [&](const b2Vec2& axis) {
        b2WheelJointDef def;
        // The line runs through the body's present position: a body at (3, 5) with x frozen stays
        // on x = 3 and slides along y. Rebuilding the joint after the body has moved therefore
        // holds it at the new place. With both axes frozen it can only turn.
        def.Initialize(ground, m_Body, m_Body->GetPosition(), axis);
        def.stiffness = 0.0f;
        def.damping = 0.0f;
        // The ground body carries every collider without a body: the held body still meets them.
        def.collideConnected = true;
        return world->CreateJoint(&def);
    };
    if ((m_Constraints & kFreezePositionX) != 0)
        m_FreezeXJoint = hold(b2Vec2(0.0f, 1.0f));
    if ((m_Constraints & kFreezePositionY) != 0)
        m_FreezeYJoint = hold(b2Vec2(1.0f, 0.0f));
}

// Finds the nearest body above this one. The search starts at the parent and, in contrast to
// FindAttachedRigidbody, also accepts bodies on inactive objects. Static bodies get no parent, and
// the pointer is cleared first so that an early return leaves no stale one.
void Rigidbody2D::FindParentRigidbody(const Rigidbody2D* exclude)
{
    m_ParentRigidbody = nullptr;
    if (m_BodyType == kStatic || GetGameObjectPtr() == nullptr)
        return;
    for (Transform* t = GetGameObject().GetTransform().GetParent(); t != nullptr; t = t->GetParent())
    {
        if (t->GetGameObjectPtr() == nullptr)
            continue;
        Rigidbody2D* body = t->GetGameObject().QueryComponent<Rigidbody2D>();
        if (body != nullptr && body != exclude)
        {
            m_ParentRigidbody = body;
            return;
        }
    }
}
