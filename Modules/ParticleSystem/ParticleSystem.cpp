/*
 * Runs one particle system through its life: construction, serialization, play, stop, simulate and
 * manual emission, plus the matrices, buffer channels and bounds that its steps and its renderer
 * use. Calls taking withChildren pass the game object's transform to hierarchy helpers, while the
 * Self methods act on this system alone. Stepping itself is done by ParticleSystemUpdate, in part
 * from a job guarded by m_JobPending and m_JobFence, so many entry points wait for that job before
 * touching shared state. The playback block links the methods: a stop sets restartPending, which
 * makes the next PlaySelf begin anew instead of resuming. Membership in the active list is tracked
 * by m_ActiveIndex.
 */
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"

#include "Modules/ParticleSystem/ActiveParticleSystems.h"
#include "Modules/ParticleSystem/CurveIntegration.h"

#include "Modules/ParticleSystem/rendering/ParticleSystemRenderer.h"
#include "Modules/ParticleSystem/ParticleFrameUpdate.h"
#include "Modules/ParticleSystem/ParticleSubEmitters.h"
#include "Modules/ParticleSystem/ParticleSystemEstimates.h"
#include "Modules/ParticleSystem/ParticleSystemHierarchy.h"
#include "Modules/ParticleSystem/ParticlesModule.h"
#include "Modules/ParticleSystem/ParticleCollisionMessages.h"
#include "Modules/ParticleSystem/ParticleCulling.h"
#include "Modules/ParticleSystem/ParticleTransformTracking.h"
#include "Modules/ParticleSystem/modules/ShapeMesh.h"
#include "Modules/ParticleSystem/WindSnapshot.h"
#include "Modules/ParticleSystem/ParticleSystemUpdate.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/lights/LightManager.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Jobs/JobBatcher.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/ModuleMessages.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/CurveTransfers.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

IMPLEMENT_OBJECT_CLASS(ParticleSystem)
IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

using namespace particlesystem_internal;

void ParticleSystem::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeParticleSystemModule;
    options.cleanupClass = &CleanupParticleSystemModule;
    RegisterObjectClass<ParticleSystem>(kClassID, "ParticleSystem", options);
}

// A new system is in no active list (index -1) and has no job to wait for. The parts allocated
// here belong to the system and are freed by the destructor, which gives up the particle buffer
// and the modules under a condition of their own.
ParticleSystem::ParticleSystem(MemLabelId label, ObjectCreationMode mode)
    : Zizav::Component(label, mode)
    , m_Particles(nullptr)
    , m_Settings(nullptr)
    , m_Playback(nullptr)
    , m_Modules(nullptr)
    , m_ActiveIndex(-1)
    , m_JobPending(false)
{
    m_Playback = new ParticleSystemRuntimeState(label);
    m_Settings = new ParticleSystemMainSettings(label);
    m_Modules = new ParticleSystemModuleBlock(label);
    m_Particles = new ParticleBuffer(label);
    m_SubEmitters = new ParticleSubEmitters(*this);
    m_CollisionMessages = new ParticleCollisionMessages(*this);
    m_TransformTracking = new ParticleTransformTracking(*this);
    m_Wind = new WindSnapshot();
}

ParticleSystem::~ParticleSystem()
{
    // Nothing is told of the update of a system being destroyed.
    WaitForUpdateJob();
    // A parent's update job may be spawning into this system, and its list still names it.
    ActiveParticleSystems* active = ActiveParticleSystems::Find();
    // The costly wait for the other systems' jobs is made only for a system that has been updated
    // as a sub-emitter. Find can return null, and then there is no list left that could name this
    // system.
    if (m_Playback->updatedAsSubEmitter && active != nullptr)
    {
        // The jobs must end before Forget changes the link lists they may be walking.
        CompleteAllJobs();
        for (ParticleSystem* system : active->systems)
            system->m_SubEmitters->Forget(*this);
    }
    // Must happen before the members go, or the active list would keep a pointer to a destroyed
    // system.
    RemoveFromActiveList();
    delete m_SubEmitters;
    delete m_CollisionMessages;
    delete m_TransformTracking;
    delete m_Wind;
    delete m_Playback;
    delete m_Settings;
    // A renderer's geometry job may still hold the particles.
    if (m_Particles->Release())
    {
        // Modules and buffer share one fate: when Release returns false, neither is deleted here,
        // and both outlive the system.
        delete m_Modules;
        delete m_Particles;
    }
}

