// A system's update: the step loop and its module passes, emission and the end of life.
#include "Modules/ParticleSystem/ParticleSystemUpdate.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"

#include "Modules/ParticleSystem/ActiveParticleSystems.h"

#include "Modules/ParticleSystem/CurveIntegration.h"

#include "Modules/ParticleSystem/ParticleSystemBindings.h"
#include "Modules/ParticleSystem/modules/ParticleSystemPropertyBinding.h"
#include "Modules/ParticleSystem/rendering/ParticleSystemRenderer.h"
#include "Modules/ParticleSystem/ParticleSubEmitters.h"
#include "Modules/ParticleSystem/ParticleTransformTracking.h"
#include "Modules/ParticleSystem/modules/ShapeMesh.h"

#include "Modules/ParticleSystem/ParticleCollisionMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/lights/LightManager.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobBatcher.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Modules/ModuleMessages.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

using namespace particlesystem_internal;

namespace
{
// Ages every record by the step; a record older than the longest lifetime holds only dead
// particles and leaves, so that the recorded counts stay within the particle budget.
void AgePendingEmissions(ParticleSystemRuntimeState& playback, float step, float longestLifetime)
{
    // Survivors are compacted in place and keep their order: kept never runs ahead of i, so a
    // write lands only on a slot that has already been read.
    size_t kept = 0;
    for (size_t i = 0; i < playback.pendingEmissions.size(); ++i)
    {
        // The copy is aged and written back only if it survives. A record whose age equals
        // longestLifetime exactly stays for this step.
        PendingEmission record = playback.pendingEmissions[i];
        record.age += step;
        if (record.age <= longestLifetime)
            playback.pendingEmissions[kept++] = record;
    }
    playback.pendingEmissions.resize_uninitialized(kept);
}

// Ends the add of the n particles from start: those born already dead leave at once and the
// lights module picks among the rest; answers how many stay.
size_t EndAddKeepingLiving(ParticleBuffer& p, ParticleSystemModuleBlock& modules, size_t start, size_t n, size_t oldCount)
{
    // The scan runs backwards so that the particle at the end of the living range has already been
    // tested when it fills a gap. With start 10, n 4 and dead particles at 11 and 13: 13 is the
    // last and is just cut off, 12 lives, then 12 is copied over 11, which leaves 10 and 11 with
    // living at 2.
    size_t living = n;
    for (size_t i = start + n; i-- > start;)
        if (p.agePercent[i] > 100.0f)
        {
            const size_t last = start + living - 1;
            if (i != last)
                p.CopyParticle(i, last);
            --living;
        }
    // Closes the add with the reduced count. The light selection has to follow it, since it
    // addresses the newcomers from oldCount and not from start.
    p.EndAdd(start, oldCount, living);
    if (modules.lights.enabled)
        modules.lights.SelectParticles(p, oldCount, living);
    return living;
}
}

