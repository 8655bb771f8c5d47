#pragma once

#include <cstddef>

class Matrix4x4f;
class ParticleSystem;

// One system's update, worked on the system it is handed: the step loop and its module passes,
// the fast-forward emission records, and the emission of new particles. Runs in the system's
// update job or, for script calls and tests, on the main thread.
class ParticleSystemUpdate
{
public:
    explicit ParticleSystemUpdate(ParticleSystem& system)
        : m_System(system)
    {
    }

    // What the job reads of the engine, gathered on the main thread before it runs; a
    // sub-emitter reached by its parent's update first plays, without emitting on its own.
    void Prepare(bool subEmitter);
    // Gives back what Prepare gathered (wind snapshot, collision planes).
    void ReleaseModuleData();
    // Advances the system, then its sub-emitters, by t seconds on the main thread.
    void Advance(float t, int flags);
    // The job body.
    void Run(float dt, int flags, float maximumStep, float fixedStep);
    // Emits n at playback time t over span d with offset e.
    size_t EmitParticles(size_t n, float t, float d, float e, const Matrix4x4f* frame = nullptr);
    // Steps the particles from first on, just spawned, through time seconds in steps of at
    // most the fixed step.
    void CatchUp(size_t first, float time);

private:
    void ActivateAsSubEmitter();
    // The module data an update reads (wind snapshot, collision planes); main thread.
    void PrepareModuleData();
    // The velocity of the 3D or 2D rigid body the system rides on, for the emitter velocity.
    void SampleRigidbody();
    void StepLoop(float step, int flags, float fixedStep);
    // One step of the particles from first on; a full step also moves what belongs to the
    // whole system (the shape's progress, the trigger lists).
    void SimulateStep(size_t first, float dt, bool fullStep);
    // The per-update module stages over [first, end), with one step per particle or dt.
    void RunModulePass(size_t first, size_t end, const float* steps, float dt);
    void RunSizeStage(size_t first, size_t end);
    // Fast-forward: records n particles due at playback time t over span d, the first
    // `spaced` of them spread by the rate, and rebuilds the particles from the records in
    // closed form.
    void RecordEmission(size_t n, size_t spaced, float t, float d);
    void RebuildFromPendingEmissions();

    ParticleSystem& m_System;
};
