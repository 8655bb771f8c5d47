/*
 * Generates textures with known colours in many pixel formats, computing each pixel or block from
 * pattern functions. Uncompressed formats are written pixel by pixel, ETC blocks are packed by
 * hand, ASTC goes through astcenc, and Crunch streams are built from palettes and block codes.
 * MakeGeneratedTextures appends its results to the caller's list, while MakeStreamedLayeredPattern
 * also appends its pixels to a resource buffer. Both raise the global GraphicsCaps while they
 * create textures and put the saved copy back afterwards.
 */
#include "Tools/DataGen/art/TextureContent.h"

#include "Content/Manifest/engine/Textures.h"
#include "Runtime/Graphics/textures/CubemapArray.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Graphics/textures/Texture2DArray.h"
#include "Runtime/Graphics/textures/Texture3D.h"
#include "Runtime/Image/CrunchDecoder.h"
#include "Runtime/Image/CrunchEncoder.h"
#include "Runtime/Image/MipMapUtility.h"
#include "Runtime/Image/PixelFormat.h"
#include "Runtime/Image/PixelPacking.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <astcenc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Widens a 5-bit channel to 8 bits by repeating its top three bits below, so the full range is
// reached: 0 gives 0, 16 gives 132 and 31 gives 255.
int ExtendFive(int c)
{
    return (c << 3) | (c >> 2);
}

// One ETC2 RGB block of a single colour: the differential mode with no delta, and the one
// table-0 modifier that comes closest.
void EncodeFlatETCBlock(ColorRGBA32 colour, uint8_t* out)
{
    // Ordered by the two-bit selector as ETC stores it, not by size; EncodeCrunchedPattern keeps
    // the same four values in ascending order.
    static constexpr int kModifiers[4] = {2, 8, -2, -8};
    const int c[3] = {colour.r, colour.g, colour.b};
    int base[3];
    for (int i = 0; i < 3; ++i)
        base[i] = c[i] >> 3;
    int bestIndex = 0, bestError = 1 << 30;
    // One modifier shifts all three channels, so the errors are summed. Grey 200 has base 25,
    // which widens to 206; the modifiers 2, 8, -2 and -8 give errors of 24, 42, 12 and 6, and
    // index 3 wins.
    for (int index = 0; index < 4; ++index)
    {
        int error = 0;
        for (int i = 0; i < 3; ++i)
            error += std::abs(std::clamp(ExtendFive(base[i]) + kModifiers[index], 0, 255) - c[i]);
        if (error < bestError)
            bestError = error, bestIndex = index;
    }
    // The 5-bit bases sit at bits 27, 19 and 11, each with a zero three-bit delta below it. The 2
    // sets the differential bit, and the zero table fields choose table 0 for both halves.
    const uint32_t high = uint32_t(base[0]) << 27 | uint32_t(base[1]) << 19 | uint32_t(base[2]) << 11 | 2u;
    // The upper 16 bits hold each pixel's high selector bit and the lower 16 its low bit. Filling
    // each half with ones or zeros gives all 16 pixels the same selector; index 3 sets every bit.
    const uint32_t low = ((bestIndex & 2) ? 0xFFFF0000u : 0u) | ((bestIndex & 1) ? 0x0000FFFFu : 0u);
    // ETC blocks are stored with the high byte first, so the words are written out by shifts,
    // whatever the host's byte order.
    for (int i = 0; i < 4; ++i)
    {
        out[i] = uint8_t(high >> (24 - 8 * i));
        out[4 + i] = uint8_t(low >> (24 - 8 * i));
    }
}

// An EAC block of a single value: the base value with multiplier 0.
void EncodeFlatEACBlock(uint8_t value, uint8_t* out)
{
    // With multiplier 0 the selectors add nothing to the base, so the table and selector bits can
    // stay zero.
    std::memset(out, 0, 8);
    out[0] = value;
}

// Samples one pixel for each 4x4 block, which is exact only where the pattern has a single colour
// across the block. The size should be a multiple of 4, because the division drops a partial last
// block. The output needs 8 bytes a block, or 16 for format 47, whose alpha block precedes the
// colour block.
void EncodeETCPattern(int size, int32_t format, uint8_t* out)
{
    for (int by = 0; by < size / 4; ++by)
        for (int bx = 0; bx < size / 4; ++bx)
        {
            const ColorRGBA32 c = TestPatternColour(bx * 4, by * 4, size);
            if (format == 47)
            {
                EncodeFlatEACBlock(c.a, out);
                out += 8;
            }
            EncodeFlatETCBlock(c, out);
            out += 8;
        }
}

}