// The transfer kind decides at compile time which parts exist: a reference remap takes the short
// way out, a checked read adds the upgrade of old data, and both kinds of read refresh the
// playback flags derived from the settings.
template<class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    if constexpr (TransferFunction::kKind == TransferKind::kRemapPPtr)
    {
        // A reference walk visits only the references, under their serialized names: walking
        // every curve and module field to find them costs tens of times more.
        TransferReferences(transfer);
        return;
    }
    // Kept from before the read, so that the end of the function can tell whether the read changed
    // the scaling mode and the transform has to be taken again.
    const int32_t oldScaling = m_Settings->scalingMode;
    m_Settings->Transfer(transfer);
    ParticleSystemModuleBlock& modules = *m_Modules;
    transfer.Transfer(modules.initial, "InitialModule");
    transfer.Transfer(modules.shape, "ShapeModule");
    transfer.Transfer(modules.emission, "EmissionModule");
    transfer.Transfer(modules.size, "SizeModule");
    transfer.Transfer(modules.rotation, "RotationModule");
    transfer.Transfer(modules.color, "ColorModule");
    transfer.Transfer(modules.uv, "UVModule");
    transfer.Transfer(modules.velocity, "VelocityModule");
    transfer.Transfer(modules.inheritVelocity, "InheritVelocityModule");
    transfer.Transfer(modules.force, "ForceModule");
    transfer.Transfer(modules.externalForces, "ExternalForcesModule");
    transfer.Transfer(modules.clampVelocity, "ClampVelocityModule");
    transfer.Transfer(modules.noise, "NoiseModule");
    transfer.Transfer(modules.sizeBySpeed, "SizeBySpeedModule");
    transfer.Transfer(modules.rotationBySpeed, "RotationBySpeedModule");
    transfer.Transfer(modules.colorBySpeed, "ColorBySpeedModule");
    transfer.Transfer(modules.collision, "CollisionModule");
    transfer.Transfer(modules.trigger, "TriggerModule");
    transfer.Transfer(modules.sub, "SubModule");
    transfer.Transfer(modules.lights, "LightsModule");
    transfer.Transfer(modules.trail, "TrailModule");
    transfer.Transfer(modules.customData, "CustomDataModule");
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        // Data of version 1 or older kept inherited velocity as a single number in the initial
        // module. A stored 0.5 becomes an enabled inherit-velocity module with the constant 0.5;
        // zero or less leaves that module as it was read.
        if (transfer.FileVersionAtMost(1) && modules.initial.legacyInheritVelocity > 0.0f)
        {
            modules.inheritVelocity.enabled = true;
            modules.inheritVelocity.m_Curve.ResetToMode(kMMCScalar, modules.initial.legacyInheritVelocity);
        }
    }
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead || TransferFunction::kKind == TransferKind::kBinaryRead)
    {
        // The values may have been replaced under a playing system, whose particles were born with
        // the old ones. So proceduralBroken bars the closed form even where proceduralOk holds,
        // until a restart in PlaySelf or a full OnLoaded clears it.
        m_Playback->proceduralOk = ParticleSystemEstimates::ComputeProceduralOk(*m_Settings, *m_Modules);
        m_Playback->proceduralBroken = true;
        if (m_Settings->scalingMode != oldScaling)
            m_Playback->transformDirty = true;
    }
}

// Stands in for the module transfers on a remap, which returns before reaching them. A reference
// added to a module therefore needs a line here as well, or remapping will pass it by.
void ParticleSystem::TransferReferences(RemapPPtrTransfer& transfer)
{
    transfer.Transfer(m_Settings->moveWithCustomTransform, "moveWithCustomTransform");
    ParticleSystemModuleBlock& modules = *m_Modules;
    ShapeModule& shape = modules.shape;
    transfer.Transfer(shape.m_Mesh, "m_Mesh");
    transfer.Transfer(shape.m_MeshRenderer, "m_MeshRenderer");
    transfer.Transfer(shape.m_SkinnedMeshRenderer, "m_SkinnedMeshRenderer");
    for (PPtr<Transform>& plane : modules.collision.planes)
        transfer.Transfer(plane, "plane");
    for (PPtr<Zizav::Component>& shapeReference : modules.trigger.collisionShapes)
        transfer.Transfer(shapeReference, "collisionShape");
    for (SubEmitterData& sub : modules.sub.subEmitters)
        transfer.Transfer(sub.emitter, "emitter");
    for (SpriteData& sprite : modules.uv.sprites)
        transfer.Transfer(sprite.sprite, "sprite");
    transfer.Transfer(modules.lights.light, "light");
}

// Costs only a flag test when no job is pending, so callers may use it freely and repeatedly. It
// delivers no collision results; CompletePendingUpdate is the variant that does.
void ParticleSystem::WaitForUpdateJob()
{
    if (!m_JobPending)
        return;
    m_JobPending = false;
    CompleteFence(m_JobFence);
}

// Delivery depends on a job having been pending on entry, so a second call in a row does not
// deliver the same results again.
void ParticleSystem::CompletePendingUpdate(bool completeRenderJobs)
{
    if (m_JobPending)
    {
        WaitForUpdateJob();
        // The caller may clear or change the particles: what the update found is heard first.
        if (FrameDelta(*m_Settings) != 0.0f)
            m_CollisionMessages->DeliverUpdateResults();
    }
    // Also at a zero delta: the caller may change the particles those jobs read.
    if (completeRenderJobs)
        CompleteRenderPreparations();
}

// Reaches only systems on the active list. It waits without delivering collision messages, so no
// message handlers run from here.
void ParticleSystem::CompleteAllJobs()
{
    for (ParticleSystem* system : ActiveParticleSystems::Get().systems)
        system->WaitForUpdateJob();
}

// m_ActiveIndex is both the membership flag and the position: while it is 0 or more, the list
// entry at that index is this system. Adding a system twice has no effect.
void ParticleSystem::AddToActiveList()
{
    if (m_ActiveIndex >= 0)
        return;
    ActiveParticleSystems& active = ActiveParticleSystems::Get();
    m_ActiveIndex = static_cast<int>(active.systems.size());
    active.systems.push_back(this);
}

void ParticleSystem::RemoveFromActiveList()
{
    ActiveParticleSystems* active = ActiveParticleSystems::Find();
    if (m_ActiveIndex < 0 || active == nullptr)
        return;
    std::vector<ParticleSystem*>& systems = active->systems;
    // The next system moves into the position; order is kept.
    systems.erase(systems.begin() + m_ActiveIndex);
    // Each later system must learn its new place. Removing index 1 of four moves the systems at 2
    // and 3 to 1 and 2. Because entries shift, a loop over the list must not call this midway
    // without adjusting its own index.
    for (size_t i = static_cast<size_t>(m_ActiveIndex); i < systems.size(); ++i)
        systems[i]->m_ActiveIndex = static_cast<int>(i);
    m_ActiveIndex = -1;
}

// Each random stream restarts from the stored seed, so the same seed gives the same run. A new
// seed has to be written to the settings before this is called.
void ParticleSystem::ResetPerPlayState()
{
    m_Modules->initial.ResetSeed(static_cast<uint32_t>(m_Settings->randomSeed));
    m_Modules->force.ResetSeed(static_cast<uint32_t>(m_Settings->randomSeed));
    m_Modules->shape.ResetSeed(static_cast<uint32_t>(m_Settings->randomSeed));
    m_Modules->noise.ResetScrollOffset();
    m_Modules->collision.ReseedRandom(static_cast<uint32_t>(m_Settings->randomSeed));
    m_Modules->lights.ResetRandom(static_cast<uint32_t>(m_Settings->randomSeed));
}

