/*
 * Keeps a Box2D joint in step with a joint component and its two bodies. Most changes go through
 * RecreateJoint, which destroys the joint and, if the component is active and enabled, calls the
 * virtual CreateJoint. That override fills a joint definition, has CalculateAnchors place the
 * anchors, and passes it to AddJointToWorld, which picks the bodies and creates the joint. The
 * resetState flag decides whether state such as the hinge's reference angle survives the rebuild.
 * Motor and limit changes skip this path and are applied to the live joint.
 */
#include "Modules/Physics2D/Joint2D.h"

#include "Modules/Physics2D/AnchoredJoint2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/Physics2DTuning.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <box2d/b2_body.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(Joint2D)
IMPLEMENT_OBJECT_SERIALIZE(Joint2D)
IMPLEMENT_OBJECT_CLASS(AnchoredJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(AnchoredJoint2D)
IMPLEMENT_OBJECT_CLASS(HingeJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(HingeJoint2D)

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

void InitializeJoint2DClass()
{
    InitializePhysics2DModule();
    // Data stored under m_CollideConnected loads into m_EnableCollision; the rename is registered
    // under each class name in this chain.
    RegisterRenamedField("Joint2D", "m_CollideConnected", "m_EnableCollision");
    RegisterRenamedField("AnchoredJoint2D", "m_CollideConnected", "m_EnableCollision");
    RegisterRenamedField("HingeJoint2D", "m_CollideConnected", "m_EnableCollision");
}

void CleanupJoint2DClass()
{
    CleanupPhysics2DModule();
}

bool Active(const GameObject* gameObject)
{
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

// Box2D does not wake bodies when a joint is created, so without this a joint between sleeping
// bodies would have no effect until something else woke them.
void WakeAsBox2D(b2Body& body)
{
    if (body.GetType() == b2_staticBody)
    {
        body.SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        body.SetAngularVelocity(0.0f);
        body.SetAwake(false);
    }
    else
        body.SetAwake(true);
}

// One bad component discards both: (NaN, 2) becomes (0, 0), not (0, 2).
Vector2f FiniteOrZero(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) ? v : Vector2f(0, 0);
}
}

void Joint2D::RegisterClass()
{
    ObjectClassOptions options;
    options.isAbstract = true;
    options.initializeClass = &InitializeJoint2DClass;
    options.cleanupClass = &CleanupJoint2DClass;
    RegisterObjectClass<Joint2D>(230, "Joint2D", options);
}

Joint2D::Joint2D(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_EnableCollision(false)
    , m_BreakForce(kInfinity)
    , m_BreakTorque(kInfinity)
    , m_CreatedInPlay(false)
    , m_CachedConnectedID(0)
    , m_Joint(nullptr)
    , m_BreakableNode(this)
{
}

Joint2D::~Joint2D()
{
    // The list node is embedded in this component, so it must be unlinked before the memory goes.
    m_BreakableNode.RemoveFromList();
}

void Joint2D::Reset()
{
    Super::Reset();
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_EnableCollision = false;
    m_BreakForce = kInfinity;
    m_BreakTorque = kInfinity;
}

void Joint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // The negated comparison also catches NaN, which fails every ordering test. Infinity passes
    // and means the joint cannot break; zero is still a finite limit, so such a joint is listed as
    // breakable.
    if (!(m_BreakForce > 0.0f))
        m_BreakForce = 0.0f;
    if (!(m_BreakTorque > 0.0f))
        m_BreakTorque = 0.0f;
}

// A nonzero mode without bit 4 only records the connected ID and leaves any live joint alone.
// Otherwise the joint is rebuilt, and its saved state is dropped only if the connected body
// differs from the recorded one. So mode 16 records, mode 20 rebuilds, and mode 0 rebuilds and
// also refreshes the colliders of both bodies.
void Joint2D::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    const int32_t connected = m_ConnectedRigidBody.GetInstanceID();
    if (mode != 0 && (mode & 4) == 0)
    {
        m_CachedConnectedID = connected;
        return;
    }
    m_CreatedInPlay = false;
    RecreateJoint(connected != m_CachedConnectedID);
    m_CachedConnectedID = connected;
    if (mode == 0 && GetGameObjectPtr() != nullptr)
    {
        if (Rigidbody2D* own = GetGameObject().QueryComponent<Rigidbody2D>())
            own->RefreshAttachedColliders();
        if (Rigidbody2D* other = GetConnectedBody())
            other->RefreshAttachedColliders();
    }
}

