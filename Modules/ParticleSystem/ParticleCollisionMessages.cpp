// A system's collision and trigger hand-offs after its update: collider forces and messages.
#include "Modules/ParticleSystem/ParticleCollisionMessages.h"

#include "Modules/ParticleSystem/ActiveParticleSystems.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"

#include "Runtime/BaseClasses/ExecutionRestrictionsScope.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Modules/ModuleMessages.h"

#include <algorithm>

using namespace particlesystem_internal;

ParticleCollisionMessages::ParticleCollisionMessages(ParticleSystem& owner)
    : m_Owner(owner)
{
}

// Defined here because the header only forward-declares ParticleColliderForce, and destroying a
// vector of them needs the full type.
ParticleCollisionMessages::~ParticleCollisionMessages() = default;

void ParticleCollisionMessages::DeliverUpdateResults()
{
    if (!m_ResultsDue)
        return;
    // Cleared before anything is handed on, so a nested call while a script handles a message
    // returns at once instead of delivering twice.
    m_ResultsDue = false;
    ApplyColliderForces();
    // The scripts that hear them may destroy nothing at once: the lists are read on.
    const ExecutionRestrictionsScope restriction(kDisableImmediateDestruction);
    DeliverCollisionMessages();
    DeliverTriggerMessage();
}

// After the message, ages that scripts may have written are capped: 150 becomes 100.0000076, the
// first float above 100, so RemoveDead still takes that particle, while 40 stays 40.
void ParticleCollisionMessages::DeliverTriggerMessage()
{
    ParticleBuffer& p = *m_Owner.m_Particles;
    GameObject* self = m_Owner.GetGameObjectPtr();
    if (m_Owner.m_Modules->trigger.enabled && self != nullptr && self->IsActiveInHierarchy() && FrameDelta(*m_Owner.m_Settings) != 0.0f)
    {
        const PPtr<GameObject> selfReference(self);
        self->SendMessage(kParticleTriggerEvent);
        // The reference is resolved again after the scripts ran. Null means the object is gone,
        // and the particles belong to its system, so p is not touched any more.
        if (static_cast<GameObject*>(selfReference) == nullptr)
            return;
        // No particle is kept past its end by what a script did to it; one held for its trail
        // keeps its mark, or it would die again in the next step.
        for (size_t i = 0; i < p.Count(); ++i)
            if (p.agePercent[i] != ParticleBuffer::kHeldForTrail)
                p.agePercent[i] = std::min(p.agePercent[i], 100.0000076f);
    }
    // Also reached when no message went out (module off, object inactive, zero frame step), so old
    // entries do not carry over into the next update.
    p.ClearTriggerLists();
}

// The collision module raises the flag through ForcesGathered. Both the frame's Update, for
// systems without a pending job, and DeliverUpdateResults call this; the flag makes the second
// call do nothing.
void ParticleCollisionMessages::ApplyColliderForces()
{
    if (!m_ColliderForcesDirty)
        return;
    m_ColliderForcesDirty = false;
    const CollisionModule& collision = m_Owner.m_Modules->collision;
    // Mode 1 sends the forces to 2D physics alone: without that module they are dropped, not
    // passed to the raycast interface.
    if (collision.enabled && collision.collisionMode == 1)
    {
        if (IPhysics2D* physics2D = GetIPhysics2D())
            physics2D->ApplyColliderForces(m_ColliderForces);
    }
    else if (IRaycast* raycast = GetIRaycast())
        raycast->AddForcesAtPositions(m_ColliderForces);
    // Emptied even when no physics module took them, so they are not added again with the next
    // update's forces.
    m_ColliderForces.clear();
}

void ParticleCollisionMessages::DeliverCollisionMessages()
{
    ParticleBuffer& p = *m_Owner.m_Particles;
    if (p.collisionEvents.empty())
        return;
    GameObject* self = m_Owner.GetGameObjectPtr();
    if (self != nullptr && m_Owner.m_Modules->collision.enabled && m_Owner.m_Modules->collision.collisionMessages && self->IsActiveInHierarchy())
    {
        // One message per run of events of one body; the list is sorted by body.
        std::vector<int32_t> bodies;
        // Bodies 7, 7, 9 give the list 7, 9; unsorted events 7, 9, 7 would message body 7 twice.
        // The IDs are copied out first, so the message loop does not read the event list while
        // scripts run.
        for (size_t i = 0; i < p.collisionEvents.size(); ++i)
            if (i == 0 || p.collisionEvents[i].bodyInstanceID != p.collisionEvents[i - 1].bodyInstanceID)
                bodies.push_back(p.collisionEvents[i].bodyInstanceID);
        const PPtr<GameObject> selfReference(self);
        for (int32_t body : bodies)
        {
            // The ID may name a component or a game object; a body that no longer resolves to
            // either is skipped.
            Object* object = Object::IDToPointer(body);
            GameObject* other = nullptr;
            if (object != nullptr && object->Is<Zizav::Component>())
                other = static_cast<Zizav::Component*>(object)->GetGameObjectPtr();
            else if (object != nullptr && object->Is<GameObject>())
                other = static_cast<GameObject*>(object);
            if (other == nullptr)
                continue;
            const PPtr<GameObject> otherReference(other);
            MessageData toSelf;
            toSelf.SetData(static_cast<Object*>(other), TypeOf<GameObject>());
            self->SendMessage(kParticleCollisionEvent, toSelf);
            // The first message may have destroyed either object.
            GameObject* receiver = otherReference;
            GameObject* sender = selfReference;
            if (sender == nullptr)
                return;
            if (receiver == nullptr)
                break;
            MessageData toOther;
            toOther.SetData(static_cast<Object*>(sender), TypeOf<GameObject>());
            receiver->SendMessage(kParticleCollisionEvent, toOther);
            if (static_cast<GameObject*>(selfReference) == nullptr)
                return;
        }
    }
    // Events are dropped even when messages are off or the object is inactive, so they cannot be
    // reported later.
    p.collisionEvents.clear();
}