// Advances the system by one frame: derives the emitter's velocity, picks a step size, emits by
// distance, then lets StepLoop consume the accumulated time. In fast forward the loop only keeps
// emission records, and the particles are built from them once at the end.
void ParticleSystemUpdate::Run(float dt, int flags, float maximumStep, float fixedStep)
{
    ParticleSystemRuntimeState& playback = *m_System.m_Playback;
    const ParticleSystemMainSettings& settings = *m_System.m_Settings;
    if (playback.firstUpdate)
    {
        // Without a previous frame the difference of positions would be meaningless, so both are
        // made equal and the first velocity taken from them is zero.
        playback.previousEmitterPosition = playback.emitterPosition;
        if (playback.time == 0.0f && playback.cullTime == 0.0)
            m_System.DrawStartDelay();
        playback.firstUpdate = false;
    }
    // Guards the divisions by dt below. In a frame too short for them, or while not playing,
    // emitterVelocity keeps its last value.
    if (dt > 0.0001f && playback.playState == 1)
    {
        // The body's own velocity is used, plus the emitter's movement relative to the body. On
        // one axis, with the body going from 0 to 1, the emitter from 2 to 4 and dt 0.5, the
        // offset term is ((0 - 2) - (1 - 4)) / 0.5 = 2, added to rigidbodyVelocity.
        if (playback.hasRigidbodySample)
            playback.emitterVelocity = playback.rigidbodyVelocity + ((playback.previousRigidbodyPosition - playback.previousEmitterPosition) -
                                                                        (playback.currentRigidbodyPosition - playback.emitterPosition)) /
                                                                        dt;
        else
            playback.emitterVelocity = (playback.emitterPosition - playback.previousEmitterPosition) / dt;
    }
    m_System.UpdateChannels();
    // A negative simulation speed counts as zero, so it cannot take time back out of
    // accumulatedTime.
    const float scaledDt = std::max(settings.simulationSpeed, 0.0f) * dt;
    // A long frame is cut into equal steps that fill it exactly: scaledDt 0.1 with maximumStep
    // 0.03 gives ceil(3.33) = 4 steps of 0.025. The fixed step ignores the frame's length, and
    // what does not fill a step waits in accumulatedTime.
    float step;
    if ((flags & ParticleSystem::kFixedTimeStep) != 0)
        step = fixedStep;
    else if (scaledDt > maximumStep)
        step = scaledDt / std::ceil(scaledDt / maximumStep);
    else
        step = scaledDt;
    // Rounded up to a multiple of four: 5 becomes 8, while 8 and 0 stay as they are.
    playback.collisionBudgetPadded = (playback.collisionBudget + 3) & ~3;
    // Cleared ahead of the early return, so that a paused system does not keep the collision
    // events of its last simulated frame.
    m_System.m_Particles->collisionEvents.clear();
    if (step < 0.00001f || playback.playState != 1)
        return;
    // The flag alone is not enough: a system that cannot be rebuilt from emission records falls
    // back to stepping its particles through the same span.
    const bool fastForward = (flags & ParticleSystem::kFastForward) != 0 && playback.proceduralOk && !playback.proceduralBroken;
    // Records describe the particles only until the particles are stepped.
    if (!fastForward)
        playback.pendingEmissions.clear();
    // Adds to whatever the previous frame left over, so this can be more than one frame's worth of
    // time.
    playback.accumulatedTime += scaledDt;
    const EmissionModule& emission = m_System.m_Modules->emission;
    if (!playback.stopEmitting && emission.enabled && emission.rateOverDistance.scalar > 0.0f)
    {
        // The emission is placed at the time the system will reach once all the accumulated time
        // is used. With a length of 5, time 4.9 and 0.3 accumulated, a looping system wraps to 0.2
        // and any other is held at 5.
        float t = playback.time + playback.accumulatedTime;
        t = settings.looping ? std::fmod(t, settings.lengthInSec) : std::min(t, settings.lengthInSec);
        const uint32_t n = emission.EmitOverDistance(playback.emission, playback.emitterVelocity, t, scaledDt, settings.lengthInSec);
        EmitParticles(n, t, scaledDt, 0.0f);
    }
    // StepLoop looks at the flag only, so the flag is removed here when the system does not
    // qualify for fast forward.
    StepLoop(step, fastForward ? flags : flags & ~ParticleSystem::kFastForward, fixedStep);
    if (fastForward)
        RebuildFromPendingEmissions();
    m_System.RecomputeBounds();
}

// Uses up accumulatedTime in steps and leaves the remainder, shorter than a step, for the next
// call. Each round advances the clock, moves the existing particles or ages the records, then
// emits for the same step.
void ParticleSystemUpdate::StepLoop(float s, int flags, float)
{
    ParticleSystemRuntimeState& playback = *m_System.m_Playback;
    const ParticleSystemMainSettings& settings = *m_System.m_Settings;
    const float startTime = playback.time;
    float previous = s;
    float step = s;
    // A large backlog is worked off in coarser steps. With s 0.02, a length of 5 and 12 seconds
    // waiting, seven steps of 1.0 bring it down to 5, and from there on the step is 0.02 again. A
    // system shorter than the coarse step uses its length instead, unless the previous step was
    // already larger.
    while (step <= playback.accumulatedTime)
    {
        const float a = playback.accumulatedTime;
        if (a <= 5.0f)
            step = s;
        else if (a <= 10.0f)
            step = previous > 0.2f ? previous : (settings.lengthInSec < 0.2f ? settings.lengthInSec : 0.2f);
        else
            step = previous > 1.0f ? previous : (settings.lengthInSec < 1.0f ? settings.lengthInSec : 1.0f);
        // The loop condition tested the size of the previous step; the newly chosen one needs its
        // own test or accumulatedTime could become negative.
        if (step > a)
            break;
        previous = step;
        // Kept from before the clock moves, because the rate emission needs both ends of the
        // interval it covers.
        const float before = playback.time;
        // The clock stands still while a start delay is running. In the step that ends the delay
        // it has not moved either, since the delay is reduced further down.
        if (playback.delayRemaining == 0.0f)
            playback.AdvanceTime(settings, step);
        // A system that does not loop stops emitting once its length has been played; the last
        // test keeps one that has already stopped from being stopped again.
        if (!settings.looping && playback.time >= settings.lengthInSec && !playback.stopEmitting)
            m_System.StopSelf(kStopEmitting);
        // Existing particles are moved before the new ones are emitted. EmitParticles gives each
        // newcomer its own part of this step, so the other order would move the newcomers twice.
        const bool fastForward = (flags & ParticleSystem::kFastForward) != 0;
        if (fastForward)
            AgePendingEmissions(playback, step, m_System.m_Modules->initial.startLifetime.FindMaxValue());
        else
            SimulateStep(0, step, true);
        if (!playback.stopEmitting)
        {
            // Only the part of the step after the start delay emits. A delay of 0.03 in a step of
            // 0.05 goes to -0.02, so emitTime is 0.02 and the delay is set to zero. While delay is
            // left over, emitTime is zero and nothing is emitted.
            float emitTime = step;
            if (startTime == 0.0f && playback.delayRemaining > 0.0f)
            {
                playback.delayRemaining -= step;
                emitTime = std::max(-playback.delayRemaining, 0.0f);
                playback.delayRemaining = std::max(playback.delayRemaining, 0.0f);
            }
            const EmissionModule& emission = m_System.m_Modules->emission;
            if (emitTime > 0.0f && emission.enabled)
            {
                // Filled in by EmitOverTime. RecordEmission uses it to tell the particles spread
                // over the step from those of a burst.
                uint32_t rateCount = 0;
                const uint32_t n = emission.EmitOverTime(playback.emission, rateCount, before, playback.time, settings.lengthInSec);
                if (fastForward)
                    RecordEmission(n, rateCount, playback.time, emitTime);
                else
                    EmitParticles(n, playback.time, emitTime, 0.0f);
            }
        }
        playback.accumulatedTime -= step;
    }
}

