#pragma once

// The 2D physics module: one Box2D world with a static ground body for the colliders that have
// no rigid body, stepped from the fixed update and interpolated once per frame, published as
// the engine's IPhysics2D interface for the engine's life.

#include "Modules/Physics2D/PhysicsQuery2D.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Misc/HashMap.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <utility>
#include <tuple>
#include <vector>

class b2Body;
class b2Contact;
class b2Fixture;
class b2World;
struct b2ContactImpulse;
struct b2Manifold;
class Collider2D;
class Joint2D;
class Rigidbody2D;

// Two colliders keyed the one way: the lower instance ID first.
struct ColliderPair2D
{
    Collider2D* first;
    Collider2D* second;
    bool operator==(const ColliderPair2D& other) const { return first == other.first && second == other.second; }
};

ColliderPair2D MakeColliderPair2D(Collider2D* a, Collider2D* b);
uint32_t HashColliderPair2D(const ColliderPair2D& pair);

struct ColliderPair2DHash
{
    uint32_t operator()(const ColliderPair2D& pair) const { return HashColliderPair2D(pair); }
};
struct ColliderPair2DEqual
{
    bool operator()(const ColliderPair2D& a, const ColliderPair2D& b) const { return a == b; }
};

// One Box2D contact of a touching pair; the normal points from the second collider to the first.
struct ContactEntry2D
{
    uint8_t deleted;
    uint8_t enabled;
    b2Fixture* firstFixture;
    b2Fixture* secondFixture;
    int32_t firstChild;
    int32_t secondChild;
    int32_t pointCount;
    Vector2f normal;
    Vector2f points[2];
    Vector2f relativeVelocities[2];
    float separations[2];
    float normalImpulses[2];
    float tangentImpulses[2];
};

enum ContactPairState
{
    kContactPairNone = 0,
    kContactPairEnter = 1,
    kContactPairExit = 2,
    kContactPairEnterExit = 3,
    kContactPairStay = 4,
};

struct ContactPair2D
{
    std::vector<ContactEntry2D> contacts;
    int32_t state = kContactPairNone;
    int32_t touchCount = 0;
    Rigidbody2D* firstRigidbody = nullptr;
    Rigidbody2D* secondRigidbody = nullptr;
    Collider2D* firstCollider = nullptr;
    Collider2D* secondCollider = nullptr;
    uint8_t enabled = 1;
    uint8_t trigger = 0;
    uint8_t recheck = 0;
    Collider2D* receiver = nullptr;
};

// The pair records, open addressing keyed by the ordered pair: a slot holds the pair's hash with
// its two low bits cleared, so it never equals the empty or the erased mark. Erasing leaves the
// erased mark, so a walk over the slots survives it; only adding moves records. Records and
// erased marks fill at most two thirds of the slots.
class ContactPairMap2D
{
public:
    static constexpr uint32_t kEmptySlot = 0xFFFFFFFFu;
    static constexpr uint32_t kErasedSlot = 0xFFFFFFFEu;

    ContactPair2D* Find(const ColliderPair2D& key);
    // Find that also gives the record's slot.
    ContactPair2D* Find(const ColliderPair2D& key, size_t& slot);
    // The record in slot when it holds the pair of a and b (either order), else null.
    ContactPair2D* AtSlot(size_t slot, const Collider2D* a, const Collider2D* b);
    const ContactPair2D* Find(const ColliderPair2D& key) const { return const_cast<ContactPairMap2D*>(this)->Find(key); }
    // The record of key, default-valued when it was absent (the flag).
    std::pair<ContactPair2D*, bool> TryEmplace(const ColliderPair2D& key);
    void EraseAt(size_t slot);
    void Clear();

    size_t Size() const { return m_Count; }
    size_t SlotCount() const { return m_Slots.size(); }
    bool IsFull(size_t slot) const { return m_Slots[slot].hash < kErasedSlot; }
    ContactPair2D& ValueAt(size_t slot) { return m_Slots[slot].value; }

private:
    struct Slot
    {
        uint32_t hash = kEmptySlot;
        ColliderPair2D key {nullptr, nullptr};
        ContactPair2D value;
    };
    void Rebuild(size_t slotCount);

    std::vector<Slot> m_Slots;
    size_t m_Count = 0;
    size_t m_Used = 0; // full and erased slots
};

// A rigid body's poses for interpolation: at the start of the last step, last written to the
// transform, and after the last step.
struct PoseHistory
{
    explicit PoseHistory(Rigidbody2D* owner);

