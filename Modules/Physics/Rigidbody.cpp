/*
 * Keeps a Rigidbody component and its PhysX dynamic actor in step. The component's fields hold the
 * settings even while there is no actor; setters store the value and pass it on when one exists.
 * OnLoaded creates the actor, applies settings and pose, takes over colliders and then computes
 * mass properties, an order in which later steps use the earlier ones. Deactivation takes the
 * actor out of the scene or releases it. Poses flow in from the transform, scripts or root motion,
 * as a teleport or as a kinematic target, and pending transform changes are synced before poses
 * are read back.
 */
#include "Modules/Physics/Rigidbody.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/ModuleMessages.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

IMPLEMENT_OBJECT_CLASS(Rigidbody)
IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

namespace
{
// The colliders whose shapes sit on the actor.
std::vector<Collider*> CollidersOfActor(physx::PxRigidActor& actor)
{
    // Sized first and then filled by the SDK. The result is a separate list, so callers can
    // release or replace shapes while walking it.
    std::vector<physx::PxShape*> shapes(actor.getNbShapes());
    actor.getShapes(shapes.data(), static_cast<physx::PxU32>(shapes.size()));
    std::vector<Collider*> colliders;
    for (physx::PxShape* shape : shapes)
        if (shape->userData != nullptr)
            colliders.push_back(static_cast<Collider*>(shape->userData));
    return colliders;
}

// Every collider of the game object and of the children below it.
void CollectColliders(Transform& transform, std::vector<Collider*>& out)
{
    // Depth first, parents before children. It does not stop at a child with its own Rigidbody;
    // RecreateColliderShapes filters out such colliders.
    GameObject& gameObject = transform.GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zizav::Component& component = gameObject.GetComponentAtIndex(i);
        if (component.Is<Collider>())
            out.push_back(static_cast<Collider*>(&component));
    }
    for (int i = 0; i < transform.GetChildCount(); ++i)
        CollectColliders(transform.GetChild(i), out);
}
}

namespace
{
// Positions within 1e-5 and rotations within 1e-5 (either sign of the quaternion).
bool SamePose(const physx::PxTransform& a, const physx::PxTransform& b)
{
    // The tolerance is squared so that squared lengths can be compared without a root. An offset
    // of 2e-5 gives 4e-10, above 1e-10, and counts as a different pose.
    constexpr float kTolerance = 1e-5f * 1e-5f;
    const physx::PxVec3 d = a.p - b.p;
    if (d.x * d.x + d.y * d.y + d.z * d.z > kTolerance)
        return false;
    // q and -q describe the same rotation, so both the difference and the sum are tried: for
    // opposite signs it is the sum that comes out near zero.
    const physx::PxQuat minus(a.q.x - b.q.x, a.q.y - b.q.y, a.q.z - b.q.z, a.q.w - b.q.w);
    const physx::PxQuat plus(a.q.x + b.q.x, a.q.y + b.q.y, a.q.z + b.q.z, a.q.w + b.q.w);
    auto squared = [](const physx::PxQuat& q) { return q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w; };
    return squared(minus) <= kTolerance || squared(plus) <= kTolerance;
}

// The transform's world pose as the physics layer takes it.
physx::PxTransform PoseOfTransform(Transform& transform)
{
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    // Normalized because PhysX expects unit quaternions and a rotation composed through a
    // hierarchy can drift from unit length.
    return physx::PxTransform(ToPx(position), ToPx(rotation).getNormalized());
}

// A force of exactly nothing wakes nobody.
bool IsZero(const Vector3f& v)
{
    // An exact comparison without tolerance: however small a force is, it still counts.
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

void OnAnimatorMoveBuiltin(Object* receiver, int, MessageData& message)
{
    // The message carries the address of the root motion data as an integer; zero means there is
    // none.
    if (message.data != 0)
        static_cast<Rigidbody*>(receiver)->ApplyRootMotion(*reinterpret_cast<RootMotionData*>(message.data));
}

// Handed to the class registration as its initializer, so the handler is installed for the type
// once and not per body.
void InitializeRigidbodyClass()
{
    GetMessageHandler().RegisterMessageCallback(TypeOf<Rigidbody>(), kAnimatorMoveBuiltin, &OnAnimatorMoveBuiltin, nullptr);
}
}

void Rigidbody::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeRigidbodyClass;
    RegisterObjectClass<Rigidbody>(54, "Rigidbody", options);
}

// Lets animation drive the body. A kinematic body is moved straight to the new pose; a dynamic one
// gets a velocity, so that collisions can still stop it. Data already marked as handled is left
// alone, and without an actor it stays unhandled.
void Rigidbody::ApplyRootMotion(RootMotionData& data)
{
    if (m_Actor == nullptr || data.handled != 0)
        return;
    // Pending transform changes go to the actor first, so the motion is added to the current pose.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AutoSyncTransforms();
    if (m_IsKinematic)
    {
        SetPositionInternal(GetPosition() + data.deltaPosition, true);
        SetRotationInternal(data.rotation, true);
    }
    else
    {
        // The animation sets the velocity along the body's own horizontal axes; along its up
        // axis gravity keeps the share the gravity weight gives it.
        const Quaternionf rotation = GetRotation();
        const Quaternionf toLocal = Inverse(rotation);
        // Displacement per frame becomes speed: 0.1 units in a frame of 0.02 s is 5 units a
        // second.
        const Vector3f animated = toLocal * (data.deltaPosition * GetTimeManager().GetInvDeltaTime());
        const Vector3f current = toLocal * GetVelocity();
        const float w = data.gravityWeight;
        // A weight of 1 keeps the body's vertical speed, 0 takes the animation's. With 0.25, a
        // current -4 and an animated 2, the result is -1 + 1.5 = 0.5.
        const Vector3f local(animated.x, w * current.y + (1.0f - w) * animated.y, animated.z);
        // Pushes against gravity by the share the weight leaves out. At a weight of 1 the vector
        // is zero and AddForce ignores it.
        if (m_UseGravity)
            if (PhysicsManager* manager = GetPhysicsManagerPtr())
                AddForce(manager->GetGravity() * -(1.0f - w), kForceModeForce);
        SetVelocity(rotation * local);
        MoveRotation(data.rotation);
    }
    // Marks the motion as consumed, so that another receiver checking this flag does not apply it
    // again.
    data.handled = 1;
}

