/*
 * Runs the Box2D world for the engine: transform changes flow into bodies and colliders, the
 * solver steps, and the solved poses flow back to the transforms. Simulate fixes the order: sync,
 * step, write back, drop the change records, break joints, then overlaps and contacts. Between
 * steps DynamicUpdate shows interpolated or extrapolated poses. PoseHistory is shared by all three
 * directions, so the sync can tell a pose the engine presented from a real move. The free
 * functions at the end own the single manager: the module is initialized before the world is
 * started, and cleanup deletes the manager together with its world.
 */
#include "Modules/Physics2D/PhysicsManager2D.h"

#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Physics2DBindings.h"
#include "Modules/Physics2D/Joint2D.h"
#include "Modules/Physics2D/Physics2DMessages.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/Physics2DTuning.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/BaseClasses/ExecutionRestrictionsScope.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <algorithm>
#include <limits>
#include <cmath>

namespace
{
// Set by InitializePhysics2DModule and null again after CleanupPhysics2DModule, so the accessors
// below and the player loop callbacks have to cope with null.
PhysicsManager2D* s_Manager = nullptr;

// Indices into gPlayerLoopCallbacks.entries. StartPhysics2DWorld fills these two slots and
// StopPhysics2DWorld empties the same two.
constexpr int kFixedUpdateSlot = 46;
constexpr int kDynamicUpdateSlot = 53;

// Turns a system handle into its mask bit: handle 3 gives 8. The unregistered handle -1 gives 0,
// so it drops out of a combined mask instead of causing an undefined negative shift.
uint64_t Bit(int system)
{
    return system >= 0 ? 1ull << system : 0;
}

// A reference without a hierarchy yields null; the loops over changed transforms skip such
// entries.
Transform* TransformOf(const TransformRef& ref)
{
    return ref.hierarchy != nullptr ? ref.hierarchy->transforms[ref.index] : nullptr;
}

// Does nothing for an unregistered system or a transform without a hierarchy, so callers need not
// check either.
void SetInterest(Transform& transform, int system, bool on)
{
    TransformHierarchy* hierarchy = transform.GetHierarchyInternal();
    if (hierarchy != nullptr && system >= 0)
        GetTransformChangeDispatch().SetSystemInterested(*hierarchy, transform.GetHierarchyIndexInternal(), system, on);
}

void SetHierarchyInterest(Transform& transform, int system, bool on)
{
    TransformHierarchy* hierarchy = transform.GetHierarchyInternal();
    if (hierarchy != nullptr && system >= 0)
        GetTransformHierarchyChangeDispatch().SetSystemInterested(*hierarchy, transform.GetHierarchyIndexInternal(), system, on);
}

float TwistAngle(const Quaternionf& rotation)
{
    Quaternionf q = rotation;
    if (q.w < 0.0f)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    return 2.0f * std::atan2(q.z, q.w);
}

// The rotation with its twist about z replaced by the angle.
Quaternionf WithTwist(const Quaternionf& rotation, float angle)
{
    Quaternionf q = rotation;
    if (q.w < 0.0f)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    // The twist is the z and w part scaled to unit length. Half a turn about an axis in the xy
    // plane leaves both at zero, so there is no twist to normalize and identity stands in for it.
    const float length = std::sqrt(q.z * q.z + q.w * q.w);
    const Quaternionf twist = length > 1e-6f ? Quaternionf(0.0f, 0.0f, q.z / length, q.w / length) : Quaternionf::identity();
    // rotation = swing * twist; swing = rotation * twist^-1.
    const Quaternionf inverseTwist(0.0f, 0.0f, -twist.z, twist.w);
    // The swing is the tilt out of the 2D plane, which Box2D knows nothing about. Keeping it means
    // that only the turn about z is replaced: a pure 30 degree twist leaves an identity swing, and
    // asking for 90 degrees then gives exactly 90.
    const Quaternionf swing = q * inverseTwist;
    const Quaternionf turn(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f));
    return swing * turn;
}

// Box2D's wake: a static body is put to sleep at rest instead.
void WakeOrRest(b2Body& body)
{
    if (body.GetType() == b2_staticBody)
    {
        body.SetAwake(false);
        return;
    }
    body.SetAwake(true);
}

// Re-creating a joint changes the body's joint list: the joints are named first.
void RecreateJointsOf(b2Body& body, bool resetState)
{
    std::vector<int32_t> joints;
    for (b2JointEdge* edge = body.GetJointList(); edge != nullptr; edge = edge->next)
        if (Joint2D* joint = reinterpret_cast<Joint2D*>(edge->joint->GetUserData().pointer))
            joints.push_back(joint->GetInstanceID());
    // Each id is looked up again just before use, so a joint that has gone by its turn is passed
    // over rather than reached through a stale pointer.
    for (int32_t id : joints)
        if (Joint2D* joint = dynamic_cast<Joint2D*>(Object::IDToPointer(id)))
            joint->RecreateJoint(resetState);
}

