// The event side of the physics manager: filtering, the queued simulation events and the
// collision and trigger messages they become.
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/Joint.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysX/PxJoint.h"
#include "Runtime/BaseClasses/ExecutionRestrictionsScope.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Modules/ModuleMessages.h"

#include <algorithm>

namespace
{
// The SDK's notification bits, used both as the status of a trigger event and as a mask on the
// events of a contact, where several can be set at once.
constexpr uint32_t kTouchFound = physx::PxPairFlag::eNOTIFY_TOUCH_FOUND;
constexpr uint32_t kTouchPersists = physx::PxPairFlag::eNOTIFY_TOUCH_PERSISTS;
constexpr uint32_t kTouchLost = physx::PxPairFlag::eNOTIFY_TOUCH_LOST;

// Filter data carries the collider as an instance ID, not a pointer, so a collider that is gone
// resolves to null instead of a stale address.
Collider* ColliderOfWord(physx::PxU32 word1)
{
    Object* object = Object::IDToPointer(static_cast<int32_t>(word1));
    return object != nullptr && object->Is<Collider>() ? static_cast<Collider*>(object) : nullptr;
}

// Tests one bit of the object's message mask. The range check keeps the shift below 32, beyond
// which it would be undefined.
bool Handles(GameObject* gameObject, const MessageIdentifier& message)
{
    const int id = message.messageID;
    return gameObject != nullptr && id >= 0 && id < 32 && (gameObject->GetMessageMask() & (1u << id)) != 0;
}

// The game object of the collider's rigid body, or of the collider when it has none.
GameObject* BodyObject(Collider& collider)
{
    Rigidbody* body = collider.GetAttachedRigidbody();
    return body != nullptr ? body->GetGameObjectPtr() : collider.GetGameObjectPtr();
}

// The message carries the other collider, typed as a component.
void SendTo(GameObject* gameObject, const MessageIdentifier& message, Collider& argument)
{
    if (gameObject == nullptr)
        return;
    MessageData data;
    data.SetData(static_cast<Object*>(&argument), &Zizav::Component::s_RuntimeTypeInfo);
    gameObject->SendMessage(message, data);
}
}

// Decides per pair whether it is simulated at all and which notifications it raises. The SDK calls
// it while filtering, so it should stay cheap and must not change the scene.
physx::PxFilterFlags PhysicsFilterShader(physx::PxFilterObjectAttributes attributes0, physx::PxFilterData data0, physx::PxFilterObjectAttributes attributes1,
    physx::PxFilterData data1, physx::PxPairFlags& pairFlags, const void*, physx::PxU32)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const bool ignoreLayers = manager != nullptr && manager->GetIgnoreLayerCollision(data0.word0 & 0xFF, data1.word0 & 0xFF);
    const bool ignorePair = PhysicsManager::IsCollisionIgnored(data0, data1);
    // One shape with bit 0x10 is enough to suppress the pair, whereas bit 0x20 must be on both. A
    // suppressed pair produces no contacts or events.
    if ((data0.word2 & 0x10) || (data1.word2 & 0x10) || ((data0.word2 & 0x20) && (data1.word2 & 0x20)) || ignoreLayers || ignorePair)
    {
        pairFlags = physx::PxPairFlags();
        return physx::PxFilterFlags(physx::PxFilterFlag::eSUPPRESS);
    }
    physx::PxU16 flags = ((attributes0 | attributes1) & physx::PxFilterObjectFlag::eTRIGGER) ? 0x414 : 0x401;
    // The low byte of word0 is the layer; the bits above it are pair flags that either shape can
    // request. A word0 of 0x1C05 means layer 5 and adds 0x1C.
    flags |= static_cast<physx::PxU16>((data0.word0 | data1.word0) >> 8);
    // Matches a bit of one shape with the bit two places higher on the other, in both directions.
    // With word2 of 0x1 and 0x4, 0x4 >> 2 is 0x1 and the flags are added; with 0x1 on both,
    // nothing matches. The mask keeps bits 2 and 3 of the result out.
    if (((data0.word2 & (data1.word2 >> 2)) | (data1.word2 & (data0.word2 >> 2))) & 0x3FF3)
        flags |= 0x801;
    pairFlags = physx::PxPairFlags(flags);
    return physx::PxFilterFlags();
}

