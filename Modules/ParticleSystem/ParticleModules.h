/*
 * Declares the modules for start values, emission and inherited velocity, gathers the modules of a
 * system in one block, and defines the serialization of the three. EmissionModule turns time and
 * distance into a number of new particles, InitialModule writes their start values, and
 * InheritVelocityModule adds the emitter's motion at birth and in later updates. Each Transfer
 * serves reading and writing alike. Conversions of older data are compiled for checked reads only,
 * and the modules clamp their values once these are in place.
 */
#pragma once

#include "Modules/ParticleSystem/ClampVelocityModule.h"
#include "Modules/ParticleSystem/CollisionModule.h"
#include "Modules/ParticleSystem/ColorModules.h"
#include "Modules/ParticleSystem/CustomDataModule.h"
#include "Modules/ParticleSystem/ExternalForcesModule.h"
#include "Modules/ParticleSystem/ForceModule.h"
#include "Modules/ParticleSystem/LightsModule.h"
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/NoiseModule.h"
#include "Modules/ParticleSystem/ParticleModuleBase.h"
#include "Modules/ParticleSystem/RotationModules.h"
#include "Modules/ParticleSystem/ShapeModule.h"
#include "Modules/ParticleSystem/SizeModules.h"
#include "Modules/ParticleSystem/SubModule.h"
#include "Modules/ParticleSystem/TrailModule.h"
#include "Modules/ParticleSystem/TriggerModule.h"
#include "Modules/ParticleSystem/UVModule.h"
#include "Modules/ParticleSystem/VelocityModule.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/Math/Vector3f.h"

#include <algorithm>
#include <cstdint>

class ParticleArrays;

// Per-emission inputs of the start kernel.
struct ParticleEmissionFrame
{
    Matrix4x4f frame;     // emitter to simulation space
    float normalizedTime; // emission time / duration
};

// Start values of new particles, gravity and the particle budget; always enabled.
class InitialModule : public ParticleSystemModule
{
public:
    explicit InitialModule(MemLabelId label);
    void Reset();
    // Restarts the module's own generator and leaves the other settings alone.
    void ResetSeed(uint32_t seed) { random.Seed(seed); }
    static const char* GetTypeString() { return "InitialModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The acceleration a gravity modifier of 1 stands for.
    Vector3f GetGravity() const;
    // Writes the start values of particles [first, count).
    void Start(ParticleArrays& particles, const ParticleEmissionFrame& emission, size_t first, size_t count);
    // Gravity on [first, end) with one step per particle (a lane), then clears the per-step
    // accumulators.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemPlayback& playback, ParticleArrays& particles, size_t first, size_t end, const float* steps,
        float step, bool clearAngularVelocity) const;
    // Keeps a copy of the values in the module, beside the serialized settings; Transfer neither
    // reads nor writes it.
    void SetInheritedStartValues(const InheritedStartValues& values) { inherited = values; }

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startSizeY;
    MinMaxCurve startSizeZ;
    MinMaxCurve startRotationX;
    MinMaxCurve startRotationY;
    MinMaxCurve startRotation;
    MinMaxCurve gravityModifier;
    float randomizeRotationDirection;
    int32_t maxNumParticles;
    bool size3D;
    bool rotation3D;
    Random4 random;
    InheritedStartValues inherited;
    // Filled only by a checked read of data up to version 1, where the setting was still part of
    // this module. Transfer does not write it back.
    float legacyInheritVelocity;

private:
    // Runs at the end of Transfer. Data up to version 2 gets its gravity modifier put back
    // afterwards, unclamped.
    void Clamp();
};

struct ParticleSystemEmissionBurst
{
    // With its default label this is also the default constructor, so bursts can be created in an
    // array without naming a label.
    explicit ParticleSystemEmissionBurst(MemLabelId label = kMemParticles);
    static const char* GetTypeString() { return "ParticleSystemEmissionBurst"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float time;
    // A constant for a fixed count, or two constants for a range, as the conversion of the former
    // minimum and maximum shows.
    MinMaxCurve countCurve;
    int32_t cycleCount;
    float repeatInterval;
};

// Turns cycle time and emitter motion into whole particles to start.
class EmissionModule : public ParticleSystemModule
{
public:
    // The size of the fixed burst storage. Transfer walks bursts up to burstCount, so burstCount
    // must never exceed it.
    static constexpr int kMaxBursts = 8;