// Uses a generator of its own, so drawing the delay advances no other random stream and the same
// seed gives the same delay. A negative result counts as no delay.
void ParticleSystem::DrawStartDelay()
{
    XorShift128 random = XorShift128::FromSeed(static_cast<uint32_t>(m_Settings->randomSeed));
    m_Playback->delayRemaining = std::max(m_Settings->startDelay.Evaluate(0.0f, random.NextFloat()), 0.0f);
}

void ParticleSystem::Play(bool withChildren)
{
    if (GameObject* object = GetGameObjectPtr())
    {
        dynamic_array<ParticleSystem*> handled = ParticleSystemHierarchy::List();
        PlayHierarchy(object->GetTransform(), withChildren, handled);
    }
}

// Serves both a fresh start and a resume. With restartPending unset, the time, seed, loop count
// and emission accumulator are kept and the system goes on where it was paused.
void ParticleSystem::PlaySelf(bool fromEngine)
{
    if (!IsActive())
        return;
    ParticleSystemRuntimeState& playback = *m_Playback;
    // Sizes the buffer from the smallest of three limits: an estimate of 130 with a maximum of
    // 1000 asks for 130, and an estimate of 200000 with a maximum of 100000 asks for 50000, before
    // rounding up. A negative value becomes 0, since the cast to size_t would turn it into a huge
    // count.
    const int capacity = std::min({ParticleSystemEstimates::EstimateParticleCount(*m_Modules), 50000, m_Modules->initial.maxNumParticles});
    m_Particles->Reserve(RoundUp32(static_cast<size_t>(std::max(capacity, 0))));
    const bool restart = playback.restartPending;
    if (restart)
    {
        // The new seed must be drawn first, because the emission state, the modules and the start
        // delay below are all seeded from it.
        if (m_Settings->autoRandomSeed)
            m_Settings->randomSeed = static_cast<int32_t>(ActiveParticleSystems::Get().random.Next());
        playback.playState = 1;
        playback.time = 0.0f;
        playback.loopCount = 0;
        playback.proceduralBroken = false;
        playback.forced3DRotation = playback.forced3DSize = false;
        playback.proceduralOk = ParticleSystemEstimates::ComputeProceduralOk(*m_Settings, *m_Modules);
        playback.accumulatedTime = 0.0f;
        playback.emission.Reset(static_cast<uint32_t>(m_Settings->randomSeed));
        ResetPerPlayState();
        if (!m_Settings->prewarm)
            DrawStartDelay();
    }
    playback.playState = 1;
    playback.stopEmitting = false;
    playback.firstUpdate = true;
    RefreshMatrices();
    m_TransformTracking->SetInterests(true);
    // SimulateSelf calls PlaySelf again, but with fromEngine false and prewarm switched off, so
    // the nesting ends after one level.
    if (restart && m_Settings->prewarm && m_Settings->looping && fromEngine)
    {
        playback.restartPending = false;
        SimulateSelf(0.0f, true, true);
        // SimulateSelf leaves the system paused, or stopped if the warm-up failed, and off the
        // active list. The state is put back to playing here, and the end of the function lists
        // the system again.
        playback.playState = 1;
        playback.restartPending = false;
    }
    playback.restartPending = false;
    // Comes after the prewarm so that the box covers the warmed particles too.
    if (restart)
        RecomputeBounds();
    if (playback.culled && playback.proceduralOk && !playback.proceduralBroken)
    {
        // Still unseen: the renderer takes the new bounds and the cull starts again from now.
        if (ParticleSystemRenderer* renderer = FindParticleSystemRenderer(*this))
        {
            renderer->RequestBoundsUpdate();
            renderer->SetHasContent(true);
        }
        playback.culled = false;
        // When the cull holds, the function ends without listing the system: it needs no stepping
        // while unseen.
        if (ParticleCulling(*this).TryCull())
            return;
    }
    // A cull that may not hold any more ends here, or the catch-up would step the time twice.
    playback.culled = false;
    AddToActiveList();
}

void ParticleSystem::RefreshCulledTransform()
{
    WaitForUpdateJob();
    ParticleCulling(*this).RefreshTransform();
}

// Culling works on the playback state that the update job also uses, hence the wait first, as in
// the two neighbouring methods.
void ParticleSystem::RendererBecameInvisible()
{
    WaitForUpdateJob();
    ParticleCulling(*this).TryCull();
}

void ParticleSystem::RendererBecameVisible()
{
    WaitForUpdateJob();
    ParticleCulling(*this).CatchUp();
}

void ParticleSystem::Stop(bool withChildren, int behavior)
{
    if (GameObject* object = GetGameObjectPtr())
    {
        dynamic_array<ParticleSystem*> handled = ParticleSystemHierarchy::List();
        StopHierarchy(object->GetTransform(), withChildren, behavior, handled);
    }
}

// Stopping does not end the live particles: playState stays as it is while they live out their
// time. A system with no particles and no pending emissions has nothing to wait for and is cleared
// at once, whatever the behavior asked for.
void ParticleSystem::StopSelf(int behavior)
{
    ParticleSystemRuntimeState& playback = *m_Playback;
    playback.restartPending = true;
    // Must be set before ClearSelf, which moves the system to the stopped state only when emission
    // has ended.
    playback.stopEmitting = true;
    playback.stopTime = EngineTime();
    if (behavior == kStopEmittingAndClear || (m_Particles->Count() == 0 && playback.pendingEmissions.empty()))
        ClearSelf();
}

void ParticleSystem::Clear(bool withChildren)
{
    if (GameObject* object = GetGameObjectPtr())
        ParticleSystemHierarchy::Clear(object->GetTransform(), withChildren);
}