// No actor is created here; that waits for OnLoaded, when the game object and the stored settings
// are available. The m_Applied fields remember what the shapes were last told, which lets the
// setters skip repeated work.
Rigidbody::Rigidbody(MemLabelId label, ObjectCreationMode mode)
    : Zizav::Component(label, mode)
    , m_OrderNode(this)
    , m_Actor(nullptr)
    , m_Mass(1.0f)
    , m_Drag(0.0f)
    , m_AngularDrag(0.05f)
    , m_InScene(false)
    , m_ImplicitInertiaTensor(true)
    , m_ImplicitCenterOfMass(true)
    , m_UseGravity(true)
    , m_IsKinematic(false)
    , m_Constraints(0)
    , m_CollisionDetection(0)
    , m_AppliedCollisionDetection(0)
    , m_DetectCollisions(true)
    , m_AppliedDetectCollisions(true)
    , m_KinematicMoved(false)
    , m_Interpolate(0)
    , m_Interpolation(nullptr)
    , m_ReleasingActor(false)
{
}

Rigidbody::~Rigidbody()
{
    // Usually null by now, since releasing the actor has already dropped the record; deleting null
    // does nothing.
    delete m_Interpolation;
}

void Rigidbody::PreDestroyCleanup()
{
    // The game object and its transform may be gone already: nothing here reaches them.
    // Deactivation has switched the transform's interest off and moved the colliders away.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        manager->DropTriggerPairs(*this);
        manager->DropPendingReports(*this);
    }
    // Set before the release, because detaching shapes can ask for new mass properties and
    // UpdateMassProperties must then return at once. Passing true leaves the colliders without new
    // shapes.
    m_ReleasingActor = true;
    ReleaseActor(true);
    Super::PreDestroyCleanup();
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // Raises a mass that is too small; the upper limit is applied in OnLoaded and SetMass.
    m_Mass = std::max(m_Mass, kMinMass);
}

void Rigidbody::Reset()
{
    Super::Reset();
    m_Interpolate = 0;
    // With a live actor the defaults go through the setters, so the SDK and the shapes change
    // along with the fields. Without one, writing the fields is enough, as CreateActor reads them
    // later.
    if (m_Actor != nullptr)
    {
        SetMass(1.0f);
        SetAngularDrag(0.05f);
        SetDrag(0.0f);
        SetConstraints(0);
        SetIsKinematic(false);
        SetUseGravity(true);
        SetCollisionDetectionMode(0);
        return;
    }
    m_Mass = 1.0f;
    m_AngularDrag = 0.05f;
    m_Drag = 0.0f;
    m_Constraints = 0;
    m_IsKinematic = false;
    m_UseGravity = true;
    m_CollisionDetection = m_AppliedCollisionDetection = 0;
    m_DetectCollisions = m_AppliedDetectCollisions = true;
}

void Rigidbody::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Stored data can hold any mass, so both limits are enforced before the value reaches the
    // actor.
    m_Mass = std::clamp(m_Mass, kMinMass, kMaxMass);
    const bool active = GetGameObjectPtr() != nullptr && IsActive();
    // Interest in transform changes follows the active state, so an inactive body is not told
    // about moves.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->SetRigidbodyTransformInterest(*this, active);
    CreateActor(active);
    if (m_Actor == nullptr)
        return;
    // Needed although CreateActor applies the settings to a new actor: for an existing one it
    // returns without doing so, and the loaded values may differ.
    ApplySettingsToActor();
    UpdateInterpolationRecord();
    if (active)
        SyncPoseFromTransform();
    if (!m_IsKinematic)
        m_KinematicMoved = false;
    // A body added at run time takes over the colliders below it at once.
    if (active)
        RecreateColliderShapes();
    // After the shapes, because centre of mass and inertia are computed from the shapes on the
    // actor.
    UpdateMassProperties();
    RegisterInManager();
}

void Rigidbody::SyncPoseFromTransform()
{
    if (m_Actor == nullptr || GetGameObjectPtr() == nullptr)
        return;
    const physx::PxTransform pose = PoseOfTransform(GetGameObject().GetTransform());
    if (m_IsKinematic)
    {
        // The SDK accepts a kinematic target only for an actor in a scene; outside one the pose
        // alone is set.
        if (m_InScene)
            m_Actor->setKinematicTarget(pose);
        m_KinematicMoved = true;
    }
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::RegisterInManager()
{
    // Unlinked first, so a repeated call, for example after a change of depth, moves the entry
    // instead of adding a second one.
    m_OrderNode.RemoveFromList();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Entries are filed by depth in the transform hierarchy. A body that is not in the scene stays
    // out of the order.
    if (m_InScene && manager != nullptr && GetGameObjectPtr() != nullptr)
        manager->AddRigidbodyToOrder(GetGameObject().GetTransform().GetHierarchyDepth(), m_OrderNode);
}

// Takes the body out of the simulation. Trigger pairs are dropped while the actor still exists.
void Rigidbody::DeactivateComponent(int mode)
{
    Super::DeactivateComponent(mode);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        manager->DropTriggerPairs(*this);
        manager->SetRigidbodyTransformInterest(*this, false);
    }
    // Mode 2 releases the actor and lets its colliders attach elsewhere; in other modes the actor
    // waits outside the scene and keeps its state for the next activation.
    if (mode != 2)
        CreateActor(false);
    else
        ReleaseActor(false);
    m_OrderNode.RemoveFromList();
    // With m_InScene false by now, this deletes the interpolation record.
    UpdateInterpolationRecord();
}