    explicit EmissionModule(MemLabelId label);
    void Reset();
    static const char* GetTypeString() { return "EmissionModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void CheckConsistency(float duration);

    // Rate and bursts from t0 to t1; the rate's share alone goes to rateCount.
    uint32_t EmitOverTime(EmissionState& state, uint32_t& rateCount, float t0, float t1, float duration) const;
    // The emission methods are const: what has to be remembered from one step to the next belongs
    // in the caller's EmissionState, not in the module.
    uint32_t EmitOverDistance(EmissionState& state, const Vector3f& velocity, float time, float step, float duration) const;
    uint32_t CountBursts(EmissionState& state, bool repeats, float duration, float from, float to) const;
    // Static, so it depends on nothing but the curve, the time and the state passed in.
    static int32_t EvaluateBurstCount(EmissionState& state, const MinMaxCurve& count, float normalizedTime);

    MinMaxCurve rateOverTime;
    MinMaxCurve rateOverDistance;
    // How many slots at the front of bursts are in use; a write stores only those.
    int32_t burstCount;
    ParticleSystemEmissionBurst bursts[kMaxBursts];

private:
    void Clamp();
    // Called from the checked read alone, after the current fields, so that what it finds in older
    // data replaces them.
    template<class TransferFunction>
    void UpgradeFormerVersions(TransferFunction& transfer);
};

// Particles carry part of their emitter's motion.
class InheritVelocityModule : public ParticleSystemModule
{
public:
    explicit InheritVelocityModule(MemLabelId label);
    void Reset();
    static const char* GetTypeString() { return "InheritVelocityModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void ApplyAtBirth(ParticleArrays& particles, size_t first, size_t end, const Vector3f& emitterVelocity) const;
    void Update(const ParticleSystemSettings& settings, const ParticleSystemPlayback& playback, ParticleArrays& particles, size_t first, size_t end) const;

    // Kept at 0 or 1 by Clamp.
    int32_t m_Mode;
    MinMaxCurve m_Curve;

private:
    // Brings values from a file into range before they are used: a mode of 5 becomes 1, a mode of
    // -3 becomes 0, and the curve stays within 100000 either way.
    void Clamp()
    {
        m_Mode = std::clamp(m_Mode, 0, 1);
        m_Curve.ClampToRange(-100000.0f, 100000.0f);
    }
};

// The modules of one system in their fixed order.
struct ParticleSystemModuleBlock
{
    // All modules get the same memory label. Members are constructed in the order of their
    // declaration, whatever this list says, so a new module goes at the same place in both.
    explicit ParticleSystemModuleBlock(MemLabelId label)
        : initial(label)
        , shape(label)
        , emission(label)
        , size(label)
        , rotation(label)
        , color(label)
        , uv(label)
        , velocity(label)
        , inheritVelocity(label)
        , force(label)
        , externalForces(label)
        , clampVelocity(label)
        , noise(label)
        , sizeBySpeed(label)
        , rotationBySpeed(label)
        , colorBySpeed(label)
        , collision(label)
        , trail(label)
        , trigger(label)
        , sub(label)
        , lights(label)
        , customData(label)
    {
    }

