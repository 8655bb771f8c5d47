#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBase.h"
#include "Runtime/Math/Vector2f.h"

#include <algorithm>
#include <cstdint>

class ParticleBuffer;

// Tints the particles' render colours by a gradient over their age.
class ColorModule : public ParticleSystemModule
{
public:
    explicit ColorModule(MemLabelId label);
    void Reset();
    static const char* GetTypeString() { return "ColorModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(gradient, "gradient");
    }

    // Multiplies colors (one per particle) by the gradient at each particle's age.
    void Apply(const ParticleBuffer& particles, uint32_t* colors) const;

    MinMaxGradient gradient;
};

// Tints the particles' render colours by a gradient over their speed, mapped from range.
class ColorBySpeedModule : public ParticleSystemModule
{
public:
    explicit ColorBySpeedModule(MemLabelId label);
    void Reset();
    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(gradient, "gradient");
        TransferSpeedRange(range, transfer);
    }
    void ClampRange() { ClampSpeedRange(range); }

    void Apply(const ParticleBuffer& particles, uint32_t* colors) const;

    MinMaxGradient gradient;
    Vector2f range;
};

enum : uint32_t
{
    kSaltColor = 0x591BC05Cu,
    kSaltColorBySpeed = 0x40EB95E4u,
};

struct ParticleSystemModuleBlock;
// The colours the renderer draws: the start colours, then colour over lifetime and by speed
// when enabled; colors has room for the count raised to a multiple of four.
void ComputeParticleColors(const ParticleSystemModuleBlock& modules, const ParticleBuffer& particles, uint32_t* colors);
