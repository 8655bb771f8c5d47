#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>
#include <cstdint>

class Transform;

enum ParticleSystemSimulationSpace
{
    kSimulationSpaceLocal = 0,
    kSimulationSpaceWorld = 1,
    kSimulationSpaceCustom = 2,
};

enum ParticleSystemStopAction
{
    kStopActionNone = 0,
    kStopActionDisable = 1,
    kStopActionDestroy = 2,
    kStopActionCallback = 3,
};

enum ParticleSystemStopBehavior
{
    kStopEmittingAndClear = 0,
    kStopEmitting = 1,
};

// The main settings of one system.
struct ParticleSystemMainSettings
{
    explicit ParticleSystemMainSettings(MemLabelId label = kMemParticles);
    void Reset();
    // Without looping no prewarm; a prewarmed looping system starts without delay.
    void CheckConsistency();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve startDelay;
    float lengthInSec;
    float simulationSpeed;
    int32_t randomSeed;
    bool autoRandomSeed;
    bool looping;
    bool prewarm;
    bool playOnAwake;
    bool useUnscaledTime;
    bool useRigidbodyForVelocity;
    int32_t stopAction;
    int32_t moveWithTransform;
    int32_t scalingMode;
    PPtr<Transform> moveWithCustomTransform;
};

// The emission fractions and the generator that rate, distance and bursts draw from.
struct EmissionState
{
    float interval = 0.0f;
    float accumulator = 0.0f;
    XorShift128 random;

    void Reset(uint32_t seed)
    {
        interval = 0.0f;
        accumulator = 0.0f;
        random.Seed(seed);
    }
};

// One emission recorded while fast-forwarding: every particle has lived at least age; the k-th
// one (k below laneCount) (accumulator + k) * spacing longer, as the rate spaced them.
struct PendingEmission
{
    float time;
    float age;
    float accumulator;
    float spacing;
    uint32_t count;
    int32_t laneCount;
};

// The run-time state of one system; never serialized.
struct ParticleSystemRuntimeState
{
    explicit ParticleSystemRuntimeState(MemLabelId label = kMemParticles);
    // time += step; looping wraps once, otherwise the time stops at the duration.
    void AdvanceTime(const ParticleSystemMainSettings& settings, float step);

    float accumulatedTime = 0.0f;
    float delayRemaining = 0.0f;
    int playState = 0; // 0 stopped, 1 playing, 2 paused
    int collisionBudgetPadded = 0;
    // The world-collision share of this frame and the first particle of the next query window.
    int collisionBudget = 0;
    int collisionCursor = 0;
    int collisionInterval = 0;
    int collisionCountdown = 0;
    int collisionQuality = -1;
    bool restartPending = true;
    bool stopEmitting = false;
    bool updatedAsSubEmitter = false;
    bool proceduralOk = true;
    bool proceduralBroken = false;
    bool transformDirty = false;
    bool forced3DRotation = false;
    bool forced3DSize = false;
    bool culled = false;
    bool firstUpdate = true;
    double cullTime = 0.0;
    double stopTime = 0.0;
    int loopCount = 0;

    Matrix4x4f simulationMatrix = Matrix4x4f::identity;
    Matrix4x4f inverseSimulationMatrix = Matrix4x4f::identity;
    Quaternionf worldRotation = Quaternionf(0, 0, 0, 1);
    Matrix4x4f emitterMatrix = Matrix4x4f::identity;
    Matrix4x4f spaceMatrix = Matrix4x4f::identity;
    Quaternionf emitterLocalRotation = Quaternionf(0, 0, 0, 1);
    Vector3f shapeScale = Vector3f(1, 1, 1);
    Vector3f simulationScale = Vector3f(1, 1, 1);
    Vector3f emitterPosition = Vector3f(0, 0, 0);
    Vector3f previousEmitterPosition = Vector3f(0, 0, 0);
    Vector3f emitterVelocity = Vector3f(0, 0, 0);
    bool hasRigidbodySample = false;
    Vector3f previousRigidbodyPosition = Vector3f(0, 0, 0);
    Vector3f currentRigidbodyPosition = Vector3f(0, 0, 0);
    Vector3f rigidbodyVelocity = Vector3f(0, 0, 0);
    Vector3f boundsMin = Vector3f(0, 0, 0);
    Vector3f boundsMax = Vector3f(0, 0, 0);
    // The renderer's stretching, taken on the main thread before an update: stretched particles
    // reach back along their motion by velocityScale x velocity + lengthScale x size.
    bool boundsStretched = false;
    float boundsVelocityScale = 0.0f;
    float boundsLengthScale = 0.0f;
    bool rendererDrawsMeshes = false;
    bool rendererNeedsNoiseA = false;
    bool rendererNeedsNoiseB = false;
    float time = 0.0f;
    dynamic_array<PendingEmission> pendingEmissions;
    EmissionState emission;
};