void Joint2D::DeactivateComponent(int mode)
{
    m_CreatedInPlay = false;
    DestroyJoint(mode == 1 || mode == 2);
    Super::DeactivateComponent(mode);
}

void Joint2D::AddToManager()
{
    RecreateJoint(false);
}

// Passing false keeps the hinge's reference angle, so switching the component off and on again
// through AddToManager restores the same zero angle.
void Joint2D::RemoveFromManager()
{
    DestroyJoint(false);
}

// Returns null both when no body was assigned and when the assigned one cannot be resolved.
// Callers that must tell these apart also check m_ConnectedRigidBody.IsNull().
Rigidbody2D* Joint2D::GetConnectedBody() const
{
    return m_ConnectedRigidBody.IsNull() ? nullptr : static_cast<Rigidbody2D*>(m_ConnectedRigidBody);
}

void Joint2D::RecreateJoint(bool resetState)
{
    DestroyJoint(resetState);
    if (Active(GetGameObjectPtr()) && GetEnabled())
        CreateJoint();
}

void Joint2D::DestroyJoint(bool)
{
    if (m_Joint == nullptr)
        return;
    m_CreatedInPlay = false;
    if (b2World* world = GetPhysics2DWorld(); world != nullptr && !world->IsLocked())
        world->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

void Joint2D::SetConnectedBody(int32_t instanceID)
{
    if (!CanSetConnectedBody())
    {
        LogString(Format("The connected body for the '%s' type cannot be set.", GetRuntimeType()->className).c_str(), 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    m_ConnectedRigidBody = PPtr<Rigidbody2D>::FromInstanceID(instanceID);
    // Recording the ID here stops the next OnLoaded from taking this body for a new one and
    // resetting the joint's state a second time.
    m_CachedConnectedID = instanceID;
    // This has to come before the rebuild, which reads the Box2D bodies' positions and angles to
    // place the anchors and measure the reference angle.
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->AutoSyncTransforms();
    RecreateJoint(true);
}

void Joint2D::SetEnableCollision(bool value)
{
    m_EnableCollision = value;
    RecreateJoint(false);
}

void Joint2D::SetBreakForce(float force)
{
    m_BreakForce = force > 0.0f ? force : 0.0f;
    // The rebuild also makes AddJointToWorld decide again whether the joint belongs in the
    // manager's breakable list.
    RecreateJoint(false);
}

void Joint2D::SetBreakTorque(float torque)
{
    m_BreakTorque = torque > 0.0f ? torque : 0.0f;
    RecreateJoint(false);
}

// Creates the Box2D body on demand, so a joint can be activated before its Rigidbody2D has built
// one. The result is null without a Rigidbody2D, and callers check for that.
b2Body* Joint2D::GetOwnBody() const
{
    Rigidbody2D* own = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Rigidbody2D>() : nullptr;
    if (own == nullptr)
        return nullptr;
    if (own->GetBody() == nullptr)
        own->CreateBody();
    return own->GetBody();
}

b2Body* Joint2D::GetConnectedBox2DBody() const
{
    Rigidbody2D* connected = GetConnectedBody();
    // With nothing connected the joint is fixed to the ground body, and CalculateAnchors then uses
    // world coordinates for the connected anchor.
    if (connected == nullptr)
        return GetPhysics2DGroundBody();
    if (connected->GetBody() == nullptr)
        connected->CreateBody();
    return connected->GetBody();
}

void Joint2D::AddJointToWorld(b2JointDef& def)
{
    if (!Active(GetGameObjectPtr()))
        return;
    b2World* world = GetPhysics2DWorld();
    b2Body* own = GetOwnBody();
    b2Body* connected = GetConnectedBox2DBody();
    // A game object without a body of its own is treated like an inactive one: no joint.
    if (world == nullptr || world->IsLocked() || own == nullptr || connected == nullptr)
        return;
    // Box2D requires two different bodies and asserts otherwise. The null checks above run first,
    // so two missing bodies are not reported as a self-connection.
    if (own == connected)
    {
        LogString(Format("Cannot create 2D joint on '%s' as it connects to itself.\n", GetGameObject().GetName()).c_str(), 0, __FILE__, __LINE__, kLogModeWarning,
            GetInstanceID());
        return;
    }
    def.bodyA = IsConnectedBodyA() ? connected : own;
    def.bodyB = IsConnectedBodyA() ? own : connected;
    def.collideConnected = m_EnableCollision;
    // Stored as a Joint2D pointer, so code that reads it back must cast to Joint2D and not to a
    // derived class. CreateJoint copies the definition, so this has to be set before the call.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_Joint = world->CreateJoint(&def);
    WakeAsBox2D(*own);
    WakeAsBox2D(*connected);
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
    {
        // One finite limit is enough to need watching; with both infinite, a joint listed earlier
        // is taken off.
        if (std::isfinite(m_BreakForce) || std::isfinite(m_BreakTorque))
            manager->AddBreakableJoint(*this);
        else
            manager->RemoveBreakableJoint(*this);
    }
    m_CreatedInPlay = IsPlaying();
}

void AnchoredJoint2D::RegisterClass()
{
    ObjectClassOptions options;
    options.isAbstract = true;
    RegisterObjectClass<AnchoredJoint2D>(229, "AnchoredJoint2D", options);
}

AnchoredJoint2D::AnchoredJoint2D(MemLabelId label, ObjectCreationMode mode)
    : Joint2D(label, mode)
    , m_Anchor(0, 0)
    , m_ConnectedAnchor(0, 0)
    , m_AutoConfigureConnectedAnchor(true)
{
}

void AnchoredJoint2D::Reset()
{
    Super::Reset();
    m_Anchor = Vector2f(0, 0);
    m_ConnectedAnchor = Vector2f(0, 0);
    m_AutoConfigureConnectedAnchor = true;
}

void AnchoredJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Anchor = FiniteOrZero(m_Anchor);
    m_ConnectedAnchor = FiniteOrZero(m_ConnectedAnchor);
}

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = FiniteOrZero(anchor);
    if (GetBox2DJoint() != nullptr)
        RecreateJoint(false);
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = FiniteOrZero(anchor);
    if (GetBox2DJoint() != nullptr)
        RecreateJoint(false);
}

// Box2D bodies carry no scale, so anchors are multiplied by the world scale first. Say the anchor
// is (0.5, 0) at scale 2 on an unrotated body at (3, 0): anchorA is (1, 0) and the world point (4,
// 0). For an unrotated connected body at (1, 0) with scale 2, anchorB is (3, 0) and
// m_ConnectedAnchor becomes (1.5, 0).
void AnchoredJoint2D::CalculateAnchors(b2Vec2& anchorA, b2Vec2& anchorB)
{
    const Vector3f sA = GetGameObject().GetTransform().GetWorldScaleLossy();
    anchorA.Set(m_Anchor.x * sA.x, m_Anchor.y * sA.y);
    Rigidbody2D* connected = GetConnectedBody();
    const Vector3f sB = connected != nullptr && connected->GetGameObjectPtr() != nullptr ? connected->GetGameObject().GetTransform().GetWorldScaleLossy() : Vector3f(1, 1, 1);
    b2Body* own = GetOwnBody();
    if (!m_AutoConfigureConnectedAnchor || WasCreatedInPlay() || own == nullptr)
    {
        anchorB.Set(m_ConnectedAnchor.x * sB.x, m_ConnectedAnchor.y * sB.y);
        return;
    }
    const b2Vec2 world = b2Mul(own->GetTransform(), anchorA);
    // The hinge's CreateJoint has already called GetConnectedBox2DBody, which builds a missing
    // body, so this lookup does not have to.
    b2Body* other = connected != nullptr ? connected->GetBody() : nullptr;
    if (other != nullptr)
    {
        const b2Vec2 local = b2MulT(other->GetTransform(), world);
        // The scale is divided out so that the stored value, multiplied by sB in the branch above,
        // gives the same point again. An axis scaled to zero stores 0 instead of dividing by zero.
        m_ConnectedAnchor = Vector2f(sB.x != 0.0f ? local.x / sB.x : 0.0f, sB.y != 0.0f ? local.y / sB.y : 0.0f);
        anchorB = local;
    }
    else
    {
        m_ConnectedAnchor = Vector2f(world.x, world.y);
        anchorB = world;
    }
}

void HingeJoint2D::RegisterClass()
{
    RegisterObjectClass<HingeJoint2D>(233, "HingeJoint2D");
}

HingeJoint2D::HingeJoint2D(MemLabelId label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
    , m_UseMotor(false)
    , m_UseLimits(false)
    , m_HasSavedReferenceAngle(false)
    , m_SavedReferenceAngle(0.0f)
{
}

void HingeJoint2D::Reset()
{
    Super::Reset();
    m_UseMotor = false;
    m_UseLimits = false;
    m_Motor = JointMotor2D();
    m_AngleLimits = JointAngleLimits2D();
}

void HingeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // std::clamp would let NaN through, so NaN gets the field's default instead; infinities are
    // clamped to the range ends.
    const auto clamp = [](float v, float low, float high, float fallback) { return std::isnan(v) ? fallback : std::clamp(v, low, high); };
    m_Motor.m_MotorSpeed = clamp(m_Motor.m_MotorSpeed, -1000000.0f, 1000000.0f, 0.0f);
    m_Motor.m_MaximumMotorForce = clamp(m_Motor.m_MaximumMotorForce, 0.0f, 1000000.0f, 10000.0f);
    m_AngleLimits.m_LowerAngle = clamp(m_AngleLimits.m_LowerAngle, -1000000.0f, 1000000.0f, 0.0f);
    m_AngleLimits.m_UpperAngle = clamp(m_AngleLimits.m_UpperAngle, -1000000.0f, 1000000.0f, 359.0f);
}

void HingeJoint2D::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    if ((mode & 16) == 0)
        return;
    // SetMotor and SetLimits switch their feature on as a side effect, so the loaded flags are
    // saved first and then restored, both in the fields and in the live joint.
    const bool useMotor = m_UseMotor, useLimits = m_UseLimits;
    SetMotor(m_Motor);
    SetLimits(m_AngleLimits);
    m_UseMotor = useMotor;
    m_UseLimits = useLimits;
    if (b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(GetBox2DJoint()))
    {
        joint->EnableMotor(useMotor);
        joint->EnableLimit(useLimits);
    }
}

