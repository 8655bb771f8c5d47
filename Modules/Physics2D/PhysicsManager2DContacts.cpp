/*
 * Turns touches between colliders into enter, stay and exit messages for scripts. Box2D's listener
 * callbacks, together with a search run here for kinematic bodies, create and update one record
 * per collider pair in m_ContactPairs, holding its touch count, state and contact entries.
 * DispatchContacts then walks the records, copies those worth reporting into m_ContactQueue and
 * moves each state on, and SendContactMessages sends from the copies. While a collision message is
 * being delivered, ConvertCollision2D builds the script object from the queued copy whose address
 * the message carries. The record table, its hashing and the collision filter that decides which
 * fixtures may touch are here too.
 */
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Joint2D.h"
#include "Modules/Physics2D/Physics2DMessages.h"
#include "Modules/Physics2D/Physics2DScriptClasses.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/ExecutionRestrictionsScope.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Scripts/Engine/modules/Physics2DModule.h"

#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <algorithm>

namespace
{
const uint32_t kScripts = MessageIdentifier::kSendToScripts;
const uint32_t kScriptsMasked = MessageIdentifier::kSendToScripts | MessageIdentifier::kUseScriptMask;

// Includes the part that comes from the body's spin, so the difference between two bodies at one
// contact point is their true relative velocity there, not that of their centres.
b2Vec2 PointVelocity(const b2Body& body, const b2Vec2& point)
{
    return body.GetLinearVelocityFromWorldPoint(point);
}

// Two fixture children's manifold as Box2D's contacts make it, the first shape being the one Box2D
// puts first (its normal points from that one to the other); false for kinds that never collide.
bool CollideChildren(b2Fixture*& a, int32& childA, b2Fixture*& b, int32& childB, b2Manifold& manifold)
{
    // A circle may be second to any kind, a polygon to any kind but a circle, and an edge or chain
    // to none. So polygon and circle pass as given, circle and polygon pass once swapped, and edge
    // against chain fails both ways.
    const auto collides = [](b2Shape::Type first, b2Shape::Type second) {
        return second == b2Shape::e_circle || (second == b2Shape::e_polygon && first != b2Shape::e_circle);
    };
    if (!collides(a->GetType(), b->GetType()))
    {
        if (!collides(b->GetType(), a->GetType()))
            return false;
        // The parameters are references, so the caller's own variables are swapped as well. After
        // the call the caller must work out again which side is which, as UpdateKinematicEntry
        // does.
        std::swap(a, b);
        std::swap(childA, childB);
    }
    const b2Transform& xfA = a->GetBody()->GetTransform();
    const b2Transform& xfB = b->GetBody()->GetTransform();
    // Box2D has no manifold function for a whole chain, so the chain's child is copied into this
    // edge. It is declared out here because first points to it until the collision call is done.
    b2EdgeShape edge;
    const b2Shape* first = a->GetShape();
    if (a->GetType() == b2Shape::e_chain)
    {
        static_cast<const b2ChainShape*>(first)->GetChildEdge(&edge, childA);
        first = &edge;
    }
    const b2Shape* second = b->GetShape();
    manifold.pointCount = 0;
    if (second->GetType() == b2Shape::e_circle)
    {
        const auto* circle = static_cast<const b2CircleShape*>(second);
        if (first->GetType() == b2Shape::e_circle)
            b2CollideCircles(&manifold, static_cast<const b2CircleShape*>(first), xfA, circle, xfB);
        else if (first->GetType() == b2Shape::e_polygon)
            b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(first), xfA, circle, xfB);
        else
            b2CollideEdgeAndCircle(&manifold, static_cast<const b2EdgeShape*>(first), xfA, circle, xfB);
    }
    else if (first->GetType() == b2Shape::e_polygon)
        b2CollidePolygons(&manifold, static_cast<const b2PolygonShape*>(first), xfA, static_cast<const b2PolygonShape*>(second), xfB);
    else
        b2CollideEdgeAndPolygon(&manifold, static_cast<const b2EdgeShape*>(first), xfA, static_cast<const b2PolygonShape*>(second), xfB);
    // True means only that the two kinds can collide. Whether they touch is told by
    // manifold.pointCount, where 0 means no touch.
    return true;
}

// A missing rigid body counts as asleep, so a sleeping body resting on a collider without one
// gives a quiet pair, for which DispatchContacts sends no stay message.
bool IsAsleepOrAbsent(const Rigidbody2D* body)
{
    return body == nullptr || body->IsSleeping();
}

// The contact's flag word, beside Box2D's own flags: the pair-disabled bit marks a contact this
// module disabled, which Box2D enables again before every pre-solve.
struct ContactFlags2D : b2Contact
{
    // Layout of the word: bits 0 to 5 are Box2D's, bit 6 is this one, and bits 8 to 31 hold the
    // slot hint.
    static constexpr uint32 kPairDisabled = 0x40;
    // Stops the build if one of these library flags ever takes the same bit, since setting it
    // would then change how Box2D treats the contact.
    static_assert((kPairDisabled & (e_islandFlag | e_touchingFlag | e_enabledFlag | e_filterFlag | e_bulletHitFlag | e_toiFlag)) == 0);
    // The flag word is a protected member of b2Contact. Naming it through this derived struct
    // gives a member pointer that works on a plain b2Contact, so the contact need not be a
    // ContactFlags2D.
    static uint32& Of(b2Contact& contact) { return contact.*(&ContactFlags2D::m_flags); }
    // The bits above the library's hold one more than the slot where the contact's pair was last
    // found (0: none), so the callbacks each step find it without hashing or probing.
    static constexpr uint32 kSlotShift = 8;
    // The largest value that fits the 24 bits left for the hint. Slots up to 0xFFFFFE can be
    // stored, as slot plus one; a slot beyond that is stored as 0, and the pair is then looked up
    // by hash.
    static constexpr uint32 kSlotLimit = 0xFFFFFFu;
    static size_t SlotHint(b2Contact& contact) { return Of(contact) >> kSlotShift; }
    static void SetSlotHint(b2Contact& contact, size_t slot)
    {
        // Only the upper bits are replaced, so Box2D's flags and the pair-disabled bit survive.
        // Slot 5 is kept as hint 6, that is 0x600 in the word, and SlotHint shifts it back to 6.
        uint32& flags = Of(contact);
        const uint32 hint = slot < kSlotLimit ? static_cast<uint32>(slot + 1) : 0u;
        flags = (flags & ((1u << kSlotShift) - 1u)) | (hint << kSlotShift);
    }
};