// Moves the particles from first on by dt: modules, ageing, integration, deaths, collisions, then
// trails, sizes and birth events. With fullStep false, as in CatchUp, the shape's progress and the
// triggers are left alone, as they belong to the whole system and not to a few late particles.
void ParticleSystemUpdate::SimulateStep(size_t first, float dt, bool fullStep)
{
    ParticleBuffer& p = *m_System.m_Particles;
    const ParticleSystemMainSettings& settings = *m_System.m_Settings;
    const ParticleSystemRuntimeState& playback = *m_System.m_Playback;
    ParticleSystemModuleBlock& modules = *m_System.m_Modules;
    ParticleSubEmitters& subEmitters = *m_System.m_SubEmitters;
    // The step's events happen at its end.
    subEmitters.AdvanceClock(dt);
    // Valid up to the removal of the dead only; the loops after it ask for the count again.
    const size_t end = p.Count();
    if (fullStep && modules.shape.enabled)
        modules.shape.AdvanceProgress(settings, playback, dt);
    // Stage A.
    RunModulePass(first, end, nullptr, dt);
    // Stage B: ageing and integration.
    float* age = p.agePercent.data();
    // Age is a percentage of the lifetime: a lifetime of 2 seconds has the inverse 0.5, so a dt of
    // 0.02 adds 1. The cap lies just above 100, so a dead particle still passes the test for more
    // than 100 but grows no older.
    const float* inverseLifetime = p.invStartLifetime.data();
    // A particle held for its trail keeps its age.
    if (p.UsesTrails() && !modules.trail.dieWithParticles)
        for (size_t i = first; i < end; ++i)
            age[i] = age[i] == ParticleBuffer::kHeldForTrail ? age[i] : std::min(age[i] + 100.0f * dt * inverseLifetime[i], 100.00001f);
    else
        for (size_t i = first; i < end; ++i)
            age[i] = std::min(age[i] + 100.0f * dt * inverseLifetime[i], 100.00001f);
    // The position moves by the particle's own velocity plus the animated one. The two stay in
    // separate arrays, so the animated part is not built into velocity here.
    for (int a = 0; a < 3; ++a)
    {
        float* position = p.position[a].data();
        const float* velocity = p.velocity[a].data();
        const float* animated = p.animatedVelocity[a].data();
        if (p.usesSpeedMultiplier)
        {
            const float* modifier = p.speedMultiplier.data();
            for (size_t i = first; i < end; ++i)
                position[i] += (velocity[i] + animated[i]) * modifier[i] * dt;
        }
        else
            for (size_t i = first; i < end; ++i)
                position[i] += (velocity[i] + animated[i]) * dt;
    }
    // Only particles from first on can have died in this step: the removal keeps the others
    // where they are.
    if (subEmitters.HasLinks())
        subEmitters.EmitDeaths(first);
    // Has to come before RemoveDead, as must the death events above: both work on particles that
    // the removal takes out of the buffer.
    modules.trail.HoldDyingParticles(p, first);
    p.RemoveDead();
    // Only the survivors turn. Without 3D rotation the loop starts at axis 2, so z is the only
    // axis touched.
    if (p.UsesAngularVelocity())
        for (int a = p.uses3DRotation ? 0 : 2; a < 3; ++a)
            for (size_t i = first; i < p.Count(); ++i)
                p.rotation[a][i] += p.angularVelocity[a][i] * dt;
    // Stage C.
    if (modules.collision.enabled)
    {
        // The callback is handed over only when sub-emitters are linked; otherwise it is null and
        // collisions spawn nothing.
        ParticleCollisionStep collide {&settings, m_System.m_Playback, &p, subEmitters.HasLinks() ? &ParticleSubEmitters::EmitOnCollision : nullptr, &subEmitters,
            m_System.m_CollisionMessages->Forces(), m_System.m_CollisionMessages->ForcesGathered()};
        modules.collision.Collide(collide, first, dt);
    }
    // The trigger lists are the whole system's of the frame: new particles join them in the
    // next full step.
    if (fullStep && modules.trigger.enabled)
        modules.trigger.ProcessTriggers(settings, *m_System.m_Playback, p, first, dt);
    if (modules.lights.enabled)
        modules.lights.Update(settings, *m_System.m_Playback, modules, m_System.m_Playback->rendererDrawsMeshes, p);
    // Trails take the points where the kill and the collisions left the particles.
    if (modules.trail.RecordsPerParticle())
        modules.trail.UpdatePerParticleTrails(settings, playback, p, first, dt);
    // Runs on the count left after the removal; the earlier end may now lie beyond the buffer's
    // last particle.
    RunSizeStage(first, p.Count());
    if (subEmitters.HasLinks())
        subEmitters.EmitBirthSubEmitters(first, p.Count(), dt, false);
}