    ListNode<PoseHistory> node;
    Rigidbody2D* body;
    Vector3f previousPosition;
    Quaternionf previousRotation;
    Vector3f presentedPosition;
    Quaternionf presentedRotation;
    Vector3f currentPosition;
    Quaternionf currentRotation;
    uint8_t valid;
    uint8_t restoreLinearVelocity;
    Vector2f savedLinearVelocity;
    uint8_t restoreAngularVelocity;
    float savedAngularVelocity;

    // previous = current = presented = the pose; not valid.
    void Reset(const Vector3f& position, const Quaternionf& rotation);
};

class PhysicsManager2D : public IPhysics2D
{
public:
    static constexpr int kDepthBuckets = 64;
    static constexpr int kMemLabel = 37;

    PhysicsManager2D();
    ~PhysicsManager2D() override;
    PhysicsManager2D(const PhysicsManager2D&) = delete;
    PhysicsManager2D& operator=(const PhysicsManager2D&) = delete;

    // The module interface.
    void FixedUpdate() override;
    void DynamicUpdate() override;
    System::Object* ConvertCollision2D(const MessageData& data) override;
    void AutoSyncTransforms() override;
    void SetAutoSyncTransforms(bool value) override;
    bool GetAutoSyncTransforms() const override;
    bool RaycastTest(const Ray& ray, float distance, int layerMask) const override;
    bool GetRayIntersection(const Ray& ray, float distance, int layerMask, RaycastHit2D& hit) const override;
    GameObject* GetHitGameObject(const RaycastHit2D& hit) const override;
    bool IsRigidbodyKinematic(Object& body) override;
    void GetRigidbodyVelocity(Object& body, float velocity[2]) override;
    void ParticleCollisionQuery(const float dt[4], const ParticleCollisionQueryBlock* blocks, size_t blockCount, int32_t endIndex,
        const ParticleCollisionOptions& options, std::vector<ParticleCollisionRecord>& records, std::vector<ParticleColliderForce>& forces,
        bool& forcesDirty) const override;
    void ApplyColliderForces(std::vector<ParticleColliderForce>& forces) override { ApplyParticleForces(forces); }
    void OverlapParticleBlocks(ParticleTriggerBlock* blocks, size_t blockCount, const Zizav::Component* const* colliders, int colliderCount) const override
    {
        TestParticleTriggers(blocks, blockCount, colliders, colliderCount);
    }
    // Particle collision forces onto the dynamic bodies they hit (each woken); the list is emptied.
    void ApplyParticleForces(std::vector<ParticleColliderForce>& forces);
    // Marks the lanes that start inside, or cross, a shape of a listed collider that is not a trigger.
    void TestParticleTriggers(ParticleTriggerBlock* blocks, size_t blockCount, const Zizav::Component* const* colliders, int colliderCount) const;

    // One step; false (with a warning) for a negative step or from inside a step.
    bool Simulate(float step);

    void CreateWorld(const Vector2f& gravity);
    // Every body and fixture goes; components keep their settings and build again later.
    void DestroyWorld();
    void RecreateWorldIfEmpty();
    bool IsWorldEmpty() const;
    b2World* GetWorld() const { return m_World; }
    b2Body* GetGroundBody() const { return m_GroundBody; }
    bool IsInStep() const { return m_InStep != 0; }
    bool IsSendingMessages() const { return m_SendingMessages != 0; }

    // Transforms to bodies and colliders; the physics' own writes cleared from the dispatch.
    void SyncTransforms();
    void ClearTransformChanges();

    // Depth-bucket membership (parents before children) and transform interest.
    void AddRigidbody(Rigidbody2D& body);
    void RemoveRigidbody(Rigidbody2D& body);
    void SetRigidbodyTransformInterest(Rigidbody2D& body, bool on);
    void MarkInterpolationStale() { m_InterpolationStale = 1; }
    // Reference-counted interest of a collider's transform.
    void AddColliderTransform(Collider2D& collider);
    void RemoveColliderTransform(Collider2D& collider);

    // Contact filtering and the pair records.
    void SetIgnoreCollision(Collider2D* a, Collider2D* b, bool ignore);
    bool IsCollisionIgnored(const Collider2D* a, const Collider2D* b) const;
    void RemoveIgnoredPairsOf(Collider2D& collider);
    void DispatchContacts(Collider2D* collider, bool send);
    void RemoveContactPairsOf(Collider2D& collider);
    void RecheckContactPairsOf(Collider2D& collider);
    // Ends the overlaps the manager itself tracks for the collider's fixtures, as Box2D ends a
    // contact whose fixture goes; called before the collider's fixtures are destroyed.
    void EndKinematicOverlapsOf(const Collider2D& collider);
    bool IsContactPairDisabled(const b2Contact* contact) const;
    const ContactPair2D* FindContactPair(Collider2D* a, Collider2D* b) const;
    size_t GetContactPairCount() const { return m_ContactPairs.Size(); }
    System::Object* CreateCollision2D(const ContactPair2D& pair) const;

