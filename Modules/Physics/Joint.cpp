/*
 * Keeps a PhysX joint between this object's Rigidbody and a connected body, or the world, in step
 * with the component's stored settings. A derived Create makes the SDK joint and calls
 * FinishCreation, which applies the common settings, settles the two actors and computes the local
 * frames where needed. Setters write the field first and then touch the SDK joint if there is one.
 * ReleaseJoint ends its life on deactivation, on destruction and when an inactive object is
 * loaded. m_FramesDirty carries the need for new frames from one SDK joint to the next.
 */
#include "Modules/Physics/Joint.h"

#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysX/PxJoint.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/renderer/RendererBounds.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zizav
{
IMPLEMENT_OBJECT_CLASS(Joint)
IMPLEMENT_OBJECT_SERIALIZE(Joint)

void Joint::RegisterClass()
{
    ObjectClassOptions options;
    options.classNamespace = "Zizav";
    options.isAbstract = true;
    RegisterObjectClass<Joint>(57, "Joint", options);
}

namespace
{
// PhysX wants finite break limits, while the fields use infinity for a joint that never breaks.
float SDKBreakValue(float value)
{
    return std::isinf(value) ? Joint::kLargestFloat : value;
}

// The rotation whose X axis is the axis and Y axis the normal.
Quaternionf FrameRotation(const Vector3f& axis, const Vector3f& normal)
{
    // The columns form a rotation only if axis and normal are perpendicular unit vectors, which
    // GetWorldFrame prepares. X is the axis because PhysX joints twist about the X axis of their
    // frame.
    Matrix3x3f matrix;
    matrix.SetColumn(0, axis);
    matrix.SetColumn(1, normal);
    matrix.SetColumn(2, Cross(axis, normal));
    Quaternionf rotation;
    MatrixToQuaternion(matrix, rotation);
    return Normalize(rotation);
}

void WakeActor(physx::PxRigidActor* actor)
{
    // PhysX allows wakeUp only on a dynamic actor that is in a scene and not kinematic, so the
    // others are passed over.
    if (actor == nullptr || actor->getType() != physx::PxActorType::eRIGID_DYNAMIC || actor->getScene() == nullptr)
        return;
    physx::PxRigidDynamic& dynamic = static_cast<physx::PxRigidDynamic&>(*actor);
    if (!dynamic.getRigidBodyFlags().isSet(physx::PxRigidBodyFlag::eKINEMATIC) && dynamic.isSleeping())
        dynamic.wakeUp();
}
}

Joint::Joint(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode)
    , m_Joint(nullptr)
    , m_AutoConfigureConnectedAnchor(true)
    , m_Anchor(0, 0, 0)
    , m_ConnectedAnchor(0, 0, 0)
    , m_Axis(1, 0, 0)
    , m_FramesDirty(true)
    , m_BreakForce(std::numeric_limits<float>::infinity())
    , m_BreakTorque(std::numeric_limits<float>::infinity())
    , m_EnableCollision(false)
    , m_EnablePreprocessing(true)
    , m_MassScale(1.0f)
    , m_ConnectedMassScale(1.0f)
{
}

void Joint::PreDestroyCleanup()
{
    // Comes before the base cleanup, while the SDK joint can still be reached through this object.
    ReleaseJoint();
    Super::PreDestroyCleanup();
}

void Joint::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    if (IsActiveInHierarchy())
        Create();
    else
        ReleaseJoint();
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    // Loaded data may name the object's own body as the connected one. The reference is cleared,
    // which ties the joint to the world; SetConnectedBody refuses the same case with an error.
    if (GetGameObjectPtr() != nullptr && m_ConnectedBody.GetInstanceID() != 0 && static_cast<Rigidbody*>(m_ConnectedBody) == GetGameObject().QueryComponent<Rigidbody>())
        m_ConnectedBody = PPtr<Rigidbody>();
    m_MassScale = std::clamp(m_MassScale, 0.0f, kLargestFloat);
    m_ConnectedMassScale = std::clamp(m_ConnectedMassScale, 0.0f, kLargestFloat);
}