void OnRigidbodyParentChanged(const TransformRef* transforms, int count)
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    for (int i = 0; i < count && manager != nullptr; ++i)
    {
        Transform* transform = TransformOf(transforms[i]);
        if (transform == nullptr || transform->GetGameObjectPtr() == nullptr)
            continue;
        GameObject& gameObject = transform->GetGameObject();
        for (int c = 0; c < gameObject.GetComponentCount(); ++c)
        {
            Zizav::Component& component = gameObject.GetComponentAtIndex(c);
            if (component.GetRuntimeType() != TypeOf<Rigidbody2D>())
                continue;
            Rigidbody2D& body = static_cast<Rigidbody2D&>(component);
            body.FindParentRigidbody(nullptr);
            // The bucket follows the depth in the hierarchy, so a reparented body is taken out and
            // filed again under its new depth. This also takes its pose history off the
            // interpolation list and marks that list stale; the next step's write-back puts it
            // back.
            manager->RemoveRigidbody(body);
            manager->AddRigidbody(body);
        }
    }
}

void OnColliderParentChanged(const TransformRef* transforms, int count)
{
    for (int i = 0; i < count; ++i)
    {
        Transform* transform = TransformOf(transforms[i]);
        if (transform == nullptr || transform->GetGameObjectPtr() == nullptr)
            continue;
        GameObject& gameObject = transform->GetGameObject();
        for (int c = 0; c < gameObject.GetComponentCount(); ++c)
        {
            Zizav::Component& component = gameObject.GetComponentAtIndex(c);
            // A collider without fixtures has nothing attached to a body yet, so there is nothing
            // to move to another one.
            if (component.Is<Collider2D>() && component.GetEnabled() && !static_cast<Collider2D&>(component).GetFixtures().empty())
                static_cast<Collider2D&>(component).ReattachToRigidbody(nullptr);
        }
    }
}

// Compares each of the 16 elements with an absolute tolerance of 1e-5, so rounding in a recomputed
// matrix does not count as a change.
bool CloseMatrices(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m_Data[i] - b.m_Data[i]) > 1e-5f)
            return false;
    return true;
}

void Physics2DFixedUpdateCallback()
{
    IPhysics2D* physics = GetIPhysics2D();
    PhysicsManager2D* manager = GetPhysicsManager2D();
    if (physics == nullptr || manager == nullptr)
        return;
    // Outside play no step is run, but the bodies and shapes still follow the transforms.
    if (IsPlayingThisFrame())
        physics->FixedUpdate();
    else
        manager->SyncTransforms();
}

void Physics2DDynamicUpdateCallback()
{
    if (IPhysics2D* physics = GetIPhysics2D(); physics != nullptr && IsPlayingThisFrame())
        physics->DynamicUpdate();
}

// Runs after a scene unload. A world that still holds bodies, joints or ground fixtures is left
// alone.
void RecreatePhysics2DWorldIfEmpty(int32_t)
{
    if (s_Manager != nullptr)
        s_Manager->RecreateWorldIfEmpty();
}
}

PoseHistory::PoseHistory(Rigidbody2D* owner)
    : node(this)
    , body(owner)
    , previousPosition(0, 0, 0)
    , previousRotation(Quaternionf::identity())
    , presentedPosition(0, 0, 0)
    , presentedRotation(Quaternionf::identity())
    , currentPosition(0, 0, 0)
    , currentRotation(Quaternionf::identity())
    , valid(0)
    , restoreLinearVelocity(0)
    , savedLinearVelocity(0, 0)
    , restoreAngularVelocity(0)
    , savedAngularVelocity(0)
{
}

// With all three poses equal there is no old place left to blend from. Clearing valid keeps
// DynamicUpdate from touching the body until Simulate has copied a current pose into the previous
// one.
void PoseHistory::Reset(const Vector3f& position, const Quaternionf& rotation)
{
    previousPosition = presentedPosition = currentPosition = position;
    previousRotation = presentedRotation = currentRotation = rotation;
    valid = 0;
}

// The system handles start at -1, which Bit and the interest helpers treat as not registered.
PhysicsManager2D::PhysicsManager2D()
    : m_IgnoredPairs(MemLabelId(kMemHashMap))
    , m_World(nullptr)
    , m_GroundBody(nullptr)
    , m_ContactFilter(nullptr)
    , m_ContactListener(nullptr)
    , m_LastStepTime(0.0)
    , m_LastStepLength(0.0f)
    , m_InterpolationStale(0)
    , m_InStep(0)
    , m_SendingMessages(0)
    , m_BodyPositionSystem(-1)
    , m_BodyRotationSystem(-1)
    , m_BodyScaleSystem(-1)
    , m_BodyAnimationSystem(-1)
    , m_ColliderSystem(-1)
    , m_BodyHierarchySystem(-1)
    , m_ColliderHierarchySystem(-1)
{
}

PhysicsManager2D::~PhysicsManager2D()
{
    DestroyWorld();
}

void PhysicsManager2D::FixedUpdate()
{
    Physics2DSettings* settings = GetPhysics2DSettings();
    TimeManager* time = GetTimeManagerPtr();
    // Missing settings mean no automatic step here, while Simulate itself falls back to default
    // iteration counts when it is called directly.
    if (settings != nullptr && settings->GetAutoSimulation() && time != nullptr)
        Simulate(time->GetFixedDeltaTime());
}