// The angle must be read before the base class destroys the joint. If there is no joint and
// resetState is false, an angle saved earlier is kept, so repeated calls do no harm.
void HingeJoint2D::DestroyJoint(bool resetState)
{
    if (resetState)
        m_HasSavedReferenceAngle = false;
    else if (b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(GetBox2DJoint()))
    {
        m_SavedReferenceAngle = joint->GetReferenceAngle();
        m_HasSavedReferenceAngle = true;
    }
    Super::DestroyJoint(resetState);
}

void HingeJoint2D::CreateJoint()
{
    if (!Active(GetGameObjectPtr()))
        return;
    Rigidbody2D* connected = GetConnectedBody();
    // A body that was assigned but is inactive or cannot be resolved gives no joint. Without this
    // check, GetConnectedBox2DBody would turn an unresolved one into the ground body and pin the
    // object to the world.
    if (!m_ConnectedRigidBody.IsNull() && (connected == nullptr || !Active(connected->GetGameObjectPtr())))
        return;
    b2Body* own = GetOwnBody();
    b2Body* other = GetConnectedBox2DBody();
    if (own == nullptr || other == nullptr)
        return;
    b2RevoluteJointDef def;
    def.enableMotor = m_UseMotor;
    def.enableLimit = m_UseLimits;
    // Box2D works in radians: 90 degrees per second becomes about 1.571. The motor force is passed
    // on unconverted as a torque.
    def.motorSpeed = m_Motor.m_MotorSpeed * kDegreesToRadians2D;
    def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    const float lower = m_AngleLimits.m_LowerAngle * kDegreesToRadians2D;
    const float upper = m_AngleLimits.m_UpperAngle * kDegreesToRadians2D;
    // Box2D needs lower <= upper, so limits of 90 and -30 become the range -30 to 90.
    def.lowerAngle = std::min(lower, upper);
    def.upperAngle = std::max(lower, upper);
    // Box2D measures the joint angle, and so the limits, from this difference. If the bodies were
    // 30 degrees apart at creation and are now at 50, a rebuild with the saved 30 still reports
    // 20, while a fresh measurement would start again at 0.
    def.referenceAngle = m_HasSavedReferenceAngle ? m_SavedReferenceAngle : other->GetAngle() - own->GetAngle();
    CalculateAnchors(def.localAnchorA, def.localAnchorB);
    AddJointToWorld(def);
}