// A set bit in the matrix means the layers collide, so the answer is the inverted bit. Bad layer
// numbers and rows the matrix lacks both count as colliding.
bool PhysicsManager::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31)
    {
        LogString(Format("layer numbers must be between 0 and %d", 31).c_str(), 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    if (static_cast<size_t>(layer1) >= m_LayerCollisionMatrix.size())
        return false;
    return (m_LayerCollisionMatrix[layer1] & (1u << layer2)) == 0;
}

void PhysicsManager::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31)
    {
        LogString(Format("layer numbers must be between 0 and %d", 31).c_str(), 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    // New rows start with all bits set, so layers nobody configured keep colliding; existing rows
    // keep their values.
    if (m_LayerCollisionMatrix.size() < 32)
        m_LayerCollisionMatrix.resize(32, 0xFFFFFFFFu);
    // Both halves are written to keep the matrix symmetric, because the lookup reads only one.
    // Ignoring 3 and 5 clears bit 5 in row 3 and bit 3 in row 5.
    for (auto [a, b] : {std::pair {layer1, layer2}, std::pair {layer2, layer1}})
    {
        if (ignore)
            m_LayerCollisionMatrix[a] &= ~(1u << b);
        else
            m_LayerCollisionMatrix[a] |= 1u << b;
    }
}

// Zero in word1 means the shape names no collider. Asking the first collider is enough, since
// IgnoreCollision records the pair on both.
bool PhysicsManager::IsCollisionIgnored(const physx::PxFilterData& a, const physx::PxFilterData& b)
{
    if (a.word1 == 0 || b.word1 == 0)
        return false;
    Collider* first = ColliderOfWord(a.word1);
    Collider* second = ColliderOfWord(b.word1);
    return first != nullptr && second != nullptr && first->IsIgnoring(second);
}

void PhysicsManager::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    if (a.IsIgnoring(&b) == ignore)
        return;
    a.SetIgnored(&b, ignore);
    b.SetIgnored(&a, ignore);
}

// Only queues events; the messages go out later from DispatchReports, so no script runs inside the
// SDK's callback.
void PhysicsManager::onTrigger(physx::PxTriggerPair* pairs, physx::PxU32 count)
{
    for (physx::PxU32 i = 0; i < count; ++i)
    {
        const physx::PxTriggerPair& pair = pairs[i];
        Collider* triggerOwner = static_cast<Collider*>(pair.triggerShape->userData);
        Collider* otherOwner = static_cast<Collider*>(pair.otherShape->userData);
        if ((pair.flags & 3) == 0 && triggerOwner != nullptr && otherOwner != nullptr)
        {
            m_TriggerEvents.push_back({static_cast<uint32_t>(pair.status), triggerOwner, otherOwner});
            continue;
        }
        // A deleted shape, or one its collider let go of, is known only through the pair sets.
        const ShapePair key(pair.triggerShape, pair.otherShape);
        Collider* trigger = nullptr;
        Collider* other = nullptr;
        for (TriggerPairSet* set : {&m_StayPairs, &m_ExitOnlyPairs})
        {
            auto found = set->pairs.find(key);
            if (found != set->pairs.end() && !found->second.removed)
            {
                trigger = found->second.trigger;
                other = found->second.other;
                // Marked in each set that holds the pair, but queued only once after the loop. An
                // entry already marked removed is passed over, so a dropped pair raises no further
                // event.
                set->MarkRemoved(key, found->second);
            }
        }
        if (trigger != nullptr && other != nullptr)
            m_TriggerEvents.push_back({static_cast<uint32_t>(pair.status), trigger, other});
    }
}

// Falls back to the current velocity when the body has no value recorded for this step.
Vector3f PhysicsManager::StepStartVelocity(const Rigidbody& body) const
{
    Vector3f velocity;
    return body.GetStepStartVelocity(m_StepNumber, velocity) ? velocity : body.GetVelocity();
}

