/*
 * Keeps a mutex-guarded map from texture ID to Metal texture, resolved texture and sampler
 * settings, and translates engine format numbers into Metal pixel formats. CreateMetalTexture
 * picks a format the device takes, makes and registers the texture, then uploads it face by face
 * and level by level, converting pixels where the upload format differs from the source. Region
 * updates and copy views find their textures through the same map, so an ID has to be registered
 * first. Lookups hand out shared pointers, which keep a texture alive after its record is gone.
 */
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Platform/Core/threads/UnscannedStatic.h"

#include "Platform/Metal/MetalDevice.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/MipMapUtility.h"
#include "Runtime/Image/TextureDecompressor.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace
{
// Not recursive: a function that holds it must not call another registry function, which would
// lock it a second time.
std::mutex s_RecordsMutex;
// Takes no lock itself, so callers hold s_RecordsMutex for as long as they use the map or a
// reference into it.
std::unordered_map<uint32_t, MetalTextureRecord>& Records()
{
    // Filled on the render thread in client mode.
    static std::unordered_map<uint32_t, MetalTextureRecord> records PLAT_UNSCANNED_STATIC;
    return records;
}

// Counts the halvings of the longest side down to 1, rounding down: 300 goes through 150, 75, 37,
// 18, 9, 4, 2 and 1, which gives 9 levels.
int MipCountOf(int width, int height, int depth)
{
    int levels = 1;
    for (int size = std::max({width, height, depth}); size > 1; size /= 2)
        ++levels;
    return levels;
}

// Chooses the converter in CreateMetalTexture: these source formats go through
// DecompressNativeTextureFormat, the others through ConvertImage. It matters only when the upload
// format differs from the source format.
bool IsDecompressedSource(int format)
{
    return (format >= 10 && format <= 12) || (format >= 24 && format <= 36) || (format >= 41 && format <= 59) ||
           format == 64 || format == 65;
}
}

void RegisterMetalTexture(TextureID id, std::shared_ptr<plat::MTLTexture> texture)
{
    std::lock_guard<std::mutex> lock(s_RecordsMutex);
    // A new ID gets a fresh record here. For a known ID the sampler settings survive, while the
    // resolved texture is dropped because it belonged to the texture being replaced.
    MetalTextureRecord& record = Records()[id.m_ID];
    record.texture = std::move(texture);
    record.resolved.reset();
}

void SetMetalResolvedTexture(TextureID id, std::shared_ptr<plat::MTLTexture> texture)
{
    std::lock_guard<std::mutex> lock(s_RecordsMutex);
    // An ID without a record is ignored. Set the resolved texture after RegisterMetalTexture,
    // which clears it.
    auto found = Records().find(id.m_ID);
    if (found != Records().end())
        found->second.resolved = std::move(texture);
}

void UnregisterMetalTexture(TextureID id)
{
    std::lock_guard<std::mutex> lock(s_RecordsMutex);
    Records().erase(id.m_ID);
}

std::shared_ptr<plat::MTLTexture> GetMetalTexture(TextureID id)
{
    std::lock_guard<std::mutex> lock(s_RecordsMutex);
    auto found = Records().find(id.m_ID);
    return found != Records().end() ? found->second.texture : nullptr;
}

// Copies the whole record under the lock, so the caller can read it without holding the mutex. The
// out parameter stays untouched when the ID is unknown.
bool FindMetalTextureRecord(TextureID id, MetalTextureRecord& out)
{
    std::lock_guard<std::mutex> lock(s_RecordsMutex);
    auto found = Records().find(id.m_ID);
    if (found == Records().end())
        return false;
    out = found->second;
    return true;
}