// One touch of the pair ends; the last one moves it on to its exit.
void EndPairTouch(ContactPair2D& pair)
{
    // A pair touching through two fixture children goes from 2 to 1 and keeps its state. At 0,
    // Stay becomes Exit, while Enter becomes EnterExit so that scripts still hear both messages.
    // With recheck set the state is left alone, because DispatchContacts settles it from the
    // count.
    --pair.touchCount;
    if (pair.touchCount < 1 && pair.recheck == 0)
    {
        if (pair.state == kContactPairStay)
            pair.state = kContactPairExit;
        else if (pair.state == kContactPairEnter)
            pair.state = kContactPairEnterExit;
    }
}

// Changes the one bit and keeps the rest of the word, the slot hint included.
void SetPairDisabled(b2Contact& contact, bool on)
{
    uint32& flags = ContactFlags2D::Of(contact);
    flags = on ? (flags | ContactFlags2D::kPairDisabled) : (flags & ~ContactFlags2D::kPairDisabled);
}
}

// The three collision messages carry the address of a queued ContactPair2D under the Collision2D
// type, which ConvertCollision2D turns into a script object. The three trigger messages carry the
// other collider itself.
MessageIdentifier kEnterContact2D("OnCollisionEnter2D", kScriptsMasked, &PlainTypes::Collision2D, "Collision2D");
MessageIdentifier kExitContact2D("OnCollisionExit2D", kScriptsMasked, &PlainTypes::Collision2D, "Collision2D");
MessageIdentifier kStayContact2D("OnCollisionStay2D", kScriptsMasked, &PlainTypes::Collision2D, "Collision2D");
MessageIdentifier kEnterTrigger2D("OnTriggerEnter2D", kScripts, &Collider2D::s_RuntimeTypeInfo, "Collider2D");
MessageIdentifier kExitTrigger2D("OnTriggerExit2D", kScripts, &Collider2D::s_RuntimeTypeInfo, "Collider2D");
MessageIdentifier kStayTrigger2D("OnTriggerStay2D", kScripts, &Collider2D::s_RuntimeTypeInfo, "Collider2D");
// The parameter is the 2D class itself: the script classes live in the 2D module's assembly,
// where the name lookup of the script cache does not reach, so a script taking a Collider2D or
// a Joint2D is matched by the engine type behind it.
MessageIdentifier kJointBreak2D("OnJointBreak2D", kScripts, &Joint2D::s_RuntimeTypeInfo, "Joint2D");

// Both orders of two colliders give the same key: IDs 40 and 12 become 12, 40 whichever comes
// first. Lookups, the hash and the record's first and second sides all rely on this. Neither
// pointer may be null.
ColliderPair2D MakeColliderPair2D(Collider2D* a, Collider2D* b)
{
    return a->GetInstanceID() <= b->GetInstanceID() ? ColliderPair2D {a, b} : ColliderPair2D {b, a};
}

// Mixes the two instance IDs, not the addresses, and the order counts, so keys must come from
// MakeColliderPair2D. Both colliders are read, so they must still exist whenever a key is hashed.
uint32_t HashColliderPair2D(const ColliderPair2D& pair)
{
    const uint32_t a = static_cast<uint32_t>(pair.first->GetInstanceID());
    const uint32_t b = static_cast<uint32_t>(pair.second->GetInstanceID());
    const uint32_t h = a + (a << 12) + 0x7ED55D16u;
    const uint32_t x = b ^ h ^ (h >> 19) ^ 0xC761C23Cu;
    const uint32_t y = 33u * x;
    return (y + 0xE9F8CC1Du) ^ ((y << 9) + 0xACCF6200u);
}

ContactPair2D* ContactPairMap2D::Find(const ColliderPair2D& key)
{
    size_t slot;
    return Find(key, slot);
}

// Checks a remembered slot before it is used. The slot may since have been erased, given to
// another pair or lost in a cleared table; each case gives null, and the caller falls back to
// Find.
ContactPair2D* ContactPairMap2D::AtSlot(size_t slot, const Collider2D* a, const Collider2D* b)
{
    if (slot >= m_Slots.size() || !IsFull(slot))
        return nullptr;
    const ColliderPair2D& key = m_Slots[slot].key;
    return (key.first == a && key.second == b) || (key.first == b && key.second == a) ? &m_Slots[slot].value : nullptr;
}

ContactPair2D* ContactPairMap2D::Find(const ColliderPair2D& key, size_t& found)
{
    // Also covers the table before its first record, when there are no slots and the mask below
    // would be meaningless.
    if (m_Count == 0)
        return nullptr;
    // With the two low bits cleared the largest hash is 0xFFFFFFFC, below both marks. Those bits
    // are then the same in all hashes, so the home slot is taken from the bits above them.
    const uint32_t hash = HashColliderPair2D(key) & ~3u;
    const size_t mask = m_Slots.size() - 1;
    // Each probe moves one slot further than the last: clusters stay short.
    size_t i = (hash >> 2) & mask;
    // The steps are 1, 2, 3 and so on: from home slot 62 of 64 the walk goes 62, 63, 1, 4. With a
    // power of two as slot count this reaches every slot, and the fill limit leaves some empty, so
    // the loop ends.
    for (size_t step = 1;; i = (i + step++) & mask)
    {
        Slot& slot = m_Slots[i];
        // An empty slot proves the key absent, because adding would have used it. An erased slot
        // matches neither test and is passed over, as the record may have been placed beyond it.
        if (slot.hash == kEmptySlot)
            return nullptr;
        // The stored hash is compared first as a cheap filter; the key decides between different
        // pairs with equal hashes.
        if (slot.hash == hash && slot.key == key)
        {
            found = i;
            return &slot.value;
        }
    }
}