// Copies what the messages need out of the SDK's buffers, which are valid only during the
// callback. Bodies may be null here; the dispatch then addresses the collider.
void PhysicsManager::onContact(const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs, physx::PxU32 count)
{
    if (header.flags & 3)
        return;
    for (physx::PxU32 i = 0; i < count; ++i)
    {
        const physx::PxContactPair& pair = pairs[i];
        // A shape its collider let go of counts as deleted.
        if ((pair.flags & 3) || pair.shapes[0]->userData == nullptr || pair.shapes[1]->userData == nullptr)
            continue;
        ContactRecord& record = m_Contacts.emplace_back();
        record.events = pair.events;
        record.bodies[0] = static_cast<Rigidbody*>(header.actors[0]->userData);
        record.bodies[1] = static_cast<Rigidbody*>(header.actors[1]->userData);
        record.colliders[0] = static_cast<Collider*>(pair.shapes[0]->userData);
        record.colliders[1] = static_cast<Collider*>(pair.shapes[1]->userData);
        if (pair.contactCount > 0)
        {
            std::vector<physx::PxContactPairPoint> points(pair.contactCount);
            const physx::PxU32 extracted = pair.extractContacts(points.data(), pair.contactCount);
            const bool impulses = (pair.flags & physx::PxContactPairFlag::eINTERNAL_HAS_IMPULSES) != 0;
            // Runs to the extracted count, not the announced one. Impulses are summed over all
            // points, and only when the pair says it has them.
            for (physx::PxU32 p = 0; p < extracted; ++p)
            {
                record.points.push_back({{record.colliders[0], record.colliders[1]}, FromPx(points[p].position), FromPx(points[p].normal), points[p].separation});
                if (impulses)
                    record.impulse += FromPx(points[p].impulse);
            }
        }
        Vector3f velocities[2];
        for (int side = 0; side < 2; ++side)
        {
            Rigidbody* body = record.bodies[side];
            // Uses the velocity from before the solver changed it. Missing and kinematic bodies
            // count as at rest, so a body falling at (0, -5, 0) onto static ground as side 0 gives
            // (0, -5, 0).
            velocities[side] = body != nullptr && !body->GetIsKinematic() ? StepStartVelocity(*body) : Vector3f(0, 0, 0);
        }
        record.relativeVelocity = velocities[0] - velocities[1];
    }
}

// Keeps instance IDs rather than pointers, because a joint may be destroyed before its break is
// dispatched.
void PhysicsManager::onConstraintBreak(physx::PxConstraintInfo* constraints, physx::PxU32 count)
{
    for (physx::PxU32 i = 0; i < count; ++i)
    {
        const physx::PxJoint* joint = static_cast<const physx::PxJoint*>(constraints[i].externalReference);
        const Zizav::Joint* owner = joint != nullptr ? static_cast<const Zizav::Joint*>(joint->userData) : nullptr;
        if (owner != nullptr && Object::IDToPointer(owner->GetInstanceID()) != nullptr)
            m_BrokenJoints.push_back(owner->GetInstanceID());
    }
}

// True if any object that SendTriggerMessage might address listens for the stay message; the
// answer picks the set the pair goes into.
bool PhysicsManager::HandlesTriggerStay(Collider& trigger, Collider& other) const
{
    return Handles(trigger.GetGameObjectPtr(), kStayTrigger) || Handles(other.GetGameObjectPtr(), kStayTrigger) || Handles(BodyObject(other), kStayTrigger) ||
           Handles(BodyObject(trigger), kStayTrigger);
}

// The trigger's own object and the other side's body object are told first. If the other collider
// sits on a different object than its body, that object hears of it only when the collider is
// itself a trigger. The trigger's body object is told last, when it differs from the trigger's.
void PhysicsManager::SendTriggerMessage(Collider& trigger, Collider& other, const MessageIdentifier& message)
{
    SendTo(trigger.GetGameObjectPtr(), message, other);
    SendTo(BodyObject(other), message, trigger);
    Rigidbody* otherBody = other.GetAttachedRigidbody();
    if (otherBody != nullptr && otherBody->GetGameObjectPtr() != other.GetGameObjectPtr() && other.GetIsTrigger())
        SendTo(other.GetGameObjectPtr(), message, trigger);
    Rigidbody* triggerBody = trigger.GetAttachedRigidbody();
    if (triggerBody != nullptr && triggerBody->GetGameObjectPtr() != trigger.GetGameObjectPtr())
        SendTo(triggerBody->GetGameObjectPtr(), message, other);
}

