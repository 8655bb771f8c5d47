#include "Modules/ParticleSystem/ParticleSystem.h"

#include "Modules/ParticleSystem/CurveIntegration.h"

#include "Modules/ParticleSystem/ParticleSystemBindings.h"
#include "Modules/ParticleSystem/ParticleSystemPropertyBinding.h"
#include "Modules/ParticleSystem/ParticleSystemRenderer.h"
#include "Modules/ParticleSystem/ShapeMesh.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobBatcher.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/ModuleMessages.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

IMPLEMENT_OBJECT_CLASS(ParticleSystem)
IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

namespace
{
// The engine-wide list of playing or living systems.
struct ActiveParticleSystems
{
    std::vector<ParticleSystem*> systems;
    XorShift128 random;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    bool mainThreadUpdates = false;
};
ActiveParticleSystems* s_Active = nullptr;

ActiveParticleSystems& Active()
{
    if (s_Active == nullptr)
    {
        s_Active = new ActiveParticleSystems();
        s_Active->systems.reserve(32);
        const uint32_t s = static_cast<uint32_t>(time(nullptr));
        s_Active->random.x = s;
        s_Active->random.y = s * 1812433253u + 1u;
        s_Active->random.z = s * 88293849u + 1812433254u;
        s_Active->random.w = s * 1790253981u + 1900727103u;
    }
    return *s_Active;
}

float FrameDelta(const ParticleSystemSettings& settings)
{
    return settings.useUnscaledTime ? Active().unscaledDeltaTime : Active().deltaTime;
}

float FixedStep(const ParticleSystemSettings& settings)
{
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return 0.02f;
    return settings.useUnscaledTime ? time->GetFixedUnscaledDeltaTime() : time->GetFixedDeltaTime();
}

float MaximumParticleStep()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetMaximumParticleTimestep() : TimeManager::kDefaultMaximumParticleTimestep;
}

double EngineTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}
}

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
        job.system->RunUpdate(job.dt, 0, job.maximumStep, job.fixedStep);
        delete &job;
    }
};

void ParticleSystem::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeParticleSystemModule;
    options.cleanupClass = &CleanupParticleSystemModule;
    RegisterObjectClass<ParticleSystem>(kClassID, "ParticleSystem", options);
}

void InitializeParticleSystemModule()
{
    Active();
    InitializeParticleSystemPropertyBinding();
    InitializeShapeMeshMessages();
    RegisterParticleSystemInternalCalls();
    gPlayerLoopCallbacks.entries[73] = &ParticleSystem::UpdateAll;
    gPlayerLoopCallbacks.entries[84] = &ParticleSystem::FinishFrame;
    GetLightManager().SetExtraLightsHook(&ParticleSystem::AddParticleLights);
}

void CleanupParticleSystemModule()
{
    gPlayerLoopCallbacks.entries[73] = nullptr;
    gPlayerLoopCallbacks.entries[84] = nullptr;
    GetLightManager().SetExtraLightsHook(nullptr);
    CleanupParticleSystemPropertyBinding();
    if (s_Active != nullptr && s_Active->systems.empty())
    {
        delete s_Active;
        s_Active = nullptr;
    }
}

void ParticleSystem::AddParticleLights(uint32_t cullingMask, int type, VisibleLightInput& out)
{
    if (s_Active == nullptr)
        return;
    for (ParticleSystem* system : s_Active->systems)
    {
        system->CompleteJob();
        GameObject* object = system->GetGameObjectPtr();
        if (system->m_Modules->lights.enabled && object != nullptr && object->IsActiveInHierarchy())
            system->m_Modules->lights.AddLights(cullingMask, type, out);
    }
}

void ParticleSystem::SetUpdatesOnMainThread(bool mainThread)
{
    Active().mainThreadUpdates = mainThread;
}

int ParticleSystem::ActiveCount()
{
    return static_cast<int>(Active().systems.size());
}

ParticleSystem::ParticleSystem(MemLabelId label, ObjectCreationMode mode)
    : Zizav::Component(label, mode)
    , m_Particles(nullptr)
    , m_Settings(nullptr)
    , m_Playback(nullptr)
    , m_Modules(nullptr)
    , m_ActiveIndex(-1)
    , m_JobPending(false)
{
    m_Playback = new ParticleSystemPlayback(label);
    m_Settings = new ParticleSystemSettings(label);
    m_Modules = new ParticleSystemModuleBlock(label);
    m_Particles = new ParticleData(label);
}

ParticleSystem::~ParticleSystem()
{
    CompleteJob();
    // A parent's update job may be driving this system, and its list still names it.
    if (m_Playback->updatedAsSubEmitter && s_Active != nullptr)
    {
        CompleteAllJobs();
        struct Unlink
        {
            static void From(ParticleSystem& system, const ParticleSystem* gone)
            {
                std::erase_if(system.m_SubEmitters, [gone](const SubEmitterLink& link) { return link.system == gone; });
                for (const SubEmitterLink& link : system.m_SubEmitters)
                    From(*link.system, gone);
            }
        };
        for (ParticleSystem* system : s_Active->systems)
            Unlink::From(*system, this);
    }
    RemoveFromActiveList();
    delete m_Playback;
    delete m_Settings;
    // A renderer's geometry job may still hold the particles.
    if (m_Particles->Release())
    {
        delete m_Modules;
        delete m_Particles;
    }
}

template<class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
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
        if (transfer.FileVersionAtMost(1) && modules.initial.legacyInheritVelocity > 0.0f)
        {
            modules.inheritVelocity.enabled = true;
            modules.inheritVelocity.m_Curve.ResetToMode(kMMCScalar, modules.initial.legacyInheritVelocity);
        }
    }
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead || TransferFunction::kKind == TransferKind::kBinaryRead)
    {
        m_Playback->proceduralOk = ComputeProceduralOk();
        m_Playback->proceduralBroken = true;
        if (m_Settings->scalingMode != oldScaling)
            m_Playback->transformDirty = true;
    }
}

void ParticleSystem::CompleteJob()
{
    if (!m_JobPending)
        return;
    m_JobPending = false;
    CompleteFence(m_JobFence);
}

void ParticleSystem::CompleteAllJobs()
{
    for (ParticleSystem* system : Active().systems)
        system->CompleteJob();
}

void ParticleSystem::AddToActiveList()
{
    if (m_ActiveIndex >= 0)
        return;
    ActiveParticleSystems& active = Active();
    m_ActiveIndex = static_cast<int>(active.systems.size());
    active.systems.push_back(this);
}

void ParticleSystem::RemoveFromActiveList()
{
    if (m_ActiveIndex < 0 || s_Active == nullptr)
        return;
    std::vector<ParticleSystem*>& systems = s_Active->systems;
    // The next system moves into the position; order is kept.
    systems.erase(systems.begin() + m_ActiveIndex);
    for (size_t i = static_cast<size_t>(m_ActiveIndex); i < systems.size(); ++i)
        systems[i]->m_ActiveIndex = static_cast<int>(i);
    m_ActiveIndex = -1;
}

template<class Visitor>
void ParticleSystem::ForEachInHierarchy(Transform& transform, bool withChildren, Visitor&& visit)
{
    if (GameObject* object = transform.GetGameObjectPtr())
        if (ParticleSystem* system = object->QueryComponent<ParticleSystem>())
            visit(*system);
    if (withChildren)
        for (int i = 0; i < transform.GetChildCount(); ++i)
            ForEachInHierarchy(transform.GetChild(i), true, visit);
}

