#pragma once

#include "Modules/ParticleSystem/modules/SubModule.h"
#include "Runtime/Math/Vector3f.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ParticleBuffer;
struct EmissionState;
class ParticleSystem;

// One system of a root's update and the parent whose job it waits for (-1: none); a blank
// entry (null system) was reached again further down.
struct ParticleScheduleEntry
{
    ParticleSystem* system;
    int parent;
    int depth;
};

// One system's sub-emitters: the systems its update spawns into when its particles are born,
// collide or die, and the spawns its own parents queued for it. The frame's walk over these
// links decides which systems update on their own and in which order.
class ParticleSubEmitters
{
public:
    struct Link
    {
        ParticleSystem* system;
        int32_t properties;
        int32_t type;
    };
    explicit ParticleSubEmitters(ParticleSystem& owner)
        : m_Owner(owner)
    {
    }

    // The links of the owner's next update, without itself and the systems above it on the
    // walk; main thread.
    void PrepareSubEmitters();
    bool HasLinks() const { return !m_Links.empty(); }
    const std::vector<Link>& Links() const { return m_Links; }
    void ClearLinks() { m_Links.clear(); }
    // A system going away is spawned into no more.
    void Forget(const ParticleSystem& system);

    // Birth events of particles [first, end) over the step of length dt, or over their whole
    // life so far for a group just emitted. The first two birth sub-emitters carry each
    // particle's spawn fraction from step to step in the buffer.
    void EmitBirthSubEmitters(size_t first, size_t end, float dt, bool fromBirth);
    // Death events of the particles from first on that died in this step.
    void EmitDeaths(size_t first);
    // The collision module's callback; the context is the parent's sub-emitters.
    static void EmitOnCollision(void* context, size_t particle, float normalizedAge);

    // A parent particle's spawn of n particles into the owner, with what properties selects,
    // made in the update of `from` at its clock: emitted in the owner's own update once its
    // particles moved, and caught up by the time from the event to the end of that update.
    void QueueSpawn(const ParticleSubEmitters& from, const ParticleBuffer& parent, size_t index, const Vector3f& worldPosition, const Vector3f& worldVelocity, int32_t properties,
        size_t n);
    void EmitQueuedSpawns();
    void ClearQueuedSpawns() { m_QueuedSpawns.clear(); }
    // The owner's simulated time in its current update, at the end of the step being simulated:
    // the time of its particles' events.
    void AdvanceClock(float dt) { m_Clock += dt; }
    // The update ends at the clock: the spawns it queued learn how long ago their events were.
    void CloseSpawns();

    // The root, then its sub-emitters depth first; a system reached through several parents is
    // kept only at its last place. `shared` tells that one was, and then every entry waits for
    // the one before it. Systems already updated this frame are listed but not entered.
    static void AppendScheduleEntries(ParticleSystem& system, int parent, int depth, std::vector<ParticleScheduleEntry>& list, bool& shared, bool skipScheduled);
    // Marks what the listed systems spawn into, and gives the systems their spawning parents
    // drive no update of their own.
    static std::vector<ParticleSystem*> CollectRoots(const std::vector<ParticleSystem*>& systems);

private:
    struct Spawn
    {
        InheritedStartValues inherited;
        Vector3f position;
        Vector3f velocity;
        uint32_t parentSeed;
        size_t count;
        // The queuing update's clock at the event; once that update closed its spawns, the
        // time from the event to its end, and `from` is null.
        float time;
        const ParticleSubEmitters* from;
    };

    // The links of the owner, gathered and taken off it (the root walk's form).
    static std::vector<Link> TakeLinks(ParticleSystem& system);
    void QueueInto(ParticleSystem& sub, size_t particle, int32_t properties, size_t n) const;
    // The spawn's particles at the parent particle, at age 0.
    void EmitSpawn(const Spawn& spawn);
    // A birth sub-emitter's spawns of one parent particle moving at `speed` from `before` to
    // `now` (its own time): its rates over the distance moved and over the time, with the
    // fraction `state` carries, which they update, and its bursts.
    static size_t BirthSpawnCount(const ParticleSystem& sub, EmissionState& state, float before, float now, float speed);
    Vector3f WorldPositionOf(size_t particle) const;
    Vector3f WorldVelocityOf(size_t particle) const;

    ParticleSystem& m_Owner;
    std::vector<Link> m_Links;
    std::vector<Spawn> m_QueuedSpawns;
    float m_Clock = 0.0f;
    // On the walk that builds a schedule list (a loop back is not followed).
    bool m_InChain = false;
};
