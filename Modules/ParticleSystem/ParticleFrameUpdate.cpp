// The frame's update of every playing system (player-loop slots 73 and 84): which systems
// update on their own, their jobs in sub-emitter order, the shared world-collision budget, and
// the main thread's finish of each system.
#include "Modules/ParticleSystem/ParticleFrameUpdate.h"
#include "Modules/ParticleSystem/ParticleCollisionMessages.h"
#include "Modules/ParticleSystem/ParticleCulling.h"
#include "Modules/ParticleSystem/ParticleTransformTracking.h"

#include "Modules/ParticleSystem/ActiveParticleSystems.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Modules/ParticleSystem/ParticleSubEmitters.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/rendering/ParticleSystemRenderer.h"
#include "Modules/ParticleSystem/ParticleSystemUpdate.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobBatcher.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Modules/ModuleMessages.h"

#include <algorithm>

using namespace particlesystem_internal;

// One system's update on a worker thread: the inputs the main thread captured.
struct ParticleUpdateJob
{
    ParticleSystem* system;
    float dt;
    float maximumStep;
    float fixedStep;

    static void Run(void* data)
    {
        ParticleUpdateJob& job = *static_cast<ParticleUpdateJob*>(data);
        ParticleSystemUpdate(*job.system).Run(job.dt, 0, job.maximumStep, job.fixedStep);
        job.system->m_SubEmitters->CloseSpawns();
        // What the parents spawned this frame starts after the system's own particles moved,
        // caught up from its events to the end of the frame.
        job.system->m_SubEmitters->EmitQueuedSpawns();
        delete &job;
    }
};

void ParticleFrameUpdate::Update()
{
    ActiveParticleSystems& active = ActiveParticleSystems::Get();
    ParticleTransformTracking::RefreshChangedTransforms();
    if (TimeManager* time = GetTimeManagerPtr())
    {
        active.deltaTime = time->GetDeltaTime();
        active.unscaledDeltaTime = time->GetUnscaledDeltaTime();
    }
    // A copy: systems join the list as their parents reach them.
    const std::vector<ParticleSystem*> listed = active.systems;
    for (ParticleSystem* system : listed)
    {
        system->WaitForUpdateJob();
        system->m_UpdateScheduled = false;
    }
    const std::vector<ParticleSystem*> roots = ParticleSubEmitters::CollectRoots(listed);
    // Colliders moved since the last step are where the particles will meet them.
    if (!roots.empty())
    {
        if (IPhysics2D* physics2D = GetIPhysics2D())
            physics2D->AutoSyncTransforms();
        if (IPhysics* physics = GetIPhysics())
            physics->SyncTransformsIfAuto();
    }
    ShareCollisionBudget(listed);
    // The renderer's geometry of the last frame is read before the particles change.
    CompleteRenderPreparations();
    JobBatcher batch(0, 100);
    std::vector<ParticleScheduleEntry> list;
    for (ParticleSystem* root : roots)
    {
        list.clear();
        bool shared = false;
        ParticleSubEmitters::AppendScheduleEntries(*root, -1, 0, list, shared, true);
        ScheduleList(list, shared, batch);
    }
    batch.Flush();
    for (ParticleSystem* system : active.systems)
        if (!system->m_JobPending)
            system->m_CollisionMessages->ApplyColliderForces();
}