void ParticleSystem::ResetPerPlayState()
{
    m_Modules->initial.ResetSeed(static_cast<uint32_t>(m_Settings->randomSeed));
    m_Modules->force.ResetSeed(static_cast<uint32_t>(m_Settings->randomSeed));
    m_Modules->shape.ResetSeed(static_cast<uint32_t>(m_Settings->randomSeed));
    m_Modules->noise.ResetScrollOffset();
    m_Modules->collision.ReseedRandom(static_cast<uint32_t>(m_Settings->randomSeed));
    m_Modules->lights.ResetRandom(static_cast<uint32_t>(m_Settings->randomSeed));
}

void ParticleSystem::DrawStartDelay()
{
    XorShift128 random = XorShift128::FromSeed(static_cast<uint32_t>(m_Settings->randomSeed));
    m_Playback->delayRemaining = std::max(m_Settings->startDelay.Evaluate(0.0f, random.NextFloat()), 0.0f);
}

void ParticleSystem::Play(bool withChildren)
{
    if (GameObject* object = GetGameObjectPtr())
        ForEachInHierarchy(object->GetTransform(), withChildren, [](ParticleSystem& system) {
            system.CompleteJob();
            system.PlaySelf(true);
        });
}

void ParticleSystem::PlaySelf(bool fromEngine)
{
    if (!IsActive())
        return;
    ParticleSystemPlayback& playback = *m_Playback;
    const int capacity = std::min({EstimateParticleCount(), 50000, m_Modules->initial.maxNumParticles});
    m_Particles->Reserve(RoundUp32(static_cast<size_t>(std::max(capacity, 0))));
    const bool restart = playback.restartPending;
    if (restart)
    {
        if (m_Settings->autoRandomSeed)
            m_Settings->randomSeed = static_cast<int32_t>(Active().random.Next());
        playback.playState = 1;
        playback.time = 0.0f;
        playback.loopCount = 0;
        playback.proceduralBroken = false;
        playback.forced3DRotation = playback.forced3DSize = false;
        playback.proceduralOk = ComputeProceduralOk();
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
    if (restart && m_Settings->prewarm && m_Settings->looping && fromEngine)
    {
        playback.restartPending = false;
        SimulateSelf(0.0f, true, true);
        playback.playState = 1;
        playback.restartPending = false;
    }
    playback.restartPending = false;
    if (restart)
        RecomputeBounds();
    AddToActiveList();
}

void ParticleSystem::Stop(bool withChildren, int behavior)
{
    if (GameObject* object = GetGameObjectPtr())
        ForEachInHierarchy(object->GetTransform(), withChildren, [behavior](ParticleSystem& system) {
            system.CompleteJob();
            system.StopSelf(behavior);
        });
}

void ParticleSystem::StopSelf(int behavior)
{
    ParticleSystemPlayback& playback = *m_Playback;
    playback.restartPending = true;
    playback.stopEmitting = true;
    playback.stopTime = EngineTime();
    if (behavior == kStopEmittingAndClear || (m_Particles->Count() == 0 && playback.pendingEmissions.empty()))
        ClearSelf();
}

void ParticleSystem::Clear(bool withChildren)
{
    if (GameObject* object = GetGameObjectPtr())
        ForEachInHierarchy(object->GetTransform(), withChildren, [](ParticleSystem& system) {
            system.CompleteJob();
            system.ClearSelf();
        });
}

void ParticleSystem::ClearSelf()
{
    ParticleSystemPlayback& playback = *m_Playback;
    m_Particles->Clear();
    playback.pendingEmissions.clear();
    playback.cullTime = 0.0;
    playback.stopTime = 0.0;
    if (playback.stopEmitting)
    {
        playback.playState = 0;
        m_Modules->lights.ReleaseLights();
    }
    RecomputeBounds();
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep)
{
    if (GameObject* object = GetGameObjectPtr())
        ForEachInHierarchy(object->GetTransform(), withChildren, [=](ParticleSystem& system) {
            system.CompleteJob();
            system.SimulateSelf(t, restart, fixedTimeStep);
        });
}

void ParticleSystem::SimulateSelf(float t, bool restart, bool fixedTimeStep)
{
    ParticleSystemPlayback& playback = *m_Playback;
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
        m_Settings->prewarm = false;
        PlaySelf(false);
        m_Settings->prewarm = prewarm;
        float r = t;
        if (m_Settings->looping && t != 0.0f)
            r = 0.0f;
        else if (playback.time == 0.0f)
            r = std::max(r - playback.delayRemaining, 0.0f);
        float start = 0.0f, span = 0.0f;
        if (!PrewarmTime(r, start, span))
        {
            StopSelf(kStopEmittingAndClear);
            dead = true;
        }
        else
        {
            playback.delayRemaining = 0.0f;
            const bool closedForm = playback.proceduralOk && !playback.proceduralBroken;
            AdvanceOnMainThread(span, kFixedTimeStep | (closedForm ? kFastForward : 0));
            if (m_Settings->looping && t != 0.0f)
                AdvanceOnMainThread(t, flags);
        }
    }
    else
    {
        playback.playState = 1;
        AdvanceOnMainThread(t, flags);
    }
    if (!dead)
    {
        playback.playState = 2;
        playback.restartPending = false;
        RemoveFromActiveList();
    }
}

bool ParticleSystem::PrewarmTime(float r, float& start, float& span)
{
    const float maxLifetime = m_Modules->initial.startLifetime.FindMaxValue();
    const float duration = m_Settings->lengthInSec;
    const float s = FixedStep(*m_Settings);
    if (!m_Settings->looping && maxLifetime + duration < r)
        return false;
    const float onGrid = std::fmod(r, s);
    span = maxLifetime + onGrid;
    start = r - maxLifetime - onGrid;
    if (!m_Settings->prewarm)
    {
        start = std::max(start, 0.0f);
        span = std::min(span, r);
    }
    const bool wasNegative = start < 0.0f;
    if (start < 0.0f)
        start += std::ceil(-start / duration) * duration;
    m_Playback->time = std::fmod(start, duration);
    span /= std::max(m_Settings->simulationSpeed, 0.001f);
    if (start + s <= start)
    {
        LogString("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value.", 0, __FILE__, __LINE__, kLogModeError,
            GetInstanceID());
        return false;
    }
    // Warm the over-time accumulator over the span.
    EmissionState warm;
    warm.Reset(static_cast<uint32_t>(m_Settings->randomSeed));
    uint32_t rateCount = 0;
    for (float walked = 0.0f; walked + s <= span; walked += s)
    {
        const float t0 = std::fmod(start + walked, duration);
        const float t1 = std::fmod(start + walked + s, duration);
        m_Modules->emission.EmitOverTime(warm, rateCount, t0, t1, duration);
    }
    m_Playback->emission.accumulator = (wasNegative ? 1.0f - warm.accumulator : warm.accumulator) + 0.0001f;
    return true;
}

void ParticleSystem::Emit(int count)
{
    CompleteJob();
    if (count < 1)
        return;
    ParticleSystemPlayback& playback = *m_Playback;
    if (IsActive())
    {
        if (playback.playState != 1)
        {
            playback.playState = 1;
            playback.stopEmitting = true;
        }
        AddToActiveList();
    }
    UpdateChannels();
    const ParticleSystemPlayback saved = playback;
    RefreshMatrices();
    m_Modules->shape.PrepareSurface(*this);
    EmitParticles(static_cast<size_t>(count), playback.time, 0.0f, 0.0f);
    playback.simulationMatrix = saved.simulationMatrix;
    playback.inverseSimulationMatrix = saved.inverseSimulationMatrix;
    playback.emitterPosition = saved.emitterPosition;
    playback.previousEmitterPosition = saved.previousEmitterPosition;
}