// Brings particles that were added late up to the present, starting at first and leaving the older
// ones alone. A time of 0.05 with a fixed step of 0.02 is lived as 0.02, 0.02 and 0.01. The loop
// also ends when all of the late particles have died.
void ParticleSystemUpdate::CatchUp(size_t first, float time)
{
    const float fixedStep = FixedStep(*m_System.m_Settings);
    // The last step takes what is left, so that the particles end where their time says.
    while (time > 0.0001f && first < m_System.m_Particles->Count())
    {
        const float step = std::min(fixedStep, time);
        SimulateStep(first, step, false);
        time -= step;
    }
}

// Runs the enabled modules that change velocity, spin and custom data, without ageing or moving
// anything. With steps null the whole range shares dt. Otherwise steps must hold four values, one
// per particle from first, and the range may cover four particles at most.
void ParticleSystemUpdate::RunModulePass(size_t first, size_t end, const float* steps, float dt)
{
    ParticleBuffer& p = *m_System.m_Particles;
    const ParticleSystemMainSettings& settings = *m_System.m_Settings;
    const ParticleSystemRuntimeState& playback = *m_System.m_Playback;
    ParticleSystemModuleBlock& modules = *m_System.m_Modules;
    // Tells the initial module whether a rotation module will run later in this pass.
    const bool spins = modules.rotation.enabled || modules.rotationBySpeed.enabled;
    const float threshold = modules.initial.randomizeRotationDirection;
    modules.initial.Update(settings, playback, p, first, end, steps, dt, spins);
    if (modules.rotation.enabled)
        modules.rotation.Update(p, threshold, first, end);
    if (modules.velocity.enabled)
        modules.velocity.Update(settings, playback, p, first, end);
    // The step of each lane: one step for all, or each new particle's own time.
    const float lanes[4] = {steps != nullptr ? steps[0] : dt, steps != nullptr ? steps[1] : dt, steps != nullptr ? steps[2] : dt, steps != nullptr ? steps[3] : dt};
    if (modules.noise.enabled)
        modules.noise.Update(settings, p, first, end, playback.time, lanes, steps != nullptr ? 0 : 1);
    if (modules.inheritVelocity.enabled)
        modules.inheritVelocity.Update(settings, playback, p, first, end);
    if (modules.force.enabled)
        modules.force.Update(settings, playback, p, first, end, lanes);
    if (modules.externalForces.enabled)
        modules.externalForces.Apply(*m_System.m_Wind, settings, playback, p, first, end, steps, dt);
    // Comes after the velocity, noise, inherited velocity, force and wind modules, so that it sees
    // what they did in this pass.
    if (modules.clampVelocity.enabled)
    {
        // The clamp takes one dt for its whole range, so with separate steps it is called for one
        // particle at a time. The steps are indexed from first, not from the start of the buffer.
        if (steps == nullptr)
            modules.clampVelocity.Update(settings, playback, p, first, end, dt);
        else
            for (size_t i = first; i < end; ++i)
                modules.clampVelocity.Update(settings, playback, p, i, i + 1, steps[i - first]);
    }
    if (modules.rotationBySpeed.enabled)
        modules.rotationBySpeed.Update(p, threshold, first, end);
    if (modules.customData.enabled)
        modules.customData.Update(p, first, end);
}

// The modules run in a fixed order, and each later one is told whether an earlier one has run.
// With size off and size by speed on, the speed module gets false and the noise module gets true.
void ParticleSystemUpdate::RunSizeStage(size_t first, size_t end)
{
    const ParticleSystemModuleBlock& modules = *m_System.m_Modules;
    if (modules.size.enabled)
        modules.size.Update(*m_System.m_Particles, first, end);
    if (modules.sizeBySpeed.enabled)
        modules.sizeBySpeed.Update(*m_System.m_Particles, first, end, modules.size.enabled);
    if (modules.noise.enabled)
        modules.noise.ApplySize(*m_System.m_Particles, modules.size.enabled || modules.sizeBySpeed.enabled, first, end);
}