void PhysicsManager2D::CreateWorld(const Vector2f& gravity)
{
    // An existing world is kept as it is, and the gravity passed in is then ignored.
    if (m_World != nullptr)
        return;
    m_World = new b2World(b2Vec2(gravity.x, gravity.y));
    CreateContactCallbacks();
    // The ground body has no Rigidbody2D behind it, so its user data stays null and loops over the
    // bodies must allow for that. IsWorldEmpty counts on it being there.
    b2BodyDef ground;
    ground.type = b2_staticBody;
    ground.awake = false;
    m_GroundBody = m_World->CreateBody(&ground);

    // Position, rotation, scale and animation each get their own system, so that SyncTransforms
    // can read from the mask which of them changed on a body. Colliders need just one, because any
    // change leads to the same comparison against the stored placement.
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    m_BodyPositionSystem = dispatch.RegisterSystem("m_RigidbodyTransformChangeSystemHandle_T", TransformChangeDispatch::kPositionBit);
    m_BodyRotationSystem = dispatch.RegisterSystem("m_RigidbodyTransformChangeSystemHandle_R", TransformChangeDispatch::kRotationBit);
    m_BodyScaleSystem = dispatch.RegisterSystem("m_RigidbodyTransformChangeSystemHandle_S", TransformChangeDispatch::kScaleBit);
    m_BodyAnimationSystem = dispatch.RegisterSystem("m_RigidbodyTransformChangeSystemHandle_Anim", TransformChangeDispatch::kAnimatedBit);
    m_ColliderSystem = dispatch.RegisterSystem("m_ColliderTransformChangeSystemHandle_TRS", TransformChangeDispatch::kTRSBits);
    TransformHierarchyChangeDispatch& hierarchy = GetTransformHierarchyChangeDispatch();
    m_BodyHierarchySystem = hierarchy.RegisterSystem("m_RigidbodyTransformChangeParentHierarchy", TransformHierarchyChangeDispatch::kInterestedInParentHierarchy,
        &OnRigidbodyParentChanged);
    m_ColliderHierarchySystem = hierarchy.RegisterSystem("m_ColliderTransformChangeParentHierarchy", TransformHierarchyChangeDispatch::kInterestedInParentHierarchy,
        &OnColliderParentChanged);
}

void PhysicsManager2D::DestroyWorld()
{
    if (m_World == nullptr)
        return;
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    for (int* system : {&m_BodyPositionSystem, &m_BodyRotationSystem, &m_BodyScaleSystem, &m_BodyAnimationSystem, &m_ColliderSystem})
        if (*system >= 0)
            dispatch.UnregisterSystem(*system);
    TransformHierarchyChangeDispatch& hierarchy = GetTransformHierarchyChangeDispatch();
    for (int* system : {&m_BodyHierarchySystem, &m_ColliderHierarchySystem})
        if (*system >= 0)
            hierarchy.UnregisterSystem(*system);
    // The components outlive the world: they forget what it held.
    m_World->SetContactListener(nullptr);
    // This walk must come before the delete, since it reads the user data of live bodies, fixtures
    // and joints. A collider with several fixtures is reached once per fixture and a joint from
    // both of its bodies, so the forget calls can be repeated for one component.
    for (b2Body* body = m_World->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
            if (Collider2D* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer))
                collider->ForgetShapes();
        for (b2JointEdge* edge = body->GetJointList(); edge != nullptr; edge = edge->next)
            if (Joint2D* joint = reinterpret_cast<Joint2D*>(edge->joint->GetUserData().pointer))
                joint->ForgetJoint();
        if (Rigidbody2D* rigidbody = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer))
            rigidbody->ForgetBody();
    }
    DestroyContactCallbacks();
    delete m_World;
    m_World = nullptr;
    m_GroundBody = nullptr;
    // These lists and pairs describe the deleted world. A later CreateWorld starts with them
    // empty.
    m_ContactPairs.Clear();
    m_KinematicOverlaps.clear();
    m_Interpolated.clear();
    for (List<Rigidbody2D>& bucket : m_Buckets)
        bucket.clear();
}

void PhysicsManager2D::RecreateWorldIfEmpty()
{
    // A missing world also passes this test, so the method creates one when there is none. An
    // empty world is replaced in order to start afresh with the gravity from the settings.
    if (m_World != nullptr && !IsWorldEmpty())
        return;
    DestroyWorld();
    Physics2DSettings* settings = GetPhysics2DSettings();
    CreateWorld(settings != nullptr ? settings->GetGravity() : Vector2f(0.0f, 0.0f));
}

bool PhysicsManager2D::IsWorldEmpty() const
{
    if (m_World == nullptr)
        return true;
    // One body is the ground body alone. It can also be in use itself, through fixtures or joints
    // attached to it, and then the world is not empty even though the body count is still 1.
    return m_World->GetBodyCount() == 1 && m_World->GetJointCount() == 0 && m_GroundBody->GetFixtureList() == nullptr && m_GroundBody->GetJointList() == nullptr;
}

void PhysicsManager2D::AddRigidbody(Rigidbody2D& body)
{
    GameObject* gameObject = body.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // WriteBackBodies visits the buckets from shallow to deep, so a parent's transform is written
    // before those of its children. Depths beyond the last bucket all share it, and inside one
    // bucket the order is that of insertion, not of depth.
    const int depth = std::min(gameObject->GetTransform().GetHierarchyDepth(), kDepthBuckets - 1);
    // The node can sit in one bucket only, so a body that is added again is unlinked first.
    body.GetBucketNode().RemoveFromList();
    m_Buckets[std::max(depth, 0)].push_back(body.GetBucketNode());
    m_InterpolationStale = 1;
}

