#pragma once

#include <vector>

class ParticleSystem;
struct ParticleColliderForce;

// What one system's collisions and triggers hand on once its update is over (main thread): the
// forces its particles put on the bodies they hit, the collision messages to itself and to
// those bodies, and its trigger message.
class ParticleCollisionMessages
{
public:
    explicit ParticleCollisionMessages(ParticleSystem& owner);
    ~ParticleCollisionMessages();

    // An update of the system ran (or is running) whose results are not handed on yet.
    void ExpectUpdateResults() { m_ResultsDue = true; }
    // Once per update, on the main thread after it: the collider forces, the collision messages
    // and the trigger message; nothing when they were handed on already.
    void DeliverUpdateResults();
    // The forces the collision module gathered in the update, to the physics that owns the
    // bodies; nothing when none was gathered.
    void ApplyColliderForces();
    // One message per body hit, to the system's object and to the body's.
    void DeliverCollisionMessages();
    void DeliverTriggerMessage();

    // Where the collision module's update puts the forces, and marks that it did.
    std::vector<ParticleColliderForce>* Forces() { return &m_ColliderForces; }
    bool* ForcesGathered() { return &m_ColliderForcesDirty; }

private:
    ParticleSystem& m_Owner;
    std::vector<ParticleColliderForce> m_ColliderForces;
    bool m_ColliderForcesDirty = false;
    bool m_ResultsDue = false;
};