template<class TransferFunction>
void ParticleSystemMainSettings::Transfer(TransferFunction& transfer)
{
    constexpr bool kChecked = TransferFunction::kKind == TransferKind::kCheckedRead;
    transfer.Transfer(lengthInSec, "lengthInSec");
    lengthInSec = std::clamp(lengthInSec, 0.0001f, 100000.0f);
    transfer.Transfer(simulationSpeed, "simulationSpeed");
    simulationSpeed = std::clamp(simulationSpeed, 0.0f, 100.0f);
    int32_t action = stopAction;
    transfer.Transfer(action, "stopAction");
    stopAction = std::clamp(action, 0, 3);
    transfer.Transfer(looping, "looping");
    transfer.Transfer(prewarm, "prewarm");
    transfer.Transfer(playOnAwake, "playOnAwake");
    transfer.Transfer(useUnscaledTime, "useUnscaledTime");
    transfer.Transfer(autoRandomSeed, "autoRandomSeed");
    transfer.Transfer(useRigidbodyForVelocity, "useRigidbodyForVelocity");
    transfer.Align();
    bool oldDelay = false;
    if constexpr (kChecked)
    {
        // Version 1 kept the start delay as a plain float.
        if (transfer.FileVersionAtMost(1))
        {
            oldDelay = true;
            float delay = startDelay.scalar;
            transfer.Transfer(delay, "startDelay");
            startDelay.ResetToMode(kMMCScalar, delay);
        }
    }
    if (!oldDelay)
    {
        transfer.Transfer(startDelay, "startDelay");
        startDelay.scalar = std::max(startDelay.scalar, 0.0f);
        startDelay.BuildPolynomialForm();
        startDelay.minScalar = std::max(startDelay.minScalar, 0.0f);
    }
    transfer.Align();
    bool oldSpace = false;
    if constexpr (kChecked)
    {
        // Up to version 4 the simulation space was "moves with the transform".
        if (transfer.FileVersionAtMost(4))
        {
            oldSpace = true;
            bool moves = moveWithTransform == kSimulationSpaceLocal;
            transfer.Transfer(moves, "moveWithTransform");
            moveWithTransform = moves ? kSimulationSpaceLocal : kSimulationSpaceWorld;
        }
    }
    if (!oldSpace)
    {
        int32_t space = moveWithTransform;
        transfer.Transfer(space, "moveWithTransform");
        moveWithTransform = std::clamp(space, 0, 2);
    }
    transfer.Align();
    transfer.Transfer(moveWithCustomTransform, "moveWithCustomTransform");
    bool noScaling = false;
    if constexpr (kChecked)
    {
        if (transfer.FileVersionAtMost(1))
        {
            noScaling = true;
            scalingMode = 2;
        }
    }
    if (!noScaling)
    {
        int32_t scaling = scalingMode;
        transfer.Transfer(scaling, "scalingMode");
        scalingMode = std::clamp(scaling, 0, 2);
    }
    if constexpr (kChecked)
    {
        if (transfer.FileVersionAtMost(3))
        {
            randomSeed = 0;
            transfer.Transfer(randomSeed, "randomSeed");
            autoRandomSeed = randomSeed == 0;
            return;
        }
    }
    transfer.Transfer(randomSeed, "randomSeed");
}