bool ParticleSystem::IsPlaying()
{
    return GetPlayback().playState == 1;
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
    CompleteJob();
    // From the topmost system of the chain of parents that carry one, down the children
    // that carry one.
    Transform* top = GetGameObjectPtr() != nullptr ? &GetGameObject().GetTransform() : nullptr;
    if (top == nullptr)
    {
        m_Settings->playOnAwake = value;
        return;
    }
    while (Transform* parent = top->GetParent())
    {
        GameObject* object = parent->GetGameObjectPtr();
        if (object == nullptr || object->QueryComponent<ParticleSystem>() == nullptr)
            break;
        top = parent;
    }
    struct Walk
    {
        static void Apply(Transform& t, bool value)
        {
            GameObject* object = t.GetGameObjectPtr();
            ParticleSystem* system = object != nullptr ? object->QueryComponent<ParticleSystem>() : nullptr;
            if (system == nullptr)
                return;
            system->CompleteJob();
            system->m_Settings->playOnAwake = value;
            for (int i = 0; i < t.GetChildCount(); ++i)
                Apply(t.GetChild(i), value);
        }
    };
    Walk::Apply(*top, value);
}

void ParticleSystem::SetStartLifetime(float value)
{
    GetModules().initial.startLifetime.SetScalar(value);
    m_Playback->proceduralBroken = true;
}

void ParticleSystem::SetStartSpeed(float value)
{
    GetModules().initial.startSpeed.SetScalar(value);
    m_Playback->proceduralBroken = true;
}

void ParticleSystem::SetSimulationSpeed(float value)
{
    GetSettings().simulationSpeed = std::clamp(value, 0.0f, 100.0f);
}

void ParticleSystem::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    if (mode == 16 || mode == 0 || GetGameObjectPtr() == nullptr || !IsActive())
        return;
    m_Modules->shape.ResolveMesh(*this);
    ResetPerPlayState();
    m_Playback->proceduralBroken = false;
    m_Playback->forced3DRotation = m_Playback->forced3DSize = false;
    if (::IsPlaying() && m_Settings->playOnAwake)
        PlaySelf(true);
    if (m_Particles->Count() == 0 && m_Playback->playState != 1)
        return;
    AddToActiveList();
}

void ParticleSystem::DeactivateComponent(int mode)
{
    CompleteJob();
    StopSelf(kStopEmittingAndClear);
    RemoveFromActiveList();
    Super::DeactivateComponent(mode);
}

void ParticleSystem::CheckConsistency()
{
    Super::CheckConsistency();
    m_Settings->CheckConsistency();
    m_Modules->emission.CheckConsistency(m_Settings->lengthInSec);
    m_Modules->uv.CheckConsistency();
    m_Modules->shape.ClampMaterialIndex();
}

void ParticleSystem::Reset()
{
    Super::Reset();
    CompleteJob();
    m_Settings->Reset();
    m_Settings->randomSeed = static_cast<int32_t>(Active().random.Next());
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

int ParticleSystem::EstimateParticleCount() const
{
    const float lifetime = m_Modules->initial.startLifetime.FindMaxValue();
    const EmissionModule& emission = m_Modules->emission;
    const double rate = static_cast<double>(emission.rateOverTime.FindMaxValue()) + emission.rateOverDistance.FindMaxValue();
    int bursts = 0;
    for (int i = 0; i < emission.burstCount; ++i)
    {
        int sum = 0;
        for (int j = i; j < emission.burstCount; ++j)
            if (j == i || emission.bursts[j].time <= emission.bursts[i].time + lifetime)
                sum += static_cast<int>(emission.bursts[j].countCurve.scalar);
        bursts = std::max(bursts, sum);
    }
    const double estimate = std::ceil(static_cast<double>(lifetime) * rate) + bursts;
    return static_cast<int>(std::min(estimate, 1e9));
}

namespace
{
// Constants always integrate exactly; curves when their polynomial form holds them.
bool IntegratesExactly(const MinMaxCurve& curve)
{
    if (curve.minMaxState != kMMCCurve && curve.minMaxState != kMMCTwoCurves)
        return true;
    if (curve.IsSplitCubic())
        return true;
    if (curve.GetMaxCurve() == nullptr || SegmentedFitCheck(curve.GetMaxCurve()->curve) != 0)
        return false;
    return curve.minMaxState != kMMCTwoCurves || (curve.GetMinCurve() != nullptr && SegmentedFitCheck(curve.GetMinCurve()->curve) == 0);
}
}

bool ParticleSystem::ComputeProceduralOk() const
{
    if (m_Settings->moveWithTransform != kSimulationSpaceLocal || m_Settings->stopAction != kStopActionNone)
        return false;
    if (m_Modules->emission.rateOverDistance.scalar != 0.0f)
        return false;
    const InitialModule& initial = m_Modules->initial;
    if (initial.gravityModifier.minMaxState != kMMCScalar || std::isinf(initial.startLifetime.scalar))
        return false;
    const ParticleSystemModuleBlock& m = *m_Modules;
    if (m.externalForces.enabled || m.clampVelocity.enabled || m.rotationBySpeed.enabled || m.collision.enabled || m.trigger.enabled || m.sub.enabled ||
        m.noise.enabled || m.trail.RecordsPerParticle())
        return false;
    if (m.shape.enabled && (m.shape.radius.mode != 0 || m.shape.arc.mode != 0))
        return false;
    if (m.rotation.enabled && (!IntegratesExactly(m.rotation.curve) || (m.rotation.separateAxes && (!IntegratesExactly(m.rotation.x) || !IntegratesExactly(m.rotation.y)))))
        return false;
    if (m.velocity.enabled && (!IntegratesExactly(m.velocity.x) || !IntegratesExactly(m.velocity.y) || !IntegratesExactly(m.velocity.z)))
        return false;
    const ForceModule& force = m.force;
    if (force.enabled && (force.randomizePerFrame || !IntegratesExactly(force.x) || !IntegratesExactly(force.y) || !IntegratesExactly(force.z)))
        return false;
    return true;
}

void ParticleSystem::RefreshMatrices()
{
    GameObject* object = GetGameObjectPtr();
    if (object == nullptr || object->QueryTransform() == nullptr)
        return;
    const Transform& transform = object->GetTransform();
    ParticleSystemPlayback& playback = *m_Playback;
    Matrix4x4f space;
    switch (m_Settings->scalingMode)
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
        Transform* custom = m_Settings->moveWithCustomTransform;
        const Matrix4x4f customMatrix = custom != nullptr ? custom->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        Matrix4x4f inverse;
        InvertFull(customMatrix, inverse);
        playback.emitterMatrix = inverse * space;
        space = customMatrix;
    }
    playback.spaceMatrix = space;
    playback.emitterLocalRotation = transform.GetLocalRotation();
    playback.simulationMatrix = space;
    InvertFull(space, playback.inverseSimulationMatrix);
    playback.emitterPosition = space.GetPosition();
}