// A record that exists is returned unchanged. Adding one may rebuild the table, so pointers and
// slot numbers taken before the call can be stale after it; the slot hints in contacts survive
// this because AtSlot checks them.
std::pair<ContactPair2D*, bool> ContactPairMap2D::TryEmplace(const ColliderPair2D& key)
{
    if (ContactPair2D* found = Find(key))
        return {found, false};
    // Records and erased marks fill at most two thirds of the slots; a rebuild drops the erased
    // marks, and doubles the slots unless fewer than a third of them hold records.
    if ((m_Used + 1) * 3 > m_Slots.size() * 2)
        Rebuild(m_Slots.empty() ? 64 : m_Count * 3 < m_Slots.size() ? m_Slots.size()
                                                                    : m_Slots.size() * 2);
    // Worked out after the rebuild, since the mask depends on the slot count. With 64 slots and 42
    // used, one more gives 43 * 3 = 129, over 128, and the table is rebuilt: to 128 slots if 22 or
    // more are records, at 64 if fewer are and the rest is erased marks.
    const uint32_t hash = HashColliderPair2D(key) & ~3u;
    const size_t mask = m_Slots.size() - 1;
    size_t i = (hash >> 2) & mask;
    size_t step = 1;
    // Stops at the first slot that is empty or erased. Taking an erased one cannot create a
    // duplicate, because Find has already shown that the key is absent.
    while (m_Slots[i].hash < kErasedSlot)
        i = (i + step++) & mask;
    Slot& slot = m_Slots[i];
    // A reused erased slot was already counted in m_Used, so only an empty one raises it.
    if (slot.hash == kEmptySlot)
        ++m_Used;
    slot.hash = hash;
    slot.key = key;
    slot.value = ContactPair2D {};
    ++m_Count;
    return {&slot.value, true};
}

void ContactPairMap2D::EraseAt(size_t index)
{
    Slot& slot = m_Slots[index];
    // The mark keeps later records of the same probe walk reachable, and the slot still counts in
    // m_Used until a rebuild. The caller must pass a full slot: nothing checks it, and m_Count
    // goes down regardless.
    slot.hash = kErasedSlot;
    slot.value = ContactPair2D {};
    --m_Count;
}

void ContactPairMap2D::Clear()
{
    // The slots themselves go too, so the next record starts again from 64.
    m_Slots.clear();
    m_Count = 0;
    m_Used = 0;
}

void ContactPairMap2D::Rebuild(size_t slotCount)
{
    // After the swap m_Slots is the new, empty table and old holds the previous one. slotCount
    // must be a power of two, because it is turned into a mask, and must leave room for all the
    // records.
    std::vector<Slot> old(slotCount);
    old.swap(m_Slots);
    // Erased marks are not carried over, so the used slots are now exactly the records.
    m_Used = m_Count;
    const size_t mask = slotCount - 1;
    // Places records by their stored hashes, so no collider is read here. Keys are already
    // distinct, so it is enough to look for an empty slot.
    for (Slot& slot : old)
        if (slot.hash < kErasedSlot)
        {
            size_t i = (slot.hash >> 2) & mask;
            size_t step = 1;
            while (m_Slots[i].hash != kEmptySlot)
                i = (i + step++) & mask;
            m_Slots[i].hash = slot.hash;
            m_Slots[i].key = slot.key;
            m_Slots[i].value = std::move(slot.value);
        }
}

// Passes Box2D's contact callbacks on to the manager's methods of the same names. The manager
// creates and deletes it, so the reference it holds stays good for its whole life.
class PhysicsManager2D::WorldContactListener2D : public b2ContactListener
{
public:
    explicit WorldContactListener2D(PhysicsManager2D& manager)
        : m_Manager(manager) {}
    void BeginContact(b2Contact* contact) override { m_Manager.BeginContact(contact); }
    void EndContact(b2Contact* contact) override { m_Manager.EndContact(contact); }
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override { m_Manager.PreSolve(contact, oldManifold); }
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override { m_Manager.PostSolve(contact, impulse); }

private:
    PhysicsManager2D& m_Manager;
};

class PhysicsManager2D::WorldContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override
    {
        // The manager is looked up on each call. While there is none, nothing collides.
        PhysicsManager2D* manager = GetPhysicsManager2D();
        return manager != nullptr && manager->ShouldCollide(a, b);
    }
};

// Needs m_World to exist. The world only borrows the two objects; the manager owns them until
// DestroyContactCallbacks.
void PhysicsManager2D::CreateContactCallbacks()
{
    m_ContactListener = new WorldContactListener2D(*this);
    m_World->SetContactListener(m_ContactListener);
    m_ContactFilter = new WorldContactFilter2D();
    m_World->SetContactFilter(m_ContactFilter);
}

void PhysicsManager2D::DestroyContactCallbacks()
{
    // Each object is detached from the world before it is deleted, so the world never holds a
    // pointer to a freed callback. This must run while m_World still exists.
    m_World->SetContactListener(nullptr);
    delete m_ContactListener;
    m_ContactListener = nullptr;
    m_World->SetContactFilter(nullptr);
    delete m_ContactFilter;
    m_ContactFilter = nullptr;
}

// The one rule for who may touch whom: Box2D asks it through the filter, and
// UpdateKinematicOverlaps asks it for the pairs it finds itself, so both kinds of touch obey the
// same settings.
bool PhysicsManager2D::ShouldCollide(b2Fixture* a, b2Fixture* b)
{
    Collider2D* first = GetFixtureCollider(a);
    Collider2D* second = GetFixtureCollider(b);
    // A fixture that no collider made (a capsule built by code) filters as Box2D would.
    if (first == nullptr || second == nullptr)
        return true;
    if (!first->GetEnabled() || !second->GetEnabled())
        return false;
    const b2Body* bodyA = a->GetBody();
    const b2Body* bodyB = b->GetBody();
    // Two bodies that are both static or kinematic pass only if one is kinematic with full
    // kinematic contacts or one fixture is a trigger. A plain kinematic platform against a static
    // wall therefore gives no messages.
    if (bodyA->GetType() != b2_dynamicBody && bodyB->GetType() != b2_dynamicBody)
    {
        const auto fullKinematic = [](const b2Body* body) {
            // A body may carry no rigid body in its user data, so the pointer is tested before it
            // is used.
            const Rigidbody2D* rigidbody = reinterpret_cast<const Rigidbody2D*>(const_cast<b2Body*>(body)->GetUserData().pointer);
            return body->GetType() == b2_kinematicBody && rigidbody != nullptr && rigidbody->GetUseFullKinematicContacts();
        };
        if (!fullKinematic(bodyA) && !fullKinematic(bodyB) && !a->IsSensor() && !b->IsSensor())
            return false;
    }
    // No effector component exists here: a collider marked for one never collides.
    if (first->GetUsedByEffector() || second->GetUsedByEffector())
        return false;
    // The layer test needs the settings and both game objects. If one is missing the test is
    // skipped, and the ignored pairs alone decide.
    if (const Physics2DSettings* settings = GetPhysics2DSettings(); settings != nullptr && first->GetGameObjectPtr() != nullptr && second->GetGameObjectPtr() != nullptr)
        if (settings->GetIgnoreLayerCollision(static_cast<int>(first->GetGameObject().GetLayer()), static_cast<int>(second->GetGameObject().GetLayer())))
            return false;
    return !IsCollisionIgnored(first, second);
}

