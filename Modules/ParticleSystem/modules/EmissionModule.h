/*
 * Holds the rates over time and distance and up to eight bursts, and gives the number of particles
 * to start in a step. The counting functions leave the module unchanged: what lasts from step to
 * step, such as the carried fraction and the random generator, lives in the EmissionState the
 * caller passes in. The other half is the stored form, in which Transfer moves the rates, the
 * burst count and then the bursts. A checked read also converts the layouts of versions 1 to 3
 * into the present fields.
 */
#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBase.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

struct EmissionState;

struct ParticleSystemEmissionBurst
{
    explicit ParticleSystemEmissionBurst(MemLabelId label = kMemParticles);
    static const char* GetTypeString() { return "ParticleSystemEmissionBurst"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Seconds from the start of the cycle. The first firing belongs to the step that starts at
    // this time, not to the one that ends at it.
    float time;
    MinMaxCurve countCurve;
    // Firings in one cycle; 0 repeats without end.
    int32_t cycleCount;
    // Seconds between firings. A step fires a burst once at most, even if several repeats fall
    // into it.
    float repeatInterval;
};

// Turns cycle time and emitter motion into whole particles to start.
class EmissionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxBursts = 8;

    explicit EmissionModule(MemLabelId label);
    void Reset();
    static const char* GetTypeString() { return "EmissionModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void CheckConsistency(float duration);

    // Rate and bursts from t0 to t1; the rate's share alone goes to rateCount.
    uint32_t EmitOverTime(EmissionState& state, uint32_t& rateCount, float t0, float t1, float duration) const;
    // Particles for the distance covered: 1 per unit at 3 units a second for 2 seconds gives 6. It
    // draws from the state's random generator only when there is a rate, and then even for an
    // emitter at rest.
    uint32_t EmitOverDistance(EmissionState& state, const Vector3f& velocity, float time, float step, float duration) const;
    uint32_t CountBursts(EmissionState& state, bool repeats, float duration, float from, float to) const;
    // Two constants include both ends, so 3 and 5 give 3, 4 or 5. Fractions are cut, 2.9 to 2, and
    // a negative curve value counts as 0.
    static int32_t EvaluateBurstCount(EmissionState& state, const MinMaxCurve& count, float normalizedTime);
    // The whole particles of `amount` plus the fraction the state carries; the new fraction
    // stays in the state for the next interval.
    static uint32_t AccumulateCount(EmissionState& state, float amount);

    MinMaxCurve rateOverTime;
    MinMaxCurve rateOverDistance;
    int32_t burstCount;
    // Only the first burstCount slots are in use and written out.
    ParticleSystemEmissionBurst bursts[kMaxBursts];

private:
    void Clamp();
    template<class TransferFunction>
    void UpgradeFormerVersions(TransferFunction& transfer);
};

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
            // Version 1 had a smallest and a largest count in place of the curve. 5 and 5 become
            // the constant 5; 3 and 5 become two constants with 3 as the lower.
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
    // burstCount bounds the loop over the fixed slots below, so it goes through Clamp first; a
    // count of 9 would index past the last slot.
    Clamp();
    // The bursts go through an array of the used ones; a stored array longer than the fixed
    // storage is cut at eight, a shorter one leaves the later slots as they were.
    dynamic_array<ParticleSystemEmissionBurst> stored(kMemTempAlloc);
    // Both kinds of read start from an empty array; the other kinds fill it from the used slots
    // first.
    constexpr bool kReading = TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kCheckedRead;
    if constexpr (!kReading)
        for (int i = 0; i < burstCount; ++i)
            stored.push_back(bursts[i]);
    transfer.Transfer(stored, "m_Bursts");
    if constexpr (kReading)
        for (size_t i = 0; i < stored.size() && i < static_cast<size_t>(kMaxBursts); ++i)
            bursts[i] = stored[i];
    // Comes after the bursts, because the upgrade overwrites the first four slots.
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
        UpgradeFormerVersions(transfer);
    // The bursts and any former fields arrived after the first call, so they are clamped here.
    Clamp();
}

// The steps build on each other: a version 1 file passes through all three blocks, a version 3
// file through the middle one alone.
template<class TransferFunction>
void EmissionModule::UpgradeFormerVersions(TransferFunction& transfer)
{
    // Up to version 2 one rate served either time or distance, by "m_Type".
    if (transfer.FileVersionAtMost(2))
    {
        int32_t type = 0;
        transfer.Transfer(type, "m_Type");
        // The single old rate goes to the curve that the type selects, and the other curve is set
        // to 0 so that it emits nothing.
        MinMaxCurve& rate = type != 0 ? rateOverDistance : rateOverTime;
        transfer.Transfer(rate, "rate");
        rate.ClampScalars(0.0f, INFINITY);
        (type != 0 ? rateOverTime : rateOverDistance).ResetToMode(kMMCScalar, 0.0f);
        // The slots may still be filled below, but with a count of 0 they are neither used nor
        // stored.
        if (type != 0)
            burstCount = 0;
    }
    // Up to version 3 four bursts were stored as plain fields.
    static const char* const kCounts[4] = {"cnt0", "cnt1", "cnt2", "cnt3"};
    static const char* const kMaxCounts[4] = {"cntmax0", "cntmax1", "cntmax2", "cntmax3"};
    static const char* const kTimes[4] = {"time0", "time1", "time2", "time3"};
    if (transfer.FileVersionAtMost(3))
    {
        for (int i = 0; i < 4; ++i)
        {
            int32_t count = 0, maxCount = 0;
            transfer.Transfer(count, kCounts[i]);
            transfer.Transfer(maxCount, kMaxCounts[i]);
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
            bursts[i].time = std::max(bursts[i].time, 0.0f);
        }
    }
    // Has to run last: version 1 counts a burst by one number, so this constant replaces the curve
    // that the block above made from a pair.
    if (transfer.FileVersionAtMost(1))
        for (int i = 0; i < 4; ++i)
        {
            int32_t count = 0;
            transfer.Transfer(count, kCounts[i]);
            bursts[i].countCurve.ResetToMode(kMMCScalar, static_cast<float>(count));
        }
}