// One endpoint per bar colour, and one selector per table-0 modifier applied to a whole block.
std::vector<uint8_t> EncodeCrunchedPattern(int size, int32_t format)
{
    static constexpr int kModifiers[4] = {-8, -2, 2, 8}; // by linear selector value
    const bool alpha = format == 65;
    CrunchEncoderInput in;
    in.format = alpha ? kCrunchETC2A : kCrunchETC1;
    in.width = in.height = uint32_t(size);
    // The multiplication repeats the two-bit value for all 16 pixels: 2 becomes 0xAAAAAAAA.
    // Pushing them in ascending order makes the palette index equal the linear value, which the
    // block codes below rely on.
    for (uint32_t linear = 0; linear < 4; ++linear)
        in.colorSelectors.push_back(linear * 0x55555555u);
    in.alphaSelectors = {0};
    in.levels.resize(1);
    // Returns the value's place in the palette, adding it at the end when it is new, so equal
    // colours share one entry.
    auto indexOf = [](std::vector<uint32_t>& palette, uint32_t value) {
        const auto it = std::find(palette.begin(), palette.end(), value);
        if (it != palette.end())
            return uint32_t(it - palette.begin());
        palette.push_back(value);
        return uint32_t(palette.size() - 1);
    };
    // Rounds up, so sizes that are not multiples of 4 keep their partial edge blocks: 10 pixels
    // need 3 blocks. The last block's sample, at pixel 8, is still inside the picture.
    const int blocks = (size + 3) / 4;
    for (int by = 0; by < blocks; ++by)
        for (int bx = 0; bx < blocks; ++bx)
        {
            const ColorRGBA32 c = TestPatternColour(bx * 4, by * 4, size);
            const int channels[3] = {c.r, c.g, c.b};
            uint32_t best = 0;
            int bestError = 1 << 30;
            for (uint32_t linear = 0; linear < 4; ++linear)
            {
                int error = 0;
                for (int ch : channels)
                    error += std::abs(std::clamp(ExtendFive(ch >> 3) + kModifiers[linear], 0, 255) - ch);
                if (error < bestError)
                    bestError = error, best = linear;
            }
            CrunchBlockCodes block;
            // Both halves of the block use the same endpoint. The 5-bit channels are packed one to
            // a byte, red lowest: (255, 128, 0) becomes 0x00101F.
            block.colorEndpoint = block.secondColorEndpoint =
                indexOf(in.colorEndpoints, uint32_t(c.r >> 3) | uint32_t(c.g >> 3) << 8 | uint32_t(c.b >> 3) << 16);
            block.colorSelector = best;
            if (alpha)
                block.alphaEndpoint = indexOf(in.alphaEndpoints, c.a);
            in.levels[0].push_back(block);
        }
    return EncodeCrunch(in);
}