// Creates the actor on the first call; later calls just move it into or out of the scene, and do
// nothing when it is already where it should be.
void Rigidbody::CreateActor(bool addToScene)
{
    physx::PxScene* scene = GetPhysicsScene();
    if (m_Actor != nullptr)
    {
        if (m_InScene == addToScene)
            return;
        // The actor keeps its state while it is out of the scene.
        if (addToScene && scene != nullptr)
        {
            // The transform may have moved while the actor was out of the scene. It is passed as a
            // teleport, since a kinematic target cannot be set before the actor is in one.
            TransformChanged(true);
            scene->addActor(*m_Actor);
            m_InScene = true;
        }
        else if (!addToScene)
        {
            if (m_Actor->getScene() != nullptr)
                m_Actor->getScene()->removeActor(*m_Actor);
            m_InScene = false;
        }
        return;
    }
    physx::PxPhysics* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return;
    m_Actor = sdk->createRigidDynamic(physx::PxTransform());
    if (m_Actor == nullptr)
        return;
    // The way back from the SDK's actor to its component.
    m_Actor->userData = this;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        // The SDK takes iteration counts from 1 to 255, so a configured 0 becomes 1 and 300
        // becomes 255.
        m_Actor->setSolverIterationCounts(static_cast<physx::PxU32>(std::clamp(manager->GetDefaultSolverIterations(), 1, 255)),
            static_cast<physx::PxU32>(std::clamp(manager->GetDefaultSolverVelocityIterations(), 1, 255)));
        m_Actor->setSleepThreshold(manager->GetSleepThreshold());
    }
    // Set here because ApplySettingsToActor does not cover continuous detection.
    m_Actor->setRigidBodyFlag(physx::PxRigidBodyFlag::eENABLE_CCD, m_CollisionDetection != 0);
    ApplySettingsToActor();
    if (GetGameObjectPtr() != nullptr)
    {
        // Placed before it joins the scene, so it does not appear at the origin for a moment and
        // touch things there.
        m_Actor->setGlobalPose(PoseOfTransform(GetGameObject().GetTransform()), false);
    }
    // Without a scene the actor still exists and holds settings, but m_InScene stays false, which
    // the kinematic target functions rely on.
    m_InScene = addToScene && scene != nullptr;
    if (m_InScene)
        scene->addActor(*m_Actor);
}

void Rigidbody::ApplySettingsToActor()
{
    if (m_Actor == nullptr)
        return;
    m_Actor->setRigidBodyFlag(physx::PxRigidBodyFlag::eKINEMATIC, m_IsKinematic);
    m_Actor->setLinearDamping(m_Drag);
    m_Actor->setAngularDamping(m_AngularDrag);
    m_Actor->setActorFlag(physx::PxActorFlag::eDISABLE_GRAVITY, !m_UseGravity);
    // Sets the mass alone. Inertia depends on the shapes and is left to UpdateMassProperties.
    m_Actor->setMass(m_Mass);
}

// Shapes are released before the actor, and m_Actor is cleared before any collider looks for a new
// home, so none of them can find the dead actor through this body.
void Rigidbody::ReleaseActor(bool keepColliders)
{
    if (m_Actor == nullptr)
        return;
    // Copied up front, because once the shapes are gone the actor can no longer name its
    // colliders.
    const std::vector<Collider*> colliders = CollidersOfActor(*m_Actor);
    for (Collider* collider : colliders)
        collider->ReleaseShape();
    m_Actor->release();
    m_Actor = nullptr;
    m_InScene = false;
    m_OrderNode.RemoveFromList();
    UpdateInterpolationRecord();
    // The colliders live on without this body, so they build new shapes. This is skipped when the
    // whole game object is going away, as the shapes would be destroyed right after.
    if (!keepColliders && !IsBeingDestroyedWithGameObject())
        for (Collider* collider : colliders)
            collider->CreateShapeIfActive(this);
}

void Rigidbody::RecreateColliderShapes()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    std::vector<Collider*> colliders;
    CollectColliders(GetGameObject().GetTransform(), colliders);
    for (Collider* collider : colliders)
    {
        // Leaves alone colliders that belong to another body, such as a child object with its own
        // Rigidbody.
        if (collider->FindAttachedRigidbody(nullptr) != this)
            continue;
        // A shape sitting on a different actor has to be rebuilt on this one; in the other case a
        // shape is made if there is none yet.
        if (collider->GetShape() != nullptr && collider->GetAttachedRigidbody() != this)
            collider->RecreateShape();
        else
            collider->CreateShapeIfNeeded();
    }
}