void SetMetalTextureParams(TextureID id, const GfxSamplerSettings& settings)
{
    std::lock_guard<std::mutex> lock(s_RecordsMutex);
    auto found = Records().find(id.m_ID);
    if (found == Records().end())
        return;
    // Settings for an unregistered ID are dropped, not kept for later. Each value is cut to 8
    // bits; the reserved and padding fields are not written.
    MetalSamplerKey& key = found->second.sampler;
    key.filter = uint8_t(settings.filter);
    key.wrapU = uint8_t(settings.wrapU);
    key.wrapV = uint8_t(settings.wrapV);
    key.wrapW = uint8_t(settings.wrapW);
    key.anisotropy = uint8_t(settings.anisotropy);
    key.flags = settings.hasMipmaps ? 1 : 0;
}

size_t MetalTextureRecordCount()
{
    std::lock_guard<std::mutex> lock(s_RecordsMutex);
    return Records().size();
}

// Drops only the map's references; a texture that is still shared elsewhere lives until the last
// pointer to it goes.
void ReleaseMetalTextures()
{
    std::lock_guard<std::mutex> lock(s_RecordsMutex);
    Records().clear();
}

// Looks up a linear and an sRGB variant, then picks one at the end. Where both are equal the sRGB
// flag has no effect, and a format without an entry returns 0 with its own number as the upload
// format.
uint32_t GetMetalPixelFormat(int format, bool sRGB, int* outFormat)
{
    int out = format;
    uint32_t linear = 0, srgb = 0;
    switch (format)
    {
    case 1: linear = srgb = 1; break;
    // Uploaded as another engine format: the caller sees 13 instead of 2 and converts the pixels
    // first. Formats 3, 5 and 8 turn into 4 in the same way.
    case 2:
        linear = srgb = 42;
        out = 13;
        break;
    case 3:
    case 5:
    case 8:
        linear = 70;
        srgb = 71;
        out = 4;
        break;
    case 4:
        linear = 70;
        srgb = 71;
        break;
    case 6:
    case 20: linear = srgb = 125; break;
    case 7: linear = srgb = 40; break;
    case 9: linear = srgb = 20; break;
    case 13: linear = srgb = 42; break;
    case 14:
        linear = 80;
        srgb = 81;
        break;
    case 15: linear = srgb = 25; break;
    case 16: linear = srgb = 65; break;
    case 17: linear = srgb = 115; break;
    case 18: linear = srgb = 55; break;
    case 19: linear = srgb = 105; break;
    case 21: linear = srgb = 240; break;
    case 22: linear = srgb = 93; break;
    case 30:
        linear = 160;
        srgb = 161;
        break;
    case 31:
        linear = 164;
        srgb = 165;
        break;
    case 32:
        linear = 162;
        srgb = 163;
        break;
    case 33:
        linear = 166;
        srgb = 167;
        break;
    case 34:
    case 45:
        linear = 180;
        srgb = 181;
        break;
    case 41: linear = srgb = 170; break;
    case 42: linear = srgb = 172; break;
    case 43: linear = srgb = 174; break;
    case 44: linear = srgb = 176; break;
    case 46:
        linear = 182;
        srgb = 183;
        break;
    case 47:
        linear = 178;
        srgb = 179;
        break;
    case 62:
        linear = 30;
        srgb = 31;
        break;
    case 63:
        linear = 10;
        srgb = 11;
        break;
    default:
        // Two runs of six formats share one set of block sizes, so 48 and 54 give the same result.
        // Format 57 has index (57 - 48) % 6 = 3, hence 212 linear or 194 sRGB.
        if (format >= 48 && format <= 59)
        {
            static const uint32_t ldr[6] = {204, 206, 208, 212, 216, 218};
            static const uint32_t srgbs[6] = {186, 188, 190, 194, 198, 200};
            const int size = (format - 48) % 6;
            linear = ldr[size];
            srgb = srgbs[size];
        }
        break;
    }
    if (outFormat != nullptr)
        *outFormat = out;
    return sRGB ? srgb : linear;
}