void PhysicsManager2D::RemoveRigidbody(Rigidbody2D& body)
{
    // Both nodes are unlinked, because WriteBackBodies reaches the body through its bucket and
    // DynamicUpdate through its pose history.
    body.GetBucketNode().RemoveFromList();
    body.GetPoseHistory().node.RemoveFromList();
    m_InterpolationStale = 1;
}

void PhysicsManager2D::SetRigidbodyTransformInterest(Rigidbody2D& body, bool on)
{
    GameObject* gameObject = body.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    Transform& transform = gameObject->GetTransform();
    for (int system : {m_BodyPositionSystem, m_BodyRotationSystem, m_BodyScaleSystem, m_BodyAnimationSystem})
        SetInterest(transform, system, on);
    SetHierarchyInterest(transform, m_BodyHierarchySystem, on);
}

// Interest is counted per game object, since several colliders can share one transform. With two
// colliders the count goes 0, 1, 2 and only the first addition turns interest on; on removal it
// goes 2, 1, 0 and only the last one turns it off.
void PhysicsManager2D::AddColliderTransform(Collider2D& collider)
{
    GameObject* gameObject = collider.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    const int32_t id = gameObject->GetInstanceID();
    int32_t* count = m_ColliderTransformCounts.Find(id);
    if (count == nullptr)
        count = m_ColliderTransformCounts.Insert(id, 0).first;
    if ((*count)++ == 0)
    {
        SetInterest(gameObject->GetTransform(), m_ColliderSystem, true);
        SetHierarchyInterest(gameObject->GetTransform(), m_ColliderHierarchySystem, true);
    }
}

void PhysicsManager2D::RemoveColliderTransform(Collider2D& collider)
{
    GameObject* gameObject = collider.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    int32_t* count = m_ColliderTransformCounts.Find(gameObject->GetInstanceID());
    if (count == nullptr)
        return;
    // The entry is erased along with the interest, so the next collider on this object starts
    // again from zero.
    if (--*count <= 0)
    {
        m_ColliderTransformCounts.Erase(gameObject->GetInstanceID());
        SetInterest(gameObject->GetTransform(), m_ColliderSystem, false);
        SetHierarchyInterest(gameObject->GetTransform(), m_ColliderHierarchySystem, false);
    }
}

void PhysicsManager2D::SyncTransforms()
{
    // Box2D locks the world during a step and does not allow bodies to be moved or fixtures to be
    // created then. A call made from inside the solver therefore changes nothing here.
    if (m_World == nullptr || m_World->IsLocked())
        return;
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    dynamic_array<TransformRef> refs(kMemTempAlloc);
    dynamic_array<uint64_t> masks(kMemTempAlloc);
    const uint64_t bodySystems = Bit(m_BodyPositionSystem) | Bit(m_BodyRotationSystem) | Bit(m_BodyScaleSystem) | Bit(m_BodyAnimationSystem);
    if (bodySystems != 0)
        dispatch.GetChangedTransformsAndMasks(bodySystems, refs, masks);
    for (size_t i = 0; i < refs.size(); ++i)
    {
        Transform* transform = TransformOf(refs[i]);
        Rigidbody2D* rigidbody = transform != nullptr && transform->GetGameObjectPtr() != nullptr ? transform->GetGameObject().QueryComponent<Rigidbody2D>() : nullptr;
        b2Body* body = rigidbody != nullptr ? rigidbody->GetBody() : nullptr;
        if (body == nullptr)
            continue;
        const bool t = (masks[i] & Bit(m_BodyPositionSystem)) != 0;
        const bool r = (masks[i] & Bit(m_BodyRotationSystem)) != 0;
        const bool s = (masks[i] & Bit(m_BodyScaleSystem)) != 0;
        // A static body never takes the animated path, so its joints and history are handled as
        // for any other move.
        const bool animated = (masks[i] & Bit(m_BodyAnimationSystem)) != 0 && body->GetType() != b2_staticBody;
        PoseHistory& history = rigidbody->GetPoseHistory();
        bool set = false;
        if (t || r)
        {
            Vector3f position;
            Quaternionf rotation;
            transform->GetPositionAndRotation(position, rotation);
            // Only x and y are compared, as z plays no part in the 2D pose. With a presented x of
            // 1.0, a transform at 1.00005 is still the engine's own pose, while one at 1.001 is a
            // move.
            bool moved = t;
            // The engine's own interpolation wrote this position: no teleport.
            if (moved && history.valid && rigidbody->GetInterpolation() == Rigidbody2D::kInterpolate && std::fabs(position.x - history.presentedPosition.x) <= 0.0001f &&
                std::fabs(position.y - history.presentedPosition.y) <= 0.0001f)
                moved = false;
            history.presentedPosition = position;
            history.presentedRotation = rotation;
            // Whatever did not change is taken from the body rather than from the transform. With
            // interpolation the transform lags behind the solver, so an object that was only
            // rotated must not pull its body back to the position on show.
            const b2Vec2 target = t ? b2Vec2(position.x, position.y) : body->GetPosition();
            const float angle = r ? TwistAngle(rotation) : body->GetAngle();
            // A transform that is not finite cannot place a body.
            if ((r || moved) && std::isfinite(target.x) && std::isfinite(target.y) && std::isfinite(angle))
            {
                body->SetTransform(target, angle);
                std::vector<Collider2D*> colliders;
                rigidbody->GetAttachedColliders(colliders);
                for (Collider2D* collider : colliders)
                    collider->RefreshFixtures();
                // SetTransform does not wake a sleeping body. Without this, a body moved into the
                // air while asleep would hang there until something disturbed it.
                body->SetAwake(true);
                rigidbody->RecreateConstraintJoints();
                set = true;
            }
        }
        if (!animated)
        {
            // After a teleport there must be no blend from the old place. A body moved from x = 0
            // to x = 10 would otherwise appear near x = 5 halfway through the next step. Animated
            // bodies skip this and keep their history.
            if (set)
                history.Reset(history.presentedPosition, history.presentedRotation);
            rigidbody->ApplyVelocityRestores(t, r);
            // Scale is included although it does not move the body. The joint state is reset only
            // while not playing.
            if (t || r || s)
                RecreateJointsOf(*body, !IsPlaying());
        }
    }

    refs.clear();
    masks.clear();
    if (m_ColliderSystem >= 0)
        dispatch.GetChangedTransformsAndMasks(Bit(m_ColliderSystem), refs, masks);
    for (size_t i = 0; i < refs.size(); ++i)
    {
        Transform* transform = TransformOf(refs[i]);
        if (transform == nullptr || transform->GetGameObjectPtr() == nullptr)
            continue;
        GameObject& gameObject = transform->GetGameObject();
        for (int c = 0; c < gameObject.GetComponentCount(); ++c)
        {
            Zizav::Component& component = gameObject.GetComponentAtIndex(c);
            if (!component.Is<Collider2D>() || !component.GetEnabled())
                continue;
            Collider2D& collider = static_cast<Collider2D&>(component);
            Matrix4x4f shapeToBody;
            b2Body* body = collider.FindBodyAndMatrix(shapeToBody);
            Rigidbody2D* owner = body != nullptr ? reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer) : nullptr;
            // Shapes on a body without a Rigidbody2D, such as the ground body, are compared with a
            // scale of one.
            const Vector3f scale = owner != nullptr && owner->GetGameObjectPtr() != nullptr ? owner->GetGameObject().GetTransform().GetLocalScale() : Vector3f(1, 1, 1);
            const Vector3f d = scale - collider.GetBodyScale();
            const bool sameBody = !collider.GetFixtures().empty() && collider.GetFirstBody() == body;
            // Shapes are rebuilt only if the body, its scale or the placement differs from what
            // the collider has stored. The squared limit 1e-10 means a distance of 1e-5, the same
            // tolerance as for the matrices: a scale going from 1 to 1.1 gives 0.01 and rebuilds.
            // Rebuilding for every reported change would also disturb shapes that still fit.
            if (sameBody && d.x * d.x + d.y * d.y + d.z * d.z <= 1e-10f && CloseMatrices(shapeToBody, collider.GetShapeToBody()))
                continue;
            collider.RecreateShapes();
        }
    }
}

