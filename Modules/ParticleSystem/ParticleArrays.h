#pragma once

#include "Modules/ParticleSystem/rendering/ParticleTrails.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <cstddef>
#include <cstdint>

// One contact of a particle, for the collision messages of scripts.
struct ParticleCollisionEvent
{
    float intersection[3];
    float normal[3];
    float velocity[3];
    int32_t colliderInstanceID;
    int32_t bodyInstanceID;
};

// The particles of one system as a structure of arrays. Every present channel has the particle
// count as its size, with spare capacity so that a group of four starting below the count can
// always be read and written; the optional channels exist only while a module asks for them.
class ParticleBuffer
{
public:
    using FloatArray = dynamic_array<float, 16>;
    using WordArray = dynamic_array<uint32_t, 16>;

    explicit ParticleBuffer(MemLabelId label = kMemParticles);
    ParticleBuffer(const ParticleBuffer&) = delete;
    ParticleBuffer& operator=(const ParticleBuffer&) = delete;

    size_t Count() const { return m_Count; }
    size_t Capacity() const { return m_Capacity; }
    void Reserve(size_t capacity);
    void Resize(size_t count);
    void Clear()
    {
        Resize(0);
        collisionEvents.clear();
        ClearTriggerLists();
        std::fill(triggerWasInside.begin(), triggerWasInside.end(), 0u);
    }

    // Switching a channel on creates it at the current size with its initial value.
    void SetUsesAxisOfRotation();
    void SetUses3DRotation(bool on);
    void SetUses3DSize(bool on);
    void SetUsesAngularVelocity();
    void SetUsesCurrentSize();
    void SetUsesEmitterVelocityAtBirth();
    void SetUsesSpeedMultiplier();
    // The trail histories, which follow their particles as they move and die.
    void SetUsesTrails(bool on);
    // The noise field's running sum and this step's vector.
    void SetUsesAccumulatedNoise();
    void SetUsesCurrentNoise();
    // Custom data stream 0 or 1, four floats per particle.
    void SetUsesCustomData(int stream);
    void SetUsesLightFlags();
    // The parent particle a sub-emitter's particle was spawned for (ribbons split by it).
    void SetUsesSubEmitterParent();
    // The emission fractions the first two birth sub-emitters carry per particle between steps.
    void SetUsesBirthEmitAccumulators();
    // The trigger module's inside state of each particle after its previous test.
    void SetUsesTriggerInside(bool on);
    // On collects the collision events of each update; off also empties them.
    void SetUsesCollisionEvents(bool on);
    bool UsesAxisOfRotation() const { return usesAxisOfRotation; }
    bool UsesAngularVelocity() const { return usesAngularVelocity; }
    bool UsesEmitterVelocityAtBirth() const { return m_UsesEmitterVelocityAtBirth; }
    bool UsesTrails() const { return m_UsesTrails; }
    bool UsesAccumulatedNoise() const { return usesAccumulatedNoise; }
    bool UsesCurrentNoise() const { return usesCurrentNoise; }
    bool UsesCustomData(int stream) const { return m_UsesCustomData[stream]; }
    bool UsesLightFlags() const { return m_UsesLightFlags; }
    bool UsesSubEmitterParent() const { return m_UsesSubEmitterParent; }
    bool UsesBirthEmitAccumulators() const { return m_UsesBirthEmitAccumulators; }
    bool UsesTriggerInside() const { return m_UsesTriggerInside; }
    bool UsesCollisionEvents() const { return m_UsesCollisionEvents; }

    // Room for n more (cut to limit - count): the block starts at the count raised to a
    // multiple of four; returns that start and the accepted n. Compact closes the gap.
    size_t BeginAdd(size_t& n, size_t limit);
    void EndAdd(size_t blockStart, size_t oldCount, size_t added);

