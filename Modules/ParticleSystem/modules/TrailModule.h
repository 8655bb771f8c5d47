#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBase.h"

#include <algorithm>
#include <cstdint>

class ParticleBuffer;
struct ParticleSystemMainSettings;
struct ParticleSystemRuntimeState;

// How trails are made; in a namespace of its own, as the mode is stored as an int.
namespace TrailMode
{
enum Value : int32_t
{
    PerParticle = 0,
    Ribbon = 1,
};
}

// Trails behind particles: which particles record a history of their positions, how long the
// points live and how far apart they are; the renderer shapes and colours them.
class TrailModule : public ParticleSystemModule
{
public:
    explicit TrailModule(MemLabelId label);
    void Reset();
    static const char* GetTypeString() { return "TrailModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Whether the particles keep trail histories.
    bool RecordsPerParticle() const { return enabled && mode == TrailMode::PerParticle; }
    // One step of dt: expires old points and records new ones for [first, count).
    void UpdatePerParticleTrails(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, ParticleBuffer& particles, size_t first, float dt);
    // Particles past their life that still have points stay, at rest, until their trail is gone;
    // the others are marked for removal.
    void HoldDyingParticles(ParticleBuffer& particles, size_t first) const;

    int32_t mode;
    float ratio;
    MinMaxCurve lifetime;
    float minVertexDistance;
    int32_t textureMode;
    int32_t ribbonCount;
    bool worldSpace;
    bool dieWithParticles;
    bool sizeAffectsWidth;
    bool sizeAffectsLifetime;
    bool inheritParticleColor;
    bool generateLightingData;
    bool splitSubEmitterRibbons;
    MinMaxGradient colorOverLifetime;
    MinMaxCurve widthOverTrail;
    MinMaxGradient colorOverTrail;

    bool resetRequested = false;
    float clock = 0.0f;
};

enum : uint32_t
{
    kSaltTrailLifetime = 0x34BBAB1Bu,
    kSaltTrailRatio = 0x8ABFF360u,
};

template<class TransferFunction>
void TrailModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    const int32_t oldMode = mode;
    transfer.Transfer(mode, "mode");
    mode = std::clamp(mode, 0, 1);
    resetRequested = resetRequested || mode != oldMode;
    transfer.Transfer(ratio, "ratio");
    ratio = std::clamp(ratio, 0.0f, 1.0f);
    transfer.Transfer(lifetime, "lifetime");
    lifetime.ClampScalars(0.0f, 1.0f);
    transfer.Transfer(minVertexDistance, "minVertexDistance");
    minVertexDistance = std::max(minVertexDistance, 0.0f);
    transfer.Transfer(textureMode, "textureMode");
    textureMode = std::clamp(textureMode, 0, 3);
    TransferIntAtLeastOne(ribbonCount, transfer, "ribbonCount");
    const bool oldWorldSpace = worldSpace;
    transfer.Transfer(worldSpace, "worldSpace");
    resetRequested = resetRequested || worldSpace != oldWorldSpace;
    transfer.Transfer(dieWithParticles, "dieWithParticles");
    transfer.Transfer(sizeAffectsWidth, "sizeAffectsWidth");
    transfer.Transfer(sizeAffectsLifetime, "sizeAffectsLifetime");
    transfer.Transfer(inheritParticleColor, "inheritParticleColor");
    transfer.Transfer(generateLightingData, "generateLightingData");
    transfer.Transfer(splitSubEmitterRibbons, "splitSubEmitterRibbons");
    transfer.Align();
    transfer.Transfer(colorOverLifetime, "colorOverLifetime");
    transfer.Transfer(widthOverTrail, "widthOverTrail");
    widthOverTrail.ClampScalars(0.0f, INFINITY);
    transfer.Transfer(colorOverTrail, "colorOverTrail");
}