// The fast forward counterpart of EmitParticles: it stores when and how many particles were
// emitted and touches no particle.
void ParticleSystemUpdate::RecordEmission(size_t n, size_t spaced, float t, float d)
{
    ParticleSystemRuntimeState& playback = *m_System.m_Playback;
    // The particle limit applies to all the records together, as the buffer is not filled during
    // fast forward.
    size_t recorded = 0;
    for (const PendingEmission& record : playback.pendingEmissions)
        recorded += record.count;
    const size_t limit = static_cast<size_t>(std::max(m_System.m_Modules->initial.maxNumParticles, 0));
    // With a limit of 100 and 90 recorded, a request for 25 is cut to 10. The comparison keeps the
    // unsigned subtraction from wrapping when the limit has been lowered below what is recorded.
    n = std::min(n, limit > recorded ? limit - recorded : 0);
    if (n == 0)
        return;
    PendingEmission record;
    record.time = t;
    record.age = 0.0f;
    // The emission state moves on with the next step, so the record takes its own copy. The
    // interval is a share of the span: 0.25 over a d of 0.1 puts the particles 0.025 seconds
    // apart.
    record.accumulator = playback.emission.accumulator;
    record.spacing = playback.emission.interval * d;
    record.count = static_cast<uint32_t>(n);
    // The rate's particles are spread over the step; a burst's all start at its end.
    record.laneCount = static_cast<int32_t>(std::min(spaced, n));
    playback.pendingEmissions.push_back(record);
}

// Throws the buffer away and creates every particle of the records at its present age. Positions
// come from formulas over the lived time instead of repeated steps, so the cost depends on the
// particles and not on the time skipped.
void ParticleSystemUpdate::RebuildFromPendingEmissions()
{
    ParticleBuffer& p = *m_System.m_Particles;
    ParticleSystemRuntimeState& playback = *m_System.m_Playback;
    const ParticleSystemMainSettings& settings = *m_System.m_Settings;
    ParticleSystemModuleBlock& modules = *m_System.m_Modules;
    size_t total = 0;
    for (const PendingEmission& record : playback.pendingEmissions)
        total += record.count;
    p.Clear();
    p.Reserve(RoundUp32(total));
    Vector3f gravity = modules.initial.GetGravity() * modules.initial.gravityModifier.scalar;
    // Gravity is given in world space. When the particles are simulated in another space it is
    // turned into that one, as a direction without translation.
    if (settings.moveWithTransform != kSimulationSpaceWorld)
        gravity = playback.inverseSimulationMatrix.MultiplyVector3(gravity);
    const size_t limit = static_cast<size_t>(std::max(modules.initial.maxNumParticles, 0));
    const Matrix4x4f frame = settings.moveWithTransform == kSimulationSpaceWorld ? playback.emitterMatrix : Matrix4x4f::identity;
    // Records that still have living particles are moved to the front, in order, and the rest are
    // cut off after the loop.
    size_t kept = 0;
    for (size_t r = 0; r < playback.pendingEmissions.size(); ++r)
    {
        PendingEmission record = playback.pendingEmissions[r];
        const size_t oldCount = p.Count();
        size_t n = record.count;
        // BeginAdd may lower n to what fits under the limit, so the record takes over the count
        // that was really admitted.
        const size_t start = p.BeginAdd(n, limit);
        record.count = static_cast<uint32_t>(n);
        // The batch start leaves out the blocks that are all dead already.
        size_t end = start;
        if (n != 0)
            modules.initial.StartBatch(settings, p, frame, playback.emitterVelocity, record, end);
        n = end - start;
        if (n == 0)
        {
            // An add that was begun has to be ended, even when it brought no particles.
            p.EndAdd(start, oldCount, 0);
            continue;
        }
        // Curves are read at the time of emission and not at the present one, so each particle
        // gets the start speed of its own birth.
        const float normalizedTime = record.time / settings.lengthInSec;
        if (modules.shape.enabled)
            modules.shape.Emit(p, playback.shapeScale, start, end, frame, 0.0f, 0.0f, true, static_cast<uint32_t>(n));
        for (size_t i = start; i < end; ++i)
        {
            // The random value comes from the particle's stored seed, with the same salt as in
            // EmitParticles, so the same seed gives the same draw on both paths.
            const float speed = modules.initial.startSpeed.Evaluate(normalizedTime, ParticleRandom01(p.randomSeed[i], kSaltStartSpeed));
            // The batch start gave each its share of its lifetime lived.
            const float age = p.agePercent[i] * 0.01f / p.invStartLifetime[i];
            // Uniform acceleration over the lived seconds. An age of 25 percent with an inverse
            // lifetime of 0.5 is 0.5 seconds; a velocity of 2 and gravity of -10 then move the
            // particle by 1 - 1.25 = -0.25 and leave it at -3. The position must be worked out
            // first, because its formula needs the velocity at birth.
            for (int a = 0; a < 3; ++a)
            {
                p.velocity[a][i] *= speed;
                p.position[a][i] += p.velocity[a][i] * age + 0.5f * gravity[a] * age * age;
                p.velocity[a][i] += gravity[a] * age;
            }
        }
        // A record with no living particles left is dropped. One that stays keeps its admitted
        // count, not the lower number still alive.
        const size_t alive = EndAddKeepingLiving(p, modules, start, n, oldCount);
        if (alive != 0)
            playback.pendingEmissions[kept++] = record;
    }
    playback.pendingEmissions.resize_uninitialized(kept);
    // These modules add their effect over the whole life of each particle, so they run once on the
    // complete buffer after all records have been placed.
    if (modules.rotation.enabled)
        modules.rotation.IntegrateFromBirth(p, modules.initial.randomizeRotationDirection);
    if (modules.velocity.enabled)
        modules.velocity.IntegrateFromBirth(settings, playback, p);
    if (modules.force.enabled)
        modules.force.ApplyClosedForm(settings, playback, p);
    RunSizeStage(0, p.Count());
}