void Joint::Reset()
{
    Super::Reset();
    // On top of the drawn object, or at its origin when nothing is drawn.
    m_Anchor = Vector3f(0, 0, 0);
    AABB bounds;
    // With a center at y 0.5 and an extent of 0.5, the anchor goes to y = 1; x and z stay 0.
    if (GetGameObjectPtr() != nullptr && GetRendererBoundsInTransformSpace(GetGameObject(), bounds))
        m_Anchor.y = bounds.m_Center.y + bounds.m_Extent.y;
    m_ConnectedAnchor = Vector3f(0, 0, 0);
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1, 0, 0);
    m_MassScale = 1.0f;
    m_ConnectedMassScale = 1.0f;
}

void Joint::DeactivateComponent(int mode)
{
    Super::DeactivateComponent(mode);
    ReleaseJoint();
}

bool Joint::IsActiveInHierarchy() const
{
    return GetGameObjectPtr() != nullptr && IsActive();
}

// A broken joint still exists in the SDK until it is released, so a non-null m_Joint alone does
// not mean that it holds the bodies.
bool Joint::IsBroken() const
{
    return m_Joint != nullptr && m_Joint->getConstraintFlags().isSet(physx::PxConstraintFlag::eBROKEN);
}

Rigidbody* Joint::GetConnectedBody() const
{
    return m_ConnectedBody;
}

void Joint::SetConnectedBody(Rigidbody* body)
{
    if (m_ConnectedBody == PPtr<Rigidbody>(body))
        return;
    if (body != nullptr && GetGameObjectPtr() != nullptr && body == GetGameObject().QueryComponent<Rigidbody>())
    {
        LogString("A joint can't connect the body to itself.", 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    m_ConnectedBody = body;
    // The SDK joint is bound to its actors, so another body means going through Create again.
    if (IsActiveInHierarchy())
        Create();
}

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    // In the mask, 1 replaces the rotation of the local frames, 2 their position and 3 both.
    ApplyFrameChange(1);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    ApplyFrameChange(2);
}

void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    m_ConnectedAnchor = anchor;
    ApplyFrameChange(2);
}

void Joint::SetAutoConfigureConnectedAnchor(bool value)
{
    m_AutoConfigureConnectedAnchor = value;
    ApplyFrameChange(3);
}

void Joint::SetBreakForce(float force)
{
    m_BreakForce = force;
    // The SDK call takes force and torque together, so the unchanged one is sent again.
    if (IsLive())
        m_Joint->setBreakForce(SDKBreakValue(m_BreakForce), SDKBreakValue(m_BreakTorque));
}

void Joint::SetBreakTorque(float torque)
{
    m_BreakTorque = torque;
    if (IsLive())
        m_Joint->setBreakForce(SDKBreakValue(m_BreakForce), SDKBreakValue(m_BreakTorque));
}

void Joint::SetEnableCollision(bool value)
{
    m_EnableCollision = value;
    if (IsLive())
        m_Joint->setConstraintFlag(physx::PxConstraintFlag::eCOLLISION_ENABLED, value);
}

void Joint::SetEnablePreprocessing(bool value)
{
    m_EnablePreprocessing = value;
    if (!IsLive())
        return;
    // The SDK flag is the reverse of the setting: true here clears eDISABLE_PREPROCESSING.
    m_Joint->setConstraintFlag(physx::PxConstraintFlag::eDISABLE_PREPROCESSING, !value);
    m_Joint->setMinResponseThreshold(value ? 0.0f : 0.00000001f);
}

void Joint::SetMassScale(float scale)
{
    m_MassScale = scale;
    if (m_Joint == nullptr)
        return;
    // The factor scales inverse mass and inverse inertia, so a larger one makes the body react as
    // if it were lighter.
    m_Joint->setInvMassScale0(scale);
    m_Joint->setInvInertiaScale0(scale);
}

