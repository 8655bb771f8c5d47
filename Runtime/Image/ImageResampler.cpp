/*
 * Resizes an image in two passes, first along the rows into a temporary float buffer, then along
 * the columns into the destination. BuildTaps works out beforehand, for each axis, which source
 * pixels feed a destination pixel and with what weights. Channels are filtered independently, so
 * their order does not matter, but both images must share one format.
 */
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormatTraits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Mitchell-Netravali cubic with B = C = 1/3.
float MitchellFilter(float x)
{
    x = std::fabs(x);
    if (x < 1.0f)
        return (7.0f * x * x * x - 12.0f * x * x + 16.0f / 3.0f) / 6.0f;
    if (x < 2.0f)
        return (-7.0f / 3.0f * x * x * x + 12.0f * x * x - 20.0f * x + 32.0f / 3.0f) / 6.0f;
    return 0.0f;
}

// The Mitchell filter lifted so it never goes negative, for float images.
float NonNegativeMitchellFilter(float x)
{
    // Without this cut the lift would give far pixels a weight of 2/35. Adding 2/27 across a width
    // of 4 raises the area from 1 to 35/27, which the factor 27/35 brings back to 1.
    if (std::fabs(x) >= 2.0f)
        return 0.0f;
    return (MitchellFilter(x) + 2.0f / 27.0f) * 27.0f / 35.0f;
}

// Has no negative part, so enlarging cannot overshoot. It smooths even at equal size: a pixel gets
// 4/6 of itself and 1/6 of each neighbour.
float CubicBSplineFilter(float x)
{
    x = std::fabs(x);
    if (x < 1.0f)
        return (3.0f * x * x * x - 6.0f * x * x + 4.0f) / 6.0f;
    if (x < 2.0f)
        return (-x * x * x + 6.0f * x * x - 12.0f * x + 8.0f) / 6.0f;
    return 0.0f;
}

struct ResampleTap
{
    // Can be negative, and the taps can run past the end; ScaleImage clamps each index as it
    // reads, which repeats the edge pixel.
    int first;
    std::vector<float> weights;
};

// Per destination pixel: the clamped source taps and their normalized weights.
std::vector<ResampleTap> BuildTaps(int srcSize, int dstSize, bool floatFormat)
{
    const float scale = float(srcSize) / float(dstSize);
    const bool down = dstSize < srcSize;
    float (*filter)(float) = !down ? CubicBSplineFilter : (floatFormat ? NonNegativeMitchellFilter : MitchellFilter);
    // When shrinking, the filter is stretched by the scale so that source pixels between the
    // sample points still count. For 8 to 2 pixels the support is 8, and pixel 0 with its centre
    // at 1.5 takes taps -7 to 10.
    const float width = down ? scale : 1.0f;
    const float support = 2.0f * width;
    std::vector<ResampleTap> taps(static_cast<size_t>(dstSize));
    for (int i = 0; i < dstSize; ++i)
    {
        // Maps pixel centres, not corners, onto each other; the halves keep the picture from
        // shifting.
        const float center = (float(i) + 0.5f) * scale - 0.5f;
        const int first = int(std::floor(center - support));
        const int last = int(std::ceil(center + support));
        ResampleTap& tap = taps[size_t(i)];
        tap.first = first;
        float sum = 0.0f;
        for (int s = first; s <= last; ++s)
        {
            const float w = filter((float(s) - center) / width);
            tap.weights.push_back(w);
            sum += w;
        }
        // Weights that add up to 1 keep a flat colour flat.
        if (sum != 0.0f)
            for (float& w : tap.weights)
                w /= sum;
    }
    return taps;
}

struct ScaleLayout
{
    int channels;
    bool isFloat;
};

bool GetScaleLayout(int32_t format, ScaleLayout& layout)
{
    switch (format)
    {
    case 1: layout = {1, false}; return true;
    case 3:
    case 8: layout = {3, false}; return true;
    case 4:
    case 14:
    case 5: layout = {4, false}; return true;
    case 23: layout = {3, true}; return true;
    case 6:
    case 20: layout = {4, true}; return true;
    default: return false;
    }
}

float ReadComponent(const uint8_t* row, int index, bool isFloat)
{
    if (!isFloat)
        return float(row[index]);
    float f;
    std::memcpy(&f, row + index * 4, 4);
    return f;
}

void WriteComponent(uint8_t* row, int index, bool isFloat, float value)
{
    if (!isFloat)
    {
        // The Mitchell filter's negative lobes can push a sum outside 0 to 255, hence the clamp;
        // the added half rounds to nearest. Float formats are stored unclamped.
        row[index] = uint8_t(std::clamp(value, 0.0f, 255.0f) + 0.5f);
        return;
    }
    std::memcpy(row + index * 4, &value, 4);
}

// Owns the allocation and frees it on scope exit; copying is deleted because two owners would free
// it twice.
struct TempFloatBuffer
{
    float* data;
    explicit TempFloatBuffer(size_t count)
        : data(static_cast<float*>(ZIZAV_MALLOC_ALIGNED(kMemTempAlloc, count * sizeof(float), 16))) {}
    ~TempFloatBuffer() { MemFree(data, kMemTempAlloc); }
    TempFloatBuffer(const TempFloatBuffer&) = delete;
    TempFloatBuffer& operator=(const TempFloatBuffer&) = delete;
};
}

void ScaleImage(const ImageReference& source, const ImageReference& destination)
{
    ScaleLayout layout;
    // An empty view, differing formats or a format without a layout leave the destination
    // untouched.
    if (source.IsEmpty() || destination.IsEmpty() || source.m_Format != destination.m_Format ||
        !GetScaleLayout(source.m_Format, layout))
        return;
    const int sw = source.m_Width, sh = source.m_Height, dw = destination.m_Width, dh = destination.m_Height;
    const int c = layout.channels;
    const std::vector<ResampleTap> tapsX = BuildTaps(sw, dw, layout.isFloat);
    const std::vector<ResampleTap> tapsY = BuildTaps(sh, dh, layout.isFloat);

    // Horizontal pass into a float image of the destination's width and the source's height.
    TempFloatBuffer horizontal(size_t(dw) * sh * c);
    for (int y = 0; y < sh; ++y)
    {
        const uint8_t* row = source.GetRow(y);
        float* out = horizontal.data + size_t(y) * dw * c;
        for (int x = 0; x < dw; ++x)
        {
            const ResampleTap& tap = tapsX[size_t(x)];
            for (int k = 0; k < c; ++k)
            {
                float sum = 0.0f;
                for (size_t t = 0; t < tap.weights.size(); ++t)
                {
                    const int sx = std::clamp(tap.first + int(t), 0, sw - 1);
                    sum += tap.weights[t] * ReadComponent(row, sx * c + k, layout.isFloat);
                }
                out[x * c + k] = sum;
            }
        }
    }
    // By now the source has been read completely. Here i counts components, not pixels, so a
    // column step covers dw * c floats.
    for (int y = 0; y < dh; ++y)
    {
        const ResampleTap& tap = tapsY[size_t(y)];
        uint8_t* row = destination.GetRow(y);
        for (int i = 0; i < dw * c; ++i)
        {
            float sum = 0.0f;
            for (size_t t = 0; t < tap.weights.size(); ++t)
            {
                const int sy = std::clamp(tap.first + int(t), 0, sh - 1);
                sum += tap.weights[t] * horizontal.data[size_t(sy) * dw * c + i];
            }
            WriteComponent(row, i, layout.isFloat, sum);
        }
    }
}