uint32_t GetMetalRenderTextureFormat(int format, bool sRGB)
{
    // {sRGB, linear} per engine render-texture format 0-27.
    static const uint32_t table[28][2] = {{81, 80}, {0, 0}, {115, 115}, {0, 0}, {40, 40}, {42, 42}, {41, 41},
        {71, 70}, {90, 90}, {92, 92}, {110, 110}, {125, 125}, {105, 105}, {65, 65}, {55, 55}, {25, 25}, {11, 10},
        {123, 123}, {103, 103}, {53, 53}, {81, 80}, {0, 0}, {92, 92}, {60, 60}, {113, 113}, {31, 30}, {553, 552},
        {555, 554}};
    // The range check keeps the table index valid. Formats 1, 3 and 21 are in range but also give
    // 0, so callers have to expect 0 either way.
    if (format < 0 || format >= 28)
        return 0;
    return table[format][sRGB ? 0 : 1];
}

bool IsMetalRenderableFormat(uint32_t pixelFormat)
{
    static const uint32_t renderable[] = {10, 11, 20, 25, 30, 31, 40, 41, 42, 53, 55, 60, 65, 70, 71, 80, 81, 90, 92, 93,
        103, 105, 110, 115, 123, 125, 552, 554};
    return std::find(std::begin(renderable), std::end(renderable), pixelFormat) != std::end(renderable);
}

// Narrower than the renderable test: the four formats named here can be drawn to but not blended,
// and whatever is not renderable is refused as well.
bool IsMetalBlendableFormat(uint32_t pixelFormat)
{
    return IsMetalRenderableFormat(pixelFormat) && pixelFormat != 53 && pixelFormat != 103 && pixelFormat != 123 &&
           pixelFormat != 125;
}

uint32_t GetMetalFormatBlockWidth(uint32_t pixelFormat)
{
    // Bit 1 separates the two widths, and bit 0, the sRGB variant, plays no part: 160, 161, 164
    // and 165 give 16, while 162, 163, 166 and 167 give 8.
    if (pixelFormat >= 160 && pixelFormat <= 167)
        return (pixelFormat & 2) == 0 ? 16 : 8;
    if (pixelFormat >= 170 && pixelFormat <= 183)
        return 4;
    if (pixelFormat >= 186 && pixelFormat <= 218)
        return plat::GetMTLPixelFormatLayout(pixelFormat).blockWidth;
    return 1;
}

// Goes back from pixel format to engine format, for example 125 to 20, although engine format 6
// maps to 125 too. Pixel formats not listed are read back as 14.
int GetMetalReadbackFormat(uint32_t pixelFormat)
{
    switch (pixelFormat)
    {
    case 70:
    case 71: return 4;
    case 115: return 17;
    case 125: return 20;
    default: return 14;
    }
}