void PhysicsManager2D::SetIgnoreCollision(Collider2D* a, Collider2D* b, bool ignore)
{
    if (a == nullptr || b == nullptr || a == b)
        return;
    const ColliderPair2D pair = MakeColliderPair2D(a, b);
    if (ignore)
        m_IgnoredPairs.Insert(pair, 1);
    else
        m_IgnoredPairs.Erase(pair);
    // The table is changed before the refresh, so filtering done from then on sees the new rule.
    a->RefreshFixtures();
    b->RefreshFixtures();
}

bool PhysicsManager2D::IsCollisionIgnored(const Collider2D* a, const Collider2D* b) const
{
    if (a == nullptr || b == nullptr || a == b)
        return false;
    // Being in the table is the whole answer; the stored value 1 is never read. The casts are
    // there because the key type holds non-const pointers, and nothing is changed through them.
    return m_IgnoredPairs.Find(MakeColliderPair2D(const_cast<Collider2D*>(a), const_cast<Collider2D*>(b))) != nullptr;
}

void PhysicsManager2D::RemoveIgnoredPairsOf(Collider2D& collider)
{
    // Keys are gathered first and erased afterwards, so the table is not changed while it is being
    // walked. Hashing a key reads both colliders, so this has to run while the collider and its
    // partners still exist.
    std::vector<ColliderPair2D> gone;
    for (auto it = m_IgnoredPairs.begin(); it != m_IgnoredPairs.end(); ++it)
        if (it->key.first == &collider || it->key.second == &collider)
            gone.push_back(it->key);
    for (const ColliderPair2D& pair : gone)
        m_IgnoredPairs.Erase(pair);
}

bool PhysicsManager2D::IsContactPairDisabled(const b2Contact* contact) const
{
    return contact != nullptr && (ContactFlags2D::Of(*const_cast<b2Contact*>(contact)) & ContactFlags2D::kPairDisabled) != 0;
}

const ContactPair2D* PhysicsManager2D::FindContactPair(Collider2D* a, Collider2D* b) const
{
    // Both colliders must be non-null, since their instance IDs are read to order the key. The
    // result is null when the two have no record.
    return m_ContactPairs.Find(MakeColliderPair2D(a, b));
}

void PhysicsManager2D::BeginContact(b2Contact* contact)
{
    BeginFixturePair(contact->GetFixtureA(), contact->GetFixtureB(), contact->IsEnabled(), contact);
}

// Shared by Box2D's contacts and the kinematic search, which passes null for contact. The first
// touch of two colliders creates the record in the Enter state, and further touches only raise the
// count, so a pair of many-shaped colliders still gives one enter message.
void PhysicsManager2D::BeginFixturePair(b2Fixture* fixtureA, b2Fixture* fixtureB, bool enabled, b2Contact* contact)
{
    Collider2D* a = GetFixtureCollider(fixtureA);
    Collider2D* b = GetFixtureCollider(fixtureB);
    if (a == nullptr || b == nullptr)
        return;
    const ColliderPair2D key = MakeColliderPair2D(a, b);
    const bool trigger = fixtureA->IsSensor() || fixtureB->IsSensor();
    auto [found, added] = m_ContactPairs.TryEmplace(key);
    ContactPair2D& pair = *found;
    if (added)
    {
        pair.touchCount = 1;
        pair.enabled = enabled ? 1 : 0;
        pair.state = kContactPairEnter;
        pair.trigger = trigger ? 1 : 0;
        pair.firstCollider = key.first;
        pair.secondCollider = key.second;
        pair.firstRigidbody = key.first->GetAttachedRigidbody();
        pair.secondRigidbody = key.second->GetAttachedRigidbody();
        return;
    }
    // Set again on each new touch, so the record follows the fixtures that touch now.
    pair.trigger = trigger ? 1 : 0;
    ++pair.touchCount;
    if (pair.recheck != 0)
    {
        // A pair under recheck keeps its earlier enabled value, and the new contact takes it over.
        // The flag bit is set as well, because PreSolve needs it to disable the contact again in
        // each step.
        if (contact != nullptr)
        {
            contact->SetEnabled(pair.enabled != 0);
            if (pair.enabled == 0)
                SetPairDisabled(*contact, true);
        }
        return;
    }
    pair.enabled = enabled ? 1 : 0;
    // The pair touched again before its exit was sent, so the exit is taken back: Exit returns to
    // Stay, and EnterExit to Enter, whose message is still due.
    if (pair.state == kContactPairExit)
        pair.state = kContactPairStay;
    else if (pair.state == kContactPairEnterExit)
        pair.state = kContactPairEnter;
}

