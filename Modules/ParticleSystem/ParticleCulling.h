#pragma once

class ParticleSystem;

// A system's culling: while its renderer is unseen and its path needs no stepping, the system
// sleeps off the active list; seen again, it catches up the time it missed, or stops when its
// particles would all have died meanwhile. A view over the system, made where it is used; the
// caller has completed the system's job.
class ParticleCulling
{
public:
    explicit ParticleCulling(ParticleSystem& system)
        : m_System(system)
    {
    }

    // Takes the system off the active list while its renderer is unseen, when allowed.
    bool TryCull() const;
    // Whether a culled system would still have particles at engine time now.
    bool AliveWhileCulled(double now) const;
    // Seen again: the missed time is simulated and the system plays on in its cycle.
    void CatchUp() const;
    // A culled system's moved transform reaches its matrices.
    void RefreshTransform() const;

private:
    ParticleSystem& m_System;
};