// Recomputes mass, centre of mass and inertia from the attached shapes, but keeps the parts that
// were set by hand. The m_Implicit flags tell which parts may be computed.
void Rigidbody::UpdateMassProperties()
{
    if (m_Actor == nullptr || m_ReleasingActor)
        return;
    // A kinematic body's inertia is computed when it turns dynamic.
    if (m_IsKinematic)
    {
        m_Actor->setMass(m_Mass);
        return;
    }
    // With both set by hand there is nothing to compute; SetMass passes the mass to the actor
    // itself in that case.
    if (!m_ImplicitInertiaTensor && !m_ImplicitCenterOfMass)
        return;
    // Saved first, because the SDK call below overwrites the mass frame and the inertia together.
    const physx::PxTransform savedPose = m_Actor->getCMassLocalPose();
    const physx::PxVec3 savedInertia = m_Actor->getMassSpaceInertiaTensor();
    const physx::PxVec3 centre = savedPose.p;
    // A centre set by hand is passed in, so the inertia is computed about that point. The call
    // fails when the actor has no shape to compute from.
    const bool found = physx::PxRigidBodyExt::setMassAndUpdateInertia(*m_Actor, m_Mass, m_ImplicitCenterOfMass ? nullptr : &centre, false);
    if (found)
    {
        if (!m_ImplicitInertiaTensor)
        {
            // Puts back the inertia and the axes it refers to. The two belong together: the tensor
            // is a diagonal in the saved rotation's frame.
            m_Actor->setCMassLocalPose(physx::PxTransform(m_Actor->getCMassLocalPose().p, savedPose.q));
            m_Actor->setMassSpaceInertiaTensor(savedInertia);
        }
        // Freshly computed inertia has lost the zeros that freeze rotation axes, so the
        // constraints are applied again.
        if (m_Constraints != 0)
            UpdateConstraints();
        return;
    }
    // No usable shapes: the centre falls back to the body's origin, and below the inertia to 1 on
    // each axis, so the body can still turn.
    if (m_ImplicitCenterOfMass)
        m_Actor->setCMassLocalPose(physx::PxTransform(physx::PxVec3(), savedPose.q));
    if (m_ImplicitInertiaTensor)
    {
        m_Actor->setMass(m_Mass);
        m_Actor->setMassSpaceInertiaTensor(physx::PxVec3(1.0f));
        if (m_Constraints != 0)
            UpdateConstraints();
    }
}

bool Rigidbody::IsBeingDestroyedWithGameObject() const
{
    return GetGameObjectPtr() != nullptr && GetGameObject().IsBeingDestroyed();
}

namespace
{
float& AxisOf(physx::PxVec3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y
                                       : v.z;
}
}

// Enforces the frozen axes on the actor: the centre of mass returns to where the transform has it,
// speed along frozen axes is removed and the inertia of frozen rotation axes becomes zero. It
// returns early while the game object is being destroyed.
void Rigidbody::UpdateConstraints()
{
    if (m_Actor == nullptr || GetGameObjectPtr() == nullptr || IsBeingDestroyedWithGameObject())
        return;
    Vector3f t;
    Quaternionf r;
    GetGameObject().GetTransform().GetPositionAndRotation(t, r);
    const physx::PxTransform mass = m_Actor->getCMassLocalPose();
    const physx::PxTransform pose = m_Actor->getGlobalPose();
    // The transform still holds the pose from before the step.
    physx::PxVec3 held = ToPx(t) + ToPx(r).rotate(mass.p);
    // The centre of mass where the simulation has put it, to be compared with the held one.
    // Centres are used because the body turns about its centre and not its origin.
    physx::PxVec3 centre = pose.transform(mass.p);

    // Frozen world axes of position: the held centre of mass, no speed along them.
    physx::PxVec3 linear = m_Actor->getLinearVelocity();
    const int positionBits[3] = {kFreezePositionX, kFreezePositionY, kFreezePositionZ};
    // With y frozen, a held centre at y = 2 and a simulated one at 1.9, the centre goes back to 2
    // while x and z keep their simulated values.
    for (int axis = 0; axis < 3; ++axis)
        if (m_Constraints & positionBits[axis])
        {
            AxisOf(linear, axis) = 0.0f;
            AxisOf(centre, axis) = AxisOf(held, axis);
        }
    // A kinematic body follows its target, so its velocity is not set.
    if (!m_IsKinematic)
        m_Actor->setLinearVelocity(linear, false);

    // Frozen axes of the mass frame: a zero inertia component makes the axis infinitely stiff,
    // so the turn about it is taken away once, when the component is first zeroed.
    const int rotationBits[3] = {kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ};
    if (m_Constraints & (kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ))
    {
        // Leads from the mass frame to the world: first the mass frame's rotation within the body,
        // then the body's own.
        const physx::PxQuat frame = pose.q * mass.q;
        physx::PxVec3 angular = frame.rotateInv(m_Actor->getAngularVelocity());
        physx::PxVec3 inertia = m_Actor->getMassSpaceInertiaTensor();
        bool zeroed = false;
        // An axis whose inertia is already zero is skipped, so repeated calls do not set the
        // tensor and angular velocity again.
        for (int axis = 0; axis < 3; ++axis)
            if ((m_Constraints & rotationBits[axis]) && AxisOf(inertia, axis) > 0.0f)
            {
                AxisOf(inertia, axis) = 0.0f;
                AxisOf(angular, axis) = 0.0f;
                zeroed = true;
            }
        if (zeroed)
        {
            m_Actor->setMassSpaceInertiaTensor(inertia);
            if (!m_IsKinematic)
                m_Actor->setAngularVelocity(frame.rotate(angular), true);
        }
    }

    // Only the frozen position axes move the body; its rotation stays the simulated one.
    m_Actor->setGlobalPose(physx::PxTransform(centre - pose.q.rotate(mass.p), pose.q), false);
}

