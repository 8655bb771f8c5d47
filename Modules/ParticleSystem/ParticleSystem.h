#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

class Transform;
class ParticleBuffer;
struct ParticleSystemModuleBlock;
struct ParticleSystemRuntimeState;
struct ParticleSystemMainSettings;
struct ParticleScheduleEntry;
class ParticleSubEmitters;
class ShapeModule;
class ParticleCollisionMessages;
class ParticleTransformTracking;
struct WindSnapshot;

// One particle emitter: its main settings, playback state, modules and particles. Playing
// systems are advanced once per frame on the job queue (player-loop slot 73) and finished on
// the main thread (slot 84).
class ParticleSystem : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(ParticleSystem, Zizav::Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kClassID = 198;
    // Update flags.
    static constexpr int kFixedTimeStep = 1;
    static constexpr int kFastForward = 2;
    // Simulate flags.
    static constexpr int kSimulateFixedTimeStep = 1;
    static constexpr int kSimulateRestart = 2;

    ParticleSystem(MemLabelId label, ObjectCreationMode mode);
    ~ParticleSystem() override;

    void OnLoaded(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void ResetOnAdd() override;
    void DeactivateComponent(int mode) override;

    // The script-facing operations; each first waits for the pending update, whose results the
    // script calls hand on before they reach these. Play, Stop and Simulate go through the
    // hierarchy forms from this system's transform with a list of their own.
    void Play(bool withChildren);
    void Stop(bool withChildren, int behavior);
    void Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep);
    // A simulate of no time without restart: the system stays where it is, paused.
    void Pause(bool withChildren) { Simulate(0.0f, withChildren, false, false); }
    // The walks over the system on a transform and, with children, every system below it in
    // child order. Each visited system lists the sub-emitters of its enabled sub-emitter module
    // in `handled`: a listed system is driven by its parent and not played (only its transform
    // data is refreshed), stopped or simulated by itself. A stop with behaviour 0 stops and
    // clears each listed sub-emitter; a simulate with the restart flag restarts each at time 0.
    static void PlayHierarchy(Transform& transform, bool withChildren, dynamic_array<ParticleSystem*>& handled);
    static void StopHierarchy(Transform& transform, bool withChildren, int behavior, dynamic_array<ParticleSystem*>& handled);
    static void SimulateHierarchy(Transform& transform, float t, bool withChildren, int flags, dynamic_array<ParticleSystem*>& handled);
    void Clear(bool withChildren);
    void Emit(int count);
    bool IsPlaying();
    bool IsPaused();
    bool IsStopped();
    float GetTime();
    void SetTime(float time);
    float GetDuration() const;
    int GetParticleCount();
    void SetStartDelay(float seconds);
    void SetPlayOnAwake(bool value);
    float GetStartLifetime();
    void SetStartLifetime(float value);
    void SetStartSpeed(float value);
    void SetSimulationSpeed(float value);

    // Waits for the pending update job and, unless the frame's delta time is 0, hands on what it
    // found (collider forces, collision and trigger messages) before the caller reads or writes
    // the system. Script calls and bound writes also complete the renderer's preparations,
    // whose jobs read the particles.
    void CompletePendingUpdate(bool completeRenderJobs = false);
    // Only waits for the job; what it found is handed on by the frame's finish or the next
    // script call. For the engine's own passes over the systems, which scripts must not run in.
    void WaitForUpdateJob();
    static void CompleteAllJobs();
    // The renderer's visibility (ParticleCulling): an invisible system whose path needs no
    // stepping sleeps off the active list and, seen again, catches up the time it missed.
    void RendererBecameInvisible();
    void RendererBecameVisible();
    bool IsCulled() const;
    // A culled system is off the list the frame's update refreshes: its moved transform reaches
    // its matrices (and so its renderer's bounds) here.
    void RefreshCulledTransform();
    // Whether the frame's update hears of this system's moved transform (ParticleTransformTracking).
    bool HasTransformInterests() const;

    // Wait for the job first.
    ParticleSystemMainSettings& GetSettings()
    {
        WaitForUpdateJob();
        return *m_Settings;
    }
    ParticleSystemModuleBlock& GetModules()
    {
        WaitForUpdateJob();
        return *m_Modules;
    }
    ParticleBuffer& GetParticles()
    {
        WaitForUpdateJob();
        return *m_Particles;
    }
    ParticleSystemRuntimeState& GetPlayback()
    {
        WaitForUpdateJob();
        return *m_Playback;
    }
    // The shape module alone, for the mesh hooks and the transform tracking, which need no
    // other module.
    ShapeModule& GetShapeModule();

private:
    friend struct ParticleUpdateJob;
    friend class ParticleSubEmitters;
    friend class ParticleFrameUpdate;
    friend class ParticleCollisionMessages;
    friend class ParticleCulling;
    friend class ParticleTransformTracking;
    friend class ParticleSystemHierarchy;
    friend class ParticleSystemUpdate;

    // Every object reference the settings and modules hold, and nothing else.
    void TransferReferences(RemapPPtrTransfer& transfer);
    void PlaySelf(bool fromEngine);
    void StopSelf(int behavior);
    void ClearSelf();
    void SimulateSelf(float t, bool restart, bool fixedTimeStep);
    void ResetPerPlayState();
    void DrawStartDelay();
    // The late form keeps the simulation matrix (and the emitter position) the update used.
    void RefreshMatrices(bool late = false);
    // The particles' box, and for a system that may sleep while unseen the box of their reach.
    void RecomputeBounds();
    void RecomputeParticleBounds();
    // Main thread: what the update needs of the renderer (the job never reads the component).
    void TakeRendererSettings();
    void UpdateChannels();
    void EndOfLife();
    bool PrewarmTime(float requested, float& start, float& span);
    void AddToActiveList();
    void RemoveFromActiveList();

    // The systems this one spawns into and the spawns queued for it.
    ParticleSubEmitters* m_SubEmitters = nullptr;
    // What its collisions and triggers hand on after the update.
    ParticleCollisionMessages* m_CollisionMessages = nullptr;
    // Which transform changes it hears of.
    ParticleTransformTracking* m_TransformTracking = nullptr;
    // Updated this frame, by a job or on the main thread.
    bool m_UpdateScheduled = false;

    // The wind zones its update reads, taken before the job.
    WindSnapshot* m_Wind = nullptr;
    ParticleBuffer* m_Particles;
    ParticleSystemMainSettings* m_Settings;
    ParticleSystemRuntimeState* m_Playback;
    ParticleSystemModuleBlock* m_Modules;
    int m_ActiveIndex;
    bool m_JobPending;
    JobFence m_JobFence;
};