    void CopyParticle(size_t to, size_t from);
    // The last particle takes the index.
    void KillParticle(size_t index);
    // Kills every particle whose agePercent is above 100, in groups of four from the
    // highest lane down.
    void RemoveDead();
    // The age of a particle kept past its life for the trail it leaves: one step above the
    // age a particle dies at (100.00001), so the two never meet.
    static constexpr float kHeldForTrail = 100.0000152587890625f;
    static_assert(100.00001f < kHeldForTrail);
    // The slots up to the next multiple of four copy the last particle.
    void PadToFour();

    // Remaining lifetime and start lifetime.
    float RemainingLifetime(size_t i) const { return (1.0f - agePercent[i] * 0.01f) / invStartLifetime[i]; }
    float StartLifetime(size_t i) const { return 1.0f / invStartLifetime[i]; }

    void AddReference() { m_References.fetch_add(1, std::memory_order_relaxed); }
    // True when this was the last reference.
    bool Release() { return m_References.fetch_sub(1, std::memory_order_acq_rel) == 1; }
    int References() const { return m_References.load(); }

    // Which optional arrays exist; read here, switched only through the setters above, which
    // create the arrays.
    bool uses3DRotation = false;
    bool uses3DSize = false;
    bool usesCurrentSize = false;
    bool usesSpeedMultiplier = false;

    FloatArray position[3];
    FloatArray velocity[3];
    FloatArray animatedVelocity[3];
    FloatArray emitterVelocityAtBirth[3];
    FloatArray axisOfRotation[3];
    FloatArray rotation[3]; // z always (index 2); x and y with 3D rotation
    FloatArray angularVelocity[3];
    FloatArray startSize[3];   // x always; y and z with 3D size
    FloatArray currentSize[3]; // the current size, with usesCurrentSize
    WordArray color;
    WordArray randomSeed;
    FloatArray agePercent;
    FloatArray invStartLifetime;
    FloatArray speedMultiplier; // with the velocity module's speed modifier; 1 when new
    FloatArray accumulatedNoise[3];
    FloatArray currentNoise[3];
    FloatArray customData[2][4];
    // Per particle, the fraction of a spawn each of the first two birth sub-emitters carries.
    FloatArray birthEmitAccumulator[2];
    WordArray lightFlags;       // 1 for a particle that carries a light
    WordArray subEmitterParent; // the parent particle's seed; 0 for the system's own emission
    WordArray triggerWasInside;
    // The particles inside, outside, entering and leaving the trigger colliders.
    dynamic_array<int32_t> triggerInsideParticles;
    dynamic_array<int32_t> triggerOutsideParticles;
    dynamic_array<int32_t> triggerEnterParticles;
    dynamic_array<int32_t> triggerExitParticles;
    void ClearTriggerLists()
    {
        for (dynamic_array<int32_t>* list : {&triggerInsideParticles, &triggerOutsideParticles, &triggerEnterParticles, &triggerExitParticles})
            list->clear();
    }
    ParticleTrails trails;
    dynamic_array<ParticleCollisionEvent> collisionEvents;

private:
    template<class F>
    void ForEachPresent(F&& f);
    void GrowTo(size_t capacity);

    MemLabelId m_Label;
    size_t m_Count = 0;
    size_t m_Capacity = 0;
    bool usesAxisOfRotation = false;
    bool usesAngularVelocity = false;
    bool m_UsesEmitterVelocityAtBirth = false;
    bool m_UsesTrails = false;
    bool usesAccumulatedNoise = false;
    bool usesCurrentNoise = false;
    bool m_UsesCustomData[2] = {false, false};
    bool m_UsesLightFlags = false;
    bool m_UsesSubEmitterParent = false;
    bool m_UsesBirthEmitAccumulators = false;
    bool m_UsesTriggerInside = false;
    bool m_UsesCollisionEvents = false;
    std::atomic<int> m_References {1};
};

inline size_t RoundUp4(size_t n)
{
    return (n + 3) & ~size_t(3);
}
inline size_t RoundUp32(size_t n)
{
    return (n + 31) & ~size_t(31);
}