    // Joints whose break force or torque is finite.
    void AddBreakableJoint(Joint2D& joint);
    void RemoveBreakableJoint(Joint2D& joint);

    PhysicsQuery2D& GetPhysicsQuery() { return m_Query; }

    // From the world's listener and filter.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b);
    void BeginContact(b2Contact* contact);
    void EndContact(b2Contact* contact);
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold);
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse);

private:
    class WorldContactListener2D;
    class WorldContactFilter2D;
    using IgnoredColliderPairs = HashMap<ColliderPair2D, uint8_t, ColliderPair2DHash, ColliderPair2DEqual>;

    struct ContactSides2D
    {
        b2Fixture* first;
        b2Fixture* second;
        int32_t firstChild;
        int32_t secondChild;
    };
    // Box2D makes no contact between two bodies neither of which is dynamic, so a kinematic
    // body's touches of static and kinematic colliders (through a trigger, or with full
    // kinematic contacts) are found here after each step: one touching pair of fixture
    // children, in pointer order.
    struct KinematicOverlap2D
    {
        b2Fixture* a;
        int32_t childA;
        b2Fixture* b;
        int32_t childB;
        bool operator<(const KinematicOverlap2D& other) const
        {
            return std::tie(a, childA, b, childB) < std::tie(other.a, other.childA, other.b, other.childB);
        }
        bool operator==(const KinematicOverlap2D& other) const
        {
            return a == other.a && childA == other.childA && b == other.b && childB == other.childB;
        }
    };
    void UpdateKinematicOverlaps();
    // A touch of the two fixtures' pair begins or ends (the contact, when Box2D made one).
    void BeginFixturePair(b2Fixture* fixtureA, b2Fixture* fixtureB, bool enabled, b2Contact* contact);
    // A non-trigger touch's entry in its pair: made or brought up to date from the two children's
    // manifold, or taken out when the touch ends.
    void UpdateKinematicEntry(const KinematicOverlap2D& overlap);
    void EndPairEntry(ContactPair2D& pair, const ContactSides2D& sides);
    ContactPair2D* FindContactPairOf(b2Contact* contact, ContactSides2D& sides);
    void CreateContactCallbacks();
    void DestroyContactCallbacks();
    void WriteBackBodies();
    void BreakJoints(float step);
    void SendContactMessages(std::vector<ContactPair2D>& queue, size_t count);

    IgnoredColliderPairs m_IgnoredPairs;
    b2World* m_World;
    b2Body* m_GroundBody;
    WorldContactFilter2D* m_ContactFilter;
    WorldContactListener2D* m_ContactListener;
    ContactPairMap2D m_ContactPairs;
    std::vector<KinematicOverlap2D> m_KinematicOverlaps;
    // The copies a dispatch queues; kept between steps so their storage is reused.
    std::vector<ContactPair2D> m_ContactQueue;
    PhysicsQuery2D m_Query;
    List<Rigidbody2D> m_Buckets[kDepthBuckets];
    List<Joint2D> m_BreakableJoints;
    List<PoseHistory> m_Interpolated;
    double m_LastStepTime;
    float m_LastStepLength;
    uint8_t m_InterpolationStale;
    uint8_t m_InStep;
    uint8_t m_SendingMessages;
    int m_BodyPositionSystem;
    int m_BodyRotationSystem;
    int m_BodyScaleSystem;
    int m_BodyAnimationSystem;
    int m_ColliderSystem;
    int m_BodyHierarchySystem;
    int m_ColliderHierarchySystem;
    HashMap<int32_t, int32_t, IntegerHash, IntegerEqual> m_ColliderTransformCounts;
};

// Null before start-up and after clean-up.
PhysicsManager2D* GetPhysicsManager2D();
b2World* GetPhysics2DWorld();
b2Body* GetPhysics2DGroundBody();
bool IsPhysics2DWorldEmpty();

// Module start-up and clean-up (the 2D classes' initializer and clean-up); each runs once.
void InitializePhysics2DModule();
void CleanupPhysics2DModule();
// The world for the settings' type: created with zero gravity, the step and interpolation put
// into player-loop slots 46 and 53; and taken down again.
void StartPhysics2DWorld();
void StopPhysics2DWorld();