// On a system that is still emitting this just empties it, and it plays on. Pending emissions and
// spawns queued by parents go too, or they would bring particles back in the next update.
void ParticleSystem::ClearSelf()
{
    ParticleSystemRuntimeState& playback = *m_Playback;
    m_Particles->Clear();
    playback.pendingEmissions.clear();
    m_SubEmitters->ClearQueuedSpawns();
    playback.cullTime = 0.0;
    playback.stopTime = 0.0;
    if (playback.stopEmitting)
    {
        playback.playState = 0;
        m_Modules->lights.ReleaseLights();
    }
    // Runs after the buffer is emptied, so the box shrinks with it instead of covering particles
    // that are gone.
    RecomputeBounds();
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep)
{
    if (GameObject* object = GetGameObjectPtr())
    {
        dynamic_array<ParticleSystem*> handled = ParticleSystemHierarchy::List();
        SimulateHierarchy(object->GetTransform(), t, withChildren, (restart ? kSimulateRestart : 0) + (fixedTimeStep ? kSimulateFixedTimeStep : 0), handled);
    }
}

// With restart the system is rebuilt and brought to time t; without it, t is stepped on top of the
// present state. Either way it ends paused, unless the requested time lies past the end of a
// one-shot system's life.
void ParticleSystem::SimulateSelf(float t, bool restart, bool fixedTimeStep)
{
    ParticleSystemRuntimeState& playback = *m_Playback;
    const int flags = fixedTimeStep ? kFixedTimeStep : 0;
    bool dead = false;
    if (restart)
    {
        ResetPerPlayState();
        playback.restartPending = true;
        playback.stopEmitting = true;
        playback.stopTime = EngineTime();
        ClearSelf();
        const bool prewarm = m_Settings->prewarm;
        // With prewarm off, PlaySelf draws the start delay and does not warm up by itself. The
        // setting is restored before PrewarmTime, which reads it.
        m_Settings->prewarm = false;
        PlaySelf(false);
        m_Settings->prewarm = prewarm;
        // A looping system with t = 5 gets r = 0: it is first brought to the start of a cycle and
        // then stepped by the full 5 below. A one-shot system with t = 5 and a delay of 2 gets r =
        // 3, as nothing is emitted during the delay.
        float r = t;
        if (m_Settings->looping && t != 0.0f)
            r = 0.0f;
        else if (playback.time == 0.0f)
            r = std::max(r - playback.delayRemaining, 0.0f);
        float start = 0.0f, span = 0.0f;
        if (!PrewarmTime(r, start, span))
        {
            // Nothing can be shown at that time, so the system is left cleared and stopped, and
            // the block that would pause it is skipped.
            StopSelf(kStopEmittingAndClear);
            dead = true;
        }
        else
        {
            // The delay was already taken off r, or is passed over for a loop; leaving it set
            // would make the stepping wait for it again.
            playback.delayRemaining = 0.0f;
            const bool closedForm = playback.proceduralOk && !playback.proceduralBroken;
            ParticleSystemUpdate(*this).Advance(span, kFixedTimeStep | (closedForm ? kFastForward : 0));
            if (m_Settings->looping && t != 0.0f)
                ParticleSystemUpdate(*this).Advance(t, flags);
        }
    }
    else
    {
        playback.playState = 1;
        ParticleSystemUpdate(*this).Advance(t, flags);
    }
    if (!dead)
    {
        // Paused and unlisted, so frame updates do not move it away from the simulated time.
        // Clearing restartPending lets a later play continue from here.
        playback.playState = 2;
        playback.restartPending = false;
        RemoveFromActiveList();
    }
}

namespace
{
// The longest run of largest start lifetimes down the sub-emitter lists below a system, a system
// met again on the way down skipped; each system's run is counted once.
float LongestSubEmitterLifetimes(ParticleSystem& system, std::vector<const ParticleSystem*>& path, std::vector<std::pair<const ParticleSystem*, float>>& known)
{
    // The stored result spares a sub-emitter shared by several parents from being walked again for
    // each of them.
    for (const auto& entry : known)
        if (entry.first == &system)
            return entry.second;
    const SubModule& sub = system.GetModules().sub;
    float longest = 0.0f;
    if (sub.enabled)
    {
        std::vector<ParticleSystem*> systems(static_cast<size_t>(std::max(sub.GetSubEmittersCount(), 0)));
        int births = 0, collisions = 0, deaths = 0;
        // The array is sized from the count first, and n is how many entries were filled. An empty
        // list skips the call, since its data pointer may be null.
        const int n = systems.empty() ? 0 : sub.GetSubEmitters(systems.data(), nullptr, births, collisions, deaths);
        path.push_back(&system);
        for (int i = 0; i < n; ++i)
        {
            ParticleSystem& child = *systems[static_cast<size_t>(i)];
            // Without this test a loop such as A spawning B and B spawning A would recurse without
            // end.
            if (std::find(path.begin(), path.end(), &child) != path.end())
                continue;
            // Lifetimes add up along a chain and compete between siblings: a child living 2 whose
            // own child lives 3 gives 5, which wins over a sibling living 4.
            longest = std::max(longest, child.GetModules().initial.startLifetime.FindMaxValue() + LongestSubEmitterLifetimes(child, path, known));
        }
        // Taken off again so that the path names only the systems above the one being visited; a
        // sibling may still reach this system by another route.
        path.pop_back();
    }
    known.emplace_back(&system, longest);
    return longest;
}
} // namespace