void ParticleSystem::UpdateChannels()
{
    const InitialModule& initial = m_Modules->initial;
    const ParticleSystemPlayback& playback = *m_Playback;
    const ParticleSystemModuleBlock& modules = *m_Modules;
    const bool spins = modules.rotation.enabled || modules.rotationBySpeed.enabled;
    const bool spins3D = (modules.rotation.enabled && modules.rotation.separateAxes) || (modules.rotationBySpeed.enabled && modules.rotationBySpeed.separateAxes);
    const bool scales = modules.size.enabled || modules.sizeBySpeed.enabled;
    const bool scales3D = (modules.size.enabled && modules.size.separateAxes) || (modules.sizeBySpeed.enabled && modules.sizeBySpeed.separateAxes);
    m_Particles->SetUsesRotation3D(initial.rotation3D || playback.forced3DRotation || spins3D);
    m_Particles->SetUsesSize3D(initial.size3D || playback.forced3DSize || scales3D);
    if (spins)
        m_Particles->SetUsesAngularVelocity();
    if (scales)
        m_Particles->SetUsesCurrentSize();
    if (modules.velocity.NeedsSpeedModifier())
        m_Particles->SetUsesSpeedModifier();
    m_Particles->SetUsesTrails(modules.trail.RecordsPerParticle());
    if (modules.shape.enabled && modules.shape.alignToDirection)
        m_Particles->SetUsesRotation3D(true);
    const InheritVelocityModule& inherit = m_Modules->inheritVelocity;
    if (inherit.enabled && inherit.m_Mode == 0 && (inherit.m_Curve.minMaxState == kMMCCurve || inherit.m_Curve.minMaxState == kMMCTwoCurves))
        m_Particles->SetUsesEmitterVelocityAtBirth();
    if (modules.noise.enabled)
    {
        const ParticleSystemRenderer* renderer = FindParticleSystemRenderer(*this);
        if (renderer != nullptr && renderer->GetRenderSettings().needsNoiseA)
            m_Particles->SetUsesNoiseSumA();
        if (renderer != nullptr && renderer->GetRenderSettings().needsNoiseB)
            m_Particles->SetUsesNoiseSumB();
        if (modules.noise.AffectsSize())
        {
            m_Particles->SetUsesNoiseSumB();
            m_Particles->SetUsesCurrentSize();
        }
    }
    if (modules.lights.enabled)
        m_Particles->SetUsesLightFlags();
    if (modules.trail.enabled && modules.trail.mode != kTrailPerParticle && modules.trail.splitSubEmitterRibbons)
        m_Particles->SetUsesSubEmitterParent();
    if (modules.customData.enabled)
        for (int stream = 0; stream < 2; ++stream)
            if (modules.customData.mode[stream] != CustomDataModule::kModeDisabled)
                m_Particles->SetUsesCustomData(stream);
}

void ParticleSystem::RecomputeBounds()
{
    ParticleData& p = *m_Particles;
    ParticleSystemPlayback& playback = *m_Playback;
    if (p.Count() == 0)
    {
        const Vector3f centre = m_Settings->moveWithTransform == kSimulationSpaceWorld ? playback.emitterPosition : Vector3f(0, 0, 0);
        playback.boundsMin = centre - Vector3f(0.00001f, 0.00001f, 0.00001f);
        playback.boundsMax = centre + Vector3f(0.00001f, 0.00001f, 0.00001f);
        return;
    }
    p.PadToFour();
    // Four lanes of minimum and maximum over groups of four; the spare slots repeat the last
    // particle.
    const size_t padded = RoundUp4(p.Count());
    const float* size = (p.UsesCurrentSize() ? p.currentSize[0] : p.startSize[0]).data();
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
        lo[a] = std::min(std::min(low[0], low[1]), std::min(low[2], low[3]));
        hi[a] = std::max(std::max(high[0], high[1]), std::max(high[2], high[3]));
    }
    playback.boundsMin = lo;
    playback.boundsMax = hi;
}

void ParticleSystem::AdvanceOnMainThread(float t, int flags)
{
    m_Playback->previousEmitterPosition = m_Playback->emitterPosition;
    RefreshMatrices();
    m_Modules->shape.PrepareSurface(*this);
    PrepareSubEmitters();
    PrepareModuleData();
    m_Playback->collisionBudget = 0;
    RunUpdate(t, flags, MaximumParticleStep(), FixedStep(*m_Settings));
    ReleaseModuleData();
    ClearSubEmitters();
    ApplyColliderForces();
}

void ParticleSystem::PrepareModuleData()
{
    ParticleSystemModuleBlock& modules = *m_Modules;
    if (modules.externalForces.enabled)
    {
        ExternalForcesModule::PrepareWind(m_Wind);
        ExternalForcesModule::GatherWind(m_Wind);
    }
    if (modules.lights.enabled)
        modules.lights.UpdateTemplate();
    if (modules.collision.enabled)
    {
        modules.collision.PrepareFrame();
        modules.collision.PlanesToLocal(*m_Settings, *m_Playback);
    }
}

void ParticleSystem::ReleaseModuleData()
{
    ExternalForcesModule::ReleaseWind(m_Wind);
    m_Modules->collision.ReleasePlanes();
}

void ParticleSystem::DeliverTriggerMessage()
{
    ParticleData& p = *m_Particles;
    GameObject* self = GetGameObjectPtr();
    if (m_Modules->trigger.enabled && self != nullptr && self->IsActiveInHierarchy() && Active().deltaTime != 0.0f)
    {
        const PPtr<GameObject> selfReference(self);
        self->SendMessage(kParticleTriggerEvent);
        if (static_cast<GameObject*>(selfReference) == nullptr)
            return;
        // No particle is kept past its end by what a script did to it.
        for (size_t i = 0; i < p.Count(); ++i)
            p.aliveTimePercent[i] = std::min(p.aliveTimePercent[i], 100.0000076f);
    }
    for (dynamic_array<int32_t>& list : p.triggerParticles)
        list.clear();
}

void ParticleSystem::ApplyColliderForces()
{
    if (!m_ColliderForcesDirty)
        return;
    m_ColliderForcesDirty = false;
    if (IRaycast* raycast = GetIRaycast())
        raycast->ApplyColliderForces(m_ColliderForces);
    m_ColliderForces.clear();
}

void ParticleSystem::SpawnCollisionSubEmitters(void* context, size_t particle, float)
{
    ParticleSystem& system = *static_cast<ParticleSystem*>(context);
    const ParticleData& p = *system.m_Particles;
    for (const SubEmitterLink& link : system.m_SubEmitters)
    {
        if (link.type != kSubEmitterCollision)
            continue;
        ParticleSystem& sub = *link.system;
        const EmissionModule& emission = sub.m_Modules->emission;
        if (!emission.enabled || emission.burstCount == 0)
            continue;
        // The first burst's count, drawn from the particle's own generator for this event.
        EmissionState event;
        event.Reset(p.randomSeed[particle] + static_cast<uint32_t>(system.m_Settings->randomSeed));
        const size_t n = static_cast<size_t>(std::max(EmissionModule::EvaluateBurstCount(event, emission.bursts[0].countCurve, 0.0f), 0));
        sub.EmitFromParent(p, particle, system.WorldPositionOf(p, particle), system.WorldVelocityOf(p, particle), link.properties, n);
    }
}

void ParticleSystem::DeliverCollisionMessages()
{
    ParticleData& p = *m_Particles;
    if (p.collisionEvents.empty())
        return;
    GameObject* self = GetGameObjectPtr();
    if (self != nullptr && m_Modules->collision.enabled && m_Modules->collision.collisionMessages && self->IsActiveInHierarchy())
    {
        // One message per run of events of one body; the list is sorted by body.
        std::vector<int32_t> bodies;
        for (size_t i = 0; i < p.collisionEvents.size(); ++i)
            if (i == 0 || p.collisionEvents[i].bodyInstanceID != p.collisionEvents[i - 1].bodyInstanceID)
                bodies.push_back(p.collisionEvents[i].bodyInstanceID);
        const PPtr<GameObject> selfReference(self);
        for (int32_t body : bodies)
        {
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
            if (receiver == nullptr || sender == nullptr)
                break;
            MessageData toOther;
            toOther.SetData(static_cast<Object*>(sender), TypeOf<GameObject>());
            receiver->SendMessage(kParticleCollisionEvent, toOther);
            if (static_cast<GameObject*>(selfReference) == nullptr)
                return;
        }
    }
    p.collisionEvents.clear();
}

