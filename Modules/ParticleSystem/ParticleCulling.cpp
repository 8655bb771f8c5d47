// A system's sleep while its renderer is unseen and its catch-up when seen again.
#include "Modules/ParticleSystem/ParticleCulling.h"

#include "Modules/ParticleSystem/ActiveParticleSystems.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/rendering/ParticleSystemRenderer.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/ParticleSystemUpdate.h"

#include "Runtime/BaseClasses/GameObject.h"

#include <cmath>

using namespace particlesystem_internal;

// The culled check keeps a sleeping system's cullTime from being overwritten, as CatchUp measures
// the missed time from it. True also tells Finish that the system left the active list, so it must
// not advance its index.
bool ParticleCulling::TryCull() const
{
    ParticleSystemRuntimeState& playback = *m_System.m_Playback;
    const ParticleSystemRenderer* renderer = FindParticleSystemRenderer(m_System);
    if (renderer == nullptr || renderer->GetSceneHandle() == -1 || playback.culled || playback.playState != 1 || !playback.proceduralOk ||
        playback.proceduralBroken || !::IsPlaying())
        return false;
    playback.culled = true;
    playback.cullTime = EngineTime();
    m_System.RemoveFromActiveList();
    return true;
}

// Playback time goes on counting during the sleep. With length 5, lifetime 2 and a cull at
// playback time 3, a non-looping system is alive 4 seconds later (3 + 4 = 7) but not after 4.5. A
// looping system ends only through its stop time.
bool ParticleCulling::AliveWhileCulled(double now) const
{
    const ParticleSystemRuntimeState& playback = *m_System.m_Playback;
    const double lifetime = m_System.GetStartLifetime();
    if (!m_System.m_Settings->looping && double(m_System.m_Settings->lengthInSec) + lifetime < now - playback.cullTime + double(playback.time))
        return false;
    if (playback.stopEmitting && lifetime < now - playback.stopTime)
        return false;
    return true;
}

void ParticleCulling::RefreshTransform() const
{
    if (!m_System.m_Playback->culled)
        return;
    // Taken before the refresh, so that it holds the position from before the move.
    m_System.m_Playback->previousEmitterPosition = m_System.m_Playback->emitterPosition;
    m_System.RefreshMatrices();
}

void ParticleCulling::CatchUp() const
{
    ParticleSystemRuntimeState& playback = *m_System.m_Playback;
    if (!playback.culled)
        return;
    // Cleared before the early return, so a system that is not playing wakes up without any
    // simulation.
    playback.culled = false;
    if (playback.playState != 1 || !::IsPlaying())
        return;
    const double now = EngineTime();
    if (!AliveWhileCulled(now))
    {
        m_System.StopSelf(kStopEmittingAndClear);
        return;
    }
    // Saved because the steps below change or may change the stop state; both values are written
    // back at the end, so a system stopped in its sleep stays stopped.
    const bool stopEmitting = playback.stopEmitting;
    const double stopTime = playback.stopTime;
    const double length = m_System.m_Settings->lengthInSec;
    // A looping system simulates only what is left after whole cycles: with length 5, 12 missed
    // seconds become 2.
    const auto span = [&](double seconds) { return float(m_System.m_Settings->looping ? std::fmod(seconds, length) : seconds); };
    // Culled at 10, stopped at 13 and seen at 14, a non-looping system emits for 3 seconds and
    // then ages for 1.
    if (playback.cullTime < playback.stopTime)
    {
        // Emitting until the stop, then only ageing.
        playback.stopEmitting = false;
        ParticleSystemUpdate(m_System).Advance(span(playback.stopTime - playback.cullTime), ParticleSystem::kFixedTimeStep);
        playback.stopEmitting = true;
        ParticleSystemUpdate(m_System).Advance(span(now - stopTime), ParticleSystem::kFixedTimeStep);
    }
    else if (now - playback.cullTime > 0.0)
        ParticleSystemUpdate(m_System).Advance(span(now - playback.cullTime), ParticleSystem::kFixedTimeStep);
    // The play keeps the current cycle.
    const bool restart = playback.restartPending;
    // Lowered only for the call to PlaySelf; a restart that was pending is put back afterwards.
    playback.restartPending = false;
    m_System.PlaySelf(true);
    playback.restartPending = restart;
    playback.stopEmitting = stopEmitting;
    playback.stopTime = stopTime;
}
