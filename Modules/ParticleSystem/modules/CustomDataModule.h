#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBase.h"

#include <algorithm>
#include <cstdint>

class ParticleBuffer;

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
    void Update(ParticleBuffer& particles, size_t first, size_t end) const;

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
    // Fixed names: every pass over every particle system (the unused-asset sweep's among them)
    // would otherwise format fourteen.
    static constexpr const char* kModeNames[2] = {"mode0", "mode1"};
    static constexpr const char* kCountNames[2] = {"vectorComponentCount0", "vectorComponentCount1"};
    static constexpr const char* kColorNames[2] = {"color0", "color1"};
    static constexpr const char* kVectorNames[2][4] = {{"vector0_0", "vector0_1", "vector0_2", "vector0_3"}, {"vector1_0", "vector1_1", "vector1_2", "vector1_3"}};
    TransferEnabled(transfer);
    for (int s = 0; s < 2; ++s)
    {
        transfer.Transfer(mode[s], kModeNames[s]);
        transfer.Transfer(vectorComponentCount[s], kCountNames[s]);
        transfer.Transfer(color[s], kColorNames[s]);
        for (int c = 0; c < 4; ++c)
            transfer.Transfer(vectors[s][c], kVectorNames[s][c]);
    }
    Clamp();
}