// Removes the frozen parts from a velocity about to be set. Position axes are world axes and need
// no actor; rotation axes need the actor's mass frame, so without an actor the angular part stays
// unchanged.
void Rigidbody::ScaleVelocityByConstraints(Vector3f& linear, Vector3f& angular) const
{
    if (m_Constraints & kFreezePositionX)
        linear.x = 0.0f;
    if (m_Constraints & kFreezePositionY)
        linear.y = 0.0f;
    if (m_Constraints & kFreezePositionZ)
        linear.z = 0.0f;
    if ((m_Constraints & (kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ)) == 0 || m_Actor == nullptr)
        return;
    // Rotation axes are the mass frame's.
    const physx::PxQuat frame = m_Actor->getGlobalPose().q * m_Actor->getCMassLocalPose().q;
    // Turned into the mass frame, where a frozen axis is a single component, and turned back to
    // world axes at the end.
    physx::PxVec3 local = frame.rotateInv(ToPx(angular));
    if (m_Constraints & kFreezeRotationX)
        local.x = 0.0f;
    if (m_Constraints & kFreezeRotationY)
        local.y = 0.0f;
    if (m_Constraints & kFreezeRotationZ)
        local.z = 0.0f;
    angular = FromPx(frame.rotate(local));
}

// Keeps one rule: a record exists exactly while interpolation is on and the body is in the scene.
// It is called after each change to either, and an existing record is kept with its history.
void Rigidbody::UpdateInterpolationRecord()
{
    if (m_Interpolate == 0 || !m_InScene)
    {
        delete m_Interpolation;
        m_Interpolation = nullptr;
        return;
    }
    if (m_Interpolation != nullptr)
        return;
    m_Interpolation = new InterpolationRecord(this);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AddInterpolationRecord(*m_Interpolation);
}

// Passes a changed transform on to the actor. A moved kinematic body gets a target, so it sweeps
// there and pushes what it meets; a dynamic or teleported one is placed directly.
void Rigidbody::TransformChanged(bool teleport)
{
    if (m_Actor == nullptr || GetGameObjectPtr() == nullptr)
        return;
    const physx::PxTransform pose = PoseOfTransform(GetGameObject().GetTransform());
    // A transform set to the pose the body already has moves nothing and wakes nothing.
    if (m_IsKinematic && !teleport)
    {
        physx::PxTransform target;
        // A target already set for the coming step is what the new pose must be compared with;
        // without one, the body's current pose takes its place.
        if (!m_Actor->getKinematicTarget(target))
            target = m_Actor->getGlobalPose();
        if (!SamePose(target, pose))
            m_Actor->setKinematicTarget(pose);
    }
    else
    {
        // After a jump the interpolation starts afresh, otherwise the object would be drawn
        // gliding from the old place to the new one.
        if (!m_IsKinematic && m_Interpolation != nullptr)
            m_Interpolation->reset = 1;
        if (!SamePose(m_Actor->getGlobalPose(), pose))
            m_Actor->setGlobalPose(pose, true);
    }
    m_KinematicMoved = m_IsKinematic;
}

// For a kinematic body the target is set as well as the pose, so an older target cannot pull it
// back in the next step.
void Rigidbody::SetPositionInternal(const Vector3f& position, bool teleport)
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
        SetKinematicTargetPosition(position);
    else if (m_Interpolation != nullptr)
        m_Interpolation->reset = 1;
    if (!teleport)
        return;
    // Only the position is replaced; the rotation comes from the actor's current pose.
    physx::PxTransform pose = m_Actor->getGlobalPose();
    pose.p = ToPx(position);
    m_Actor->setGlobalPose(pose, true);
}

// The counterpart of SetPositionInternal for the rotation: the position is kept and the new
// quaternion normalized.
void Rigidbody::SetRotationInternal(const Quaternionf& rotation, bool teleport)
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
        SetKinematicTargetRotation(rotation);
    else if (m_Interpolation != nullptr)
        m_Interpolation->reset = 1;
    if (!teleport)
        return;
    physx::PxTransform pose = m_Actor->getGlobalPose();
    pose.q = ToPx(rotation).getNormalized();
    m_Actor->setGlobalPose(pose, true);
}

namespace
{
// Builds on a target already set this step, so a move and a turn in one frame both count.
physx::PxTransform CurrentKinematicTarget(physx::PxRigidDynamic& actor)
{
    physx::PxTransform target;
    if (!actor.getKinematicTarget(target))
    {
        // With no target yet, the actor's pose is the base, so pending transform changes must
        // reach it first.
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->AutoSyncTransforms();
        target = actor.getGlobalPose();
    }
    return target;
}
}

void Rigidbody::SetKinematicTargetPosition(const Vector3f& position)
{
    // Also guards the dereference below, since m_InScene is true only while an actor exists.
    if (!m_InScene)
        return;
    physx::PxTransform target = CurrentKinematicTarget(*m_Actor);
    target.p = ToPx(position);
    m_Actor->setKinematicTarget(target);
    // The target now comes from the physics side and not from a moved transform, so the flag is
    // cleared.
    m_KinematicMoved = false;
}

void Rigidbody::SetKinematicTargetRotation(const Quaternionf& rotation)
{
    if (!m_InScene)
        return;
    physx::PxTransform target = CurrentKinematicTarget(*m_Actor);
    target.q = ToPx(rotation).getNormalized();
    m_Actor->setKinematicTarget(target);
    m_KinematicMoved = false;
}