// Called after the manager has written transforms itself, so that the next sync does not take
// those writes for moves made by others. It covers all pending changes of these systems, which is
// why both Simulate and DynamicUpdate run SyncTransforms before they write anything.
void PhysicsManager2D::ClearTransformChanges()
{
    const uint64_t systems =
        Bit(m_BodyPositionSystem) | Bit(m_BodyRotationSystem) | Bit(m_BodyScaleSystem) | Bit(m_BodyAnimationSystem) | Bit(m_ColliderSystem);
    if (systems != 0)
        GetTransformChangeDispatch().AnyTransformChanged(systems);
}

void PhysicsManager2D::AutoSyncTransforms()
{
    if (GetAutoSyncTransforms())
        SyncTransforms();
}

void PhysicsManager2D::SetAutoSyncTransforms(bool value)
{
    if (Physics2DSettings* settings = GetPhysics2DSettings())
        settings->SetAutoSyncTransforms(value);
}

bool PhysicsManager2D::RaycastTest(const Ray& ray, float distance, int layerMask) const
{
    const float infinity = std::numeric_limits<float>::infinity();
    RaycastHit2D hit;
    // The ray is flattened to x and y, and the infinite depth range keeps z from excluding a
    // collider. One result slot is enough, as the caller only learns whether something was hit.
    return m_Query.Raycast(Vector2f(ray.m_Origin.x, ray.m_Origin.y), Vector2f(ray.m_Direction.x, ray.m_Direction.y), distance,
               ContactFilter2D::CreateLegacyFilter(layerMask, -infinity, infinity), nullptr, false, &hit, 1) > 0;
}

bool PhysicsManager2D::GetRayIntersection(const Ray& ray, float distance, int layerMask, RaycastHit2D& hit) const
{
    // Unlike RaycastTest this keeps the z of both origin and direction. The return value tells
    // whether a hit was found, and there is room for one.
    return m_Query.GetRayIntersection(ray.m_Origin, ray.m_Direction, distance, layerMask, nullptr, &hit, 1) > 0;
}

GameObject* PhysicsManager2D::GetHitGameObject(const RaycastHit2D& hit) const
{
    if (hit.m_Collider == nullptr)
        return nullptr;
    // The object with the rigidbody comes first: a hit on a collider of a child object is reported
    // as a hit on the body it belongs to. A collider without a body reports its own object.
    if (const Rigidbody2D* body = hit.m_Collider->GetAttachedRigidbody(); body != nullptr && body->GetGameObjectPtr() != nullptr)
        return body->GetGameObjectPtr();
    return hit.m_Collider->GetGameObjectPtr();
}