    InitialModule initial;
    ShapeModule shape;
    EmissionModule emission;
    SizeModule size;
    RotationModule rotation;
    ColorModule color;
    UVModule uv;
    VelocityModule velocity;
    InheritVelocityModule inheritVelocity;
    ForceModule force;
    ExternalForcesModule externalForces;
    ClampVelocityModule clampVelocity;
    NoiseModule noise;
    SizeBySpeedModule sizeBySpeed;
    RotationBySpeedModule rotationBySpeed;
    ColorBySpeedModule colorBySpeed;
    CollisionModule collision;
    TrailModule trail;
    TriggerModule trigger;
    SubModule sub;
    LightsModule lights;
    CustomDataModule customData;
};

// The per-particle random salts.
enum : uint32_t
{
    // A different value for each purpose keeps one particle's random numbers apart, so that its
    // speed, say, does not have to follow its gravity.
    kSaltStartSpeed = 0x96AA4DE3u,
    kSaltGravity = 0xE2B7C3C3u,
    kSaltInheritVelocity = 0x0033E627u,
    kSaltForce = 0x12460F3Bu,
    kSaltSubEmitterDelay = 0x34BFA39Au,
};

template<class TransferFunction>
void InitialModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    // Set ahead of the transfer, so that a write stores the module as enabled whatever the flag
    // held.
    enabled = true;
    TransferEnabled(transfer);
    transfer.Transfer(startLifetime, "startLifetime");
    transfer.Transfer(startSpeed, "startSpeed");
    transfer.Transfer(startColor, "startColor");
    transfer.Transfer(startSize, "startSize");
    transfer.Transfer(startSizeY, "startSizeY");
    transfer.Transfer(startSizeZ, "startSizeZ");
    transfer.Transfer(startRotationX, "startRotationX");
    transfer.Transfer(startRotationY, "startRotationY");
    transfer.Transfer(startRotation, "startRotation");
    transfer.Transfer(randomizeRotationDirection, "randomizeRotationDirection");
    transfer.Transfer(maxNumParticles, "maxNumParticles");
    transfer.Transfer(size3D, "size3D");
    transfer.Transfer(rotation3D, "rotation3D");
    // The two flags before it take a byte each; the alignment has to come at the same place in
    // reading and writing.
    transfer.Align();
    // Decided at compile time, so the other transfer classes need no FileVersionAtMost.
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        if (transfer.FileVersionAtMost(1))
            transfer.Transfer(legacyInheritVelocity, "inheritVelocity");
        if (transfer.FileVersionAtMost(2))
        {
            // The gravity modifier was a plain float, kept without the clamp.
            float modifier = gravityModifier.scalar;
            // The local starts with the present value, as a fallback for the read.
            transfer.Transfer(modifier, "gravityModifier");
            // A constant curve that already holds this value is left alone; anything else becomes
            // a constant. A stored 1.5 turns into a curve in scalar mode with scalar 1.5.
            if (modifier != gravityModifier.scalar || gravityModifier.minMaxState != kMMCScalar)
                gravityModifier.ResetToMode(kMMCScalar, modifier);
            // Clamp would limit the gravity modifier along with the other values, so it is saved
            // and put back around the call.
            const MinMaxCurve keep = gravityModifier;
            Clamp();
            gravityModifier = keep;
            // Leaves before the transfer below, which would read the same name as a curve although
            // this data holds a plain number.
            return;
        }
    }
    transfer.Transfer(gravityModifier, "gravityModifier");
    Clamp();
}

// Version 1 kept the count as a minimum and a maximum; a checked read of such data turns the pair
// into countCurve.
template<class TransferFunction>
void ParticleSystemEmissionBurst::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(time, "time");
    transfer.Transfer(countCurve, "countCurve");
    transfer.Transfer(cycleCount, "cycleCount");
    transfer.Transfer(repeatInterval, "repeatInterval");
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        if (transfer.FileVersionAtMost(1))
        {
            // 20 and 20 become the constant 20; 10 and 30 become two constants with scalar 30 and
            // minScalar 10. The curve's main scalar is the upper end of the range.
            uint32_t minCount = 0, maxCount = 0;
            transfer.Transfer(minCount, "minCount");
            transfer.Transfer(maxCount, "maxCount");
            if (minCount == maxCount)
                countCurve.ResetToMode(kMMCScalar, static_cast<float>(minCount));
            else
            {
                countCurve.ResetToMode(kMMCTwoConstants, static_cast<float>(maxCount));
                countCurve.minScalar = static_cast<float>(minCount);
            }
        }
    }
}