// Called with the messages the body's object handles. Each shape's filter data tells the
// simulation which contacts to report, so a change of handlers must be written to all shapes.
void Rigidbody::SetMessageMask(uint32_t mask)
{
    if (m_Actor == nullptr)
        return;
    // The range check comes first because a shift by an ID outside 0..31 is undefined.
    if (kStayTrigger.messageID >= 0 && kStayTrigger.messageID < 32 && (mask & (1u << kStayTrigger.messageID)) != 0)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->MoveTriggerPairsToStaySet(*this);
    }
    for (Collider* collider : CollidersOfActor(*m_Actor))
    {
        physx::PxShape* shape = collider->GetShape();
        physx::PxFilterData data = shape->getSimulationFilterData();
        // The low 8 bits are kept and the rest is replaced by contact report bits: 0x305 keeps
        // 0x05. The body's mask is joined with that of the collider's own object, so a handler on
        // either gets its reports.
        data.word0 = (data.word0 & 0xFF) | Collider::ContactReportBits(mask | collider->GetGameObject().GetMessageMask());
        shape->setSimulationFilterData(data);
    }
}

void Rigidbody::SetMass(float mass)
{
    m_Mass = std::clamp(mass, kMinMass, kMaxMass);
    // With computed inertia a new mass changes the inertia too; with inertia set by hand just the
    // mass is written.
    if (m_ImplicitInertiaTensor)
        UpdateMassProperties();
    else if (m_Actor != nullptr)
        m_Actor->setMass(m_Mass);
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->setLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->setAngularDamping(drag);
}

void Rigidbody::SetUseGravity(bool use)
{
    // A sleeping body would hang in the air after gravity is switched on, so it is woken, but only
    // when the setting really changes from off to on.
    if (use && !m_UseGravity)
        WakeUpIfSleeping();
    m_UseGravity = use;
    if (m_Actor != nullptr)
        m_Actor->setActorFlag(physx::PxActorFlag::eDISABLE_GRAVITY, !use);
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    // Stored before the early return, so the choice survives without an actor and is applied when
    // one is created.
    m_IsKinematic = kinematic;
    if (m_Actor == nullptr)
        return;
    // Triangle-mesh shapes may only sit on a kinematic actor: they go before the actor turns
    // dynamic and come back once it is kinematic.
    std::vector<MeshCollider*> meshColliders;
    // The attached mesh colliders are copied to a vector first, because rebuilding a shape can
    // relink the list's nodes during the walk. The copy stays empty when the state does not
    // change.
    if (kinematic != m_Actor->getRigidBodyFlags().isSet(physx::PxRigidBodyFlag::eKINEMATIC) && m_InScene)
        for (ListNode<MeshCollider>* node = m_AttachedMeshColliders.begin(); node != m_AttachedMeshColliders.end(); node = node->GetNext())
            meshColliders.push_back(node->GetData());
    if (!kinematic)
        for (MeshCollider* collider : meshColliders)
            collider->CreateShapeIfActive(nullptr);
    m_Actor->setRigidBodyFlag(physx::PxRigidBodyFlag::eKINEMATIC, kinematic);
    if (kinematic)
        for (MeshCollider* collider : meshColliders)
            collider->CreateShapeIfActive(nullptr);
    // Read back from the actor, so the field states what the SDK really has.
    m_IsKinematic = m_Actor->getRigidBodyFlags().isSet(physx::PxRigidBodyFlag::eKINEMATIC);
    m_KinematicMoved = false;
    // Inertia was not computed while the body was kinematic, so it is made up for when it turns
    // dynamic.
    UpdateMassProperties();
    if (!m_IsKinematic)
        WakeUpIfSleeping();
}

void Rigidbody::SetConstraints(int constraints)
{
    if (constraints == m_Constraints)
        return;
    // Wakes the body when an axis is released: going from 6 to 4 leaves 6 & ~4 = 2, a freed bit.
    // Adding constraints does not wake it.
    if ((m_Constraints & ~constraints) != 0)
        WakeUpIfSleeping();
    m_Constraints = constraints;
    // Recomputes the inertia before freezing again, which gives a released rotation axis its
    // inertia back.
    UpdateMassProperties();
}

void Rigidbody::SetInterpolation(int mode)
{
    // Modes outside 0..2 are pulled to the nearest valid one; 0 switches interpolation off.
    m_Interpolate = static_cast<uint8_t>(std::clamp(mode, 0, 2));
    UpdateInterpolationRecord();
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    m_CollisionDetection = mode;
    if (m_Actor == nullptr || mode == m_AppliedCollisionDetection)
        return;
    m_AppliedCollisionDetection = mode;
    // The actor knows just on or off, so all modes but 0 turn sweeping on. The shapes receive the
    // mode itself.
    m_Actor->setRigidBodyFlag(physx::PxRigidBodyFlag::eENABLE_CCD, mode != 0);
    for (Collider* collider : CollidersOfActor(*m_Actor))
        collider->SetCollisionDetectionBits(mode);
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    m_DetectCollisions = detect;
    // The wish is stored in any case, but the shapes are touched only when it differs from what
    // they were last told.
    if (m_Actor == nullptr || detect == m_AppliedDetectCollisions)
        return;
    m_AppliedDetectCollisions = detect;
    for (Collider* collider : CollidersOfActor(*m_Actor))
        collider->SetDetectionDisabled(!detect);
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getCMassLocalPose().p) : Vector3f(0, 0, 0);
}