// Setting a motor also turns it on. NaN becomes 0 for both values here, unlike CheckConsistency,
// which gives a NaN force its default of 10000.
void HingeJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor.m_MotorSpeed = std::isnan(motor.m_MotorSpeed) ? 0.0f : std::clamp(motor.m_MotorSpeed, -1000000.0f, 1000000.0f);
    m_Motor.m_MaximumMotorForce = std::isnan(motor.m_MaximumMotorForce) ? 0.0f : std::clamp(motor.m_MaximumMotorForce, 0.0f, 1000000.0f);
    m_UseMotor = true;
    if (b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(GetBox2DJoint()))
    {
        joint->EnableMotor(true);
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed * kDegreesToRadians2D);
        joint->SetMaxMotorTorque(m_Motor.m_MaximumMotorForce);
    }
}

void HingeJoint2D::SetUseMotor(bool value)
{
    m_UseMotor = value;
    if (b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(GetBox2DJoint()))
        joint->EnableMotor(value);
}

// Setting limits also turns them on. A NaN upper angle becomes 0 here, but 359 in
// CheckConsistency. The fields keep the order given; only the values passed to Box2D are sorted.
void HingeJoint2D::SetLimits(const JointAngleLimits2D& limits)
{
    m_AngleLimits.m_LowerAngle = std::isnan(limits.m_LowerAngle) ? 0.0f : std::clamp(limits.m_LowerAngle, -1000000.0f, 1000000.0f);
    m_AngleLimits.m_UpperAngle = std::isnan(limits.m_UpperAngle) ? 0.0f : std::clamp(limits.m_UpperAngle, -1000000.0f, 1000000.0f);
    m_UseLimits = true;
    if (b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(GetBox2DJoint()))
    {
        joint->EnableLimit(true);
        const float lower = m_AngleLimits.m_LowerAngle * kDegreesToRadians2D, upper = m_AngleLimits.m_UpperAngle * kDegreesToRadians2D;
        joint->SetLimits(std::min(lower, upper), std::max(lower, upper));
    }
}

// With no live joint only the flag changes, and the next CreateJoint picks it up.
void HingeJoint2D::SetUseLimits(bool value)
{
    m_UseLimits = value;
    if (b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(GetBox2DJoint()))
        joint->EnableLimit(value);
}
