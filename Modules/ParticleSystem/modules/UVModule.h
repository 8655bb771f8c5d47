#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBase.h"
#include "Modules/ParticleSystem/modules/ParticleSheetModule.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>

class ParticleBuffer;
class Renderer;

// One entry of the sprite list of sprite mode.
struct SpriteData
{
    static const char* GetTypeString() { return "SpriteData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(sprite, "sprite");
    }

    PPtr<Object> sprite;
};

// Which tile of a texture sheet each particle shows: one frame value per particle, a fraction
// of the whole sheet.
class UVModule : public ParticleSystemModule
{
public:
    static constexpr float kMaxFrame = 0.9999f;

    explicit UVModule(MemLabelId label);
    void Reset();
    static const char* GetTypeString() { return "UVModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // The row index within the grid.
    void CheckConsistency();

    // One frame per particle into frames (room for the count raised to a multiple of four).
    void ComputeFrames(const ParticleBuffer& particles, float* frames) const;
    // In sprite mode, rebuilds spriteFrames from the sprite list and draws the renderer with the
    // first sprite's texture; out of it, gives the renderer its own texture back. Main thread,
    // once per rendered frame.
    void PrepareSprites(Renderer& renderer);

    int32_t mode;
    MinMaxCurve frameOverTime;
    MinMaxCurve startFrame;
    int32_t tilesX;
    int32_t tilesY;
    int32_t animationType;
    int32_t rowIndex;
    float cycles;
    int32_t uvChannelMask;
    float flipU;
    float flipV;
    bool randomRow;
    dynamic_array<SpriteData> sprites;
    // The sprites' rectangles, pivots and scales as the renderer draws them in sprite mode; not
    // serialized, and empty until something resolves the sprite list.
    dynamic_array<SpriteFrameInfo> spriteFrames;
    // The renderer's property block holds the first sprite's texture as "_MainTex".
    bool mainTexOverridden = false;

    // Whether the particles carry animation frames.
    bool AnimationInUse() const { return enabled && (tilesX > 1 || tilesY > 1 || mode == 1); }
};

enum : uint32_t
{
    kSaltFrameOverTime = 0x13740583u,
    kSaltStartFrame = 0x56B3DBB0u,
    kSaltRow = 0xAF502044u,
};

template<class TransferFunction>
void UVModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(mode, "mode");
    mode = std::clamp(mode, 0, 1);
    transfer.Transfer(frameOverTime, "frameOverTime");
    frameOverTime.ClampScalars(0.0f, kMaxFrame);
    transfer.Transfer(startFrame, "startFrame");
    startFrame.ClampScalars(0.0f, kMaxFrame);
    TransferIntAtLeastOne(tilesX, transfer, "tilesX");
    TransferIntAtLeastOne(tilesY, transfer, "tilesY");
    transfer.Transfer(animationType, "animationType");
    animationType = std::clamp(animationType, 0, 1);
    transfer.Transfer(rowIndex, "rowIndex");
    transfer.Transfer(cycles, "cycles");
    cycles = std::max(cycles, 1.0f);
    transfer.Transfer(uvChannelMask, "uvChannelMask");
    transfer.Transfer(flipU, "flipU");
    flipU = std::clamp(flipU, 0.0f, 1.0f);
    transfer.Transfer(flipV, "flipV");
    flipV = std::clamp(flipV, 0.0f, 1.0f);
    transfer.Transfer(randomRow, "randomRow");
    transfer.Align();
    transfer.Transfer(sprites, "sprites");
    transfer.Align();
}