void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    // From here on the centre is no longer computed from the shapes; the inertia still is, about
    // the new centre, unless it was set by hand too.
    m_ImplicitCenterOfMass = false;
    if (m_Actor == nullptr)
        return;
    m_Actor->setCMassLocalPose(physx::PxTransform(ToPx(center), m_Actor->getCMassLocalPose().q));
    UpdateMassProperties();
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getMassSpaceInertiaTensor()) : Vector3f(1, 1, 1);
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    m_ImplicitInertiaTensor = false;
    constexpr float kEpsilon = 1.1920929e-7f;
    // Written as a negated "all greater" test so that NaN is refused as well, since every
    // comparison with NaN is false.
    if (!(tensor.x > kEpsilon && tensor.y > kEpsilon && tensor.z > kEpsilon))
    {
        LogString("Inertia tensor must be larger then zero in all coordinates.", 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    if (m_Actor != nullptr)
        m_Actor->setMassSpaceInertiaTensor(ToPx(tensor));
}

Quaternionf Rigidbody::GetInertiaTensorRotation() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getCMassLocalPose().q) : Quaternionf::identity();
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    m_ImplicitInertiaTensor = false;
    // Turns the axes the inertia tensor refers to and leaves the centre of mass where it is.
    if (m_Actor != nullptr)
        m_Actor->setCMassLocalPose(physx::PxTransform(m_Actor->getCMassLocalPose().p, ToPx(rotation).getNormalized()));
}

float Rigidbody::GetSleepThreshold() const
{
    return m_Actor != nullptr ? m_Actor->getSleepThreshold() : 0.0f;
}

void Rigidbody::SetSleepThreshold(float threshold)
{
    // Negative thresholds are raised to 0.
    if (m_Actor != nullptr)
        m_Actor->setSleepThreshold(std::max(threshold, 0.0f));
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getLinearVelocity()) : Vector3f(0, 0, 0);
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor == nullptr)
        return;
    Vector3f linear = velocity;
    // Only fills the second argument of the constraint helper; the angular result is not used. The
    // same holds for the linear part in SetAngularVelocity.
    Vector3f angular = GetAngularVelocity();
    ScaleVelocityByConstraints(linear, angular);
    // The last argument wakes a sleeping body, otherwise the new speed would have no effect until
    // something else woke it.
    m_Actor->setLinearVelocity(ToPx(linear), true);
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getAngularVelocity()) : Vector3f(0, 0, 0);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor == nullptr)
        return;
    Vector3f linear = GetVelocity();
    Vector3f angular = velocity;
    ScaleVelocityByConstraints(linear, angular);
    m_Actor->setAngularVelocity(ToPx(angular), true);
}

namespace
{
// Engine modes 1..5 in the SDK's numbers; every other mode is a force.
physx::PxForceMode::Enum SdkModeOf(int mode)
{
    static const physx::PxForceMode::Enum kTable[5] = {physx::PxForceMode::eIMPULSE, physx::PxForceMode::eVELOCITY_CHANGE, physx::PxForceMode::eFORCE,
        physx::PxForceMode::eFORCE, physx::PxForceMode::eACCELERATION};
    // Mode 1 picks the first entry, an impulse, and 5 the last, an acceleration. 0, 6 and negative
    // numbers fall outside the table and become a plain force.
    return mode >= 1 && mode <= 5 ? kTable[mode - 1] : physx::PxForceMode::eFORCE;
}

void SyncTransforms()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AutoSyncTransforms();
}
}

// Rewrites the two modes that ignore mass as the two that do not, scaling the vector in place. A
// velocity change of 3 on a mass of 2 becomes an impulse of 6, which divided by the mass gives 3
// again. The PhysX helpers that apply a force at a point accept only forces and impulses.
int Rigidbody::ForceModeToSdk(Vector3f& vector, int mode) const
{
    const physx::PxForceMode::Enum sdk = SdkModeOf(mode);
    if (sdk == physx::PxForceMode::eVELOCITY_CHANGE)
    {
        vector = vector * m_Mass;
        return physx::PxForceMode::eIMPULSE;
    }
    if (sdk == physx::PxForceMode::eACCELERATION)
    {
        vector = vector * m_Mass;
        return physx::PxForceMode::eFORCE;
    }
    return sdk;
}

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    // PhysX takes forces only for an actor in a scene that is not kinematic, so other cases return
    // quietly, as does a zero vector.
    if (m_Actor == nullptr || m_Actor->getScene() == nullptr || IsZero(force) || m_IsKinematic)
        return;
    Vector3f vector = force;
    const auto sdk = static_cast<physx::PxForceMode::Enum>(ForceModeToSdk(vector, mode));
    m_Actor->addForce(ToPx(vector), sdk, true);
}

// The vector is in the body's own axes, so its world direction follows the body's rotation. That
// is why transforms are synced first.
void Rigidbody::AddForceAtCenterOfMass(const Vector3f& force, int mode)
{
    if (m_Actor == nullptr || m_Actor->getScene() == nullptr || IsZero(force) || m_IsKinematic)
        return;
    SyncTransforms();
    Vector3f vector = force;
    const auto sdk = static_cast<physx::PxForceMode::Enum>(ForceModeToSdk(vector, mode));
    physx::PxRigidBodyExt::addLocalForceAtLocalPos(*m_Actor, ToPx(vector), m_Actor->getCMassLocalPose().p, sdk, true);
}

