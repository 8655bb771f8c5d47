// The engine-wide list of playing or living particle systems and the frame's time steps.
#include "Modules/ParticleSystem/ActiveParticleSystems.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"

#include <ctime>

namespace particlesystem_internal
{
ActiveParticleSystems* ActiveParticleSystems::s_Instance = nullptr;

ActiveParticleSystems& ActiveParticleSystems::Get()
{
    if (s_Instance == nullptr)
    {
        s_Instance = new ActiveParticleSystems();
        s_Instance->systems.reserve(32);
        const uint32_t s = static_cast<uint32_t>(time(nullptr));
        s_Instance->random.x = s;
        s_Instance->random.y = s * 1812433253u + 1u;
        s_Instance->random.z = s * 88293849u + 1812433254u;
        s_Instance->random.w = s * 1790253981u + 1900727103u;
    }
    return *s_Instance;
}

ActiveParticleSystems* ActiveParticleSystems::Find()
{
    return s_Instance;
}

void ActiveParticleSystems::Destroy()
{
    CompleteRenderPreparations();
    delete s_Instance;
    s_Instance = nullptr;
}

void RecordRenderPreparation(int slot, uint32_t deviceFence, const JobFence& jobs)
{
    RenderPreparationSlot& kept = ActiveParticleSystems::Get().renderPreparation[slot];
    CompleteFence(kept.jobFence);
    kept.hasDeviceFence = true;
    kept.deviceFence = deviceFence;
    kept.jobFence = jobs;
}

void CompleteRenderPreparations()
{
    ActiveParticleSystems* active = ActiveParticleSystems::Find();
    if (active == nullptr)
        return;
    for (RenderPreparationSlot& slot : active->renderPreparation)
    {
        if (!slot.hasDeviceFence)
            continue;
        if (IsGfxDevice())
            GetGfxDevice().WaitOnCPUFence(slot.deviceFence);
        slot.hasDeviceFence = false;
        slot.deviceFence = 0;
        CompleteFence(slot.jobFence);
    }
}

float FrameDelta(const ParticleSystemMainSettings& settings)
{
    return settings.useUnscaledTime ? ActiveParticleSystems::Get().unscaledDeltaTime : ActiveParticleSystems::Get().deltaTime;
}

float FixedStep(const ParticleSystemMainSettings& settings)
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