// Finds the shortest run that gives the right picture at time r. Particles born more than one
// longest lifetime earlier are dead by then, so only that last stretch is simulated. Besides its
// outputs it sets the playback time and the emission accumulator; false means the caller has
// nothing to simulate.
bool ParticleSystem::PrewarmTime(float r, float& start, float& span)
{
    float maxLifetime = m_Modules->initial.startLifetime.FindMaxValue();
    // What the sub-emitters spawn late in their parents' lives lives on after them.
    if (m_Modules->sub.enabled)
    {
        std::vector<const ParticleSystem*> path;
        std::vector<std::pair<const ParticleSystem*, float>> known;
        maxLifetime += LongestSubEmitterLifetimes(*this, path, known);
    }
    const float duration = m_Settings->lengthInSec;
    const float s = FixedStep(*m_Settings);
    // A one-shot system stops emitting at its duration and its last particle dies one longest
    // lifetime later. With duration 5 and lifetime 2, asking for time 8 finds it empty.
    if (!m_Settings->looping && maxLifetime + duration < r)
        return false;
    // The part of r beyond a whole number of fixed steps is added to the span and taken off the
    // start, so start plus span still ends at r.
    const float onGrid = std::fmod(r, s);
    span = maxLifetime + onGrid;
    start = r - maxLifetime - onGrid;
    // Without prewarm nothing happened before time 0. For r = 3 and a longest lifetime of 5, the
    // start of -2 becomes 0 and the span is cut to 3.
    if (!m_Settings->prewarm)
    {
        start = std::max(start, 0.0f);
        span = std::min(span, r);
    }
    const bool wasNegative = start < 0.0f;
    // Moves a start before time 0 into an earlier cycle of the loop. With duration 5, lifetime 2
    // and r = 0, the start of -2 moves up by one duration to 3, and the span of 2 then ends
    // exactly where a cycle begins.
    if (start < 0.0f)
        start += std::ceil(-start / duration) * duration;
    m_Playback->time = std::fmod(start, duration);
    // The span leaves here in unscaled time: at speed 2, a stretch of 2 takes a span of 1. The
    // lower bound keeps a speed of 0 from dividing by zero.
    span /= std::max(m_Settings->simulationSpeed, 0.001f);
    // A float far from zero cannot take a small step: near 1048576 neighbouring values lie 0.125
    // apart, so adding 0.02 changes nothing and the clock would stand still.
    if (start + s <= start)
    {
        LogString("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value.", 0, __FILE__, __LINE__, kLogModeError,
            GetInstanceID());
        return false;
    }
    // Warm the over-time accumulator over the span.
    EmissionState warm;
    warm.Reset(static_cast<uint32_t>(m_Settings->randomSeed));
    // The warming runs on a local state, and the counted particles are dropped; just the
    // accumulator is carried into playback.
    uint32_t rateCount = 0;
    for (float walked = 0.0f; walked + s <= span; walked += s)
    {
        const float t0 = std::fmod(start + walked, duration);
        // Both ends are wrapped on their own, so a step across the end of the cycle has t1 below
        // t0: with duration 5, the step from 4.99 to 5.01 is passed as 4.99 and about 0.01.
        const float t1 = std::fmod(start + walked + s, duration);
        m_Modules->emission.EmitOverTime(warm, rateCount, t0, t1, duration);
    }
    m_Playback->emission.accumulator = (wasNegative ? 1.0f - warm.accumulator : warm.accumulator) + 0.0001f;
    return true;
}

// Emits at once on the calling thread, also for a system that is stopped or paused. A count below
// 1 still waits for the job but changes nothing else.
void ParticleSystem::Emit(int count)
{
    WaitForUpdateJob();
    if (count < 1)
        return;
    ParticleSystemRuntimeState& playback = *m_Playback;
    if (IsActive())
    {
        if (playback.playState != 1)
        {
            playback.playState = 1;
            // A system woken just for these particles must not start its regular emission, so it
            // plays with emission ended.
            playback.stopEmitting = true;
            m_TransformTracking->SetInterests(true);
        }
        AddToActiveList();
    }
    // Comes before UpdateChannels, which reads the noise flags taken from the renderer to decide
    // which arrays the new particles need.
    TakeRendererSettings();
    UpdateChannels();
    // The particles are placed with the emitter's present transform, but the next update must
    // still find the transform of the last one. Only the matrices and emitter positions are put
    // back afterwards; other changes made by the emission stay.
    const ParticleSystemRuntimeState saved = playback;
    RefreshMatrices();
    m_Modules->shape.PrepareSurface(*this);
    ParticleSystemUpdate(*this).EmitParticles(static_cast<size_t>(count), playback.time, 0.0f, 0.0f);
    playback.simulationMatrix = saved.simulationMatrix;
    playback.inverseSimulationMatrix = saved.inverseSimulationMatrix;
    playback.emitterPosition = saved.emitterPosition;
    playback.previousEmitterPosition = saved.previousEmitterPosition;
}

// playState is 0 when stopped, 1 when playing and 2 when paused. A culled system is not stepped,
// so its state can still say playing after its particles would have died; the culling code answers
// from the elapsed time instead.
bool ParticleSystem::IsPlaying()
{
    const ParticleSystemRuntimeState& playback = GetPlayback();
    if (playback.culled && !ParticleCulling(*this).AliveWhileCulled(EngineTime()))
        return false;
    return playback.playState == 1;
}

bool ParticleSystem::IsPaused()
{
    return GetPlayback().playState == 2;
}

// A system told to stop emitting does not count as stopped while its particles live, because
// StopSelf leaves playState alone until the clear.
bool ParticleSystem::IsStopped()
{
    return GetPlayback().playState == 0;
}

bool ParticleSystem::HasTransformInterests() const
{
    return m_TransformTracking->HasInterests();
}

ShapeModule& ParticleSystem::GetShapeModule()
{
    // The caller can change the module through the reference, so the job reading it must have
    // ended. The wait covers this moment only: a reference kept until after the next update starts
    // is not covered by it.
    WaitForUpdateJob();
    return m_Modules->shape;
}

bool ParticleSystem::IsCulled() const
{
    return m_Playback->culled;
}

float ParticleSystem::GetDuration() const
{
    return m_Settings->lengthInSec;
}

// Gives the scalar member alone. Code that needs the longest possible lifetime asks the curve for
// FindMaxValue, as PrewarmTime does.
float ParticleSystem::GetStartLifetime()
{
    return GetModules().initial.startLifetime.scalar;
}