namespace
{

// Compresses the pattern from a full RGBA copy, since the encoder needs whole blocks of pixels.
// Returns false if setup or compression fails; the capacity of out is given by bytes.
bool EncodeASTCPattern(int size, uint8_t* out, size_t bytes)
{
    std::vector<uint8_t> rgba(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const ColorRGBA32 c = TestPatternColour(x, y, size);
            // Copies all four channels at once, which relies on r, g, b and a lying together in
            // that order.
            std::memcpy(&rgba[(size_t(y) * size + x) * 4], &c.r, 4);
        }
    astcenc_config config;
    astcenc_context* context = nullptr;
    if (astcenc_config_init(ASTCENC_PRF_LDR, 4, 4, 1, ASTCENC_PRE_MEDIUM, 0, &config) != ASTCENC_SUCCESS ||
        astcenc_context_alloc(&config, 1, &context) != ASTCENC_SUCCESS)
        return false;
    void* slices[1] = {rgba.data()};
    astcenc_image image {unsigned(size), unsigned(size), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle identity {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    const bool encoded = astcenc_compress_image(context, &image, &identity, out, bytes, 0) == ASTCENC_SUCCESS;
    astcenc_context_free(context);
    return encoded;
}

// Writes one pixel of the uncompressed formats, R8 and RG16 included.
void WritePixel(uint8_t* p, ColorRGBA32 c, int32_t format)
{
    // These two formats take the bytes directly, one or two a pixel; the others are packed from
    // channels scaled to 0..1.
    if (format == 63)
        p[0] = c.r;
    else if (format == 62)
        p[0] = c.r, p[1] = c.g;
    else
        PackPixelFloat(p, ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f), format);
}

// Makes a square texture whose pixels the caller still has to supply.
Texture2D* MakeTexture(const char* name, int size, int32_t format, bool mips)
{
    Texture2D* texture = CreateObjectOfType<Texture2D>();
    texture->Reset();
    texture->SetName(name);
    texture->InitTexture(size, size, format, mips ? Texture2D::kMipmapMask : 0, 1, -1, nullptr, 2);
    return texture;
}

// Calls colour(x, y) for each pixel of the first level only. Pixels are addressed by whole bytes
// with no row padding, so this suits uncompressed formats: at width 64 and 3 bytes, pixel (2, 1)
// starts at byte 198.
template<class Colour>
void FillTexture(Texture2D& texture, Colour colour)
{
    const TextureImageData* data = texture.GetImageData();
    const int bpp = GetBytesPerPixel(data->format);
    for (int y = 0; y < data->height; ++y)
        for (int x = 0; x < data->width; ++x)
            WritePixel(data->pixels + (size_t(y) * data->width + x) * bpp, colour(x, y), data->format);
}
}

void MakeGeneratedTextures(std::vector<Object*>& textures)
{
    // The authoring side makes every format, whatever device the tool runs beside.
    GraphicsCaps& caps = GetGraphicsCaps();
    // The caps are global, so the whole structure is saved here and restored as the last step. A
    // return added in between would leave the raised values in force.
    const GraphicsCaps saved = caps;
    for (uint32_t& usage : caps.formatUsage)
        usage |= kUsageSample;
    caps.npotSupport = 2;
    caps.shaderCaps |= kShaderCapsCubeArray;
    // Each cube takes six slices, one for each face; a higher existing limit is kept.
    caps.maxTextureArraySlices = std::max(caps.maxTextureArraySlices, 6 * Manifest::Textures::kCubeArrayCount);

    namespace T = Manifest::Textures;
    const int size = T::kTestPatternSize;
    Texture2D* gradient = MakeTexture(T::kGradient, size, 4, true);
    FillTexture(*gradient, [&](int x, int) { return GradientColour(x, size); });
    // Must follow the fill, because the smaller levels are computed from the first.
    CreateMipMaps(gradient->GetImageData()->pixels, size, size, 1, 4);
    textures.push_back(gradient);

    Texture2D* checker = MakeTexture(T::kCheckerboard, size, 3, false);
    checker->GetSettings().m_FilterMode = 0;
    FillTexture(*checker, [](int x, int y) { return CheckerboardColour(x, y); });
    textures.push_back(checker);

    for (int32_t format : T::kTestPatternFormats)
    {
        // The crunched patterns below use the same prefix, so names stay distinct only while the
        // two format lists share no number.
        const std::string name = std::string(T::kTestPatternPrefix) + std::to_string(format);
        Texture2D* pattern = MakeTexture(name.c_str(), size, format, false);
        pattern->GetSettings().m_WrapU = pattern->GetSettings().m_WrapV = pattern->GetSettings().m_WrapW = 1;
        const TextureImageData* data = pattern->GetImageData();
        // Block formats have no separate bytes for a pixel, so they are encoded straight into the
        // texture's storage instead of going through FillTexture.
        if (format == 45 || format == 47)
            EncodeETCPattern(size, format, data->pixels);
        else if (IsASTCTextureFormat(format))
            EncodeASTCPattern(size, data->pixels, data->GetDataSize());
        else
            FillTexture(*pattern, [&](int x, int y) { return TestPatternColour(x, y, size); });
        textures.push_back(pattern);
    }
    for (int32_t format : T::kCrunchedPatternFormats)
    {
        const std::string name = std::string(T::kTestPatternPrefix) + std::to_string(format);
        Texture2D* pattern = MakeTexture(name.c_str(), size, format, false);
        pattern->GetSettings().m_WrapU = pattern->GetSettings().m_WrapV = pattern->GetSettings().m_WrapW = 1;
        const std::vector<uint8_t> stream = EncodeCrunchedPattern(size, format);
        pattern->SetCrunchedImageData(stream.data(), int(stream.size()));
        textures.push_back(pattern);
    }
    CubemapArray* cubes = CreateObjectOfType<CubemapArray>();
    cubes->Reset();
    cubes->SetName(T::kCubeArray);
    cubes->InitTexture(T::kCubeArraySize, T::kCubeArraySize, T::kCubeArrayCount, 4, true);
    // Images run through all six faces of one cube before the next: image 8 is face 2 of cube 1.
    for (int image = 0; image < cubes->GetImageCount(); ++image)
    {
        const ColorRGBA32 c = CubeArrayFaceColour(image / 6, image % 6);
        uint8_t* face = cubes->GetPixelData() + size_t(image) * cubes->GetFaceDataSize();
        for (int p = 0; p < T::kCubeArraySize * T::kCubeArraySize; ++p)
        {
            face[4 * p] = c.r;
            face[4 * p + 1] = c.g;
            face[4 * p + 2] = c.b;
            face[4 * p + 3] = c.a;
        }
    }
    // The loop above wrote only each face's first level; the smaller ones are built from it here.
    cubes->RebuildMipMap();
    textures.push_back(cubes);
    // Called before the caps are restored, since MakeOddCrunchedPattern does not raise them
    // itself.
    textures.push_back(&MakeOddCrunchedPattern(T::kOddCrunchedPattern));
    caps = saved;
}

Texture2D& MakeOddCrunchedPattern(const char* name)
{
    namespace T = Manifest::Textures;
    Texture2D* pattern = MakeTexture(name, T::kOddPatternSize, T::kOddPatternFormat, false);
    pattern->GetSettings().m_WrapU = pattern->GetSettings().m_WrapV = pattern->GetSettings().m_WrapW = 1;
    // The stream must be encoded with the same size and format the texture was initialised with.
    const std::vector<uint8_t> stream = EncodeCrunchedPattern(T::kOddPatternSize, T::kOddPatternFormat);
    pattern->SetCrunchedImageData(stream.data(), int(stream.size()));
    return *pattern;
}

// Makes a volume or a 2D array, fills it through the common base type, and moves its pixels to the
// end of resource. Bytes already in the buffer stay where they are, so several textures can share
// it.
LayeredTexture& MakeStreamedLayeredPattern(std::vector<uint8_t>& resource, bool volume)
{
    namespace T = Manifest::Textures;
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps saved = caps;
    caps.shaderCaps |= kShaderCaps2DArray;
    caps.has3DTextures = true;
    caps.maxTextureSize = std::max(caps.maxTextureSize, T::kStreamedLayeredSize);
    caps.maxTextureArraySlices = std::max(caps.maxTextureArraySlices, T::kStreamedArraySlices);
    LayeredTexture* texture = nullptr;
    int layers = 0;
    if (volume)
    {
        Texture3D* made = CreateObjectOfType<Texture3D>();
        made->Reset();
        made->InitTexture(T::kStreamedLayeredSize, T::kStreamedLayeredSize, T::kStreamedVolumeDepth, 4, true);
        made->SetName(T::kStreamedVolume);
        texture = made;
        // A volume's chain is not made of slices; its first level's depth slices take the colours.
        layers = T::kStreamedVolumeDepth;
    }
    else
    {
        Texture2DArray* made = CreateObjectOfType<Texture2DArray>();
        made->Reset();
        made->InitTexture(T::kStreamedLayeredSize, T::kStreamedLayeredSize, T::kStreamedArraySlices, 4, true);
        made->SetName(T::kStreamedArray);
        texture = made;
        layers = T::kStreamedArraySlices;
    }
    // The raised limits are needed only while the textures are created, so they are dropped before
    // the fill.
    caps = saved;
    uint8_t* pixels = texture->GetPixelData();
    const uint32_t size = texture->GetDataSize();
    // Arrays: every slice with its whole chain in one colour. Volumes: level 0's depth slices
    // in their colours, the smaller levels in the last one.
    const uint32_t layerBytes = volume ? uint32_t(T::kStreamedLayeredSize * T::kStreamedLayeredSize * 4) : size / uint32_t(layers);
    // For an 8x8 volume 4 deep, a slice is 256 bytes and level 0 ends at 1024. Offset 1024 would
    // give index 4, and the clamp makes it 3, the last colour.
    for (uint32_t offset = 0; offset + 4 <= size; offset += 4)
    {
        const ColorRGBA32 c = StreamedLayerColour(std::min(int(offset / layerBytes), layers - 1));
        pixels[offset] = c.r;
        pixels[offset + 1] = c.g;
        pixels[offset + 2] = c.b;
        pixels[offset + 3] = c.a;
    }
    StreamingInfo stream;
    // Read before the insert below, so that it marks where this texture's bytes begin: 100 bytes
    // already present give offset 100.
    stream.offset = uint32_t(resource.size());
    stream.size = size;
    stream.path = T::kStreamedResourceFile;
    // The pixels are copied out of the texture's own storage before SetStreamedPixels points it at
    // the resource file.
    resource.insert(resource.end(), pixels, pixels + size);
    texture->SetStreamedPixels(stream);
    return *texture;
}