// Sends trigger enter and exit, then trigger stay, then contacts, and finally joint breaks.
// Immediate destruction is barred while the queues are walked; the inner scope ends before the
// joints, which have to be destroyed at once.
void PhysicsManager::DispatchReports()
{
    {
        const ExecutionRestrictionsScope restriction(kDisableImmediateDestruction);
        for (const TriggerEvent& event : m_TriggerEvents)
        {
            // Covers events blanked by DropPendingReports and colliders that have lost their shape
            // since.
            if (event.trigger == nullptr || event.other == nullptr || event.trigger->GetShape() == nullptr || event.other->GetShape() == nullptr)
                continue;
            const ShapePair key(event.trigger->GetShape(), event.other->GetShape());
            if (event.status == kTouchLost)
            {
                // Both sets are visited, because a pair copied by MoveTriggerPairsToStaySet is in
                // each.
                for (TriggerPairSet* set : {&m_StayPairs, &m_ExitOnlyPairs})
                {
                    auto found = set->pairs.find(key);
                    if (found != set->pairs.end() && !found->second.removed)
                        set->MarkRemoved(key, found->second);
                }
                SendTriggerMessage(*event.trigger, *event.other, kExitTrigger);
            }
            else if (event.status == kTouchFound)
            {
                TriggerPairSet& set = HandlesTriggerStay(*event.trigger, *event.other) ? m_StayPairs : m_ExitOnlyPairs;
                // Assigning also revives an entry marked removed under the same key. Since the
                // stay loop runs afterwards, a pair that enters now gets its first stay message in
                // the same dispatch.
                set.pairs[key] = TriggerPair {false, event.trigger, event.other};
                SendTriggerMessage(*event.trigger, *event.other, kEnterTrigger);
            }
        }
        m_TriggerEvents.clear();

        for (auto& [key, pair] : m_StayPairs.pairs)
        {
            if (pair.removed)
                continue;
            // The key holds the shapes from the time of entry. If a collider has a different shape
            // by now, the pair is dropped without an exit message.
            if (pair.trigger->GetShape() == key.first && pair.other->GetShape() == key.second)
                SendTriggerMessage(*pair.trigger, *pair.other, kStayTrigger);
            else
                m_StayPairs.MarkRemoved(key, pair);
        }

        for (ContactRecord& record : m_Contacts)
        {
            for (const MessageIdentifier* message : {&kEnterContact, &kExitContact, &kStayContact})
            {
                const uint32_t event = message == &kEnterContact ? kTouchFound : message == &kExitContact ? kTouchLost
                                                                                                          : kTouchPersists;
                if ((record.events & event) == 0)
                    continue;
                // The bit is tested again for the second side, because a handler on the first may
                // lead DropPendingReports to zero the events.
                for (uint8_t side = 0; side < 2 && (record.events & event) != 0; ++side)
                {
                    record.receiverSide = side;
                    Zizav::Component* target = record.bodies[side] != nullptr ? static_cast<Zizav::Component*>(record.bodies[side]) : record.colliders[side];
                    if (target == nullptr)
                        continue;
                    MessageData data;
                    data.type = &PlainTypes::Collision;
                    // The receiver gets the address of the queued record itself, with receiverSide
                    // telling it which side it is; the address is void once the queue is cleared.
                    data.data = reinterpret_cast<intptr_t>(&record);
                    target->SendMessage(*message, data);
                }
            }
        }
        m_Contacts.clear();
    }
    DispatchJointBreaks();
}

namespace
{
// Looked up anew at each use, since any handler may have destroyed the joint.
Zizav::Joint* LiveJoint(int32_t instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->Is<Zizav::Joint>() ? static_cast<Zizav::Joint*>(object) : nullptr;
}
}

void PhysicsManager::DispatchJointBreaks()
{
    // The forces first: a message handler may change the other joints.
    std::vector<float> forces;
    forces.reserve(m_BrokenJoints.size());
    for (int32_t id : m_BrokenJoints)
    {
        Zizav::Joint* joint = LiveJoint(id);
        Vector3f linear(0, 0, 0), angular(0, 0, 0);
        // Joints that are gone or inactive contribute 0, so that forces stay aligned with the IDs
        // by index.
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr && joint->IsActive())
            joint->GetConstraintForce(linear, angular);
        forces.push_back(Magnitude(linear));
    }
    // The list is taken over before any message is sent, so breaks recorded meanwhile wait for the
    // next dispatch instead of disturbing this loop.
    const std::vector<int32_t> broken = std::move(m_BrokenJoints);
    m_BrokenJoints.clear();
    for (size_t i = 0; i < broken.size(); ++i)
    {
        Zizav::Joint* joint = LiveJoint(broken[i]);
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr && joint->IsActive())
        {
            const ExecutionRestrictionsScope restriction(kDisableImmediateDestruction);
            joint->GetGameObject().SendMessage(kJointBreak, forces[i], &PlainTypes::Float);
        }
        // The handler may have destroyed the joint, hence the second lookup. An inactive joint
        // gets no message but is still destroyed, and this happens outside the restriction scope
        // above.
        joint = LiveJoint(broken[i]);
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
            DestroyObjectImmediate(joint, true);
    }
}