namespace
{
// Ages every record by the step; a record older than the longest lifetime holds only dead
// particles and leaves, so that the recorded counts stay within the particle budget.
void AgePendingEmissions(ParticleSystemPlayback& playback, float step, float longestLifetime)
{
    size_t kept = 0;
    for (size_t i = 0; i < playback.pendingEmissions.size(); ++i)
    {
        PendingEmission record = playback.pendingEmissions[i];
        record.age += step;
        if (record.age <= longestLifetime)
            playback.pendingEmissions[kept++] = record;
    }
    playback.pendingEmissions.resize_uninitialized(kept);
}
}

void ParticleSystem::RunUpdate(float dt, int flags, float maximumStep, float fixedStep)
{
    ParticleSystemPlayback& playback = *m_Playback;
    const ParticleSystemSettings& settings = *m_Settings;
    if (playback.firstUpdate)
    {
        playback.previousEmitterPosition = playback.emitterPosition;
        if (playback.time == 0.0f && playback.cullTime == 0.0)
            DrawStartDelay();
        playback.firstUpdate = false;
    }
    if (dt > 0.0001f && playback.playState == 1)
        playback.emitterVelocity = (playback.emitterPosition - playback.previousEmitterPosition) / dt;
    UpdateChannels();
    const float scaledDt = std::max(settings.simulationSpeed, 0.0f) * dt;
    float step;
    if ((flags & kFixedTimeStep) != 0)
        step = fixedStep;
    else if (scaledDt > maximumStep)
        step = scaledDt / std::ceil(scaledDt / maximumStep);
    else
        step = scaledDt;
    playback.collisionBudgetPadded = (playback.collisionBudget + 3) & ~3;
    m_Particles->collisionEvents.clear();
    if (step < 0.00001f || playback.playState != 1)
        return;
    // The sub-emitters' particles move first; this update's spawns then start fresh.
    for (const SubEmitterLink& link : m_SubEmitters)
        link.system->RunUpdate(dt, flags, maximumStep, fixedStep);
    const bool fastForward = (flags & kFastForward) != 0 && playback.proceduralOk && !playback.proceduralBroken;
    // Records describe the particles only until the particles are stepped.
    if (!fastForward)
        playback.pendingEmissions.clear();
    playback.accumulatedTime += scaledDt;
    const EmissionModule& emission = m_Modules->emission;
    if (!playback.stopEmitting && emission.enabled && emission.rateOverDistance.scalar > 0.0f)
    {
        float t = playback.time + playback.accumulatedTime;
        t = settings.looping ? std::fmod(t, settings.lengthInSec) : std::min(t, settings.lengthInSec);
        const uint32_t n = emission.EmitOverDistance(playback.emission, playback.emitterVelocity, t, scaledDt, settings.lengthInSec);
        EmitParticles(n, t, scaledDt, 0.0f);
    }
    StepLoop(step, fastForward ? flags : flags & ~kFastForward, fixedStep);
    if (fastForward)
        RebuildFromPendingEmissions();
    RecomputeBounds();
}

void ParticleSystem::StepLoop(float s, int flags, float)
{
    ParticleSystemPlayback& playback = *m_Playback;
    const ParticleSystemSettings& settings = *m_Settings;
    const float startTime = playback.time;
    float previous = s;
    float step = s;
    while (step <= playback.accumulatedTime)
    {
        const float a = playback.accumulatedTime;
        if (a <= 5.0f)
            step = s;
        else if (a <= 10.0f)
            step = previous > 0.2f ? previous : (settings.lengthInSec < 0.2f ? settings.lengthInSec : 0.2f);
        else
            step = previous > 1.0f ? previous : (settings.lengthInSec < 1.0f ? settings.lengthInSec : 1.0f);
        if (step > a)
            break;
        previous = step;
        const float before = playback.time;
        if (playback.delayRemaining == 0.0f)
            playback.AdvanceTime(settings, step);
        if (!settings.looping && playback.time >= settings.lengthInSec && !playback.stopEmitting)
            StopSelf(kStopEmitting);
        const bool fastForward = (flags & kFastForward) != 0;
        if (fastForward)
            AgePendingEmissions(playback, step, m_Modules->initial.startLifetime.FindMaxValue());
        else
            SimulateStep(0, m_Particles->Count(), step);
        if (!playback.stopEmitting)
        {
            float emitTime = step;
            if (startTime == 0.0f && playback.delayRemaining > 0.0f)
            {
                playback.delayRemaining -= step;
                emitTime = std::max(-playback.delayRemaining, 0.0f);
                playback.delayRemaining = std::max(playback.delayRemaining, 0.0f);
            }
            const EmissionModule& emission = m_Modules->emission;
            if (emitTime > 0.0f && emission.enabled)
            {
                uint32_t rateCount = 0;
                const uint32_t n = emission.EmitOverTime(playback.emission, rateCount, before, playback.time, settings.lengthInSec);
                if (fastForward)
                    RecordEmission(n, playback.time, emitTime);
                else
                    EmitParticles(n, playback.time, emitTime, 0.0f);
            }
        }
        playback.accumulatedTime -= step;
    }
}

void ParticleSystem::SimulateStep(size_t first, size_t end, float dt)
{
    ParticleData& p = *m_Particles;
    const ParticleSystemSettings& settings = *m_Settings;
    const ParticleSystemPlayback& playback = *m_Playback;
    ParticleSystemModuleBlock& modules = *m_Modules;
    if (modules.shape.enabled)
        modules.shape.AdvanceProgress(settings, playback, dt);
    // Stage A.
    RunModulePass(first, end, nullptr, dt);
    // Stage B: ageing and integration.
    float* age = p.aliveTimePercent.data();
    const float* inverseLifetime = p.invStartLifetime.data();
    // A particle held for its trail keeps its age.
    if (p.UsesTrails() && !modules.trail.dieWithParticles)
        for (size_t i = first; i < end; ++i)
            age[i] = age[i] == ParticleData::kHeldForTrail ? age[i] : std::min(age[i] + 100.0f * dt * inverseLifetime[i], 100.00001f);
    else
        for (size_t i = first; i < end; ++i)
            age[i] = std::min(age[i] + 100.0f * dt * inverseLifetime[i], 100.00001f);
    for (int a = 0; a < 3; ++a)
    {
        float* position = p.position[a].data();
        const float* velocity = p.velocity[a].data();
        const float* animated = p.animatedVelocity[a].data();
        if (p.UsesSpeedModifier())
        {
            const float* modifier = p.speedModifier.data();
            for (size_t i = first; i < end; ++i)
                position[i] += (velocity[i] + animated[i]) * modifier[i] * dt;
        }
        else
            for (size_t i = first; i < end; ++i)
                position[i] += (velocity[i] + animated[i]) * dt;
    }
    if (modules.trail.RecordsPerParticle())
        modules.trail.UpdatePerParticleTrails(settings, playback, p, first, dt);
    if (!m_SubEmitters.empty())
        EmitDeathSubEmitters();
    modules.trail.HoldDyingParticles(p);
    p.RemoveDead();
    if (p.UsesAngularVelocity())
        for (int a = p.UsesRotation3D() ? 0 : 2; a < 3; ++a)
            for (size_t i = 0; i < p.Count(); ++i)
                p.rotation[a][i] += p.angularVelocity[a][i] * dt;
    // Stage C.
    if (modules.collision.enabled)
    {
        ParticleCollisionStep collide {&settings, m_Playback, &p, m_SubEmitters.empty() ? nullptr : &ParticleSystem::SpawnCollisionSubEmitters, this,
            &m_ColliderForces, &m_ColliderForcesDirty};
        modules.collision.Collide(collide, 0, dt);
    }
    if (modules.trigger.enabled)
        modules.trigger.ProcessTriggers(settings, *m_Playback, p, 0, dt);
    if (modules.lights.enabled)
    {
        const ParticleSystemRenderer* renderer = FindParticleSystemRenderer(*this);
        modules.lights.Update(settings, *m_Playback, modules, renderer != nullptr && renderer->GetRenderSettings().m_RenderMode == 4, p);
    }
    RunSizeStage(0, p.Count());
    if (!m_SubEmitters.empty())
        EmitBirthSubEmitters(dt);
}