void Joint::SetConnectedMassScale(float scale)
{
    m_ConnectedMassScale = scale;
    if (m_Joint == nullptr)
        return;
    m_Joint->setInvMassScale1(scale);
    m_Joint->setInvInertiaScale1(scale);
}

void Joint::GetConstraintForce(Vector3f& linear, Vector3f& angular) const
{
    linear = Vector3f(0, 0, 0);
    angular = Vector3f(0, 0, 0);
    if (m_Joint == nullptr)
        return;
    physx::PxVec3 force, torque;
    m_Joint->getConstraintForce(force, torque);
    linear = FromPx(force);
    angular = FromPx(torque);
}

void Joint::ReleaseJoint()
{
    if (m_Joint == nullptr)
        return;
    // Through the SDK's actors only: while destroying, the game object and the connected body
    // may be gone already.
    WakeBodies();
    // Released after waking, since WakeBodies asks the joint for its actors. The bodies must wake,
    // or a sleeping one would hang in place after losing its joint.
    m_Joint->release();
    m_Joint = nullptr;
    m_FramesDirty = true;
}

void Joint::WakeBodies()
{
    if (m_Joint == nullptr)
        return;
    physx::PxRigidActor* actors[2];
    m_Joint->getActors(actors[0], actors[1]);
    WakeActor(actors[0]);
    WakeActor(actors[1]);
}

physx::PxRigidActor* Joint::OwnActor() const
{
    Rigidbody* own = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Rigidbody>() : nullptr;
    if (own == nullptr)
        return nullptr;
    // The actor is requested before it is read, because the joint may be created earlier than the
    // body's own actor.
    own->CreateActor(true);
    return own->GetActor();
}

physx::PxRigidActor* Joint::ConnectedActor() const
{
    Rigidbody* connected = m_ConnectedBody;
    // Null stands for the world in PhysX. A missing connected body and one on an inactive object
    // are treated alike.
    if (connected == nullptr || connected->GetGameObjectPtr() == nullptr || !connected->GetGameObject().IsActiveInHierarchy())
        return nullptr;
    connected->CreateActor(true);
    return connected->GetActor();
}

void Joint::ApplyFrameChange(int mask)
{
    if (IsActiveInHierarchy() && IsLive())
        UpdateLocalFrames(mask);
}

void Joint::GetWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    const Transform& transform = GetGameObject().GetTransform();
    // An axis shorter than about 0.003 gives no reliable direction, so X is used.
    axis = SqrMagnitude(m_Axis) < 0.00001f ? Vector3f(1, 0, 0) : m_Axis;
    anchor = transform.TransformPoint(m_Anchor);
    // This product is zero when the anchor is at the origin or on the axis, so the pair goes
    // through OrthogonalizeAxes before it serves as a frame.
    normal = Cross(axis, m_Anchor);
    OrthogonalizeAxes(axis, normal);
    const Quaternionf rotation = transform.GetRotation();
    axis = rotation * axis;
    normal = rotation * normal;
}

Vector3f Joint::GetConnectedAnchorWorld()
{
    Rigidbody* connected = m_ConnectedBody;
    const Transform* connectedTransform = connected != nullptr && connected->GetGameObjectPtr() != nullptr ? &connected->GetGameObject().GetTransform() : nullptr;
    if (m_AutoConfigureConnectedAnchor)
    {
        // The automatic anchor overwrites the stored one, which is why this method is not const.
        // If the own anchor is at world (0, 2, 0) and an unrotated, unscaled connected body at (0,
        // 5, 0), it becomes (0, -3, 0).
        const Vector3f world = GetGameObject().GetTransform().TransformPoint(m_Anchor);
        m_ConnectedAnchor = connectedTransform != nullptr ? connectedTransform->InverseTransformPoint(world) : world;
    }
    return connectedTransform != nullptr ? connectedTransform->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
}