// Does the erasing that marking put off, so it must not run while a set is being iterated. A pair
// that entered again after it was queued is no longer marked and stays.
void PhysicsManager::EraseDroppedTriggerPairs()
{
    for (TriggerPairSet* set : {&m_StayPairs, &m_ExitOnlyPairs})
    {
        for (const ShapePair& key : set->eraseQueue)
        {
            auto found = set->pairs.find(key);
            if (found != set->pairs.end() && found->second.removed)
                set->pairs.erase(found);
        }
        set->eraseQueue.clear();
    }
}

// For a collider whose objects have begun to listen for stay messages. The pairs are copied and
// the source entries remain, which avoids erasing during the loop.
void PhysicsManager::MoveTriggerPairsToStaySet(Collider& collider)
{
    for (const auto& [key, pair] : m_ExitOnlyPairs.pairs)
        if (!pair.removed && (pair.trigger == &collider || pair.other == &collider))
            m_StayPairs.pairs[key] = TriggerPair {false, pair.trigger, pair.other};
}

void PhysicsManager::MoveTriggerPairsToStaySet(Rigidbody& body)
{
    for (const auto& [key, pair] : m_ExitOnlyPairs.pairs)
        if (!pair.removed && (pair.trigger->GetAttachedRigidbody() == &body || pair.other->GetAttachedRigidbody() == &body))
            m_StayPairs.pairs[key] = TriggerPair {false, pair.trigger, pair.other};
}

// Forgets the collider's pairs without sending or queuing an exit message.
void PhysicsManager::DropTriggerPairs(Collider& collider)
{
    for (TriggerPairSet* set : {&m_StayPairs, &m_ExitOnlyPairs})
        for (auto& [key, pair] : set->pairs)
            if (!pair.removed && (pair.trigger == &collider || pair.other == &collider))
                set->MarkRemoved(key, pair);
}

// Goes by the bodies the colliders are attached to now, so it has to be called before they are
// detached.
void PhysicsManager::DropTriggerPairs(Rigidbody& body)
{
    for (TriggerPairSet* set : {&m_StayPairs, &m_ExitOnlyPairs})
        for (auto& [key, pair] : set->pairs)
            if (!pair.removed && (pair.trigger->GetAttachedRigidbody() == &body || pair.other->GetAttachedRigidbody() == &body))
                set->MarkRemoved(key, pair);
}

// Must run before a collider or body disappears, so that queued events and contacts never name a
// dead object.
void PhysicsManager::DropPendingReports(const Object& gone)
{
    // Marked rather than erased: the queues may be under dispatch.
    for (TriggerEvent& event : m_TriggerEvents)
        if (event.trigger == &gone || event.other == &gone)
            event = TriggerEvent {0, nullptr, nullptr};
    // Generic over the pointer type, as records hold both colliders and bodies.
    const auto forget = [&gone](auto*& pointer, bool& named) {
        if (pointer == &gone)
        {
            pointer = nullptr;
            named = true;
        }
    };
    for (ContactRecord& record : m_Contacts)
    {
        bool named = false;
        for (int side = 0; side < 2; ++side)
        {
            forget(record.colliders[side], named);
            forget(record.bodies[side], named);
        }
        for (ContactPointRecord& point : record.points)
            for (Collider*& collider : point.colliders)
                forget(collider, named);
        // Like a pair whose shape was deleted: neither side hears of it.
        if (named)
            record.events = 0;
    }
}

// Drops both sets outright, with no exit messages for pairs still touching.
void PhysicsManager::ClearTriggerPairs()
{
    m_StayPairs.Clear();
    m_ExitOnlyPairs.Clear();
}