void ParticleSystem::RunModulePass(size_t first, size_t end, const float* steps, float dt)
{
    ParticleData& p = *m_Particles;
    const ParticleSystemSettings& settings = *m_Settings;
    const ParticleSystemPlayback& playback = *m_Playback;
    ParticleSystemModuleBlock& modules = *m_Modules;
    const bool spins = modules.rotation.enabled || modules.rotationBySpeed.enabled;
    const float threshold = modules.initial.randomizeRotationDirection;
    modules.initial.Update(settings, playback, p, first, end, steps, dt, spins);
    if (modules.rotation.enabled)
        modules.rotation.Update(p, threshold, first, end);
    if (modules.velocity.enabled)
        modules.velocity.Update(settings, playback, p, first, end);
    if (modules.noise.enabled)
    {
        const float lanes[4] = {steps != nullptr ? steps[0] : dt, steps != nullptr ? steps[1] : dt, steps != nullptr ? steps[2] : dt, steps != nullptr ? steps[3] : dt};
        modules.noise.Update(settings, p, first, end, playback.time, lanes, steps != nullptr ? 0 : 1);
    }
    if (modules.inheritVelocity.enabled)
        modules.inheritVelocity.Update(settings, playback, p, first, end);
    if (modules.force.enabled)
    {
        if (steps == nullptr)
            modules.force.Update(settings, playback, p, first, end, dt);
        else
            for (size_t i = first; i < end; ++i)
                modules.force.Update(settings, playback, p, i, i + 1, steps[i - first]);
    }
    if (modules.externalForces.enabled)
        modules.externalForces.Apply(m_Wind, settings, playback, p, first, end, steps, dt);
    if (modules.clampVelocity.enabled)
    {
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

void ParticleSystem::RunSizeStage(size_t first, size_t end)
{
    const ParticleSystemModuleBlock& modules = *m_Modules;
    if (modules.size.enabled)
        modules.size.Update(*m_Particles, first, end);
    if (modules.sizeBySpeed.enabled)
        modules.sizeBySpeed.Update(*m_Particles, first, end, modules.size.enabled);
    if (modules.noise.enabled)
        modules.noise.ApplySize(*m_Particles, modules.size.enabled || modules.sizeBySpeed.enabled, first, end);
}

void ParticleSystem::RecordEmission(size_t n, float t, float d)
{
    ParticleSystemPlayback& playback = *m_Playback;
    size_t recorded = 0;
    for (const PendingEmission& record : playback.pendingEmissions)
        recorded += record.count;
    const size_t limit = static_cast<size_t>(std::max(m_Modules->initial.maxNumParticles, 0));
    n = std::min(n, limit > recorded ? limit - recorded : 0);
    if (n == 0)
        return;
    PendingEmission record;
    record.time = t;
    record.age = 0.0f;
    record.accumulator = playback.emission.accumulator;
    record.spacing = playback.emission.interval * d;
    record.count = static_cast<uint32_t>(n);
    record.span = d;
    playback.pendingEmissions.push_back(record);
}

void ParticleSystem::RebuildFromPendingEmissions()
{
    ParticleData& p = *m_Particles;
    ParticleSystemPlayback& playback = *m_Playback;
    const ParticleSystemSettings& settings = *m_Settings;
    ParticleSystemModuleBlock& modules = *m_Modules;
    size_t total = 0;
    for (const PendingEmission& record : playback.pendingEmissions)
        total += record.count;
    p.Clear();
    p.Reserve(RoundUp32(total));
    Vector3f gravity = modules.initial.GetGravity() * modules.initial.gravityModifier.scalar;
    if (settings.moveWithTransform != kSimulationSpaceWorld)
        gravity = playback.inverseSimulationMatrix.MultiplyVector3(gravity);
    const size_t limit = static_cast<size_t>(std::max(modules.initial.maxNumParticles, 0));
    ParticleEmissionFrame emission;
    emission.frame = settings.moveWithTransform == kSimulationSpaceWorld ? playback.emitterMatrix : Matrix4x4f::identity;
    size_t kept = 0;
    for (size_t r = 0; r < playback.pendingEmissions.size(); ++r)
    {
        const PendingEmission record = playback.pendingEmissions[r];
        const size_t oldCount = p.Count();
        size_t n = record.count;
        const size_t start = p.BeginAdd(n, limit);
        if (n == 0)
        {
            p.EndAdd(start, oldCount, 0);
            continue;
        }
        const size_t end = start + n;
        emission.normalizedTime = record.time / settings.lengthInSec;
        modules.initial.Start(p, emission, start, end);
        if (modules.shape.enabled)
            modules.shape.Emit(p, playback.shapeScale, start, end, emission.frame, 0.0f, 0.0f, true, static_cast<uint32_t>(n));
        for (size_t i = start; i < end; ++i)
        {
            const float speed = modules.initial.startSpeed.Evaluate(emission.normalizedTime, ParticleRandom01(p.randomSeed[i], kSaltStartSpeed));
            const float age = record.age + std::clamp((record.accumulator + static_cast<float>(i - start)) * record.spacing, 0.0f, record.span);
            p.aliveTimePercent[i] = age * 100.0f * p.invStartLifetime[i];
            for (int a = 0; a < 3; ++a)
            {
                p.velocity[a][i] *= speed;
                p.position[a][i] += p.velocity[a][i] * age + 0.5f * gravity[a] * age * age;
                p.velocity[a][i] += gravity[a] * age;
            }
        }
        size_t alive = n;
        for (size_t i = end; i-- > start;)
            if (p.aliveTimePercent[i] > 100.0f)
            {
                const size_t last = start + alive - 1;
                if (i != last)
                    p.CopyParticle(i, last);
                --alive;
            }
        p.EndAdd(start, oldCount, alive);
        if (modules.lights.enabled)
            modules.lights.SelectParticles(p, oldCount, alive);
        if (alive != 0)
            playback.pendingEmissions[kept++] = record;
    }
    playback.pendingEmissions.resize_uninitialized(kept);
    if (modules.rotation.enabled)
        modules.rotation.IntegrateFromBirth(p, modules.initial.randomizeRotationDirection);
    if (modules.velocity.enabled)
        modules.velocity.IntegrateFromBirth(settings, playback, p);
    if (modules.force.enabled)
        modules.force.ApplyClosedForm(settings, playback, p);
    RunSizeStage(0, p.Count());
}

size_t ParticleSystem::EmitParticles(size_t n, float t, float d, float e, const Matrix4x4f* frame)
{
    if (n == 0)
        return 0;
    ParticleData& p = *m_Particles;
    ParticleSystemPlayback& playback = *m_Playback;
    const ParticleSystemSettings& settings = *m_Settings;
    ParticleSystemModuleBlock& modules = *m_Modules;
    const size_t oldCount = p.Count();
    const size_t limit = static_cast<size_t>(std::max(modules.initial.maxNumParticles, 0));
    if (oldCount >= limit)
        return 0;
    const size_t start = p.BeginAdd(n, limit);
    if (n == 0)
    {
        p.EndAdd(start, oldCount, 0);
        return 0;
    }
    const size_t end = start + n;
    ParticleEmissionFrame emission;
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
    const float interval = playback.emission.interval;
    float lived[4];
    float fraction[4];
    for (size_t block = start; block < end; block += 4)
    {
        const size_t groupEnd = std::min(block + 4, end);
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
            p.aliveTimePercent[i] = std::min(p.aliveTimePercent[i] + 100.0f * life * p.invStartLifetime[i], 100.00001f);
            const float modifier = p.UsesSpeedModifier() ? p.speedModifier[i] : 1.0f;
            for (int a = 0; a < 3; ++a)
            {
                if (settings.moveWithTransform == kSimulationSpaceWorld)
                    p.position[a][i] -= (e + fraction[i - block]) * d * playback.emitterVelocity[a];
                p.position[a][i] += (p.velocity[a][i] + p.animatedVelocity[a][i]) * modifier * life;
            }
            if (p.UsesAngularVelocity())
                for (int a = p.UsesRotation3D() ? 0 : 2; a < 3; ++a)
                    p.rotation[a][i] += p.angularVelocity[a][i] * life;
        }
    }
    // New particles already dead leave at once.
    size_t emitted = n;
    for (size_t i = end; i-- > start;)
        if (p.aliveTimePercent[i] > 100.0f)
        {
            const size_t last = start + emitted - 1;
            if (i != last)
                p.CopyParticle(i, last);
            --emitted;
        }
    p.EndAdd(start, oldCount, emitted);
    if (modules.lights.enabled)
        modules.lights.SelectParticles(p, oldCount, emitted);
    RunSizeStage(oldCount, oldCount + emitted);
    return emitted;
}

void ParticleSystem::EndOfLife()
{
    ParticleSystemPlayback& playback = *m_Playback;
    RemoveFromActiveList();
    playback.playState = 0;
    m_Modules->lights.ReleaseLights();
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

void ParticleSystem::UpdateAll()
{
    ActiveParticleSystems& active = Active();
    for (ParticleSystem* system : active.systems)
    {
        system->m_Playback->previousEmitterPosition = system->m_Playback->emitterPosition;
        system->RefreshMatrices();
    }
    if (TimeManager* time = GetTimeManagerPtr())
    {
        active.deltaTime = time->GetDeltaTime();
        active.unscaledDeltaTime = time->GetUnscaledDeltaTime();
    }
    const float maximumStep = MaximumParticleStep();
    // A copy: no system joins or leaves the list while the jobs are scheduled.
    const std::vector<ParticleSystem*> roots = active.systems;
    for (ParticleSystem* system : roots)
    {
        system->CompleteJob();
        system->m_Modules->shape.PrepareSurface(*system);
        system->PrepareSubEmitters();
        system->PrepareModuleData();
    }
    ShareCollisionBudget(roots);
    JobBatcher batch(0, 100);
    for (ParticleSystem* system : roots)
    {
        // A sub-emitter moves in its parent's update.
        if (system->m_Playback->drivenByParent)
            continue;
        const ParticleSystemSettings& settings = *system->m_Settings;
        auto* job = new ParticleUpdateJob {system, FrameDelta(settings), maximumStep, FixedStep(settings)};
        // World collisions query the physics scene, which belongs to the main thread.
        if (active.mainThreadUpdates || system->m_Modules->collision.CollidesWithWorld() || system->m_Modules->trigger.enabled)
        {
            ParticleUpdateJob::Run(job);
            continue;
        }
        system->m_JobPending = true;
        batch.ScheduleJob(system->m_JobFence, &ParticleUpdateJob::Run, job);
    }
    batch.Flush();
    for (ParticleSystem* system : roots)
        if (!system->m_JobPending)
            system->ApplyColliderForces();
}

void ParticleSystem::ShareCollisionBudget(const std::vector<ParticleSystem*>& systems)
{
    std::vector<ParticleSystem*> shared;
    for (ParticleSystem* system : systems)
    {
        ParticleSystemPlayback& playback = *system->m_Playback;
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

void ParticleSystem::FinishFrame()
{
    ActiveParticleSystems& active = Active();
    for (size_t i = 0; i < active.systems.size();)
    {
        ParticleSystem* system = active.systems[i];
        system->CompleteJob();
        system->ApplyColliderForces();
        system->ReleaseModuleData();
        system->DeliverCollisionMessages();
        system->DeliverTriggerMessage();
        // The renderer's bounds follow the particles.
        if (ParticleSystemRenderer* renderer = FindParticleSystemRenderer(*system))
            renderer->RequestBoundsUpdate();
        system->ClearSubEmitters();
        system->m_Playback->drivenByParent = false;
        if (system->m_Particles->Count() == 0 && system->m_Playback->stopEmitting)
        {
            system->EndOfLife();
            // The next system moved into this position.
            continue;
        }
        ++i;
    }
}

void ParticleSystem::PrepareSubEmitters()
{
    m_SubEmitters.clear();
    if (m_Playback->drivenByParent)
        return;
    PrepareSubEmitterChain();
}

void ParticleSystem::PrepareSubEmitterChain()
{
    // Sub-emitters this system took earlier in the frame (before its own parent took it) are
    // released and taken again.
    ClearSubEmitters();
    const SubModule& sub = m_Modules->sub;
    if (!sub.enabled)
        return;
    const int capacity = sub.GetSubEmittersCount();
    if (capacity == 0)
        return;
    std::vector<ParticleSystem*> systems(static_cast<size_t>(capacity));
    std::vector<int32_t> properties(static_cast<size_t>(capacity));
    int births = 0, collisions = 0, deaths = 0;
    const int n = sub.GetSubEmitters(systems.data(), properties.data(), births, collisions, deaths);
    // Marks this system as part of the chain being prepared, so that no loop of sub-emitters
    // drives a system twice.
    m_InSubEmitterChain = true;
    for (int i = 0; i < n; ++i)
    {
        ParticleSystem* child = systems[static_cast<size_t>(i)];
        // A system drives no sub-emitter that is itself, one of its parents or already driven
        // this frame.
        if (child == this || child->m_InSubEmitterChain || child->m_Playback->drivenByParent)
            continue;
        child->CompleteJob();
        ParticleSystemPlayback& playback = *child->m_Playback;
        playback.updatedAsSubEmitter = true;
        playback.drivenByParent = true;
        playback.stopEmitting = true;
        if (playback.playState == 0)
            playback.playState = 1;
        playback.previousEmitterPosition = playback.emitterPosition;
        child->RefreshMatrices();
        child->m_Modules->shape.PrepareSurface(*child);
        const int32_t type = i < births ? kSubEmitterBirth : i < births + collisions ? kSubEmitterCollision
                                                                                     : kSubEmitterDeath;
        m_SubEmitters.push_back({child, properties[static_cast<size_t>(i)], type});
    }
    // Each sub-emitter drives its own, one level further down.
    for (const SubEmitterLink& link : m_SubEmitters)
        link.system->PrepareSubEmitterChain();
    m_InSubEmitterChain = false;
}

void ParticleSystem::ClearSubEmitters()
{
    for (const SubEmitterLink& link : m_SubEmitters)
    {
        link.system->ClearSubEmitters();
        link.system->m_Playback->drivenByParent = false;
    }
    m_SubEmitters.clear();
}

Vector3f ParticleSystem::WorldPositionOf(const ParticleData& p, size_t i) const
{
    const Vector3f position(p.position[0][i], p.position[1][i], p.position[2][i]);
    return m_Settings->moveWithTransform == kSimulationSpaceWorld ? position : m_Playback->simulationMatrix.MultiplyPoint3(position);
}

Vector3f ParticleSystem::WorldVelocityOf(const ParticleData& p, size_t i) const
{
    Vector3f velocity;
    for (int a = 0; a < 3; ++a)
        velocity[a] = p.velocity[a][i] + p.animatedVelocity[a][i];
    return m_Settings->moveWithTransform == kSimulationSpaceWorld ? velocity : m_Playback->simulationMatrix.MultiplyVector3(velocity);
}

void ParticleSystem::EmitFromParent(const ParticleData& parent, size_t i, const Vector3f& worldPosition, const Vector3f& worldVelocity, int32_t properties, size_t n)
{
    if (n == 0 || m_Playback->playState != 1)
        return;
    InheritedStartValues inherited;
    if ((properties & kSubEmitterInheritColor) != 0)
        inherited.color = parent.color[i];
    if ((properties & kSubEmitterInheritSize) != 0)
    {
        const ParticleData::FloatArray* size = parent.UsesCurrentSize() ? parent.currentSize : parent.startSize;
        for (int a = 0; a < 3; ++a)
            inherited.sizeScale[a] = size[parent.UsesSize3D() ? a : 0][i];
    }
    if ((properties & kSubEmitterInheritRotation) != 0)
    {
        for (int a = parent.UsesRotation3D() ? 0 : 2; a < 3; ++a)
            inherited.rotationOffset[a] = parent.rotation[a][i];
        if (parent.UsesAxisOfRotation())
            for (int a = 0; a < 3; ++a)
                inherited.axisOfRotation[a] = parent.axisOfRotation[a][i];
    }
    if ((properties & kSubEmitterInheritLifetime) != 0)
        inherited.lifetimeScale = parent.RemainingLifetime(i);
    // Started at the parent particle, facing its motion, turned further as the sub-emitter's
    // emitter is turned in its parent.
    Matrix4x4f look = Matrix4x4f::identity;
    const float speed = std::sqrt(Dot(worldVelocity, worldVelocity));
    if (speed > 0.00001f)
    {
        const Vector3f forward = worldVelocity / speed;
        Vector3f right = Cross(Vector3f(0, 1, 0), forward);
        const float rightLength = std::sqrt(Dot(right, right));
        if (rightLength > 0.00001f)
        {
            right = right / rightLength;
            const Vector3f up = Cross(forward, right);
            for (int a = 0; a < 3; ++a)
            {
                look.Get(a, 0) = right[a];
                look.Get(a, 1) = up[a];
                look.Get(a, 2) = forward[a];
            }
        }
    }
    Matrix4x4f local;
    local.SetTR(Vector3f(0, 0, 0), m_Playback->emitterLocalRotation);
    Matrix4x4f frame = look * local;
    const bool world = m_Settings->moveWithTransform == kSimulationSpaceWorld;
    if (!world)
        frame = m_Playback->inverseSimulationMatrix * frame;
    const Vector3f origin = world ? worldPosition : m_Playback->inverseSimulationMatrix.MultiplyPoint3(worldPosition);
    for (int a = 0; a < 3; ++a)
        frame.Get(a, 3) = origin[a];
    InitialModule& initial = m_Modules->initial;
    initial.SetInheritedStartValues(inherited);
    ParticleData& p = *m_Particles;
    const size_t before = p.Count();
    const size_t emitted = EmitParticles(n, m_Playback->time, 0.0f, 0.0f, &frame);
    initial.SetInheritedStartValues(InheritedStartValues());
    if (p.UsesSubEmitterParent())
        for (size_t k = before; k < before + emitted && k < p.Count(); ++k)
            p.subEmitterParent[k] = parent.randomSeed[i];
}

void ParticleSystem::EmitBirthSubEmitters(float dt)
{
    const ParticleData& p = *m_Particles;
    for (const SubEmitterLink& link : m_SubEmitters)
    {
        if (link.type != kSubEmitterBirth)
            continue;
        ParticleSystem& sub = *link.system;
        const ParticleSystemSettings& settings = *sub.m_Settings;
        const float period = settings.looping ? std::numeric_limits<float>::max() : settings.lengthInSec;
        const EmissionModule& emission = sub.m_Modules->emission;
        const float rate = emission.enabled ? emission.rateOverTime.scalar + emission.rateOverDistance.scalar : 0.0f;
        for (size_t i = 0; i < p.Count(); ++i)
        {
            const float inverse = p.invStartLifetime[i];
            const float delay = settings.startDelay.Evaluate(0.0f, ParticleRandom01(p.randomSeed[i], kSaltSubEmitterDelay));
            const float u = p.aliveTimePercent[i] * 0.01f - delay * inverse;
            const float now = u / inverse;
            if (u < 0.0f || u >= 1.0f || now >= period)
                continue;
            const float before = ((p.aliveTimePercent[i] - dt * 100.0f * inverse) * 0.01f - delay * inverse) / inverse;
            // The sub-emitter's rate and bursts over its own time since it started.
            size_t n = static_cast<size_t>(std::floor(now * rate) - std::floor(std::max(before, 0.0f) * rate));
            if (emission.enabled)
                for (int b = 0; b < emission.burstCount; ++b)
                {
                    // A burst at the sub-emitter's start fires in the step the particle starts it.
                    const float at = emission.bursts[b].time;
                    if (at >= (before < 0.0f ? -INFINITY : before) && at < now)
                        n += static_cast<size_t>(std::max(EmissionModule::EvaluateBurstCount(sub.m_Playback->emission, emission.bursts[b].countCurve, at / settings.lengthInSec), 0));
                }
            sub.EmitFromParent(p, i, WorldPositionOf(p, i), WorldVelocityOf(p, i), link.properties, n);
        }
    }
}

void ParticleSystem::EmitDeathSubEmitters()
{
    const ParticleData& p = *m_Particles;
    for (const SubEmitterLink& link : m_SubEmitters)
    {
        if (link.type != kSubEmitterDeath)
            continue;
        ParticleSystem& sub = *link.system;
        const EmissionModule& emission = sub.m_Modules->emission;
        if (!emission.enabled || emission.burstCount == 0)
            continue;
        for (size_t i = 0; i < p.Count(); ++i)
        {
            if (p.aliveTimePercent[i] <= 100.0f || p.aliveTimePercent[i] == ParticleData::kHeldForTrail)
                continue;
            // The first burst's count, drawn from a generator of the particle and the parent's
            // emission generator.
            EmissionState event;
            event.Reset(p.randomSeed[i] + m_Playback->emission.random.x);
            const size_t n = static_cast<size_t>(std::max(EmissionModule::EvaluateBurstCount(event, emission.bursts[0].countCurve, 0.0f), 0));
            sub.EmitFromParent(p, i, WorldPositionOf(p, i), WorldVelocityOf(p, i), link.properties, n);
        }
    }
}