// Finds the kinematic touches of this moment and compares them with the list kept from the last
// call. What has gone ends a touch, what is new begins one, and the rest has its contact data
// refreshed.
void PhysicsManager2D::UpdateKinematicOverlaps()
{
    if (m_World == nullptr)
        return;
    // Every child of a kinematic body's fixture against the fixtures near it on bodies that are
    // not dynamic (Box2D's own contacts cover those), where one side is a trigger.
    struct Query final : b2QueryCallback
    {
        PhysicsManager2D* manager = nullptr;
        b2Fixture* fixture = nullptr;
        int32 child = 0;
        std::vector<KinematicOverlap2D>* found = nullptr;
        // Called by QueryAABB for a fixture whose box meets the query box. Each return is true
        // because false would stop the query and lose the remaining fixtures.
        bool ReportFixture(b2Fixture* other) override
        {
            const b2Body* body = fixture->GetBody();
            const b2Body* otherBody = other->GetBody();
            // Two kinematic bodies meet from both sides: one of them keeps the pair.
            if (otherBody == body || otherBody->GetType() == b2_dynamicBody || (otherBody->GetType() == b2_kinematicBody && otherBody < body))
                return true;
            // The contact rule: a trigger, or a kinematic body with full kinematic contacts.
            if (!manager->ShouldCollide(fixture, other))
                return true;
            const bool trigger = fixture->IsSensor() || other->IsSensor();
            // A fixture with several children can be reported once for each child's box, and this
            // loop tests all of its children every time. The duplicates that result are removed
            // after the sort.
            for (int32 otherChild = 0; otherChild < other->GetShape()->GetChildCount(); ++otherChild)
            {
                // Touching as Box2D's contacts say: overlapping shapes for a trigger, manifold
                // points otherwise.
                if (trigger && !b2TestOverlap(fixture->GetShape(), child, other->GetShape(), otherChild, body->GetTransform(), otherBody->GetTransform()))
                    continue;
                if (!trigger)
                {
                    // Copies, because CollideChildren may swap its arguments, while fixture and
                    // child are needed unchanged in the next round.
                    b2Fixture* a = fixture;
                    b2Fixture* b = other;
                    int32 childA = child, childB = otherChild;
                    b2Manifold manifold;
                    if (!CollideChildren(a, childA, b, childB, manifold) || manifold.pointCount == 0)
                        continue;
                }
                // Stored with the lower address first, so a touch has the same form in every step
                // whichever side found it. The comparison with the last list depends on that.
                found->push_back(fixture < other ? KinematicOverlap2D {fixture, child, other, otherChild} : KinematicOverlap2D {other, otherChild, fixture, child});
            }
            return true;
        }
    };
    std::vector<KinematicOverlap2D> now;
    Query query;
    query.manager = this;
    query.found = &now;
    for (b2Body* body = m_World->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        // A disabled body is left out because Box2D keeps no broad-phase boxes for its fixtures,
        // and GetAABB needs one.
        if (body->GetType() != b2_kinematicBody || !body->IsEnabled())
            continue;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
            for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child)
            {
                query.fixture = fixture;
                query.child = child;
                m_World->QueryAABB(&query, fixture->GetAABB(child));
            }
    }
    // unique and set_difference both need sorted input. The kept list satisfies this too: it is a
    // sorted list from an earlier call, and EndKinematicOverlapsOf erases without changing the
    // order.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    std::vector<KinematicOverlap2D> ended, begun;
    // If the last list was P, Q and this one is Q, R, then ended gets P and begun gets R, while Q
    // is in neither and keeps its touch.
    std::set_difference(m_KinematicOverlaps.begin(), m_KinematicOverlaps.end(), now.begin(), now.end(), std::back_inserter(ended));
    std::set_difference(now.begin(), now.end(), m_KinematicOverlaps.begin(), m_KinematicOverlaps.end(), std::back_inserter(begun));
    m_KinematicOverlaps = std::move(now);
    // Endings come before beginnings. A pair whose touch merely moves to another chain child drops
    // to 0 and Exit, then returns to 1 and Stay below, so scripts see no break.
    for (const KinematicOverlap2D& overlap : ended)
        if (ContactPair2D* pair = m_ContactPairs.Find(MakeColliderPair2D(GetFixtureCollider(overlap.a), GetFixtureCollider(overlap.b))))
        {
            // Overlaps are ordered by fixture address but records by instance ID, so the sides may
            // have to be exchanged to match the record's entries.
            const bool swapped = pair->firstCollider != GetFixtureCollider(overlap.a);
            EndPairEntry(*pair, swapped ? ContactSides2D {overlap.b, overlap.a, overlap.childB, overlap.childA} : ContactSides2D {overlap.a, overlap.b, overlap.childA, overlap.childB});
            EndPairTouch(*pair);
        }
    for (const KinematicOverlap2D& overlap : begun)
        BeginFixturePair(overlap.a, overlap.b, true, nullptr);
    // Runs for lasting touches as well as new ones, as positions and velocities change between
    // steps. Triggers are left out because their records hold no entries.
    for (const KinematicOverlap2D& overlap : m_KinematicOverlaps)
        if (!overlap.a->IsSensor() && !overlap.b->IsSensor())
            UpdateKinematicEntry(overlap);
}

void PhysicsManager2D::UpdateKinematicEntry(const KinematicOverlap2D& overlap)
{
    ContactPair2D* found = m_ContactPairs.Find(MakeColliderPair2D(GetFixtureCollider(overlap.a), GetFixtureCollider(overlap.b)));
    if (found == nullptr)
        return;
    ContactPair2D& pair = *found;
    b2Fixture* a = overlap.a;
    b2Fixture* b = overlap.b;
    int32 childA = overlap.childA, childB = overlap.childB;
    b2Manifold manifold;
    // From here a and b, with their children, are in manifold order, which may differ from the
    // overlap's. The sides are therefore worked out from a and b, not from overlap.
    if (!CollideChildren(a, childA, b, childB, manifold))
        return;
    // In the pair's order: the first collider's fixture first.
    const bool aFirst = GetFixtureCollider(a) == pair.firstCollider;
    b2Fixture* first = aFirst ? a : b;
    b2Fixture* second = aFirst ? b : a;
    const int32_t firstChild = aFirst ? childA : childB;
    const int32_t secondChild = aFirst ? childB : childA;
    ContactEntry2D* entry = nullptr;
    // An entry is identified by both fixtures and both child indexes, so two colliders that touch
    // through several shapes or chain edges keep one entry for each.
    for (ContactEntry2D& candidate : pair.contacts)
        if (candidate.firstFixture == first && candidate.secondFixture == second && candidate.firstChild == firstChild && candidate.secondChild == secondChild)
            entry = &candidate;
    if (entry == nullptr)
    {
        pair.contacts.push_back(ContactEntry2D {});
        entry = &pair.contacts.back();
        entry->firstFixture = first;
        entry->secondFixture = second;
        entry->firstChild = firstChild;
        entry->secondChild = secondChild;
    }
    pair.enabled = entry->enabled = 1;
    b2WorldManifold world;
    // Turns the local manifold into world points, normal and separations. It takes the bodies in
    // the manifold's order, a then b, not in the pair's.
    world.Initialize(&manifold, a->GetBody()->GetTransform(), a->GetShape()->m_radius, b->GetBody()->GetTransform(), b->GetShape()->m_radius);
    entry->pointCount = manifold.pointCount;
    // The manifold's normal points from a to b; the entry's from the second collider to the first.
    const b2Vec2 normal = aFirst ? -world.normal : world.normal;
    entry->normal = Vector2f(normal.x, normal.y);
    for (int i = 0; i < manifold.pointCount && i < 2; ++i)
    {
        entry->points[i] = Vector2f(world.points[i].x, world.points[i].y);
        entry->separations[i] = world.separations[i];
        // Second minus first, along the same direction as the normal. If the second collider moves
        // at (1, 0) towards a resting first one on its right, both normal and velocity are (1, 0),
        // so a positive product of the two means approach.
        const b2Vec2 v = PointVelocity(*second->GetBody(), world.points[i]) - PointVelocity(*first->GetBody(), world.points[i]);
        entry->relativeVelocities[i] = Vector2f(v.x, v.y);
        // Nothing is solved between two bodies that are not dynamic.
        entry->normalImpulses[i] = 0.0f;
        entry->tangentImpulses[i] = 0.0f;
    }
}