void Joint::UpdateLocalFrames(int mask)
{
    if (m_Joint == nullptr)
        return;
    Vector3f anchor, axis, normal;
    GetWorldFrame(anchor, axis, normal);
    const Vector3f connectedAnchor = GetConnectedAnchorWorld();
    // Both actors get this same world orientation, so the two frames agree at the moment they are
    // set.
    const Quaternionf worldFrame = FrameRotation(axis, normal);

    // Starts from the current pose and replaces only the masked parts. Without a transform, the
    // world values are used as they are.
    auto localFrame = [&](physx::PxTransform pose, const Transform* transform, const Vector3f& worldAnchor) {
        Vector3f position = worldAnchor;
        Quaternionf rotation = worldFrame;
        if (transform != nullptr)
        {
            const Quaternionf inverse = Inverse(transform->GetRotation());
            // Worked out from position and rotation alone, because PhysX actor poses have no
            // scale; InverseTransformPoint would divide it out.
            position = inverse * (worldAnchor - transform->GetPosition());
            rotation = Normalize(inverse * worldFrame);
        }
        if (mask & 1)
            pose.q = ToPx(rotation);
        if (mask & 2)
            pose.p = ToPx(position);
        return pose;
    };
    m_Joint->setLocalPose(physx::PxJointActorIndex::eACTOR0, localFrame(m_Joint->getLocalPose(physx::PxJointActorIndex::eACTOR0), &GetGameObject().GetTransform(), anchor));
    Rigidbody* connected = m_ConnectedBody;
    const Transform* connectedTransform = connected != nullptr && connected->GetGameObjectPtr() != nullptr ? &connected->GetGameObject().GetTransform() : nullptr;
    m_Joint->setLocalPose(physx::PxJointActorIndex::eACTOR1, localFrame(m_Joint->getLocalPose(physx::PxJointActorIndex::eACTOR1), connectedTransform, connectedAnchor));
}

void Joint::FinishCreation(bool swap)
{
    if (m_Joint == nullptr || IsBroken())
        return;
    m_Joint->setBreakForce(SDKBreakValue(m_BreakForce), SDKBreakValue(m_BreakTorque));
    m_Joint->userData = this;
    // Calling the setters with the stored values does nothing to the fields but sends them to the
    // new SDK joint.
    SetEnablePreprocessing(m_EnablePreprocessing);
    SetMassScale(m_MassScale);
    SetConnectedMassScale(m_ConnectedMassScale);
    m_Joint->setConstraintFlag(physx::PxConstraintFlag::eCOLLISION_ENABLED, m_EnableCollision);
    m_Joint->setConstraintFlag(physx::PxConstraintFlag::eVISUALIZATION, true);

    physx::PxRigidActor* current[2];
    m_Joint->getActors(current[0], current[1]);
    Rigidbody* own = GetGameObject().QueryComponent<Rigidbody>();
    physx::PxRigidActor* wanted[2] = {nullptr, nullptr};
    if (own != nullptr)
    {
        own->CreateActor(true);
        own->TransformChanged(true);
        // With swap the own body becomes actor 1 and the connected one actor 0; the hinge passes
        // false.
        wanted[swap ? 1 : 0] = own->GetActor();
    }
    wanted[swap ? 0 : 1] = ConnectedActor();
    if (Rigidbody* connected = m_ConnectedBody; connected != nullptr && wanted[swap ? 0 : 1] != nullptr)
        connected->TransformChanged(true);
    // The existing local poses belong to the former actors, so a changed pair needs both position
    // and rotation computed again.
    if (wanted[0] != current[0] || wanted[1] != current[1])
    {
        m_Joint->setActors(wanted[0], wanted[1]);
        UpdateLocalFrames(3);
    }
    // When the actors stayed the same and nothing marked the frames dirty, the poses copied from
    // the previous SDK joint are kept. Computing them again would take the bodies' present
    // placement as the new rest pose.
    if (m_FramesDirty)
    {
        UpdateLocalFrames(3);
        m_FramesDirty = false;
    }
}
}