// Through the mode table only: a torque is never scaled by the mass.
void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (m_Actor == nullptr || m_Actor->getScene() == nullptr || IsZero(torque) || m_IsKinematic)
        return;
    m_Actor->addTorque(ToPx(torque), SdkModeOf(mode), true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (m_Actor == nullptr || m_Actor->getScene() == nullptr || IsZero(torque) || m_IsKinematic)
        return;
    SyncTransforms();
    // The SDK expects a world torque, so the vector is turned by the body's current rotation.
    m_Actor->addTorque(m_Actor->getGlobalPose().q.rotate(ToPx(torque)), SdkModeOf(mode), true);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    if (m_Actor == nullptr || m_Actor->getScene() == nullptr || IsZero(force) || m_IsKinematic)
        return;
    // The turning effect depends on the distance from the point to the centre of mass, so the
    // actor must be at its latest pose.
    SyncTransforms();
    Vector3f vector = force;
    const auto sdk = static_cast<physx::PxForceMode::Enum>(ForceModeToSdk(vector, mode));
    physx::PxRigidBodyExt::addForceAtPos(*m_Actor, ToPx(vector), ToPx(position), sdk, true);
}

// Velocity of a point moving rigidly with the body: its linear velocity plus the part that comes
// from its spin about the centre of mass.
Vector3f Rigidbody::GetPointVelocity(const Vector3f& worldPoint) const
{
    if (m_Actor == nullptr)
        return Vector3f(0, 0, 0);
    return FromPx(physx::PxRigidBodyExt::getVelocityAtPos(*m_Actor, ToPx(worldPoint)));
}

void Rigidbody::GetPose(Vector3f& position, Quaternionf& rotation) const
{
    // Without an actor the transform answers instead; this path needs a game object.
    if (m_Actor == nullptr)
    {
        GetGameObject().GetTransform().GetPositionAndRotation(position, rotation);
        return;
    }
    const physx::PxTransform pose = m_Actor->getGlobalPose();
    position = FromPx(pose.p);
    rotation = FromPx(pose.q);
}

Vector3f Rigidbody::GetPosition() const
{
    // A transform changed earlier in the frame may not have reached the actor yet; syncing first
    // keeps the answer from being out of date.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AutoSyncTransforms();
    Vector3f position;
    Quaternionf rotation;
    GetPose(position, rotation);
    return position;
}

Quaternionf Rigidbody::GetRotation() const
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AutoSyncTransforms();
    Vector3f position;
    Quaternionf rotation;
    GetPose(position, rotation);
    return rotation;
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    SetPositionInternal(position, true);
}

namespace
{
// Rotations from scripts must be finite unit quaternions, within 0.01.
bool IsUnitQuaternion(const Quaternionf& q)
{
    // Refuses infinities and NaN before the length is computed from them.
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        return false;
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A length of 0.995 passes and 1.02 does not. The small error that is let through is removed
    // by normalizing before the actor gets the rotation.
    return std::fabs(length - 1.0f) < 0.01f;
}

bool IsUnitRotation(const Rigidbody& body, const Quaternionf& q)
{
    if (IsUnitQuaternion(q))
        return true;
    LogString("Rotation quaternions must be unit length.", 0, __FILE__, __LINE__, kLogModeError, body.GetInstanceID());
    return false;
}
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (IsUnitRotation(*this, rotation))
        SetRotationInternal(rotation, true);
}

// A kinematic body gets a target and travels there during the next step; a dynamic one is placed
// at once, keeping its rotation and its interpolation history.
void Rigidbody::MovePosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        SetKinematicTargetPosition(position);
        return;
    }
    // A move, not a teleport: the interpolation goes on from where it was.
    physx::PxTransform pose = m_Actor->getGlobalPose();
    pose.p = ToPx(position);
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    // A rotation that is not unit length is logged and dropped, and the body keeps its old one.
    if (m_Actor == nullptr || !IsUnitRotation(*this, rotation))
        return;
    if (m_IsKinematic)
    {
        SetKinematicTargetRotation(rotation);
        return;
    }
    physx::PxTransform pose = m_Actor->getGlobalPose();
    pose.q = ToPx(rotation).getNormalized();
    m_Actor->setGlobalPose(pose, true);
}

int Rigidbody::GetSolverIterations() const
{
    if (m_Actor == nullptr)
        return 0;
    physx::PxU32 position = 0;
    physx::PxU32 velocity = 0;
    // The SDK returns both counts together; this getter reports the position iterations.
    m_Actor->getSolverIterationCounts(position, velocity);
    return static_cast<int>(position);
}

void Rigidbody::SetSolverIterations(int iterations)
{
    if (m_Actor == nullptr)
        return;
    physx::PxU32 position = 0;
    physx::PxU32 velocity = 0;
    // The SDK also sets both counts together, so the velocity count is read and handed back
    // unchanged. The requested count is held to 1..255.
    m_Actor->getSolverIterationCounts(position, velocity);
    m_Actor->setSolverIterationCounts(static_cast<physx::PxU32>(std::clamp(iterations, 1, 255)), velocity);
}

bool Rigidbody::IsSleeping() const
{
    // A body that is not simulated counts as asleep, so code waiting for rest does not wait
    // forever.
    return m_Actor == nullptr || m_Actor->getScene() == nullptr || m_Actor->isSleeping();
}

void Rigidbody::Sleep()
{
    // Sleep state exists only for an actor in a scene, so the scene is checked before the call, as
    // in WakeUp.
    if (m_Actor != nullptr && m_Actor->getScene() != nullptr)
        m_Actor->putToSleep();
}

void Rigidbody::WakeUp()
{
    if (m_Actor != nullptr && m_Actor->getScene() != nullptr)
        m_Actor->wakeUp();
}

void Rigidbody::WakeUpIfSleeping()
{
    // Used by the setters for changes that should set a resting body in motion. Kinematic bodies
    // are left out, since they move by their targets and not by forces.
    if (m_Actor != nullptr && !m_IsKinematic && m_Actor->getScene() != nullptr && m_Actor->isSleeping())
        m_Actor->wakeUp();
}
