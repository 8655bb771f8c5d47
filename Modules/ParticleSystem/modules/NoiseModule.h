/*
 * Declares the noise module's settings, its per-pass entry points and the template that serialises
 * it. Settings arrive through Transfer or the property bindings, Update applies them to a particle
 * range, and ApplySize then uses the noise vector of that step. The scroll offset is the one field
 * that Update itself changes in the module.
 */
#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBase.h"

#include <algorithm>
#include <cstdint>

class ParticleBuffer;
struct ParticleSystemMainSettings;

// Moves, turns and scales particles in a scrolling curl-noise field.
class NoiseModule : public ParticleSystemModule
{
public:
    explicit NoiseModule(MemLabelId label);
    void Reset();
    void ResetScrollOffset() { scrollOffset = 0.0f; }
    static const char* GetTypeString() { return "NoiseModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void Clamp();

    // One pass over [first, end); the regular pass (kind 1) also scrolls the field.
    void Update(const ParticleSystemMainSettings& settings, ParticleBuffer& particles, size_t first, size_t end, float systemTime, const float steps[4], int passKind);
    // Scales the sizes by the field's vector of this step.
    void ApplySize(ParticleBuffer& particles, bool sizeWritten, size_t first, size_t end) const;
    // Whether the size application needs the field's vector and the current size.
    bool AffectsSize() const { return sizeAmount.scalar != 0.0f; }

    // With separateAxes off this curve serves all three axes, and remapX does the same for the
    // remap.
    MinMaxCurve strengthX;
    MinMaxCurve strengthY;
    MinMaxCurve strengthZ;
    float frequency;
    bool separateAxes;
    bool damping;
    int32_t octaves;
    float octaveMultiplier;
    float octaveScale;
    // The noise has quality + 1 dimensions, so 0 means 1D and 2 means 3D.
    int32_t quality;
    MinMaxCurve scrollSpeed;
    MinMaxCurve remapX;
    MinMaxCurve remapY;
    MinMaxCurve remapZ;
    bool remapEnabled;
    MinMaxCurve positionAmount;
    MinMaxCurve rotationAmount;
    MinMaxCurve sizeAmount;
    // Running state, not a setting: Transfer skips it, and Reset and ResetScrollOffset put it back
    // to 0.
    float scrollOffset;

private:
    void ResetRemap(MinMaxCurve& curve);
};

// Added to a particle's seed, a salt gives each use its own random sequence, so strength and size
// do not draw the same number.
enum : uint32_t
{
    kSaltNoiseStrength = 0x3EDCBA94u,
    kSaltNoisePosition = 0xB77CE39Au,
    kSaltNoiseRotation = 0xA92BEDCBu,
    kSaltNoiseSize = 0x38683AAFu,
};

template<class TransferFunction>
void NoiseModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(strengthX, "strength");
    transfer.Transfer(strengthY, "strengthY");
    transfer.Transfer(strengthZ, "strengthZ");
    transfer.Transfer(separateAxes, "separateAxes");
    // Align follows each run of bools, so the next value starts on an aligned offset.
    transfer.Align();
    transfer.Transfer(frequency, "frequency");
    transfer.Transfer(damping, "damping");
    transfer.Align();
    transfer.Transfer(octaves, "octaves");
    transfer.Transfer(octaveMultiplier, "octaveMultiplier");
    transfer.Transfer(octaveScale, "octaveScale");
    transfer.Transfer(quality, "quality");
    transfer.Transfer(scrollSpeed, "scrollSpeed");
    transfer.Transfer(remapX, "remap");
    transfer.Transfer(remapY, "remapY");
    transfer.Transfer(remapZ, "remapZ");
    transfer.Transfer(remapEnabled, "remapEnabled");
    transfer.Align();
    transfer.Transfer(positionAmount, "positionAmount");
    transfer.Transfer(rotationAmount, "rotationAmount");
    transfer.Transfer(sizeAmount, "sizeAmount");
    // Clamping comes last, once every field has been transferred, so values that were just read
    // end up in range.
    Clamp();
}
