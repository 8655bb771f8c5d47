#pragma once

#include "Modules/ParticleSystem/modules/ParticleModuleBase.h"
#include "Modules/ParticleSystem/WindSnapshot.h"

#include <cstdint>

class ParticleBuffer;
struct ParticleSystemMainSettings;
struct ParticleSystemRuntimeState;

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
    void Apply(const WindSnapshot& wind, const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, ParticleBuffer& particles, size_t first,
        size_t end, const float* steps, float step) const;

    float multiplier;
};

template<class TransferFunction>
void ExternalForcesModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(multiplier, "multiplier");
}
