/*
 * Computes which part of a texture sheet each particle shows, and resolves a sprite list into the
 * rectangles and texture used for drawing. ComputeFrames picks a layout, then the forms of
 * frameOverTime and startFrame are resolved in two nested steps, ending in one kernel that loops
 * over the particles. PrepareSprites works apart from that path: it fills spriteFrames, writes the
 * renderer's property block and remembers in mainTexOverridden that it did so. The bindings at the
 * end expose the enabled flag and the curve scalars by index, and the registered indices must
 * match those of the reader and writer.
 */
#include "Modules/ParticleSystem/modules/UVModule.h"

#include "Modules/ParticleSystem/modules/ModuleCurveForms.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBindings.h"
#include "Modules/ParticleSystem/ParticleRandom.h"

#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderData.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cmath>

namespace
{
// The three layouts, tested in this order: sprite mode, then a single row, else the whole sheet.
// Sprite mode and the whole sheet compute the same frames.
enum class FrameLayout
{
    kSprites,
    kSingleRow,
    kSheet,
};

// frame = rowStart + frac(S + cycles * F) * rowSize; the whole sheet is one row of size 1. One
// kernel per layout and form of both curves keeps mode tests out of the per-particle loop.
template<FrameLayout kLayout, CurveForm kFrame, CurveForm kStart>
void WriteFramesKernel(float cycles, const MinMaxCurve& frameOverTime, const MinMaxCurve& startFrame, const ParticleBuffer& p, float* frames, int randomRow = 0,
    int tilesX = 1, int tilesY = 1, int rowIndex = 0)
{
    constexpr bool kSingleRow = kLayout == FrameLayout::kSingleRow;
    float rowSize = 1.0f;
    float fixedRowStart = 0.0f;
    if constexpr (kSingleRow)
    {
        // A row's share of the sheet is 1 / tilesY. With 4 by 2 tiles, n is 8 and rowSize is 4 *
        // (1 / 8) = 0.5, so row 1 starts at 0.5. The tile counts are converted before multiplying,
        // which avoids integer overflow.
        const float n = static_cast<float>(tilesX) * static_cast<float>(tilesY);
        rowSize = static_cast<float>(tilesX) * (1.0f / n);
        // An out-of-range row is pulled to the nearest valid one: with two rows, 5 becomes 1 and
        // -3 becomes 0. This needs tilesY to be at least 1.
        const int k = rowIndex < 0 ? 0 : std::min(rowIndex, tilesY - 1);
        fixedRowStart = TruncFloor(static_cast<float>(tilesY) * (static_cast<float>(k) * rowSize)) * rowSize;
    }
    // Only forms that can blend a minimum and a maximum need a random number; the others skip the
    // hash at compile time.
    constexpr bool kFrameRandom = kFrame == CurveForm::kTwoConstants || kFrame == CurveForm::kTwoCurvesPolynomial || kFrame == CurveForm::kGeneric;
    constexpr bool kStartRandom = kStart == CurveForm::kTwoConstants || kStart == CurveForm::kTwoCurvesPolynomial || kStart == CurveForm::kGeneric;
    for (size_t i = 0; i < p.Count(); ++i)
    {
        const uint32_t seed = p.randomSeed[i];
        // The random numbers come from the particle's own seed, so a particle gets the same ones
        // on each call and does not flicker. A different salt per use keeps the draws distinct.
        const float rf = kFrameRandom ? ParticleRandom01(seed, kSaltFrameOverTime) : 0.0f;
        const float rs = kStartRandom ? ParticleRandom01(seed, kSaltStartFrame) : 0.0f;
        const float f = CurveValue<kFrame>(frameOverTime, p.agePercent[i] * 0.01f, rf);
        // The start frame is read at time 0 whatever the particle's age, so it is a fixed offset
        // for its whole life.
        const float s = CurveValue<kStart>(startFrame, 0.0f, rs);
        // Whole turns drop out and only the fraction remains: s = 0.25, cycles = 2 and f = 0.5
        // give v = 1.25 and frame 0.25.
        const float v = s + cycles * f;
        const float frame = v - TruncFloor(v);
        if constexpr (kSingleRow)
        {
            float rowStart = fixedRowStart;
            // The random number picks a whole row: with four rows, 0.6 gives floor(2.4) = 2 and a
            // start of 2 * 0.25 = 0.5. The seed fixes it, so the particle stays in that row.
            if (randomRow != 0)
                rowStart = TruncFloor(static_cast<float>(tilesY) * ParticleRandom01(seed, kSaltRow)) * rowSize;
            const float rowEnd = rowSize + rowStart;
            frames[i] = rowStart + frame * (rowEnd - rowStart);
        }
        else
            frames[i] = frame;
    }
}

// The chooser of one layout and form of frameOverTime: picks the kernel by the form of startFrame.
template<FrameLayout kLayout, CurveForm kFrame>
void WriteFramesDispatch(const UVModule& m, const ParticleBuffer& p, float* frames)
{
    // The curve's form arrives as the type of the lambda's argument, which lets a runtime choice
    // select a template argument.
    WithCurveForm(m.startFrame, [&](auto start) {
        constexpr CurveForm kStart = decltype(start)::value;
        // The other layouts leave out the tile arguments, since their kernel never reads them.
        if constexpr (kLayout == FrameLayout::kSingleRow)
            WriteFramesKernel<kLayout, kFrame, kStart>(m.cycles, m.frameOverTime, m.startFrame, p, frames, m.randomRow ? 1 : 0, m.tilesX, m.tilesY, m.rowIndex);
        else
            WriteFramesKernel<kLayout, kFrame, kStart>(m.cycles, m.frameOverTime, m.startFrame, p, frames);
    });
}

template<FrameLayout kLayout>
void WriteFramesOfLayout(const UVModule& m, const ParticleBuffer& p, float* frames)
{
    WithCurveForm(m.frameOverTime, [&](auto frame) { WriteFramesDispatch<kLayout, decltype(frame)::value>(m, p, frames); });
}

}