void ParticleFrameUpdate::ScheduleList(const std::vector<ParticleScheduleEntry>& list, bool shared, JobBatcher& batch)
{
    ActiveParticleSystems& active = ActiveParticleSystems::Get();
    const float maximumStep = MaximumParticleStep();
    // Every system of the list plays before any job runs: a parent's job spawns only into
    // playing children.
    for (size_t k = 0; k < list.size(); ++k)
    {
        ParticleSystem* system = list[k].system;
        if (system == nullptr || system->m_UpdateScheduled)
            continue;
        ParticleSystemUpdate(*system).Prepare(k != 0);
        // A child with a job of its own already was updated before this parent, out of order:
        // its job ends now, and this parent's spawns wait for its next update.
        for (const ParticleSubEmitters::Link& link : system->m_SubEmitters->Links())
            if (link.system->m_JobPending)
            {
                LogString("Sub-emitters must be children of the system that spawns them", 0, __FILE__, __LINE__, kLogModeError, system->GetInstanceID());
                link.system->WaitForUpdateJob();
            }
    }
    JobFence previous;
    for (size_t k = 0; k < list.size(); ++k)
    {
        const ParticleScheduleEntry& entry = list[k];
        if (entry.system == nullptr)
            continue;
        ParticleSystem& system = *entry.system;
        if (system.m_UpdateScheduled)
            continue;
        JobFence dependency;
        if (shared)
            dependency = previous;
        else if (entry.parent >= 0)
            dependency = list[static_cast<size_t>(entry.parent)].system->m_JobFence;
        system.m_UpdateScheduled = true;
        system.m_CollisionMessages->ExpectUpdateResults();
        const ParticleSystemMainSettings& settings = *system.m_Settings;
        auto* job = new ParticleUpdateJob {&system, FrameDelta(settings), maximumStep, FixedStep(settings)};
        // World collisions query the physics scene, which belongs to the main thread.
        if (active.mainThreadUpdates || system.m_Modules->collision.CollidesWithWorld() || system.m_Modules->trigger.enabled)
        {
            SyncFence(dependency);
            ParticleUpdateJob::Run(job);
            previous = JobFence();
            continue;
        }
        system.m_JobPending = true;
        batch.ScheduleJob(system.m_JobFence, &ParticleUpdateJob::Run, job, dependency);
        previous = system.m_JobFence;
    }
}

void ParticleFrameUpdate::ShareCollisionBudget(const std::vector<ParticleSystem*>& systems)
{
    std::vector<ParticleSystem*> shared;
    for (ParticleSystem* system : systems)
    {
        ParticleSystemRuntimeState& playback = *system->m_Playback;
        const CollisionModule& collision = system->m_Modules->collision;
        if (collision.quality != playback.collisionQuality)
        {
            playback.collisionInterval = playback.collisionCountdown = collision.quality == CollisionModule::kLow ? 4 : 0;
            playback.collisionQuality = collision.quality;
        }
        playback.collisionBudget = 0;
        GameObject* object = system->GetGameObjectPtr();
        if (collision.CollidesWithWorld() && playback.collisionCountdown == 0 && object != nullptr && object->IsActiveInHierarchy())
        {
            if (collision.quality == CollisionModule::kHigh)
                playback.collisionBudget = static_cast<int>(system->m_Particles->Count());
            else
                shared.push_back(system);
        }
        playback.collisionCountdown = playback.collisionCountdown > 0 ? playback.collisionCountdown - 1 : playback.collisionInterval;
    }
    if (shared.empty())
        return;
    const QualitySettings* quality = FindQualitySettings();
    int remaining = quality != nullptr ? quality->GetCurrent().particleRaycastBudget : 0;
    const int share = std::max(remaining / static_cast<int>(shared.size()), 0);
    for (ParticleSystem* system : shared)
    {
        const int given = std::min(share, static_cast<int>(system->m_Particles->Count()));
        system->m_Playback->collisionBudget = given;
        remaining = std::max(remaining - given, 0);
    }
    for (ParticleSystem* system : shared)
    {
        int& budget = system->m_Playback->collisionBudget;
        const int extra = std::min(remaining, static_cast<int>(system->m_Particles->Count()) - budget);
        budget += extra;
        remaining -= extra;
    }
}

void ParticleFrameUpdate::Finish()
{
    ActiveParticleSystems& active = ActiveParticleSystems::Get();
    for (size_t i = 0; i < active.systems.size();)
    {
        ParticleSystem* system = active.systems[i];
        system->WaitForUpdateJob();
        system->m_CollisionMessages->DeliverUpdateResults();
        ParticleSystemUpdate(*system).ReleaseModuleData();
        // The renderer's bounds follow the particles.
        ParticleSystemRenderer* renderer = FindParticleSystemRenderer(*system);
        if (renderer != nullptr)
            renderer->RequestBoundsUpdate();
        system->m_SubEmitters->ClearLinks();
        system->m_UpdateScheduled = false;
        if (system->m_Particles->Count() == 0 && system->m_Playback->stopEmitting)
        {
            system->EndOfLife();
            system->m_TransformTracking->SetInterests(false);
            // The next system moved into this position.
            continue;
        }
        if (renderer != nullptr)
            renderer->SetHasContent(true);
        // A system no camera sees sleeps until its renderer is seen again.
        if (renderer != nullptr && !renderer->IsVisibleInScene() && ParticleCulling(*system).TryCull())
            continue;
        ++i;
    }
    ParticleTransformTracking::ApplyLateTransformChanges();
}