float ParticleSystem::GetTime()
{
    return GetPlayback().time;
}

void ParticleSystem::SetTime(float time)
{
    GetPlayback().time = time;
}

int ParticleSystem::GetParticleCount()
{
    return static_cast<int>(GetParticles().Count());
}

void ParticleSystem::SetStartDelay(float seconds)
{
    GetSettings().startDelay.SetScalar(seconds);
}

void ParticleSystem::SetPlayOnAwake(bool value)
{
    WaitForUpdateJob();
    // From the topmost system of the chain of parents that carry one, down the children
    // that carry one.
    Transform* top = GetGameObjectPtr() != nullptr ? &GetGameObject().GetTransform() : nullptr;
    // Without a game object there is no hierarchy to walk, so the value applies to this system
    // alone.
    if (top == nullptr)
    {
        m_Settings->playOnAwake = value;
        return;
    }
    while (Transform* parent = top->GetParent())
    {
        GameObject* object = parent->GetGameObjectPtr();
        // The climb ends at the first parent without a particle system, even if one sits higher
        // up. With systems on A and C but none on B between them, a call on C starts at C and
        // leaves A as it was.
        if (object == nullptr || object->QueryComponent<ParticleSystem>() == nullptr)
            break;
        top = parent;
    }
    ParticleSystemHierarchy::ApplyPlayOnAwakeDown(*top, value);
}

void ParticleSystem::SetStartLifetime(float value)
{
    // Live particles keep the lifetime they were born with, so their state can no longer be
    // computed from the settings alone. The closed form stays barred until the next restart.
    GetPlayback().proceduralBroken = true;
    m_Modules->initial.startLifetime.SetScalar(value);
}

void ParticleSystem::SetStartSpeed(float value)
{
    GetPlayback().proceduralBroken = true;
    m_Modules->initial.startSpeed.SetScalar(value);
}

void ParticleSystem::SetSimulationSpeed(float value)
{
    // Zero is accepted and halts the system's time; PrewarmTime applies its own lower bound before
    // dividing by this value.
    GetSettings().simulationSpeed = std::clamp(value, 0.0f, 100.0f);
}

void ParticleSystem::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    if (mode == 16 || mode == 0 || GetGameObjectPtr() == nullptr || !IsActive())
        return;
    // The shape's mesh is resolved first because the playback started below may emit from it
    // during a prewarm.
    m_Modules->shape.ResolveMesh(*this);
    ResetPerPlayState();
    m_Playback->proceduralBroken = false;
    m_Playback->forced3DRotation = m_Playback->forced3DSize = false;
    // The leading colons pick the engine-wide function; the unqualified name would be this class's
    // own IsPlaying. Passing true is what permits the prewarm.
    if (::IsPlaying() && m_Settings->playOnAwake)
        PlaySelf(true);
    // A system that neither plays nor holds particles needs no stepping and stays off the active
    // list.
    if (m_Particles->Count() == 0 && m_Playback->playState != 1)
        return;
    AddToActiveList();
}

void ParticleSystem::DeactivateComponent(int mode)
{
    // What the update found reaches no deactivated object; the renderer's geometry jobs may
    // still read the particles the stop clears.
    WaitForUpdateJob();
    CompleteRenderPreparations();
    // This stop also sets restartPending, so a system activated again begins a new run instead of
    // resuming the old one.
    StopSelf(kStopEmittingAndClear);
    RemoveFromActiveList();
    m_TransformTracking->SetInterests(false);
    Super::DeactivateComponent(mode);
}

void ParticleSystem::CheckConsistency()
{
    Super::CheckConsistency();
    m_Settings->CheckConsistency();
    // The settings are checked on the line before because their length is an input to the emission
    // check.
    m_Modules->emission.CheckConsistency(m_Settings->lengthInSec);
    m_Modules->uv.CheckConsistency();
    m_Modules->shape.ClampMaterialIndex();
}