UVModule::UVModule(MemLabelId label)
    : frameOverTime(label)
    , startFrame(label)
    , sprites(label)
{
    // The scalar fields have no initializers of their own, so they hold no defined value until
    // Reset has run.
    Reset();
}

// Leaves spriteFrames and mainTexOverridden alone. Since the module ends up disabled, the next
// PrepareSprites still sees the flag and clears the property block.
void UVModule::Reset()
{
    enabled = false;
    mode = 0;
    tilesX = tilesY = 1;
    animationType = 0;
    rowIndex = 0;
    cycles = 1.0f;
    uvChannelMask = -1;
    flipU = flipV = 0.0f;
    randomRow = true;
    // The limit stays just under 1 because the kernel keeps only the fraction: 0.9999 stays at the
    // end of the sheet, while 1.0 would wrap to 0.
    frameOverTime.ResetToMode(kMMCCurve, kMaxFrame);
    startFrame.ResetToMode(kMMCScalar, 0.0f);
    // One element: the first reference is kept.
    if (sprites.empty())
        sprites.push_back(SpriteData());
    else
    {
        // Copied out first, because a reference into the array could dangle while the array is
        // being resized.
        const SpriteData first = sprites[0];
        sprites.resize_initialized(1, first);
    }
}

void UVModule::CheckConsistency()
{
    // Depends on tilesY being at least 1. The kernel applies the same clamp itself, so frames stay
    // within the sheet even if tilesY changed since.
    rowIndex = rowIndex < 0 ? 0 : std::min(rowIndex, tilesY - 1);
}

void UVModule::ComputeFrames(const ParticleBuffer& p, float* frames) const
{
    // Sprite mode is tested first, so an animationType of 1 has no effect there.
    if (mode == 1)
        WriteFramesOfLayout<FrameLayout::kSprites>(*this, p, frames);
    else if (animationType == 1)
        WriteFramesOfLayout<FrameLayout::kSingleRow>(*this, p, frames);
    else
        WriteFramesOfLayout<FrameLayout::kSheet>(*this, p, frames);
}