void PhysicsManager2D::EndKinematicOverlapsOf(const Collider2D& collider)
{
    // The index moves on only when nothing is erased, since erasing brings the next overlap into
    // the same place. Fixtures are read to find their colliders, which is why this has to come
    // before they are destroyed.
    for (size_t i = 0; i < m_KinematicOverlaps.size();)
    {
        // A copy, because the element is erased before its fixtures and children are used below.
        const KinematicOverlap2D overlap = m_KinematicOverlaps[i];
        Collider2D* a = GetFixtureCollider(overlap.a);
        Collider2D* b = GetFixtureCollider(overlap.b);
        if (a != &collider && b != &collider)
        {
            ++i;
            continue;
        }
        m_KinematicOverlaps.erase(m_KinematicOverlaps.begin() + std::ptrdiff_t(i));
        if (a == nullptr || b == nullptr)
            continue;
        if (ContactPair2D* pair = m_ContactPairs.Find(MakeColliderPair2D(a, b)))
        {
            const bool swapped = pair->firstCollider != a;
            EndPairEntry(*pair, swapped ? ContactSides2D {overlap.b, overlap.a, overlap.childB, overlap.childA} : ContactSides2D {overlap.a, overlap.b, overlap.childA, overlap.childB});
            EndPairTouch(*pair);
        }
    }
}

// The contact's pair record and its fixtures and children in the pair's order; null when the
// contact has no pair.
ContactPair2D* PhysicsManager2D::FindContactPairOf(b2Contact* contact, ContactSides2D& sides)
{
    Collider2D* a = GetFixtureCollider(contact->GetFixtureA());
    Collider2D* b = GetFixtureCollider(contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return nullptr;
    // The hint holds slot plus one, so 0 means none. AtSlot confirms that the slot still belongs
    // to these two colliders; otherwise the pair is searched by key and the hint renewed.
    const size_t hint = ContactFlags2D::SlotHint(*contact);
    ContactPair2D* pair = hint != 0 ? m_ContactPairs.AtSlot(hint - 1, a, b) : nullptr;
    if (pair == nullptr)
    {
        size_t slot;
        pair = m_ContactPairs.Find(MakeColliderPair2D(a, b), slot);
        if (pair == nullptr)
            return nullptr;
        ContactFlags2D::SetSlotHint(*contact, slot);
    }
    // Box2D's A and B follow its own order, the record's sides the instance IDs. Exchanging
    // fixtures and children together lets entries be compared field by field.
    const bool swapped = pair->firstCollider != a;
    sides.first = swapped ? contact->GetFixtureB() : contact->GetFixtureA();
    sides.second = swapped ? contact->GetFixtureA() : contact->GetFixtureB();
    sides.firstChild = swapped ? contact->GetChildIndexB() : contact->GetChildIndexA();
    sides.secondChild = swapped ? contact->GetChildIndexA() : contact->GetChildIndexB();
    return pair;
}

void PhysicsManager2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    // Box2D enables every contact again before its pre-solve.
    if (IsContactPairDisabled(contact))
        contact->SetEnabled(false);
    ContactSides2D sides;
    ContactPair2D* found = FindContactPairOf(contact, sides);
    if (found == nullptr)
        return;
    ContactPair2D& pair = *found;
    b2Fixture* first = sides.first;
    b2Fixture* second = sides.second;
    const int32_t firstChild = sides.firstChild;
    const int32_t secondChild = sides.secondChild;
    // Entries are made here, on the first pre-solve of a touch, and not in BeginContact, because
    // the manifold is read at this point. Box2D does not pre-solve sensor contacts, so trigger
    // pairs get none.
    ContactEntry2D* entry = nullptr;
    for (ContactEntry2D& candidate : pair.contacts)
        if (candidate.firstFixture == first && candidate.secondFixture == second && candidate.firstChild == firstChild && candidate.secondChild == secondChild)
            entry = &candidate;
    if (entry == nullptr)
    {
        // Starts zeroed, so the impulses read 0 until PostSolve fills them in.
        pair.contacts.push_back(ContactEntry2D {});
        entry = &pair.contacts.back();
        entry->firstFixture = first;
        entry->secondFixture = second;
        entry->firstChild = firstChild;
        entry->secondChild = secondChild;
    }
    // Read after the disabling above, so it reflects what the solver will do. With several
    // contacts in a pair, the last one pre-solved sets the pair's value.
    pair.enabled = entry->enabled = contact->IsEnabled() ? 1 : 0;
    b2WorldManifold world;
    contact->GetWorldManifold(&world);
    const int count = contact->GetManifold()->pointCount;
    entry->pointCount = count;
    // Box2D's normal points from A to B; the entry's from the second collider to the first.
    const b2Vec2 normal = first == contact->GetFixtureB() ? world.normal : -world.normal;
    entry->normal = Vector2f(normal.x, normal.y);
    for (int i = 0; i < count && i < 2; ++i)
    {
        entry->points[i] = Vector2f(world.points[i].x, world.points[i].y);
        entry->separations[i] = world.separations[i];
        // The same sign as in UpdateKinematicEntry: the second body's velocity minus the first's,
        // which CreateCollision2D relies on.
        const b2Vec2 v = PointVelocity(*second->GetBody(), world.points[i]) - PointVelocity(*first->GetBody(), world.points[i]);
        entry->relativeVelocities[i] = Vector2f(v.x, v.y);
    }
}