bool PhysicsManager2D::GetAutoSyncTransforms() const
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    // Missing settings count as automatic sync being on.
    return settings == nullptr || settings->GetAutoSyncTransforms();
}

bool PhysicsManager2D::Simulate(float step)
{
    // An empty world counts as a successful step. This comes before the checks below, so a
    // negative step gives no warning here, and the time of the last step stays unchanged.
    if (IsWorldEmpty())
        return true;
    if (step < 0.0f)
    {
        LogString("Physics2D.Simulate(...) was called with a negative time.  This is not supported therefore the simulation was not run.", 0, __FILE__, __LINE__,
            kLogModeWarning);
        return false;
    }
    // The flag stays set until the contacts have been dispatched, well beyond Box2D's own lock. A
    // script that calls Simulate from a collision or joint message is therefore turned away too.
    if (m_InStep != 0)
    {
        LogString("Physics2D.Simulate(...) was called from a physics callback.  This is not supported as it can cause many side effects therefore the simulation was not run.",
            0, __FILE__, __LINE__, kLogModeWarning);
        return false;
    }
    m_InStep = 1;
    SyncTransforms();
    TimeManager* time = GetTimeManagerPtr();
    // DynamicUpdate measures its elapsed time from here, so this has to be the fixed time that
    // belongs to the step.
    m_LastStepTime = time != nullptr ? time->GetFixedTime() : 0.0;
    m_LastStepLength = step;
    // The current poses are still those of the last step and become the starting point of the
    // blend. This has to happen before WriteBackBodies overwrites them.
    for (ListNode<PoseHistory>* node = m_Interpolated.begin(); node != m_Interpolated.end(); node = node->GetNext())
    {
        PoseHistory& history = *node->GetData();
        if (!history.body->GetSimulated())
            continue;
        if (history.body->GetInterpolation() == Rigidbody2D::kNone)
            history.valid = 0;
        else
        {
            history.previousPosition = history.currentPosition;
            history.previousRotation = history.currentRotation;
            history.valid = 1;
        }
    }
    const Physics2DSettings* settings = GetPhysics2DSettings();
    m_World->Step(step, settings != nullptr ? settings->GetVelocityIterations() : 8, settings != nullptr ? settings->GetPositionIterations() : 3);
    // The old list was still needed by the loop above, so it is emptied only now; WriteBackBodies
    // sees the empty list and refills it. A body that joins this way has no valid previous pose
    // until the next step.
    const bool rebuild = m_InterpolationStale != 0;
    if (rebuild)
        m_Interpolated.clear();
    WriteBackBodies();
    m_InterpolationStale = 0;
    ClearTransformChanges();
    // Joints are checked after the change records are cleared. Scripts run by the break messages
    // see the new poses, and any transform they move stays recorded for the next sync.
    BreakJoints(step);
    UpdateKinematicOverlaps();
    DispatchContacts(nullptr, IsPlaying());
    m_InStep = 0;
    return true;
}

void PhysicsManager2D::WriteBackBodies()
{
    // An empty list is refilled whether or not it was marked stale, which costs only a check per
    // body.
    const bool rebuild = m_Interpolated.empty();
    for (int depth = 0; depth < kDepthBuckets; ++depth)
        for (ListNode<Rigidbody2D>* node = m_Buckets[depth].begin(); node != m_Buckets[depth].end(); node = node->GetNext())
        {
            Rigidbody2D& rigidbody = *node->GetData();
            b2Body* body = rigidbody.GetBody();
            if (body == nullptr || !rigidbody.GetSimulated() || rigidbody.GetGameObjectPtr() == nullptr)
                continue;
            PoseHistory& history = rigidbody.GetPoseHistory();
            Transform& transform = rigidbody.GetGameObject().GetTransform();
            Rigidbody2D* parent = rigidbody.GetParentRigidbody();
            // A sleeping body has not moved, so its transform is usually still right. The
            // exceptions are bodies with a parent rigidbody and static bodies below the root: a
            // moving ancestor may have dragged their transforms along, so they are written every
            // time.
            const bool skip = !body->IsAwake() && parent == nullptr && !(rigidbody.GetBodyType() == Rigidbody2D::kStatic && depth >= 1);
            if (!skip)
            {
                // Here the direction is reversed. A kinematic body under an awake parent follows
                // its transform, which moved with the parent, and the body is placed to match.
                // This relies on the parent's transform having been written already.
                if (rigidbody.GetBodyType() == Rigidbody2D::kKinematic && parent != nullptr && !parent->IsSleeping())
                {
                    Vector3f position;
                    Quaternionf rotation;
                    transform.GetPositionAndRotation(position, rotation);
                    if (std::isfinite(position.x) && std::isfinite(position.y))
                        body->SetTransform(b2Vec2(position.x, position.y), TwistAngle(rotation));
                    WakeOrRest(*body);
                    history.presentedPosition = history.currentPosition = position;
                    history.presentedRotation = history.currentRotation = rotation;
                }
                else
                {
                    b2Vec2 p = body->GetPosition();
                    float angle = body->GetAngle();
                    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(angle))
                    {
                        // A body the solver blew up is put back at the origin, at rest.
                        body->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
                        body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
                        if (!body->IsFixedRotation())
                            body->SetAngularVelocity(0.0f);
                        RecreateJointsOf(*body, false);
                        p = body->GetPosition();
                        angle = body->GetAngle();
                    }
                    Vector3f position;
                    Quaternionf rotation;
                    transform.GetPositionAndRotation(position, rotation);
                    // The body supplies x, y and the turn about z; the depth and any tilt come
                    // from the transform and survive the step. The pose is set in world space, so
                    // a child whose parent was written earlier still ends up at its own body.
                    const Vector3f newPosition(p.x, p.y, position.z);
                    const Quaternionf newRotation = WithTwist(rotation, angle);
                    transform.SetPositionAndRotation(newPosition, newRotation);
                    history.presentedPosition = history.currentPosition = newPosition;
                    history.presentedRotation = history.currentRotation = newRotation;
                }
            }
            rigidbody.ApplyVelocityRestores(true, true);
            // This sits outside the skip, so a body that is asleep during a rebuild still joins
            // the list and is interpolated once it wakes.
            if (rebuild && rigidbody.GetInterpolation() != Rigidbody2D::kNone && !history.node.IsInList())
                m_Interpolated.push_back(history.node);
        }
}

