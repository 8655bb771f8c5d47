#include "Runtime/GI/GIMetaPass.h"

#include "Platform/GI/GeoCore.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Each object's chart covers the unit square of its realtime UVs placed by its scale-offset;
// it takes its first material's colour ("_Color") as albedo and "_EmissionColor" as emission.
bool DrawMetaPassCharts(int mode, const MetaPassObject* objects, size_t count, uint32_t flags, int width, int height, void* pixels)
{
    static const int s_Color = ShaderLab::GetPropertyID("_Color");
    static const int s_EmissionColor = ShaderLab::GetPropertyID("_EmissionColor");
    for (size_t i = 0; i < count; ++i)
    {
        auto* renderer = dynamic_cast<Renderer*>(Object::IDToPointer(int32_t(objects[i].object)));
        auto* material = renderer && renderer->GetMaterialCount() > 0 ? dynamic_cast<Material*>(Object::IDToPointer(renderer->GetMaterial(0))) : nullptr;
        float colour[4] = {0, 0, 0, 1};
        if (material && mode == 0 && material->HasProperty(s_Color))
            material->GetColor(s_Color, colour);
        if (material && mode == 1 && (flags & (kMetaPassRealtimeEmission | kMetaPassBakedEmission)) && material->HasProperty(s_EmissionColor))
        {
            material->GetColor(s_EmissionColor, colour);
            for (int k = 0; k < 3; ++k)
                colour[k] = GIGammaToLinear(colour[k]);
            colour[3] = 1.0f;
        }
        else if (mode == 1)
            colour[0] = colour[1] = colour[2] = 0.0f, colour[3] = 1.0f;
        const float* st = objects[i].lightmapScaleOffset;
        const int x0 = std::max(0, int(st[2] * width)), y0 = std::max(0, int(st[3] * height));
        const int x1 = std::min(width, int((st[0] + st[2]) * width)), y1 = std::min(height, int((st[1] + st[3]) * height));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const size_t t = size_t(y) * width + x;
                if (mode == 0)
                    for (int k = 0; k < 4; ++k)
                        static_cast<uint8_t*>(pixels)[t * 4 + k] = uint8_t(std::fmin(std::fmax(k == 3 ? 1.0f : colour[k], 0.0f), 1.0f) * 255.0f + 0.5f);
                else
                    for (int k = 0; k < 4; ++k)
                        static_cast<uint16_t*>(pixels)[t * 4 + k] = Geo::FloatToHalf(colour[k]);
            }
    }
    return true;
}

std::atomic<MetaPassDrawer> s_Drawer {&DrawMetaPassCharts};

template<class Channel>
float ChannelValue(Channel c);
template<>
float ChannelValue(uint8_t c)
{
    return float(c) / 255.0f;
}
template<>
float ChannelValue(uint16_t c)
{
    return Geo::HalfToFloat(c);
}

template<class Channel>
Channel StoreChannel(float v);
template<>
uint8_t StoreChannel(float v)
{
    return uint8_t(std::floor(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
}
template<>
uint16_t StoreChannel(float v)
{
    return Geo::FloatToHalf(v);
}

// Uncovered texels (alpha 0) take the alpha-weighted mean of their covered neighbours in the
// 3 x 3 block, the texel itself included; texels already covered are copied.
template<class Channel>
void Dilate(Channel* pixels, int width, int height, int count, const uint8_t* mask)
{
    const size_t texels = size_t(width) * height;
    std::vector<Channel> source(pixels, pixels + texels * 4);
    std::vector<Channel> destination(texels * 4, Channel(0));
    for (int pass = 0; pass < count; ++pass)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const size_t centre = size_t(y) * width + x;
                Channel* out = &destination[centre * 4];
                const Channel* in = &source[centre * 4];
                if (ChannelValue(in[3]) != 0.0f)
                {
                    std::memcpy(out, in, 4 * sizeof(Channel));
                    continue;
                }
                float sum[3] = {0, 0, 0};
                float alpha = 0.0f;
                int covered = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                            continue;
                        const size_t neighbour = size_t(ny) * width + nx;
                        if (mask && mask[neighbour] != mask[centre])
                            continue;
                        const Channel* n = &source[neighbour * 4];
                        const float a = ChannelValue(n[3]);
                        if (a != 0.0f)
                            ++covered;
                        for (int k = 0; k < 3; ++k)
                            sum[k] += ChannelValue(n[k]) * a;
                        alpha += a;
                    }
                if (covered == 0)
                    continue;
                for (int k = 0; k < 3; ++k)
                    out[k] = StoreChannel<Channel>(alpha > 0.0f ? sum[k] / alpha : 0.0f);
                out[3] = StoreChannel<Channel>(alpha / float(covered));
            }
        source.swap(destination);
    }
    std::memcpy(pixels, source.data(), texels * 4 * sizeof(Channel));
}

