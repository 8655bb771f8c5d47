#pragma once

#include "Modules/ParticleSystem/ParticleModuleBase.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class ParticleData;
struct ParticleSystemSettings;
struct ParticleSystemPlayback;

// One wind zone as an update sees it.
struct WindSnapshotEntry
{
    Vector3f position;
    Vector3f direction; // the forward axis with the transform's scale, not normalized
    int32_t mode;       // 0 directional, 1 spherical
    float radius;
    float strength; // with the pulse of the snapshot time
};

// The wind zones of one update, taken on the main thread before the particle pass.
struct WindSnapshot
{
    dynamic_array<WindSnapshotEntry> entries {kMemTempJobAlloc};
    float time = 0.0f;
};

// Lets the scene's wind zones push the particles, scaled by the multiplier.
class ExternalForcesModule : public ParticleSystemModule
{
public:
    explicit ExternalForcesModule(MemLabelId label);
    void Reset();
    static const char* GetTypeString() { return "ExternalForcesModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Sizes the snapshot and stores its time (the game time since the scene load).
    static void PrepareWind(WindSnapshot& wind);
    // One entry per zone, in the zone list's order.
    static void GatherWind(WindSnapshot& wind);
    static void ReleaseWind(WindSnapshot& wind);
    // The pulsing strength at time t.
    static float PulsedStrength(float main, float magnitude, float frequency, float t);
    void Apply(const WindSnapshot& wind, const ParticleSystemSettings& settings, const ParticleSystemPlayback& playback, ParticleData& particles, size_t first,
        size_t end, const float* steps, float step) const;

    float multiplier;
};

template<class TransferFunction>
void ExternalForcesModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(multiplier, "multiplier");
}