void PhysicsManager2D::BreakJoints(float step)
{
    // Box2D stores impulses and turns them into forces with the inverse step: an impulse of 2 in a
    // step of 0.02 gives 2 * 50 = 100, which breaks a joint with a break force of 80. A zero step
    // gives an inverse of 0 instead of a division by zero.
    const float inverse = step > 0.0f ? 1.0f / step : 0.0f;
    std::vector<int32_t> broken;
    for (ListNode<Joint2D>* node = m_BreakableJoints.begin(); node != m_BreakableJoints.end(); node = node->GetNext())
    {
        Joint2D& joint = *node->GetData();
        b2Joint* box2dJoint = joint.GetBox2DJoint();
        bool breaks = false;
        // A break force that is not finite means that force never breaks the joint; the torque
        // limit below works the same way and is only looked at if the force has not already broken
        // it.
        if (std::isfinite(joint.GetBreakForce()))
        {
            // Below a step of 0.0001 the force is taken as zero, since dividing by so short a time
            // would blow up small impulses. A joint component without a Box2D joint counts as
            // unloaded.
            const b2Vec2 force = step < 0.0001f || box2dJoint == nullptr ? b2Vec2(0.0f, 0.0f) : box2dJoint->GetReactionForce(inverse);
            breaks = force.Length() > joint.GetBreakForce();
        }
        if (!breaks && std::isfinite(joint.GetBreakTorque()))
        {
            const float torque = step < 0.0001f || box2dJoint == nullptr ? 0.0f : box2dJoint->GetReactionTorque(inverse);
            breaks = torque > joint.GetBreakTorque();
        }
        if (breaks)
            broken.push_back(joint.GetInstanceID());
    }
    // Messages run scripts, which may change the list: the broken joints are named first.
    for (int32_t id : broken)
    {
        Joint2D* joint = dynamic_cast<Joint2D*>(Object::IDToPointer(id));
        if (joint == nullptr || joint->GetGameObjectPtr() == nullptr)
            continue;
        {
            // While the message runs, immediate destruction is disabled, so the joint passed along
            // in the data is not deleted under the receivers.
            const ExecutionRestrictionsScope restriction(kDisableImmediateDestruction);
            MessageData data;
            data.SetData(static_cast<Object*>(joint), &Joint2D::s_RuntimeTypeInfo);
            joint->GetGameObject().SendMessage(kJointBreak2D, data);
        }
        // Scripts have run since the last lookup, so the joint is fetched by id again before it is
        // destroyed.
        joint = dynamic_cast<Joint2D*>(Object::IDToPointer(id));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
            DestroyObjectImmediate(joint);
    }
}

