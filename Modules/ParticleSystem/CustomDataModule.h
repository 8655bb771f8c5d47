#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/ParticleModuleBase.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

class ParticleArrays;

// Fills the two custom data streams a material reads through the renderer's vertex streams:
// up to four numbers from curves or a colour from a gradient, by each particle's age.
class CustomDataModule : public ParticleSystemModule
{
public:
    enum Mode
    {
        kModeDisabled = 0,
        kModeVector = 1,
        kModeColor = 2,
    };

    explicit CustomDataModule(MemLabelId label);
    void Reset();
    static const char* GetTypeString() { return "CustomDataModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void Clamp();

    // Vector streams for [first, end), colour streams for every particle.
    void Update(ParticleArrays& particles, size_t first, size_t end) const;

    int32_t mode[2];
    int32_t vectorComponentCount[2];
    MinMaxCurve vectors[2][4];
    MinMaxGradient color[2];
};

// The salts of the streams' random values.
constexpr uint32_t kSaltCustomVector = 1940387771u; // + 4 x stream + component
constexpr uint32_t kSaltCustomColor = 1940387770u;  // - stream

template<class TransferFunction>
void CustomDataModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    for (int s = 0; s < 2; ++s)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "mode%d", s);
        transfer.Transfer(mode[s], name);
        std::snprintf(name, sizeof(name), "vectorComponentCount%d", s);
        transfer.Transfer(vectorComponentCount[s], name);
        std::snprintf(name, sizeof(name), "color%d", s);
        transfer.Transfer(color[s], name);
        for (int c = 0; c < 4; ++c)
        {
            std::snprintf(name, sizeof(name), "vector%d_%d", s, c);
            transfer.Transfer(vectors[s][c], name);
        }
    }
    Clamp();
}
