/*
 * Gives the main settings their defaults, keeps looping, prewarm and start delay consistent, and
 * moves a system's playback time forward.
 */
#include "Modules/ParticleSystem/ParticleSystemSettings.h"

ParticleSystemMainSettings::ParticleSystemMainSettings(MemLabelId label)
    : startDelay(label)
{
    // The plain fields have no initializers of their own, so this call gives them their first
    // values.
    Reset();
}

void ParticleSystemMainSettings::Reset()
{
    lengthInSec = 5.0f;
    simulationSpeed = 1.0f;
    stopAction = kStopActionNone;
    looping = true;
    prewarm = false;
    playOnAwake = true;
    useUnscaledTime = false;
    autoRandomSeed = true;
    useRigidbodyForVelocity = true;
    startDelay.ResetToMode(kMMCScalar, 0.0f);
    moveWithTransform = kSimulationSpaceLocal;
    scalingMode = 1;
    randomSeed = 0;
}

void ParticleSystemMainSettings::CheckConsistency()
{
    if (!looping)
        prewarm = false;
    else if (prewarm)
        startDelay.ResetToMode(kMMCScalar, 0.0f);
}

ParticleSystemRuntimeState::ParticleSystemRuntimeState(MemLabelId label)
    : pendingEmissions(label)
{
    emission.Reset(0);
}

void ParticleSystemRuntimeState::AdvanceTime(const ParticleSystemMainSettings& settings, float step)
{
    time += step;
    if (!settings.looping)
        time = std::min(time, settings.lengthInSec);
    else if (time > settings.lengthInSec)
    {
        // Keeps the overshoot: with a length of 5, time 4.9 and a step of 0.2 give 5.1, which
        // becomes 0.1. One length is taken off per call, so a step must not exceed the length.
        time -= settings.lengthInSec;
        ++loopCount;
    }
}