void PhysicsManager2D::DynamicUpdate()
{
    // Written as a negated comparison so that a step length of zero or NaN also returns; the
    // length is a divisor below.
    if (IsWorldEmpty() || m_Interpolated.empty() || !(m_LastStepLength > 0.0f))
        return;
    // Moves made by scripts since the last step are taken over first. The loop would otherwise
    // write over them, and the clear at the end would drop their records.
    SyncTransforms();
    TimeManager* time = GetTimeManagerPtr();
    const double elapsed = time != nullptr ? time->GetCurTime() - m_LastStepTime : 0.0;
    // How far the frame lies into the time after the last step. With a step at 1.00 of length
    // 0.02, a frame at 1.005 gives 0.25. The clamp holds the body at its current pose when the
    // next step is late.
    const float t = std::clamp(static_cast<float>(elapsed / m_LastStepLength), 0.0f, 1.0f);
    for (ListNode<PoseHistory>* node = m_Interpolated.begin(); node != m_Interpolated.end(); node = node->GetNext())
    {
        PoseHistory& history = *node->GetData();
        Rigidbody2D& rigidbody = *history.body;
        // A body without a valid history has just been reset or has only joined the list, and
        // blending it would use a previous pose that does not fit.
        if (!rigidbody.GetSimulated() || rigidbody.GetInterpolation() == Rigidbody2D::kNone || !history.valid || rigidbody.IsSleeping() ||
            rigidbody.GetGameObjectPtr() == nullptr)
            continue;
        Transform& transform = rigidbody.GetGameObject().GetTransform();
        Vector3f position;
        Quaternionf rotation;
        if (rigidbody.GetInterpolation() == Rigidbody2D::kInterpolate)
        {
            // Shows the body between the last two solved poses, so up to one step behind the
            // solver: from x = 2 to x = 4 at t = 0.25 it appears at 2.5.
            position = history.previousPosition * (1.0f - t) + history.currentPosition * t;
            QuaternionSlerp(rotation, history.previousRotation, history.currentRotation, t);
        }
        else
        {
            // Extrapolation runs ahead of the last solved pose, by the elapsed time itself and not
            // by the clamped fraction. A speed of 3 over 0.005 seconds adds 0.015.
            const Vector2f v = rigidbody.GetVelocity();
            const float dt = static_cast<float>(elapsed);
            position = Vector3f(history.currentPosition.x + v.x * dt, history.currentPosition.y + v.y * dt, 0.0f);
            rotation = history.currentRotation;
            // The component speaks degrees per second, while the quaternion below needs radians.
            const float w = rigidbody.GetAngularVelocity() * kDegreesToRadians2D;
            if (std::fabs(w) > 1e-6f)
            {
                const float angle = w * dt;
                const Quaternionf turn = std::fabs(angle) > 1e-5f ? Quaternionf(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f)) : Quaternionf::identity();
                // Multiplying from the left turns about the world's z axis, so a body tilted out
                // of the plane keeps its tilt while it spins.
                rotation = turn * rotation;
            }
        }
        // Neither branch is meant to change the depth, so it is always read back from the
        // transform.
        position.z = transform.GetPosition().z;
        transform.SetPositionAndRotation(position, rotation);
        // SyncTransforms compares the transform with this pose to recognize an interpolated
        // position.
        history.presentedPosition = position;
        history.presentedRotation = rotation;
    }
    ClearTransformChanges();
}

void PhysicsManager2D::AddBreakableJoint(Joint2D& joint)
{
    // The check keeps a joint from being linked twice. Only joints on this list are tested by
    // BreakJoints.
    if (!joint.GetBreakableNode().IsInList())
        m_BreakableJoints.push_back(joint.GetBreakableNode());
}

void PhysicsManager2D::RemoveBreakableJoint(Joint2D& joint)
{
    joint.GetBreakableNode().RemoveFromList();
}

bool PhysicsManager2D::IsRigidbodyKinematic(Object& body)
{
    // An object that is not a Rigidbody2D counts as not kinematic, and GetRigidbodyVelocity
    // likewise reports zero for it. The type test must come before the cast.
    return body.Is<Rigidbody2D>() && static_cast<Rigidbody2D&>(body).GetBodyType() == Rigidbody2D::kKinematic;
}

void PhysicsManager2D::GetRigidbodyVelocity(Object& body, float velocity[2])
{
    const Vector2f v = body.Is<Rigidbody2D>() ? static_cast<Rigidbody2D&>(body).GetVelocity() : Vector2f(0, 0);
    velocity[0] = v.x;
    velocity[1] = v.y;
}

PhysicsManager2D* GetPhysicsManager2D()
{
    return s_Manager;
}

b2World* GetPhysics2DWorld()
{
    return s_Manager != nullptr ? s_Manager->GetWorld() : nullptr;
}

b2Body* GetPhysics2DGroundBody()
{
    return s_Manager != nullptr ? s_Manager->GetGroundBody() : nullptr;
}

bool IsPhysics2DWorldEmpty()
{
    // No manager counts as an empty world, so callers need no check of their own.
    return s_Manager == nullptr || s_Manager->IsWorldEmpty();
}

void InitializePhysics2DModule()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = new PhysicsManager2D();
    SetIPhysics2D(s_Manager);
    RegisterPhysics2DInternalCalls();
}

void CleanupPhysics2DModule()
{
    if (s_Manager == nullptr)
        return;
    // The interface is withdrawn before the delete, so that nobody can fetch a pointer to a
    // manager being torn down. The destructor then destroys a world that is still running.
    SetIPhysics2D(nullptr);
    delete s_Manager;
    s_Manager = nullptr;
}

void StartPhysics2DWorld()
{
    if (s_Manager == nullptr)
        return;
    // Once only, however often the world is started.
    UnregisterSceneUnloadedCallback(&RecreatePhysics2DWorldIfEmpty);
    RegisterSceneUnloadedCallback(&RecreatePhysics2DWorldIfEmpty);
    // A new world starts without gravity; RecreateWorldIfEmpty is where this code reads it from
    // the settings. If a world already exists it is kept.
    s_Manager->CreateWorld(Vector2f(0.0f, 0.0f));
    gPlayerLoopCallbacks.entries[kFixedUpdateSlot] = &Physics2DFixedUpdateCallback;
    gPlayerLoopCallbacks.entries[kDynamicUpdateSlot] = &Physics2DDynamicUpdateCallback;
}

void StopPhysics2DWorld()
{
    // The callbacks go first, so the player loop has no way into the world while it is destroyed.
    // The manager itself stays, and the world can be started again.
    gPlayerLoopCallbacks.entries[kFixedUpdateSlot] = nullptr;
    gPlayerLoopCallbacks.entries[kDynamicUpdateSlot] = nullptr;
    UnregisterSceneUnloadedCallback(&RecreatePhysics2DWorldIfEmpty);
    if (s_Manager != nullptr)
        s_Manager->DestroyWorld();
}