void ParticleSystem::ResetOnAdd()
{
    Super::ResetOnAdd();
    // A system added to a game object is drawn by the renderer beside it (a read resets too,
    // and must not add anything).
    GameObject* object = GetGameObjectPtr();
    const RuntimeTypeInfo* renderer = TypeOf<ParticleSystemRenderer>();
    // Looking the type up by its own index shows whether the renderer class is registered; if it
    // is not, no renderer is added.
    const bool registered = GetRuntimeTypeFromIndex(renderer->typeIndex) == renderer;
    if (object == nullptr || !registered || object->QueryComponent<ParticleSystemRenderer>() != nullptr)
        return;
    EngineString error;
    // A failed add is just logged; the particle system stays on the object without a renderer.
    if (AddComponent(*object, TypeOf<ParticleSystemRenderer>(), &error) == nullptr)
        LogString(error.c_str(), 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
}

void ParticleSystem::Reset()
{
    Super::Reset();
    WaitForUpdateJob();
    m_Settings->Reset();
    // Drawn after the settings were reset, which would otherwise overwrite it. Systems thus get
    // their own seeds and do not all play alike.
    m_Settings->randomSeed = static_cast<int32_t>(ActiveParticleSystems::Get().random.Next());
    m_Modules->initial.Reset();
    m_Modules->emission.Reset();
    m_Modules->inheritVelocity.Reset();
    m_Modules->force.Reset();
    m_Modules->shape.Reset();
    m_Modules->size.Reset();
    m_Modules->rotation.Reset();
    m_Modules->uv.Reset();
    m_Modules->velocity.Reset();
    m_Modules->sizeBySpeed.Reset();
    m_Modules->rotationBySpeed.Reset();
    m_Modules->sub.Reset();
    m_Modules->color.Reset();
    m_Modules->colorBySpeed.Reset();
    m_Modules->clampVelocity.Reset();
    m_Modules->trail.Reset();
    m_Modules->externalForces.Reset();
    m_Modules->noise.Reset();
    m_Modules->collision.Reset();
    m_Modules->customData.Reset();
    m_Modules->lights.Reset();
    m_Modules->trigger.Reset();
}

// A late refresh updates the emitter and space matrices, rotations and scales but leaves the
// simulation matrix, its inverse and the emitter position as the last full refresh set them.
void ParticleSystem::RefreshMatrices(bool late)
{
    GameObject* object = GetGameObjectPtr();
    if (object == nullptr || object->QueryTransform() == nullptr)
        return;
    // A mesh-renderer shape emits from the renderer, placed by its whole hierarchy.
    const Transform* source = ShapeRendererTransform(m_Modules->shape);
    const Transform& transform = source != nullptr ? *source : object->GetTransform();
    ParticleSystemRuntimeState& playback = *m_Playback;
    Matrix4x4f space;
    // The mode decides whose scale counts and where. With a parent scaled by 2 and this object by
    // 3, unrotated, mode 0 gives a simulation scale of 6, mode 1 gives 3, and the default gives 1
    // with the 6 applied to the shape alone. A renderer shape is handled as mode 0.
    switch (source != nullptr ? 0 : m_Settings->scalingMode)
    {
    case 0:
        space = transform.GetLocalToWorldMatrix();
        playback.shapeScale = Vector3f(1, 1, 1);
        playback.simulationScale = transform.GetWorldScaleLossy();
        break;
    case 1:
        space.SetTRS(transform.GetPosition(), transform.GetRotation(), transform.GetLocalScale());
        playback.simulationScale = transform.GetLocalScale();
        playback.shapeScale = Vector3f(1, 1, 1);
        break;
    default:
        space.SetTR(transform.GetPosition(), transform.GetRotation());
        playback.simulationScale = Vector3f(1, 1, 1);
        playback.shapeScale = transform.GetWorldScaleLossy();
        break;
    }
    playback.worldRotation = transform.GetRotation();
    playback.emitterMatrix = space;
    if (m_Settings->moveWithTransform == kSimulationSpaceCustom)
    {
        // In custom space the particles live relative to another transform, so the emitter matrix
        // becomes emitter to custom space. With the custom transform at x = 10 and the emitter at
        // x = 12, both unrotated and unscaled, the emitter sits at x = 2. No custom transform
        // means the identity, which is world space.
        Transform* custom = m_Settings->moveWithCustomTransform;
        const Matrix4x4f customMatrix = custom != nullptr ? custom->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        Matrix4x4f inverse;
        InvertFull(customMatrix, inverse);
        playback.emitterMatrix = inverse * space;
        space = customMatrix;
    }
    playback.spaceMatrix = space;
    playback.emitterLocalRotation = transform.GetLocalRotation();
    if (late)
        return;
    playback.simulationMatrix = space;
    InvertFull(space, playback.inverseSimulationMatrix);
    playback.emitterPosition = space.GetPosition();
}

// Switches on the buffer arrays that the enabled modules will read or write. It has to run before
// particles are emitted or stepped with those modules, and again after a module is switched on.
void ParticleSystem::UpdateChannels()
{
    const InitialModule& initial = m_Modules->initial;
    const ParticleSystemRuntimeState& playback = *m_Playback;
    const ParticleSystemModuleBlock& modules = *m_Modules;
    const bool spins = modules.rotation.enabled || modules.rotationBySpeed.enabled;
    const bool spins3D = (modules.rotation.enabled && modules.rotation.separateAxes) || (modules.rotationBySpeed.enabled && modules.rotationBySpeed.separateAxes);
    const bool scales = modules.size.enabled || modules.sizeBySpeed.enabled;
    const bool scales3D = (modules.size.enabled && modules.size.separateAxes) || (modules.sizeBySpeed.enabled && modules.sizeBySpeed.separateAxes);
    // The forced flags in playback keep the 3D arrays in use even when no module asks for them; a
    // restart clears those flags.
    m_Particles->SetUses3DRotation(initial.rotation3D || playback.forced3DRotation || spins3D);
    m_Particles->SetUses3DSize(initial.size3D || playback.forced3DSize || scales3D);
    if (spins)
        m_Particles->SetUsesAngularVelocity();
    if (scales)
        m_Particles->SetUsesCurrentSize();
    if (modules.velocity.NeedsSpeedModifier())
        m_Particles->SetUsesSpeedMultiplier();
    m_Particles->SetUsesTrails(modules.trail.RecordsPerParticle());
    // Must follow the general 3D rotation call above, which passes false when nothing else needs
    // it and would undo this one.
    if (modules.shape.enabled && modules.shape.alignToDirection)
        m_Particles->SetUses3DRotation(true);
    const InheritVelocityModule& inherit = m_Modules->inheritVelocity;
    if (inherit.enabled && inherit.m_Mode == 0 && (inherit.m_Curve.minMaxState == kMMCCurve || inherit.m_Curve.minMaxState == kMMCTwoCurves))
        m_Particles->SetUsesEmitterVelocityAtBirth();
    if (modules.noise.enabled)
    {
        if (m_Playback->rendererNeedsNoiseA)
            m_Particles->SetUsesAccumulatedNoise();
        if (m_Playback->rendererNeedsNoiseB)
            m_Particles->SetUsesCurrentNoise();
        if (modules.noise.AffectsSize())
        {
            // Noise that affects size needs the current noise whatever the renderer asks for, and
            // a size that can change apart from the start size.
            m_Particles->SetUsesCurrentNoise();
            m_Particles->SetUsesCurrentSize();
        }
    }
    if (modules.lights.enabled)
        m_Particles->SetUsesLightFlags();
    if (modules.trail.enabled && modules.trail.mode != TrailMode::PerParticle && modules.trail.splitSubEmitterRibbons)
        m_Particles->SetUsesSubEmitterParent();
    if (modules.customData.enabled)
        for (int stream = 0; stream < 2; ++stream)
            if (modules.customData.mode[stream] != CustomDataModule::kModeDisabled)
                m_Particles->SetUsesCustomData(stream);
}

// Copies what the step needs into playback, so that code using it need not look at the renderer.
// Without a renderer each flag is false and each scale 0, which gives plain unstretched bounds.
void ParticleSystem::TakeRendererSettings()
{
    ParticleSystemRuntimeState& playback = *m_Playback;
    const ParticleSystemRenderer* renderer = FindParticleSystemRenderer(*this);
    const ParticleRendererSettings* settings = renderer != nullptr ? &renderer->GetRenderSettings() : nullptr;
    playback.boundsStretched = settings != nullptr && settings->m_RenderMode == ParticleSystemRenderer::kRenderStretch;
    playback.boundsVelocityScale = playback.boundsStretched ? settings->m_VelocityScale : 0.0f;
    playback.boundsLengthScale = playback.boundsStretched ? settings->m_LengthScale : 0.0f;
    playback.rendererDrawsMeshes = settings != nullptr && settings->m_RenderMode == ParticleSystemRenderer::kRenderMesh;
    playback.rendererNeedsNoiseA = settings != nullptr && settings->needsNoiseA != 0;
    playback.rendererNeedsNoiseB = settings != nullptr && settings->needsNoiseB != 0;
}

void ParticleSystem::RecomputeBounds()
{
    ParticleSystemRuntimeState& playback = *m_Playback;
    // Writes the box of the living particles first; the estimate below can only enlarge it.
    // Particles spanning -1 to 1 with an estimate of -3 to 2 give -3 to 2.
    RecomputeParticleBounds();
    // A system that may sleep while unseen is not stepped then: its box must hold wherever its
    // particles can get. The estimate is in the emitter's own space, where such a system
    // simulates (a later change of space leaves the flags until the next play).
    if (playback.proceduralOk && !playback.proceduralBroken && m_Settings->moveWithTransform == kSimulationSpaceLocal)
    {
        Vector3f lo, hi;
        ParticleSystemEstimates::EstimateBounds(*m_Modules, playback, lo, hi);
        for (int a = 0; a < 3; ++a)
        {
            playback.boundsMin[a] = std::min(playback.boundsMin[a], lo[a]);
            playback.boundsMax[a] = std::max(playback.boundsMax[a], hi[a]);
        }
    }
}

void ParticleSystem::RecomputeParticleBounds()
{
    ParticleBuffer& p = *m_Particles;
    ParticleSystemRuntimeState& playback = *m_Playback;
    // Without particles the loops below would leave an inverted, infinite box. A tiny box is
    // stored instead, around the emitter in world space and around the origin in the other spaces.
    if (p.Count() == 0)
    {
        const Vector3f centre = m_Settings->moveWithTransform == kSimulationSpaceWorld ? playback.emitterPosition : Vector3f(0, 0, 0);
        playback.boundsMin = centre - Vector3f(0.00001f, 0.00001f, 0.00001f);
        playback.boundsMax = centre + Vector3f(0.00001f, 0.00001f, 0.00001f);
        return;
    }
    // Must run before the data pointers are taken, since padding may move the arrays. Five
    // particles are walked as eight slots, and the repeated ones do not change a minimum or
    // maximum.
    p.PadToFour();
    // Four lanes of minimum and maximum over groups of four; the spare slots repeat the last
    // particle.
    const size_t padded = RoundUp4(p.Count());
    const float* size = (p.usesCurrentSize ? p.currentSize[0] : p.startSize[0]).data();
    Vector3f lo, hi;
    for (int a = 0; a < 3; ++a)
    {
        const float* position = p.position[a].data();
        float low[4] = {INFINITY, INFINITY, INFINITY, INFINITY};
        float high[4] = {-INFINITY, -INFINITY, -INFINITY, -INFINITY};
        for (size_t i = 0; i < padded; i += 4)
            for (int lane = 0; lane < 4; ++lane)
            {
                const float extent = size[i + lane] * 0.5f;
                low[lane] = std::min(low[lane], position[i + lane] - extent);
                high[lane] = std::max(high[lane], position[i + lane] + extent);
            }
        // Each lane holds the extreme of every fourth particle, so the four are folded into one
        // value per axis.
        lo[a] = std::min(std::min(low[0], low[1]), std::min(low[2], low[3]));
        hi[a] = std::max(std::max(high[0], high[1]), std::max(high[2], high[3]));
    }
    if (playback.boundsStretched)
    {
        // The tail of each stretched quad, enlarged by the particle's size like its head.
        const float* vx = p.velocity[0].data();
        const float* vy = p.velocity[1].data();
        const float* vz = p.velocity[2].data();
        const float* ax = p.animatedVelocity[0].data();
        const float* ay = p.animatedVelocity[1].data();
        const float* az = p.animatedVelocity[2].data();
        for (size_t i = 0; i < p.Count(); ++i)
        {
            const Vector3f v(vx[i] + ax[i], vy[i] + ay[i], vz[i] + az[i]);
            const float speed = Magnitude(v);
            // The quad trails behind the particle by velocity times reach. At speed 10 with
            // velocity scale 0.1, length scale 2 and size 0.5, reach is 0.1 + 2 * 0.5 / 10 = 0.2,
            // which puts the tail 2 units back. A particle almost at rest has no direction, so the
            // length term is dropped to avoid dividing by zero.
            const float reach = playback.boundsVelocityScale + (speed > 1e-15f ? playback.boundsLengthScale * size[i] / speed : 0.0f);
            const float extent = size[i] * 0.5f;
            for (int a = 0; a < 3; ++a)
            {
                const float tail = p.position[a][i] - v[a] * reach;
                lo[a] = std::min(lo[a], tail - extent);
                hi[a] = std::max(hi[a], tail + extent);
            }
        }
    }
    // The heads and, where stretched, the tails are all in by now, so playback receives just the
    // finished box.
    playback.boundsMin = lo;
    playback.boundsMax = hi;
}