// Adds up to n particles born within a span of d seconds that ends now, and answers how many are
// still alive at its end. Curves are read at system time t, e shifts the births further back in
// units of the span, and a given frame replaces the emitter's matrix.
size_t ParticleSystemUpdate::EmitParticles(size_t n, float t, float d, float e, const Matrix4x4f* frame)
{
    if (n == 0)
        return 0;
    ParticleBuffer& p = *m_System.m_Particles;
    ParticleSystemRuntimeState& playback = *m_System.m_Playback;
    const ParticleSystemMainSettings& settings = *m_System.m_Settings;
    ParticleSystemModuleBlock& modules = *m_System.m_Modules;
    const size_t oldCount = p.Count();
    const size_t limit = static_cast<size_t>(std::max(modules.initial.maxNumParticles, 0));
    if (oldCount >= limit)
        return 0;
    const size_t start = p.BeginAdd(n, limit);
    // The buffer may admit fewer than asked for, so n is tested a second time and the add is
    // closed before leaving.
    if (n == 0)
    {
        p.EndAdd(start, oldCount, 0);
        return 0;
    }
    const size_t end = start + n;
    ParticleEmissionFrame emission;
    // In world space the particles start from the emitter's matrix. In the other spaces identity
    // is enough, because the positions are already relative to the simulation's own frame.
    emission.frame = frame != nullptr ? *frame : settings.moveWithTransform == kSimulationSpaceWorld ? playback.emitterMatrix
                                                                                                     : Matrix4x4f::identity;
    emission.normalizedTime = t / settings.lengthInSec;
    modules.initial.Start(p, emission, start, end);
    // The start positions and directions on the shape; the timing blends the shape's progress
    // as the rate spaced the particles.
    if (modules.shape.enabled)
        modules.shape.Emit(p, playback.shapeScale, start, end, emission.frame, playback.emission.interval, playback.emission.accumulator, true, static_cast<uint32_t>(n));
    // Start speed.
    for (size_t i = start; i < end; ++i)
    {
        const float speed = modules.initial.startSpeed.Evaluate(emission.normalizedTime, ParticleRandom01(p.randomSeed[i], kSaltStartSpeed));
        for (int a = 0; a < 3; ++a)
            p.velocity[a][i] *= speed;
    }
    if (settings.moveWithTransform == kSimulationSpaceWorld)
        modules.inheritVelocity.ApplyAtBirth(p, start, end, playback.emitterVelocity);
    // Each particle lives the part of the span after its emission.
    const float accumulator = playback.emission.accumulator;
    // Together with the accumulator this gives each particle its share of the span: accumulator
    // 0.5 and interval 0.25 yield 0.125, 0.375, 0.625 and 0.875. With d 0.1 the first has lived
    // 0.0125 seconds and the fourth 0.0875.
    const float interval = playback.emission.interval;
    float lived[4];
    float fraction[4];
    // Goes in groups of four because RunModulePass takes four separate steps at a time.
    for (size_t block = start; block < end; block += 4)
    {
        const size_t groupEnd = std::min(block + 4, end);
        // Fills all four entries even when the last group is shorter, since RunModulePass reads
        // the four of them regardless of the range.
        for (size_t i = block; i < block + 4; ++i)
        {
            const float k = static_cast<float>(i - start);
            fraction[i - block] = std::clamp((accumulator + k) * interval, 0.0f, 1.0f);
            lived[i - block] = d * fraction[i - block];
        }
        RunModulePass(block, groupEnd, lived, 0.0f);
        for (size_t i = block; i < groupEnd; ++i)
        {
            const float life = lived[i - block];
            // A particle with a very short lifetime can be over 100 percent already here;
            // EndAddKeepingLiving takes it out below.
            p.agePercent[i] = std::min(p.agePercent[i] + 100.0f * life * p.invStartLifetime[i], 100.00001f);
            const float modifier = p.usesSpeedMultiplier ? p.speedMultiplier[i] : 1.0f;
            // In world space the birth is moved back to where the emitter was at that moment. With
            // a velocity of 10, d 0.1, fraction 0.25 and e 0, that is 0.25 units back. The
            // particle then travels with its own velocity for the time it has lived.
            for (int a = 0; a < 3; ++a)
            {
                if (settings.moveWithTransform == kSimulationSpaceWorld)
                    p.position[a][i] -= (e + fraction[i - block]) * d * playback.emitterVelocity[a];
                p.position[a][i] += (p.velocity[a][i] + p.animatedVelocity[a][i]) * modifier * life;
            }
            if (p.UsesAngularVelocity())
                for (int a = p.uses3DRotation ? 0 : 2; a < 3; ++a)
                    p.rotation[a][i] += p.angularVelocity[a][i] * life;
        }
    }
    // Closing the add changes the addressing: from here on the newcomers are found from oldCount,
    // not from start, and there may be fewer than n.
    const size_t emitted = EndAddKeepingLiving(p, modules, start, n, oldCount);
    RunSizeStage(oldCount, oldCount + emitted);
    // The group's birth events cover its particles' time from their birth on.
    if (m_System.m_SubEmitters->HasLinks())
        m_System.m_SubEmitters->EmitBirthSubEmitters(oldCount, oldCount + emitted, 0.0f, true);
    return emitted;
}