void CreateMetalTexture(plat::MTLDevice& device, TextureID id, int dimension, int format, const uint8_t* data,
    size_t bytesPerFace, int width, int height, int depth, int mipCount, int colorSpace)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    int madeFormat = format;
    // The test for 64 comes first so that the support table is not indexed with such a format. An
    // unsupported compressed texture is made as format 4 and its pixels are decompressed during
    // the upload.
    if (IsCompressedTextureFormat(format) && (format >= 64 || !caps.metal.textureFormatSupported[format]))
    {
        PrintDecompressionWarning(format);
        madeFormat = 4;
    }
    int uploadFormat = madeFormat;
    const uint32_t pixelFormat = GetMetalPixelFormat(madeFormat, colorSpace == 1, &uploadFormat);
    const bool cube = dimension == kTexDimCube || dimension == kTexDimCubeArray;
    // The smallest side a level may have. Cubes in formats 32 and 33 stop at 16 texels.
    const int block = cube && (format == 32 || format == 33) ? 16 : std::max(1, GetTextureFormatMinimumSize(madeFormat));
    // Levels smaller than a block are left out. A 256x256 texture with 9 mips and a block of 4
    // gets 9 - 3 + 1 = 7 levels, the last one 4x4. At least one level is made, even when the
    // subtraction gives zero or less.
    const int levels = std::max(1, std::min(MipCountOf(width, height, dimension == kTexDim3D ? depth : 1),
                                       mipCount - MipCountOf(block, block, 1) + 1));
    plat::MTLTextureDescriptor descriptor;
    // For arrays the depth parameter is the number of layers, so it goes into arrayLength and the
    // descriptor's depth stays 1.
    const bool arrays = dimension == kTexDim2DArray || dimension == kTexDimCubeArray;
    descriptor.width = uint32_t(width);
    descriptor.height = uint32_t(height);
    descriptor.depth = arrays ? 1 : uint32_t(std::max(depth, 1));
    descriptor.arrayLength = arrays ? uint32_t(std::max(depth, 1)) : 1;
    descriptor.pixelFormat = pixelFormat;
    descriptor.mipmapLevelCount = uint32_t(levels);
    descriptor.usage = plat::kMTLTextureUsageShaderRead | plat::kMTLTextureUsageRenderTarget | plat::kMTLTextureUsagePixelFormatView;
    switch (dimension)
    {
    case kTexDim2D: descriptor.textureType = plat::kMTLTextureType2D; break;
    case kTexDim3D: descriptor.textureType = plat::kMTLTextureType3D; break;
    case kTexDimCube: descriptor.textureType = plat::kMTLTextureTypeCube; break;
    case kTexDim2DArray: descriptor.textureType = plat::kMTLTextureType2DArray; break;
    case kTexDimCubeArray: descriptor.textureType = plat::kMTLTextureTypeCubeArray; break;
    default: break;
    }
    std::shared_ptr<plat::MTLTexture> texture = device.NewTexture(descriptor);
    if (!texture)
    {
        // Removes the record of an earlier texture too, so the ID does not go on naming a texture
        // that was meant to be replaced.
        UnregisterMetalTexture(id);
        return;
    }
    // Registered before the upload, so a call without data still leaves a usable record whose
    // texels have not been written.
    RegisterMetalTexture(id, texture);
    if (data == nullptr)
        return;
    const int faces = dimension == kTexDimCube ? 6 : dimension == kTexDim2DArray ? depth
                                                 : dimension == kTexDimCubeArray ? 6 * depth
                                                                                 : 1;
    const int depthOfLevels = arrays ? 1 : std::max(depth, 1);
    std::vector<uint8_t> converted;
    for (int face = 0; face < faces; ++face)
    {
        // Each face starts at its own offset, so source levels that were left out above do not
        // shift the next face.
        const uint8_t* source = data + size_t(face) * bytesPerFace;
        for (int level = 0; level < levels; ++level)
        {
            const int w = std::max(1, width >> level), h = std::max(1, height >> level);
            const int d = dimension == kTexDim3D ? std::max(1, depthOfLevels >> level) : 1;
            // Measured in the source format, because it is the step through the caller's data, not
            // through the converted pixels.
            const size_t imageBytes = size_t(ComputeTextureSize(w, h, format));
            for (int z = 0; z < d; ++z)
            {
                const uint8_t* bytes = source;
                if (uploadFormat != format)
                {
                    // Sized for the full first level, which is enough for each smaller one, and
                    // zeroed again for each image.
                    converted.assign(size_t(ComputeTextureSize(width, height, uploadFormat)), 0);
                    if (IsDecompressedSource(format))
                        DecompressNativeTextureFormat(format, 4, w, h, source, w, h, converted.data());
                    else
                        ConvertImage(ImageReference(w, h, GetRowBytesFromWidthAndFormat(w, format), format, const_cast<uint8_t*>(source)),
                            ImageReference(w, h, GetRowBytesFromWidthAndFormat(w, uploadFormat), uploadFormat, converted.data()), 0);
                    bytes = converted.data();
                }
                plat::MTLRegion region;
                region.z = uint32_t(z);
                region.width = uint32_t(w);
                region.height = uint32_t(h);
                texture->ReplaceRegion(region, uint32_t(level), uint32_t(face), bytes, 0, 0);
                // Within a face the images lie back to back: all depth slices of level 0, then
                // those of level 1, and so on.
                source += imageBytes;
            }
        }
    }
}