void PhysicsManager2D::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse)
{
    ContactSides2D sides;
    ContactPair2D* pair = FindContactPairOf(contact, sides);
    if (pair == nullptr)
        return;
    // Fills in the entry that PreSolve made for the same fixtures and children. Values are
    // overwritten, not added up, so those of the latest solve remain.
    for (ContactEntry2D& entry : pair->contacts)
        if (entry.firstFixture == sides.first && entry.secondFixture == sides.second && entry.firstChild == sides.firstChild && entry.secondChild == sides.secondChild)
            for (int i = 0; i < entry.pointCount && i < impulse->count && i < 2; ++i)
            {
                entry.normalImpulses[i] = impulse->normalImpulses[i];
                entry.tangentImpulses[i] = impulse->tangentImpulses[i];
            }
}

void PhysicsManager2D::EndContact(b2Contact* contact)
{
    // Box2D can keep a contact after its touch ends, for as long as the boxes overlap. Enabling it
    // and clearing the bit makes its next touch start fresh.
    contact->SetEnabled(true);
    SetPairDisabled(*contact, false);
    ContactSides2D sides;
    ContactPair2D* found = FindContactPairOf(contact, sides);
    if (found == nullptr)
        return;
    ContactPair2D& pair = *found;
    EndPairEntry(pair, sides);
    EndPairTouch(pair);
}

void PhysicsManager2D::EndPairEntry(ContactPair2D& pair, const ContactSides2D& sides)
{
    // Trigger pairs keep only their count and state, so there is no entry to remove.
    if (pair.trigger != 0)
        return;
    for (size_t i = 0; i < pair.contacts.size(); ++i)
    {
        ContactEntry2D& entry = pair.contacts[i];
        if (entry.firstFixture != sides.first || entry.secondFixture != sides.second || entry.firstChild != sides.firstChild || entry.secondChild != sides.secondChild)
            continue;
        // The Enter message still needs its data.
        if (pair.state == kContactPairEnter || pair.state == kContactPairEnterExit)
            entry.deleted = 1;
        else
        {
            // The last entry fills the gap, which is cheaper than shifting but does not keep the
            // entries in order. For the last entry itself this is a harmless self-assignment.
            entry = pair.contacts.back();
            pair.contacts.pop_back();
        }
        // The four fields identify one entry, so the search can end; it also must, since entry may
        // now refer to an element that was popped.
        break;
    }
}

// Handles all pairs, or with a collider given only those it takes part in. With send false the
// states still move on and ended pairs are still erased, but scripts hear nothing.
void PhysicsManager2D::DispatchContacts(Collider2D* collider, bool send)
{
    // A dispatch while messages are sent updates the pairs but sends nothing, so it queues nothing
    // either: the queue is the one being sent.
    const bool queueing = send && m_SendingMessages == 0;
    // Counts the copies made in this call. The queue may be longer and hold leftovers of earlier
    // steps, so its own size must not be used.
    size_t queued = 0;
    const auto enqueue = [&](const ContactPair2D& pair) -> ContactPair2D& {
        // Assigning over an earlier step's copy keeps its entries' storage.
        if (queued < m_ContactQueue.size())
            m_ContactQueue[queued] = pair;
        else
            m_ContactQueue.push_back(pair);
        return m_ContactQueue[queued++];
    };
    for (size_t slot = 0; slot < m_ContactPairs.SlotCount(); ++slot)
    {
        if (!m_ContactPairs.IsFull(slot))
            continue;
        ContactPair2D& pair = m_ContactPairs.ValueAt(slot);
        if (collider != nullptr && pair.firstCollider != collider && pair.secondCollider != collider)
            continue;
        // The count now shows how a recheck turned out: above 0 the pair is still touching and
        // remains at Stay, at 0 the exit that EndPairTouch held back takes effect.
        if (pair.recheck != 0)
        {
            pair.recheck = 0;
            if (pair.touchCount == 0)
                pair.state = kContactPairExit;
        }
        // Only Stay can be silenced, when neither side has an awake rigid body. One awake body is
        // enough for the message, and enter and exit are sent even for sleeping ones.
        const bool queue = queueing && !(pair.state == kContactPairStay && IsAsleepOrAbsent(pair.firstRigidbody) && IsAsleepOrAbsent(pair.secondRigidbody));
        if (queue)
            enqueue(pair);
        // Done after the copy, so the queued Enter still has the data of contacts that ended
        // before it could be sent.
        pair.contacts.erase(std::remove_if(pair.contacts.begin(), pair.contacts.end(), [](const ContactEntry2D& e) { return e.deleted != 0; }), pair.contacts.end());
        switch (pair.state)
        {
        case kContactPairEnterExit:
            if (queue)
            {
                // The first copy is changed before enqueue is called again, since growing the
                // queue could move it. The record itself lies in the map, so passing pair a second
                // time is fine.
                m_ContactQueue[queued - 1].state = kContactPairEnter;
                ContactPair2D& exit = enqueue(pair);
                exit.state = kContactPairExit;
                exit.contacts.clear();
            }
            // Leaves a mark without moving other records, so the walk can go on to the next slot.
            m_ContactPairs.EraseAt(slot);
            break;
        case kContactPairExit:
            m_ContactPairs.EraseAt(slot);
            break;
        case kContactPairEnter:
            // From the next dispatch on, the pair reports Stay until its last touch ends.
            pair.state = kContactPairStay;
            break;
        default:
            break;
        }
    }
    // Sent only after the walk has finished. Scripts may then change the pair records freely,
    // because the messages read the queued copies.
    if (queued != 0)
        SendContactMessages(m_ContactQueue, queued);
}

// Drops the records without a message. A later EndContact for such a pair finds no record and does
// nothing.
void PhysicsManager2D::RemoveContactPairsOf(Collider2D& collider)
{
    for (size_t slot = 0; slot < m_ContactPairs.SlotCount(); ++slot)
        if (m_ContactPairs.IsFull(slot))
        {
            const ContactPair2D& pair = m_ContactPairs.ValueAt(slot);
            if (pair.firstCollider == &collider || pair.secondCollider == &collider)
                m_ContactPairs.EraseAt(slot);
        }
}

void PhysicsManager2D::RecheckContactPairsOf(Collider2D& collider)
{
    for (size_t slot = 0; slot < m_ContactPairs.SlotCount(); ++slot)
        if (m_ContactPairs.IsFull(slot))
        {
            ContactPair2D& pair = m_ContactPairs.ValueAt(slot);
            if (pair.firstCollider == &collider || pair.secondCollider == &collider)
            {
                // Holds the pair at Stay while its touches may end and begin again. A count of 1
                // that falls to 0 and returns to 1 leads to a plain Stay at the next dispatch; one
                // that remains at 0 leads to Exit.
                pair.state = kContactPairStay;
                pair.recheck = 1;
            }
        }
}