// Takes the system out of the update, gives back its lights and hides its renderer, then carries
// out the stop action. The action comes last because it can deactivate or destroy the game object
// this component belongs to.
void ParticleSystem::EndOfLife()
{
    ParticleSystemRuntimeState& playback = *m_Playback;
    RemoveFromActiveList();
    playback.playState = 0;
    m_Modules->lights.ReleaseLights();
    if (ParticleSystemRenderer* renderer = FindParticleSystemRenderer(*this))
        renderer->SetHasContent(false);
    // A system driven as a sub-emitter does not act on its own end, and neither does one outside
    // play mode.
    if (m_Settings->stopAction == kStopActionNone || playback.updatedAsSubEmitter || !::IsPlaying())
        return;
    GameObject* object = GetGameObjectPtr();
    if (object == nullptr)
        return;
    switch (m_Settings->stopAction)
    {
    case kStopActionDisable:
        object->SetActive(false);
        break;
    case kStopActionDestroy:
        // Handed to the delayed destruction instead of being deleted on the spot, as this method
        // is still running on a component of that object.
        DestroyObjectDelayed(object, -100.0f);
        break;
    case kStopActionCallback:
    {
        MessageData data;
        SendMessage(kParticleSystemStopped, data);
        break;
    }
    default:
        LogString("Unexpected ParticleSystemStopAction", 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        break;
    }
}

namespace
{
// The first component of the type on the game object or above it.
Zizav::Component* FindBodyAbove(GameObject& object, const char* typeName)
{
    // The type is looked up by name, so this code needs no physics class. An unknown name gives
    // null, which callers treat like having no body.
    const RuntimeTypeInfo* type = FindRuntimeTypeByName(typeName);
    if (type == nullptr)
        return nullptr;
    // The search begins at the object itself and climbs, so the nearest body wins over one further
    // up.
    for (Transform* t = &object.GetTransform(); t != nullptr; t = t->GetParent())
    {
        GameObject* owner = t->GetGameObjectPtr();
        if (owner == nullptr)
            continue;
        for (int i = 0; i < owner->GetComponentCount(); ++i)
            if (owner->GetComponentAtIndex(i).IsDerivedFromType(type))
                return &owner->GetComponentAtIndex(i);
    }
    return nullptr;
}
}

// Has to run before Run in each update. A sub-emitter is first activated and has its previous
// position and matrices refreshed here; for the system that starts the update, Advance has done
// that already.
void ParticleSystemUpdate::Prepare(bool subEmitter)
{
    if (subEmitter)
    {
        ActivateAsSubEmitter();
        // The old position is saved before the matrices are refreshed, because Run takes the
        // emitter's velocity from the difference between the two.
        m_System.m_Playback->previousEmitterPosition = m_System.m_Playback->emitterPosition;
        m_System.RefreshMatrices();
    }
    m_System.m_Modules->shape.PrepareSurface(m_System);
    PrepareModuleData();
}

// Makes the system run as a receiver of particles: it plays, so Run does not return early, but
// stopEmitting keeps StepLoop from emitting by its own settings.
void ParticleSystemUpdate::ActivateAsSubEmitter()
{
    ParticleSystemRuntimeState& playback = *m_System.m_Playback;
    playback.updatedAsSubEmitter = true;
    // Particles spawned from outside have no emission record, so fast forward must not rebuild
    // this system's buffer.
    playback.proceduralBroken = true;
    GameObject* object = m_System.GetGameObjectPtr();
    // A system on an inactive object is not started, yet it is still marked as not emitting below.
    if (object != nullptr && object->IsActiveInHierarchy())
    {
        if (playback.playState != 1)
        {
            playback.playState = 1;
            playback.stopEmitting = true;
            m_System.m_TransformTracking->SetInterests(true);
        }
        m_System.AddToActiveList();
    }
    playback.stopEmitting = true;
    playback.stopTime = EngineTime();
}

void ParticleSystemUpdate::PrepareModuleData()
{
    ParticleSystemModuleBlock& modules = *m_System.m_Modules;
    SampleRigidbody();
    m_System.TakeRendererSettings();
    if (modules.externalForces.enabled)
    {
        ExternalForcesModule::PrepareWind(*m_System.m_Wind);
        ExternalForcesModule::GatherWind(*m_System.m_Wind);
    }
    if (modules.lights.enabled)
        modules.lights.UpdateTemplate();
    if (modules.collision.enabled)
    {
        // The planes are converted after the frame's preparation, and with the matrices that were
        // refreshed before this method was called.
        modules.collision.PrepareFrame();
        modules.collision.PlanesToLocal(*m_System.m_Settings, *m_System.m_Playback);
    }
}

void ParticleSystemUpdate::SampleRigidbody()
{
    ParticleSystemRuntimeState& playback = *m_System.m_Playback;
    const bool had = playback.hasRigidbodySample;
    // Cleared first, so that each early return below leaves no sample and Run falls back to the
    // emitter's change of position. The old flag is kept to tell whether a previous body position
    // exists.
    playback.hasRigidbodySample = false;
    GameObject* object = m_System.GetGameObjectPtr();
    if (!m_System.IsPlaying() || !m_System.m_Settings->useRigidbodyForVelocity || object == nullptr)
        return;
    Vector3f velocity(0, 0, 0);
    Zizav::Component* body = nullptr;
    IPhysics* physics = GetIPhysics();
    // A 3D body takes precedence, and the 2D search happens only when none is found. A kinematic
    // body of either kind ends the sampling without a result.
    if (Zizav::Component* body3D = physics != nullptr ? FindBodyAbove(*object, "Rigidbody") : nullptr)
    {
        if (physics->IsKinematicBody(*body3D))
            return;
        IPhysics::RigidbodyState state;
        physics->GetRigidbodyState(*body3D, state);
        velocity = Vector3f(state.velocity[0], state.velocity[1], state.velocity[2]);
        body = body3D;
    }
    else if (IPhysics2D* physics2D = GetIPhysics2D())
    {
        Zizav::Component* body2D = FindBodyAbove(*object, "Rigidbody2D");
        if (body2D == nullptr || physics2D->IsRigidbodyKinematic(*body2D))
            return;
        float v[2];
        physics2D->GetRigidbodyVelocity(*body2D, v);
        velocity = Vector3f(v[0], v[1], 0.0f);
        body = body2D;
    }
    if (body == nullptr || body->GetGameObjectPtr() == nullptr)
        return;
    const Vector3f position = body->GetGameObject().GetTransform().GetPosition();
    // Without an earlier sample, or on the first update, the previous position equals the current
    // one, so the body shows no jump from an outdated place.
    playback.previousRigidbodyPosition = had && !playback.firstUpdate ? playback.currentRigidbodyPosition : position;
    playback.currentRigidbodyPosition = position;
    playback.rigidbodyVelocity = velocity;
    playback.hasRigidbodySample = true;
}

// Called whether or not PrepareModuleData had anything to prepare, so both releases must cope with
// an empty state.
void ParticleSystemUpdate::ReleaseModuleData()
{
    ExternalForcesModule::ReleaseWind(*m_System.m_Wind);
    m_System.m_Modules->collision.ReleasePlanes();
}

// Moves this system and its sub-emitters by t in three passes: prepare all, run all, release all.
// Running one system can spawn particles in another, so every system must be ready before the
// first one runs and keep its links until the last one is done.
void ParticleSystemUpdate::Advance(float t, int flags)
{
    // The sub-emitters move after this system, in the order of the frame's update.
    std::vector<ParticleScheduleEntry> list;
    bool shared = false;
    ParticleSubEmitters::AppendScheduleEntries(m_System, -1, 0, list, shared, false);
    const float maximumStep = MaximumParticleStep();
    const float fixedStep = FixedStep(*m_System.m_Settings);
    m_System.m_Playback->previousEmitterPosition = m_System.m_Playback->emitterPosition;
    m_System.RefreshMatrices();
    for (size_t k = 0; k < list.size(); ++k)
        if (list[k].system != nullptr)
        {
            // The entry at index 0 is prepared as the main system and the others as sub-emitters.
            // Constructing the updater on the spot is enough, as the state lives in the system
            // itself.
            ParticleSystemUpdate(*list[k].system).Prepare(k != 0);
            list[k].system->m_Playback->collisionBudget = 0;
        }
    for (const ParticleScheduleEntry& entry : list)
        if (entry.system != nullptr)
        {
            entry.system->m_CollisionMessages->ExpectUpdateResults();
            ParticleSystemUpdate(*entry.system).Run(t, flags, maximumStep, fixedStep);
            // The spawns queued during this run are emitted before the next entry runs, so a
            // sub-emitter later in the list has its new particles when its turn comes.
            entry.system->m_SubEmitters->CloseSpawns();
            entry.system->m_SubEmitters->EmitQueuedSpawns();
        }
    for (const ParticleScheduleEntry& entry : list)
        if (entry.system != nullptr)
        {
            // Held back until every entry has run, so links and collision planes stay usable
            // throughout and the collider forces are applied after the simulation.
            ParticleSystemUpdate(*entry.system).ReleaseModuleData();
            entry.system->m_SubEmitters->ClearLinks();
            entry.system->m_CollisionMessages->ApplyColliderForces();
        }
    // What was simulated is drawn, even off the active list.
    if (ParticleSystemRenderer* renderer = FindParticleSystemRenderer(m_System))
    {
        renderer->RequestBoundsUpdate();
        renderer->SetHasContent(true);
    }
}