template<class Channel>
void Downsample(Channel* pixels, int& width, int& height, int count)
{
    for (int pass = 0; pass < count && width > 1 && height > 1; ++pass)
    {
        const int w = width / 2, h = height / 2;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 4; ++k)
                {
                    const Channel a = pixels[((size_t(2 * y) * width) + 2 * x) * 4 + k];
                    const Channel b = pixels[((size_t(2 * y) * width) + 2 * x + 1) * 4 + k];
                    const Channel c = pixels[((size_t(2 * y + 1) * width) + 2 * x) * 4 + k];
                    const Channel d = pixels[((size_t(2 * y + 1) * width) + 2 * x + 1) * 4 + k];
                    Channel value;
                    if constexpr (sizeof(Channel) == 1)
                        value = Channel((unsigned(a) + b + c + d) >> 2);
                    else
                        value = Geo::FloatToHalf((Geo::HalfToFloat(a) + Geo::HalfToFloat(b) + Geo::HalfToFloat(c) + Geo::HalfToFloat(d)) * 0.25f);
                    pixels[(size_t(y) * w + x) * 4 + k] = value;
                }
        width = w;
        height = h;
    }
}

template<class Channel>
bool RenderImage(int mode, int width, int height, const MetaPassObject* objects, size_t count, Channel* output, int downsample, int dilation,
    uint32_t flags, bool postProcess, const uint8_t* mask)
{
    MetaPassDrawer drawer = s_Drawer.load();
    if (!drawer || width <= 0 || height <= 0)
        return false;
    std::vector<Channel> image(size_t(width) * height * 4, Channel(0));
    if (!drawer(mode, objects, count, flags, width, height, image.data()))
        return false;
    if (!postProcess)
    {
        std::memcpy(output, image.data(), image.size() * sizeof(Channel));
        return true;
    }
    Dilate(image.data(), width, height, dilation, mask);
    int w = width, h = height;
    Downsample(image.data(), w, h, downsample);
    std::memcpy(output, image.data(), size_t(w) * h * 4 * sizeof(Channel));
    return true;
}
} // namespace

void SetMetaPassDrawer(MetaPassDrawer drawer)
{
    s_Drawer.store(drawer ? drawer : &DrawMetaPassCharts);
}

MetaPassDrawer GetMetaPassDrawer()
{
    return s_Drawer.load();
}

bool RenderAlbedoImage(int width, int height, const MetaPassObject* objects, size_t count, uint8_t* output, int downsample, int dilation, uint32_t flags,
    bool postProcess, const uint8_t* texelMask)
{
    return RenderImage<uint8_t>(0, width, height, objects, count, output, downsample, dilation, flags, postProcess, texelMask);
}

bool RenderEmissionImage(int width, int height, const MetaPassObject* objects, size_t count, uint16_t* output, int downsample, int dilation, uint32_t flags,
    bool postProcess, const uint8_t* texelMask)
{
    return RenderImage<uint16_t>(1, width, height, objects, count, output, downsample, dilation, flags, postProcess, texelMask);
}

void DilateImage(uint8_t* pixels, int width, int height, int count, const uint8_t* texelMask)
{
    Dilate(pixels, width, height, count, texelMask);
}

void DilateImage(uint16_t* pixels, int width, int height, int count, const uint8_t* texelMask)
{
    Dilate(pixels, width, height, count, texelMask);
}

void DownsampleImage(uint8_t* pixels, int& width, int& height, int count)
{
    Downsample(pixels, width, height, count);
}

void DownsampleImage(uint16_t* pixels, int& width, int& height, int count)
{
    Downsample(pixels, width, height, count);
}