void PhysicsManager2D::SendContactMessages(std::vector<ContactPair2D>& queue, size_t count)
{
    // While this is set, a dispatch started from a script queues nothing, so the queue does not
    // grow or change under the references held here.
    m_SendingMessages = 1;
    const ExecutionRestrictionsScope restriction(kDisableImmediateDestruction);
    const Physics2DSettings* settings = GetPhysics2DSettings();
    // With this setting on, a queued pair whose state has become None during one send gets no
    // further sends. With it off, the receivers left for that pair are still called.
    const bool stops = settings != nullptr && settings->GetChangeStopsCallbacks();
    for (size_t i = 0; i < count; ++i)
    {
        ContactPair2D& pair = queue[i];
        if (pair.state == kContactPairNone || pair.firstCollider == nullptr || pair.secondCollider == nullptr)
            continue;
        GameObject* firstObject = pair.firstCollider->GetGameObjectPtr();
        GameObject* secondObject = pair.secondCollider->GetGameObjectPtr();
        if (firstObject == nullptr || secondObject == nullptr)
            continue;
        // A rigid body on the collider's own object hears the message once, through the object.
        GameObject* firstBody = pair.firstRigidbody != nullptr && pair.firstRigidbody->GetGameObjectPtr() != firstObject ? pair.firstRigidbody->GetGameObjectPtr() : nullptr;
        GameObject* secondBody =
            pair.secondRigidbody != nullptr && pair.secondRigidbody->GetGameObjectPtr() != secondObject ? pair.secondRigidbody->GetGameObjectPtr() : nullptr;
        // Chosen once per pair, before the sends, so all of its receivers get the same message. A
        // state other than Enter or Exit counts as Stay.
        const MessageIdentifier& message = pair.trigger != 0 ? (pair.state == kContactPairEnter ? kEnterTrigger2D : pair.state == kContactPairExit ? kExitTrigger2D
                                                                                                                                                   : kStayTrigger2D)
                                                             : (pair.state == kContactPairEnter ? kEnterContact2D : pair.state == kContactPairExit ? kExitContact2D
                                                                                                                                                   : kStayContact2D);
        const auto sendTo = [&](GameObject* target, Collider2D* receiver, Collider2D* other) {
            if (target == nullptr)
                return;
            MessageData data;
            if (pair.trigger != 0)
                data.SetData(static_cast<Object*>(other), &Collider2D::s_RuntimeTypeInfo);
            else
            {
                // One queued copy serves all receivers, so the side being told is noted just
                // before each send; CreateCollision2D reads it to decide which collider is the
                // other.
                pair.receiver = receiver;
                data.SetData(static_cast<Object*>(nullptr), &PlainTypes::Collision2D);
                // The type is set with a null object and the address then put in by hand. It
                // points into the queue, so it is good only while the message is being delivered.
                data.data = reinterpret_cast<intptr_t>(&pair);
            }
            target->SendMessage(message, data);
        };
        // Up to four receivers in a fixed order: the first collider's object, its body's object if
        // that is a different one, then the same for the second side. A null target is skipped
        // inside sendTo.
        sendTo(firstObject, pair.firstCollider, pair.secondCollider);
        if (stops && pair.state == kContactPairNone)
            continue;
        sendTo(firstBody, pair.firstCollider, pair.secondCollider);
        if (stops && pair.state == kContactPairNone)
            continue;
        sendTo(secondObject, pair.secondCollider, pair.firstCollider);
        if (stops && pair.state == kContactPairNone)
            continue;
        sendTo(secondBody, pair.secondCollider, pair.firstCollider);
    }
    m_SendingMessages = 0;
}

System::Object* PhysicsManager2D::ConvertCollision2D(const MessageData& data)
{
    // Data of another type, or without an address, gives null rather than being read as a pair.
    if (data.type != &PlainTypes::Collision2D || data.data == 0)
        return nullptr;
    return CreateCollision2D(*reinterpret_cast<const ContactPair2D*>(data.data));
}

System::Object* PhysicsManager2D::CreateCollision2D(const ContactPair2D& pair) const
{
    // Scripts without the 2D physics assembly get no collision argument.
    if (GetPhysics2DScriptClasses().collision2D == nullptr)
        return nullptr;
    // A pair whose receiver was not set is described from the first collider's side.
    const bool second = pair.receiver == pair.secondCollider;
    Collider2D* receiver = second ? pair.secondCollider : pair.firstCollider;
    Collider2D* other = second ? pair.firstCollider : pair.secondCollider;
    Rigidbody2D* receiverBody = second ? pair.secondRigidbody : pair.firstRigidbody;
    Rigidbody2D* otherBody = second ? pair.firstRigidbody : pair.secondRigidbody;
    ZizavEngine::Collision2D* collision = plat::do2rur::New<ZizavEngine::Collision2D>();
    // Told from the receiver's side: m_Collider and m_Rigidbody name the other party,
    // m_OtherCollider and m_OtherRigidbody the receiver. An ID of 0 stands for no rigid body.
    collision->m_Collider = other->GetInstanceID();
    collision->m_OtherCollider = receiver->GetInstanceID();
    collision->m_Rigidbody = otherBody != nullptr ? otherBody->GetInstanceID() : 0;
    collision->m_OtherRigidbody = receiverBody != nullptr ? receiverBody->GetInstanceID() : 0;
    collision->m_Contacts = nullptr;
    // Taken from the first point of the first entry, or zero for a pair without entries, such as
    // the exit half of an EnterExit.
    Vector2f v = pair.contacts.empty() ? Vector2f(0, 0) : pair.contacts[0].relativeVelocities[0];
    // Entries store second minus first, so the sign is turned for the second collider and both
    // sides read other minus self. With the second moving at (3, 0) and the first at rest, the
    // first is told (3, 0) and the second (-3, 0).
    if (second)
        v = Vector2f(-v.x, -v.y);
    collision->m_RelativeVelocity.x = v.x;
    collision->m_RelativeVelocity.y = v.y;
    collision->m_Enabled = pair.enabled;
    return collision;
}