// Writes to level 0 of slice 0 only and converts nothing, so the bytes must already be in the
// layout the texture was uploaded in. The format parameter serves only to work out the row pitch.
void UpdateMetalTextureRegion(TextureID id, const uint8_t* data, int x, int y, int width, int height, int format)
{
    std::shared_ptr<plat::MTLTexture> texture = GetMetalTexture(id);
    // A rectangle outside the texture's first level is not written (no part of it).
    if (!texture || data == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        uint32_t(x) + uint32_t(width) > texture->Width() || uint32_t(y) + uint32_t(height) > texture->Height())
        return;
    plat::MTLRegion region;
    region.x = uint32_t(x);
    region.y = uint32_t(y);
    region.width = uint32_t(width);
    region.height = uint32_t(height);
    texture->ReplaceRegion(region, 0, 0, data, size_t(GetRowBytesFromWidthAndFormat(width, format)), 0);
}

namespace
{
uint32_t SlicesOf(const plat::MTLTexture& texture)
{
    const uint32_t type = texture.TextureType();
    if (type == plat::kMTLTextureType2DArray || type == plat::kMTLTextureTypeCubeArray)
        return texture.ArrayLength();
    // The depth of a 3D texture is not counted as slices; it gives 1, like a 2D texture.
    return type == plat::kMTLTextureTypeCube ? 6 : 1;
}
}

// Works on copies of both records. On an early return the members keep their defaults, so allowed
// is false and both textures are null.
MetalTextureCopyViews::MetalTextureCopyViews(TextureID sourceID, TextureID destinationID, bool forceView)
{
    MetalTextureRecord from, to;
    if (!FindMetalTextureRecord(sourceID, from) || !FindMetalTextureRecord(destinationID, to) || !to.texture ||
        (!from.texture && !from.resolved))
        return;
    // A multisampled surface is copied from its resolved texture; the record's own texture is used
    // only when there is none.
    source = from.resolved ? from.resolved : from.texture;
    destination = to.texture;
    const uint32_t sourceSlices = SlicesOf(*source), destinationSlices = SlicesOf(*destination);
    sliceCount = std::min(sourceSlices, destinationSlices);
    mipCount = std::min(source->MipmapLevelCount(), destination->MipmapLevelCount());
    allowed = true;
    // With different formats, a renderable destination can stay as it is because the copy is drawn
    // into it. One that cannot be drawn to needs a view in the source's format so that a blit
    // works; forceView asks for that in either case.
    if (source->PixelFormat() != destination->PixelFormat() && (forceView || !IsMetalRenderableFormat(destination->PixelFormat())))
    {
        std::shared_ptr<plat::MTLTexture> view;
        // The view covers only the levels and slices both sides have and takes the type of the
        // side with fewer slices. Copying a 2D source into a cube gives a 2D view of one slice.
        if (GetGraphicsCaps().metal.hasTextureViews)
            view = destination->NewTextureView(source->PixelFormat(),
                destinationSlices >= sourceSlices ? source->TextureType() : destination->TextureType(), 0, mipCount, 0, sliceCount);
        else
            view = destination->NewTextureView(source->PixelFormat());
        // When no view can be made the destination becomes null, while source and the counts stay
        // set, so callers must test allowed first.
        destination = view;
        allowed = view != nullptr;
    }
    // Testing allowed first keeps a null destination from being dereferenced.
    blitCompatible = allowed && source->PixelFormat() == destination->PixelFormat();
    blockWidth = GetMetalFormatBlockWidth(source->PixelFormat());
}