void UVModule::PrepareSprites(Renderer& renderer)
{
    static const ShaderLab::FastPropertyName kMainTex("_MainTex");
    // The first entry that is a sprite, even one without a texture. It decides the texture bound
    // below and can therefore differ from the sprite behind spriteFrames[0].
    const Sprite* first = nullptr;
    if (enabled && mode == 1)
    {
        // Sized for the longest possible result; skipped entries leave no gaps because n counts
        // only the written ones, and the array is cut to n afterwards.
        spriteFrames.resize_uninitialized(sprites.size());
        size_t n = 0;
        const Texture2D* firstTexture = nullptr;
        float firstWidth = -1.0f;
        bool shared = true;
        for (const SpriteData& entry : sprites)
        {
            Object* object = entry.sprite;
            if (object == nullptr || !object->Is<Sprite>())
                continue;
            const Sprite& sprite = *static_cast<const Sprite*>(object);
            if (first == nullptr)
                first = &sprite;
            const SpriteRenderData& data = sprite.GetRenderData();
            const Texture2D* texture = data.texture;
            if (texture == nullptr)
            {
                // An entry without a texture gets no frame, but it also ends sharing, so the
                // remaining frames all become copies of the first.
                shared = false;
                continue;
            }
            const float W = float(texture->GetDataWidth()), H = float(texture->GetDataHeight());
            const Rectf& r = data.textureRect;
            // Sizes are relative to the width of the first textured sprite. If that one is 40 by
            // 20, its scale is 1 and 0.5, and a later 80 by 40 sprite gets 2 and 1.
            const float scale = firstWidth >= 0.0f ? firstWidth : r.width;
            SpriteFrameInfo& frame = spriteFrames[n];
            // Pixels become fractions of the texture: x = 32 and width 32 on a 128 wide texture
            // give 0.25 to 0.5. A texture of size zero yields 0 instead of a division by zero.
            frame.uvMin[0] = W != 0.0f ? r.x / W : 0.0f;
            frame.uvMin[1] = H != 0.0f ? r.y / H : 0.0f;
            frame.uvMax[0] = W != 0.0f ? (r.x + r.width) / W : 0.0f;
            frame.uvMax[1] = H != 0.0f ? (r.y + r.height) / H : 0.0f;
            // Distance of the pivot from the sprite's centre: a pivot of 0.5 gives 0, a pivot of 0
            // gives 0.5.
            frame.pivotOffset[0] = 0.5f - sprite.GetPivot().x;
            frame.pivotOffset[1] = 0.5f - sprite.GetPivot().y;
            frame.sizeScale[0] = scale != 0.0f ? r.width / scale : 1.0f;
            frame.sizeScale[1] = scale != 0.0f ? r.height / scale : 1.0f;
            if (firstWidth < 0.0f)
                firstTexture = texture;
            else if (texture != firstTexture)
                shared = false;
            // Later passes store the same width again, as scale already equals it. A first width
            // of 0 also counts as set, since only negative values mean unset.
            firstWidth = scale;
            ++n;
        }
        if (n > 0)
        {
            spriteFrames.resize_uninitialized(n);
            // Sprites of several textures cannot share one draw: every particle shows the first.
            if (!shared)
                for (size_t k = 1; k < n; ++k)
                    spriteFrames[k] = spriteFrames[0];
        }
        else
        {
            // With no usable sprite the array still gets one entry, an empty rectangle at normal
            // scale, so index 0 is valid.
            spriteFrames.resize_uninitialized(1);
            spriteFrames[0] = SpriteFrameInfo {{0, 0}, {0, 0}, {0, 0}, {1, 1}};
        }
        if (first != nullptr)
        {
            const Texture2D* texture = first->GetRenderData().texture;
            ShaderPropertySheet& sheet = renderer.GetPropertyBlockWritable();
            sheet.SetTextureProperty(kMainTex.index, texture != nullptr ? texture->GetTextureID() : TextureID(), 2);
            // Hashed after the texture is stored, so that the hash covers it.
            sheet.ComputeHash();
            mainTexOverridden = true;
            return;
        }
    }
    // Reached when the module is off, out of sprite mode or without a sprite in its list. The flag
    // keeps a property block that this module never wrote from being cleared.
    if (mainTexOverridden)
    {
        renderer.ClearPropertyBlock();
        mainTexOverridden = false;
    }
}

void UVModulePropertyBindings::RegisterPaths(PropertyBindingTable& table) const
{
    // Index 0 is the flag. From 1 on, odd indices are a curve's scalar and even ones its
    // minScalar.
    AddPropertyBinding(table, "UVModule.enabled", true, 0);
    AddPropertyBinding(table, "UVModule.frameOverTime.scalar", false, 1);
    AddPropertyBinding(table, "UVModule.frameOverTime.minScalar", false, 2);
    AddPropertyBinding(table, "UVModule.startFrame.scalar", false, 3);
    AddPropertyBinding(table, "UVModule.startFrame.minScalar", false, 4);
}

float UVModulePropertyBindings::ReadModuleValue(UVModule& m, int index) const
{
    switch (index)
    {
    case 0:
        return m.enabled ? 1.0f : 0.0f;
    case 1:
        return m.frameOverTime.scalar;
    case 2:
        return m.frameOverTime.minScalar;
    case 3:
        return m.startFrame.scalar;
    case 4:
        return m.startFrame.minScalar;
    default:
        return 0.0f;
    }
}

void UVModulePropertyBindings::WriteModuleValue(UVModule& m, int index, float value) const
{
    if (index == 0)
    {
        m.enabled = BoundBool(value);
        return;
    }
    // Unknown indices must stop here, as the selection below would take 5 or more for startFrame.
    if (index < 1 || index > 4)
        return;
    MinMaxCurve& curve = index <= 2 ? m.frameOverTime : m.startFrame;
    (index % 2 == 0 ? curve.minScalar : curve.scalar) = value;
    // Animated values obey the same limits as loaded ones: writing 1.5 to index 1 leaves 0.9999 in
    // frameOverTime.scalar.
    curve.ClampScalars(0.0f, UVModule::kMaxFrame);
}