template<class TransferFunction>
void EmissionModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(4);
    TransferEnabled(transfer);
    transfer.Transfer(rateOverTime, "rateOverTime");
    transfer.Transfer(rateOverDistance, "rateOverDistance");
    transfer.Transfer(burstCount, "m_BurstCount");
    transfer.Align();
    // burstCount has to be in range here already, since the loop below uses it to index the fixed
    // array when writing.
    Clamp();
    // The bursts go through an array of the used ones; a stored array longer than the fixed
    // storage is cut at eight, a shorter one leaves the later slots as they were.
    dynamic_array<ParticleSystemEmissionBurst> stored(kMemTempAlloc);
    // Only these two kinds fill the module from data; the others are given its present contents.
    constexpr bool kReading = TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kCheckedRead;
    // A read starts with an empty array instead, which the transfer fills to the stored length.
    if constexpr (!kReading)
        for (int i = 0; i < burstCount; ++i)
            stored.push_back(bursts[i]);
    transfer.Transfer(stored, "m_Bursts");
    if constexpr (kReading)
        for (size_t i = 0; i < stored.size() && i < static_cast<size_t>(kMaxBursts); ++i)
            bursts[i] = stored[i];
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
        UpgradeFormerVersions(transfer);
    // The first call came before the bursts and the converted values were in place, so they are
    // limited only now.
    Clamp();
}

// The conversions run from the newest format to the oldest, and older data passes through several:
// version 3 takes the burst step alone, version 1 takes all three. A later step may replace what
// an earlier one set, so their order matters.
template<class TransferFunction>
void EmissionModule::UpgradeFormerVersions(TransferFunction& transfer)
{
    // Up to version 2 one rate served either time or distance, by "m_Type".
    if (transfer.FileVersionAtMost(2))
    {
        int32_t type = 0;
        transfer.Transfer(type, "m_Type");
        // The single former rate is read into the curve it served, and the other curve is set to
        // zero, so that the system does not emit by both.
        MinMaxCurve& rate = type != 0 ? rateOverDistance : rateOverTime;
        transfer.Transfer(rate, "rate");
        rate.ClampToRange(0.0f, INFINITY);
        (type != 0 ? rateOverTime : rateOverDistance).ResetToMode(kMMCScalar, 0.0f);
        // Data that emitted by distance ends up without bursts, even though the next step still
        // fills the first four slots.
        if (type != 0)
            burstCount = 0;
    }
    // Up to version 3 four bursts were stored as plain fields.
    static const char* const kCounts[4] = {"cnt0", "cnt1", "cnt2", "cnt3"};
    static const char* const kMaxCounts[4] = {"cntmax0", "cntmax1", "cntmax2", "cntmax3"};
    static const char* const kTimes[4] = {"time0", "time1", "time2", "time3"};
    if (transfer.FileVersionAtMost(3))
    {
        // Only the first four slots are filled; burstCount, read earlier, still decides how many
        // are used.
        for (int i = 0; i < 4; ++i)
        {
            int32_t count = 0, maxCount = 0;
            transfer.Transfer(count, kCounts[i]);
            transfer.Transfer(maxCount, kMaxCounts[i]);
            // The same rule as for a single burst: equal counts give a constant, while 5 and 15
            // give two constants with scalar 15 and minScalar 5.
            if (count == maxCount)
                bursts[i].countCurve.ResetToMode(kMMCScalar, static_cast<float>(count));
            else
            {
                bursts[i].countCurve.ResetToMode(kMMCTwoConstants, static_cast<float>(maxCount));
                bursts[i].countCurve.minScalar = static_cast<float>(count);
            }
        }
        for (int i = 0; i < 4; ++i)
        {
            transfer.Transfer(bursts[i].time, kTimes[i]);
            // Moves a negative time to the start of the cycle.
            bursts[i].time = std::max(bursts[i].time, 0.0f);
        }
    }
    // In the oldest data the count alone decides. The step above has already made a curve from the
    // count and a maximum, and this replaces it with a constant.
    if (transfer.FileVersionAtMost(1))
        for (int i = 0; i < 4; ++i)
        {
            int32_t count = 0;
            transfer.Transfer(count, kCounts[i]);
            bursts[i].countCurve.ResetToMode(kMMCScalar, static_cast<float>(count));
        }
}

template<class TransferFunction>
void InheritVelocityModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Curve, "m_Curve");
    // Comes after both fields, so that a read never leaves a mode or curve value outside its
    // range.
    Clamp();
}
