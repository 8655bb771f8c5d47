// The OpenGL ES device's textures, read-backs, copies and debug labels.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDrawRecording.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PixelFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/WorkClock.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// Keeps a record per texture ID that ties it to a GL texture name, target, format and size, and
// issues the GL calls that fill, copy, read back and label those textures. An upload finds or
// makes the record, has AllocateTexture bind it and size its storage, then sends the images level
// by level, converted first where the context cannot sample their format. The order matters, since
// glTexImage and glTexParameter act on whatever is bound. The record map is guarded by
// m_TextureMutex, and m_DeviceState has to mirror bindings made here. DEVICE_GL yields a typed GL
// entry point from the call layer; its argument list follows the macro.
#define DEVICE_GL(name) m_CallLayer->Entry<decltype(&::name)>(kGL_##name)

namespace
{
// The range check comes first because the format indexes the usage table; a format outside the
// table counts as one that cannot be sampled.
bool CanSampleFormat(int format)
{
    return format >= 0 && format < kGraphicsFormatCount && (GetGraphicsCaps().formatUsage[format] & kUsageSample) != 0;
}

// The format an upload goes up in: the format where the context samples it, else the first one
// along its fallback chain that it samples; the format itself where none does.
int SampledUploadFormat(int format)
{
    int candidate = format;
    // Eight candidates at most are tried, the format itself included, so a fallback chain that
    // loops back on itself still ends. Format 0 or one beyond the table ends the walk too.
    for (int step = 0; step < 8 && candidate > 0 && candidate < int(kPixelFormatCount); ++step)
    {
        if (CanSampleFormat(candidate))
            return candidate;
        const int next = int(GetPixelFormatDesc(uint32_t(candidate)).fallbackFormat);
        if (next == candidate)
            break;
        candidate = next;
    }
    // Callers cannot tell this result from a sampled format, which is why the upload methods test
    // CanSampleFormat again before they send anything.
    return format;
}

// One image in the upload format: the image itself where the formats agree, else converted into
// `scratch`, with `bytes` its size there.
const uint8_t* ImageInUploadFormat(int format, int uploadFormat, const uint8_t* image, int width, int height, int depth,
    std::vector<uint8_t>& scratch, int& bytes)
{
    // `bytes` is left alone on this path, so the caller must have set it to the source size
    // beforehand.
    if (format == uploadFormat)
        return image;
    // The returned pointer now leads into `scratch`: it holds until the next call with the same
    // vector, so an image has to be sent before the next one is converted.
    bytes = ComputeVolumeSize(width, height, depth, uint32_t(uploadFormat));
    scratch.resize(size_t(std::max(bytes, 0)));
    ConvertImage(uint32_t(format), image, uint32_t(uploadFormat), scratch.data(), width, height, depth);
    return scratch.data();
}
}

namespace
{
// A cube-map array is allocated as one volume of layer-faces, not face by face.
bool IsCubeTarget(uint32_t target)
{
    return target == GL_TEXTURE_CUBE_MAP;
}

// These targets take the 3D forms of the GL calls, with a depth that counts texel layers, array
// layers or layer-faces.
bool IsVolumeTarget(uint32_t target)
{
    return target == GL_TEXTURE_3D || target == GL_TEXTURE_2D_ARRAY || target == GL_TEXTURE_CUBE_MAP_ARRAY;
}

// For a benchmark's bare replay of the same uploads; nothing is kept unless it records.
void NoteUpload(workclock::TextureUpload::Op op, const TextureGLES& record, uint32_t target, int level, int width, int height,
    int depth, uint32_t internalFormat, uint32_t format = 0, uint32_t type = 0, int bytes = 0)
{
    if (!workclock::Recording())
        return;
    workclock::TextureUpload upload;
    upload.op = op;
    upload.texture = record.name;
    upload.bindTarget = record.target;
    upload.target = target;
    upload.level = level;
    upload.levels = record.mipCount;
    upload.internalFormat = int(internalFormat);
    upload.width = width;
    upload.height = height;
    upload.depth = depth;
    upload.format = int(format);
    upload.type = int(type);
    upload.bytes = bytes;
    workclock::RecordTextureUpload(upload);
}

// The target table starts at kTexDim2D, hence the subtraction; a dimension outside its range is
// treated as a plain 2D texture.
uint32_t TargetOfDimension(int dimension)
{
    return dimension >= kTexDim2D && dimension <= kTexDimCubeArray ? gles::kTextureTarget[dimension - kTexDim2D]
                                                                   : GL_TEXTURE_2D;
}

// Bytes per pixel of an uncompressed GL format and type; 0 for compressed formats.
int PixelBytesOfGLFormat(uint32_t externalFormat, uint32_t type)
{
    // Packed types hold a whole pixel in one value, so the type alone gives the size and must be
    // tested before components are counted: GL_RGBA with GL_UNSIGNED_SHORT_4_4_4_4 is 2 bytes, not
    // 4 times 2.
    switch (type)
    {
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1: return 2;
    case GL_UNSIGNED_INT_2_10_10_10_REV:
    case GL_UNSIGNED_INT_10F_11F_11F_REV:
    case GL_UNSIGNED_INT_5_9_9_9_REV:
    case GL_UNSIGNED_INT_24_8: return 4;
    case GL_FLOAT_32_UNSIGNED_INT_24_8_REV: return 8;
    default: break;
    }
    int components = 0;
    switch (externalFormat)
    {
    case GL_RED:
    case GL_RED_INTEGER:
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_DEPTH_COMPONENT: components = 1; break;
    case GL_RG:
    case GL_RG_INTEGER:
    case GL_LUMINANCE_ALPHA: components = 2; break;
    case GL_RGB:
    case GL_RGB_INTEGER: components = 3; break;
    case GL_RGBA:
    case GL_RGBA_INTEGER:
    case GL_BGRA_EXT: components = 4; break;
    default: return 0;
    }
    int size = 0;
    switch (type)
    {
    case GL_UNSIGNED_BYTE:
    case GL_BYTE: size = 1; break;
    case GL_UNSIGNED_SHORT:
    case GL_SHORT:
    case GL_HALF_FLOAT:
    // The OES extension's half float has another enum value than the core one, so both need a
    // case.
    case GL_HALF_FLOAT_OES: size = 2; break;
    case GL_UNSIGNED_INT:
    case GL_INT:
    case GL_FLOAT: size = 4; break;
    default: return 0;
    }
    // For example, GL_RGBA with GL_HALF_FLOAT gives 4 * 2 = 8 bytes.
    return components * size;
}
}

// A result of 0 is no error: it tells ImageBytes to size the image by whole blocks instead.
int PixelBytesOfGraphicsFormatGLES(const GLESEnumTables& tables, int format)
{
    const GLESEnumTables::FormatDesc& desc = tables.Format(format);
    return PixelBytesOfGLFormat(desc.externalFormat, desc.type);
}

// The lock covers the lookup alone, and the pointer is used after it is released. Records live on
// the heap behind unique_ptr, so adding other textures does not move them; erasing or replacing
// this one leaves the pointer dangling.
const TextureGLES* GfxDeviceGLES::FindTexture(TextureID texture) const
{
    std::lock_guard<std::mutex> lock(m_TextureMutex);
    auto found = m_Textures.find(texture.m_ID);
    return found != m_Textures.end() ? found->second.get() : nullptr;
}

// `target` counts only when a GL name is generated here. A record that already has a name keeps
// its old target, so callers read record.target afterwards rather than trust what they passed. A
// context must be current for the name to be made.
TextureGLES& GfxDeviceGLES::FindOrCreateTexture(TextureID texture, uint32_t target)
{
    std::lock_guard<std::mutex> lock(m_TextureMutex);
    std::unique_ptr<TextureGLES>& record = m_Textures[texture.m_ID];
    if (!record)
        record = std::make_unique<TextureGLES>();
    if (record->name == 0)
    {
        GLuint name = 0;
        DEVICE_GL(glGenTextures)
        (1, &name);
        record->name = name;
        record->target = target;
    }
    return *record;
}

// Only the record is duplicated: both IDs then refer to the same GL name, and no GL texture is
// made. An unknown source leaves the destination as it was.
void GfxDeviceGLES::CopyTextureRecord(TextureID from, TextureID to)
{
    std::lock_guard<std::mutex> lock(m_TextureMutex);
    auto found = m_Textures.find(from.m_ID);
    if (found == m_Textures.end() || !found->second)
        return;
    // The right-hand side of an assignment is evaluated first, so the copy is complete before the
    // insertion can invalidate `found` or the old record of `to` is destroyed.
    m_Textures[to.m_ID] = std::make_unique<TextureGLES>(*found->second);
}

// Makes no GL call, so the GL texture lives on for whoever else holds its name.
void GfxDeviceGLES::ForgetTextureRecord(TextureID texture)
{
    std::lock_guard<std::mutex> lock(m_TextureMutex);
    m_Textures.erase(texture.m_ID);
}

// Makes the record's texture the one that following glTexParameter, glTexImage and glTexSubImage
// calls act on, since those calls name a target and not a texture.
void GfxDeviceGLES::BindTextureForUpload(TextureGLES& record)
{
    // Drivers that stall on an upload into a texture the last frame still reads want the GPU
    // done with that frame first, once per frame.
    if (m_FinishBeforeUpload)
    {
        // Clearing the flag first limits the wait to one upload; later ones pass straight through
        // until the flag is set again.
        m_FinishBeforeUpload = false;
        m_CallLayer->Flush(1);
    }
    // Uploads go through unit 0; the device's unit record forgets what it held there.
    m_CallLayer->BindTextureOnUnit(0, record.name, record.target);
    // The bind above went straight through the call layer, so the device's own record is brought
    // into line by hand. Left stale, it would still claim unit 0 holds the texture of an earlier
    // draw.
    m_DeviceState.activeUnit = 0;
    m_DeviceState.units[0].texture = int32_t(record.name);
    m_DeviceState.units[0].target = record.target;
}

// Deletes the GL textures but leaves the record itself to the caller. Bindings and cached state go
// before each delete because GL may hand the same name out again, and a leftover entry would then
// pass for a binding of the new texture.
void GfxDeviceGLES::ReleaseTextureName(TextureGLES& record)
{
    // The linear view for image binding is a texture of its own; it would keep the storage alive.
    if (record.linearView != 0 && record.linearView != 0xFFFFFFFFu)
    {
        m_CallLayer->UnbindTextureEverywhere(record.linearView);
        ForgetTextureGLES(m_DeviceState, record.linearView);
        DEVICE_GL(glDeleteTextures)
        (1, &record.linearView);
        record.linearView = 0;
    }
    // Both 0 and 0xFFFFFFFF mean that there is no GL texture to delete here.
    if (record.name == 0 || record.name == 0xFFFFFFFFu)
        return;
    m_CallLayer->UnbindTextureEverywhere(record.name);
    ForgetTextureGLES(m_DeviceState, record.name);
    // Noted before the name is cleared below, because the note reads it from the record.
    NoteUpload(workclock::TextureUpload::kDelete, record, record.target, 0, 0, 0, 0, 0);
    DEVICE_GL(glDeleteTextures)
    (1, &record.name);
    // With the name at 0, FindOrCreateTexture would generate a fresh one should this record be
    // used again.
    record.name = 0;
}

namespace
{
constexpr int kAlpha8GraphicsFormat = 61;
// Desktop GL's per-texture mip bias; ES headers lack it.
constexpr GLenum kTextureLodBias = 0x8501;

// A block-compressed texture keeps no levels smaller than one block: drivers refuse images of
// them, and a mip chain missing them would leave the texture incomplete.
int LevelCountOfStorage(int format, int mipCount)
{
    // Uncompressed formats and single-level textures keep their count, with at least one level.
    if (mipCount < 2 || !IsCompressedFormat(uint32_t(format)))
        return std::max(1, mipCount);
    const PixelFormatDesc& desc = GetPixelFormatDesc(uint32_t(format));
    const int block = std::max({1, int(desc.blockWidth), int(desc.blockHeight)});
    int blockLevels = 1;
    // Counts the levels from the block's edge down to 1. With 4x4 blocks the edges 4, 2 and 1 give
    // blockLevels = 3, so a 256x256 chain of 9 levels keeps 9 - 3 + 1 = 7, ending at 4x4. The sum
    // goes by the level count alone and so takes the chain to run down to 1x1.
    for (int edge = block; edge > 1; edge >>= 1)
        ++blockLevels;
    return mipCount < blockLevels ? 1 : mipCount - blockLevels + 1;
}
}

// Binds the texture and gives it storage and default sampling state, leaving it bound for the
// UploadImage calls that follow. `format` should already have gone through SampledUploadFormat.
// For arrays `depth` is the number of layers, for cube-map arrays the number of layer-faces, and
// for a cube map it is 1.
void GfxDeviceGLES::AllocateTexture(TextureGLES& record, int format, int mipCount, int width, int height, int depth)
{
    const GLESEnumTables::FormatDesc& desc = m_CallLayer->GetEnumTables().Format(format);
    const GraphicsCaps& caps = GetGraphicsCaps();
    BindTextureForUpload(record);
    const int levels = LevelCountOfStorage(format, mipCount);
    // Storage made once stays as it is: its size, format and levels cannot change.
    if (caps.gles.hasTextureStorage && m_Level >= kGLLevelES30)
    {
        // The query reads the bound texture, so it has to come after the bind. Starting at 0 means
        // a query that fails counts as storage that may still be made.
        GLint immutable = 0;
        DEVICE_GL(glGetTexParameteriv)
        (record.target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        if (immutable != 0)
            return;
    }
    // The fields are written only past the check above, so for a texture with fixed storage they
    // go on describing the storage it really has.
    record.format = format;
    record.width = width;
    record.height = height;
    record.depth = depth;
    // The trimmed count is what the upload loops and CopyTexture walk, so they do not touch levels
    // that were dropped.
    record.mipCount = levels;
    // GL's default minifying filter expects mip levels, and a texture with one level would be
    // incomplete under it and sample as black. SetTextureParams replaces these filters later.
    DEVICE_GL(glTexParameteri)
    (record.target, GL_TEXTURE_MIN_FILTER, mipCount < 2 ? GL_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
    DEVICE_GL(glTexParameteri)
    (record.target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (caps.gles.hasTextureBaseLevel)
        DEVICE_GL(glTexParameteri)
    (record.target, GL_TEXTURE_BASE_LEVEL, 0);
    // Tells GL that the chain ends at the last level kept, for example level 6 when 7 levels are
    // stored. Without it a chain that stops short of 1x1 would count as incomplete.
    if (caps.hasMipMaxLevel)
        DEVICE_GL(glTexParameteri)
    (record.target, GL_TEXTURE_MAX_LEVEL, levels - 1);
    // Such a texture keeps its GL name and its filled-in record but gets no storage, and
    // UploadImage skips it by the same test.
    if (desc.internalFormat == GL_NONE || !CanSampleFormat(format))
        return;
    // The alpha-only format is a red texture where the context swizzles: it samples as alpha.
    if (desc.internalFormat == GL_R8 && format == kAlpha8GraphicsFormat && m_Level >= kGLLevelES30)
    {
        // Reading red, green and blue as zero gives (0, 0, 0, a), the same result as a GL_ALPHA
        // texture.
        for (const GLenum channel : {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B})
            DEVICE_GL(glTexParameteri)
        (record.target, channel, GL_ZERO);
        DEVICE_GL(glTexParameteri)
        (record.target, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    // An external format of 0 marks a compressed format in the enum table; the upload methods rely
    // on the same convention.
    const bool compressed = desc.externalFormat == 0;
    if (desc.immutableStorage && m_Level >= kGLLevelES30)
    {
        // Where the context wants the full chain, the levels smaller than a block are allocated
        // too, but the record and GL_TEXTURE_MAX_LEVEL keep the trimmed count. In the 256x256
        // example, storage has 9 levels while 7 are filled and sampled.
        const int storageLevels = caps.gles.hasFullMipChainStorage ? std::max(1, mipCount) : levels;
        NoteUpload(workclock::TextureUpload::kStorage, record, record.target, 0, width, height, IsVolumeTarget(record.target) ? depth : 1,
            desc.internalFormat);
        // For a cube map one glTexStorage2D call on the cube target allocates the six faces
        // together, so this path needs no loop over faces.
        if (IsVolumeTarget(record.target))
            DEVICE_GL(glTexStorage3D)
        (record.target, storageLevels, desc.internalFormat, width, height, depth);
        else DEVICE_GL(glTexStorage2D)(record.target, storageLevels, desc.internalFormat, width, height);
        return;
    }
    // Without immutable storage each level is given its size as it is uploaded; level 0 now.
    // OpenGL ES 2 names the format by its external form, save sRGB ones on Adreno 4xx to 6xx.
    const bool keepInternal = caps.gles.isAdreno4To6 && IsSRGBFormat(uint32_t(format));
    // OpenGL ES 2 requires the internal format of glTexImage2D to equal the external one, so a
    // sized internal format would be refused there.
    const uint32_t internal = m_Level == kGLLevelES20 && !keepInternal ? desc.externalFormat : desc.internalFormat;
    const int faces = IsCubeTarget(record.target) ? 6 : 1;
    for (int face = 0; face < faces; ++face)
    {
        // glTexImage2D takes a face of a cube map, never the cube target itself. The six face
        // enums follow one another, so adding the index to the positive X face reaches each of
        // them.
        const uint32_t target = faces == 6 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + uint32_t(face) : record.target;
        // A compressed level receives its size together with its data, through the
        // glCompressedTexImage calls in UploadImage.
        if (compressed)
            continue;
        NoteUpload(workclock::TextureUpload::kImage, record, target, 0, width, height, IsVolumeTarget(record.target) ? depth : 1, internal,
            desc.externalFormat, desc.type);
        if (IsVolumeTarget(record.target))
            DEVICE_GL(glTexImage3D)
        (target, 0, GLint(internal), width, height, depth, 0, desc.externalFormat, desc.type,
            nullptr);
        else DEVICE_GL(glTexImage2D)(target, 0, GLint(internal), width, height, 0, desc.externalFormat, desc.type, nullptr);
    }
    // Building mips here gives the lower levels their storage before any data comes; their
    // contents mean nothing yet. It has to wait until the loop is done, since GL refuses to build
    // mips for a cube map that lacks a face.
    if (mipCount > 1 && !compressed)
    {
        NoteUpload(workclock::TextureUpload::kGenerateMipmap, record, record.target, 0, width, height, depth, 0);
        DEVICE_GL(glGenerateMipmap)
        (record.target);
    }
}

// Sends one image of one level to the texture bound at the moment; it does not bind, so
// AllocateTexture or BindTextureForUpload must have run first. The sizes are those of the level,
// not of the texture, `data` is already in `format`, and `slice` matters only for array targets.
void GfxDeviceGLES::UploadImage(TextureGLES& record, uint32_t target, int level, int width, int height, int depth,
    int format, const uint8_t* data, int byteSize, int slice)
{
    const GLESEnumTables::FormatDesc& desc = m_CallLayer->GetEnumTables().Format(format);
    // A format without a GL form here, or one the context cannot sample, is not sent: GL would
    // only raise an error.
    if (desc.internalFormat == GL_NONE || !CanSampleFormat(format))
        return;
    // The alpha-only format is a red texture where the context swizzles: it samples as alpha.
    if (desc.internalFormat == GL_R8 && format == kAlpha8GraphicsFormat && m_Level >= kGLLevelES30)
    {
        // The swizzle belongs to the texture, not to the image, so setting it again on a later
        // level changes nothing.
        for (const GLenum channel : {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B})
            DEVICE_GL(glTexParameteri)
        (record.target, channel, GL_ZERO);
        DEVICE_GL(glTexParameteri)
        (record.target, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    const bool compressed = desc.externalFormat == 0;
    // This has to match the condition under which AllocateTexture makes immutable storage. GL
    // refuses glTexImage on such a texture, so its levels can only be filled through the sub-image
    // calls.
    const bool immutable = desc.immutableStorage && m_Level >= kGLLevelES30;
    const uint32_t internal = m_Level == kGLLevelES20 ? desc.externalFormat : desc.internalFormat;
    if (workclock::Recording())
    {
        // Array targets count as sub-image uploads even without immutable storage, as the branch
        // below sends them that way.
        const bool sub = immutable || record.target == GL_TEXTURE_2D_ARRAY || record.target == GL_TEXTURE_CUBE_MAP_ARRAY;
        using Upload = workclock::TextureUpload;
        const Upload::Op op = compressed ? (sub ? Upload::kCompressedSubImage : Upload::kCompressedImage) : (sub ? Upload::kSubImage : Upload::kImage);
        NoteUpload(op, record, target, level, width, height, depth, compressed ? desc.internalFormat : internal, desc.externalFormat, desc.type,
            byteSize);
    }
    // Layers arrive one call at a time, with the layer as the z offset. Defining the level anew
    // for each would discard the layers already sent, so the storage must exist before this point.
    if (record.target == GL_TEXTURE_2D_ARRAY || record.target == GL_TEXTURE_CUBE_MAP_ARRAY)
    {
        if (compressed)
            DEVICE_GL(glCompressedTexSubImage3D)
        (target, level, 0, 0, slice, width, height, depth, desc.internalFormat,
            byteSize, data);
        else DEVICE_GL(glTexSubImage3D)(target, level, 0, 0, slice, width, height, depth, desc.externalFormat, desc.type,
            data);
        return;
    }
    // A volume's level goes up whole, all its depth layers in one call.
    if (record.target == GL_TEXTURE_3D)
    {
        if (immutable)
            DEVICE_GL(glTexSubImage3D)
        (target, level, 0, 0, 0, width, height, depth, desc.externalFormat, desc.type, data);
        else if (compressed)
            DEVICE_GL(glCompressedTexImage3D)(target, level, desc.internalFormat, width, height, depth, 0, byteSize, data);
        else DEVICE_GL(glTexImage3D)(target, level, GLint(internal), width, height, depth, 0, desc.externalFormat,
            desc.type, data);
        return;
    }
    // What remains are 2D images and single cube-map faces; for a face `target` names the face
    // while record.target is still the cube map.
    if (compressed)
    {
        if (immutable)
            DEVICE_GL(glCompressedTexSubImage2D)
        (target, level, 0, 0, width, height, desc.internalFormat, byteSize, data);
        else DEVICE_GL(glCompressedTexImage2D)(target, level, desc.internalFormat, width, height, 0, byteSize, data);
    }
    else if (immutable)
        DEVICE_GL(glTexSubImage2D)
    (target, level, 0, 0, width, height, desc.externalFormat, desc.type, data);
    else DEVICE_GL(glTexImage2D)(target, level, GLint(internal), width, height, 0, desc.externalFormat, desc.type, data);
}

namespace
{
// Bytes of one image of a format: pixels, or for compressed formats whole blocks of the format's
// own block size and bytes (ETC1, ETC2 RGB, DXT1 and EAC R blocks hold 8 bytes).
int ImageBytes(int pixelBytes, int width, int height, int depth, uint32_t format)
{
    // A 16x16 image at 4 bytes per pixel takes 4 * 16 * 16 * 1 = 1024 bytes.
    if (pixelBytes > 0)
        return pixelBytes * width * height * depth;
    return ComputeVolumeSize(width, height, depth, format);
}
}

// With null data the storage is still allocated and the texture is left for later updates to fill.
void GfxDeviceGLES::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int size, int width,
    int height, int format, int mipCount, uint32_t, int)
{
    if (!m_CallLayer || !texture.IsValid() || width <= 0 || height <= 0)
        return;
    const uint32_t target = dimension == kTexDim2D || dimension == kTexDim3D ? TargetOfDimension(dimension) : GL_TEXTURE_2D;
    TextureGLES& record = FindOrCreateTexture(texture, target);
    // Storage is made in the format the images will be converted to, while UploadTextureImage gets
    // the source format. Both go through SampledUploadFormat, so they settle on the same one.
    AllocateTexture(record, SampledUploadFormat(format), mipCount, width, height, 1);
    UploadTextureImage(record, format, data, size, 0, width, height, 1);
}

// Walks the source data face by face and, within a face, from the largest level down. Returns the
// number of source bytes consumed, which differs from the bytes sent to GL when images are
// converted. The texture must be bound and allocated already.
int GfxDeviceGLES::UploadTextureImage(TextureGLES& record, int format, const uint8_t* data, int size, int faceStride, int width, int height,
    int depth)
{
    if (data == nullptr)
        return 0;
    const bool cube = IsCubeTarget(record.target);
    const bool volume = record.target == GL_TEXTURE_3D;
    // The step through the data follows the source format, not the upload format.
    const int pixelBytes = PixelBytesOfGraphicsFormatGLES(m_CallLayer->GetEnumTables(), format);
    const int uploadFormat = SampledUploadFormat(format);
    if (uploadFormat != format && IsCompressedFormat(uint32_t(format)))
        LogFormatDecompressWarning(uint32_t(format));
    std::vector<uint8_t> scratch;
    int uploaded = 0;
    for (int face = 0; face < (cube ? 6 : 1); ++face)
    {
        // With 4x4 faces of 4-byte pixels and three levels, a face holds 64 + 16 + 4 = 84 bytes,
        // so at a stride of 84 face 2 starts at byte 168. Levels that the record dropped are
        // passed over by the stride.
        const uint8_t* cursor = data + size_t(face) * size_t(std::max(faceStride, 0));
        // A cube map's faces are a stride apart; other images stop at the end of the data.
        const uint8_t* end = cube ? nullptr : data + std::max(size, 0);
        for (int level = 0; level < record.mipCount; ++level)
        {
            const int w = std::max(1, width >> level), h = std::max(1, height >> level);
            // Only a 3D texture loses depth from level to level.
            const int d = volume ? std::max(1, depth >> level) : 1;
            const int bytes = ImageBytes(pixelBytes, w, h, d, uint32_t(format));
            // A level that does not fit whole into the remaining data is left out, along with the
            // smaller ones after it.
            if (end != nullptr && cursor + bytes > end)
                break;
            // Starts as the source size because the conversion writes it only when it really
            // converts.
            int sent = bytes;
            const uint8_t* image = ImageInUploadFormat(format, uploadFormat, cursor, w, h, d, scratch, sent);
            UploadImage(record, cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + uint32_t(face) : record.target, level, w, h, d, uploadFormat, image,
                sent, 0);
            // Advances by the source size; using `sent` would lose the place in the data after a
            // conversion.
            cursor += bytes;
            uploaded += bytes;
        }
    }
    return uploaded;
}

// Calls the plug-in twice, first to obtain pixels and again once they have been sent. An unknown
// texture gets neither call.
void GfxDeviceGLES::UpdateTextureByCallback(void (*callback)(int, void*), PluginCustomTextureUpdateParams& params)
{
    if (callback == nullptr || !m_CallLayer)
        return;
    // The lock is held for the lookup only, so the callback runs without it. m_TextureMutex is not
    // recursive, and a plug-in that came back into a texture method would otherwise block for
    // good.
    auto findRecord = [this, &params]() -> TextureGLES* {
        std::lock_guard<std::mutex> lock(m_TextureMutex);
        auto found = m_Textures.find(params.textureID);
        return found != m_Textures.end() ? found->second.get() : nullptr;
    };
    const TextureGLES* record = findRecord();
    if (record == nullptr)
        return;
    params.width = record->width;
    params.height = record->height;
    params.format = record->format;
    params.bytesPerPixel = GetBlockSize(uint32_t(record->format));
    // Cleared so that a plug-in which sets no pointer is recognised below as having nothing to
    // upload.
    params.data = nullptr;
    callback(7, &params);
    // The plug-in may have deleted the texture meanwhile.
    TextureGLES* target = findRecord();
    if (params.data != nullptr && target != nullptr && target->name != 0 && target->width > 0 && target->height > 0)
    {
        const int pixelBytes = PixelBytesOfGraphicsFormatGLES(m_CallLayer->GetEnumTables(), target->format);
        const int bytes = ImageBytes(pixelBytes, target->width, target->height, 1, uint32_t(target->format));
        // Only level 0 is replaced, at the size held in the record.
        BindTextureForUpload(*target);
        UploadImage(*target, target->target, 0, target->width, target->height, 1, target->format,
            static_cast<const uint8_t*>(params.data), bytes, 0);
    }
    // This call is made even when nothing was uploaded, so a plug-in can count on it to let go of
    // its pixels.
    callback(8, &params);
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int size, int mip, int x, int y,
    int width, int height, int format)
{
    if (!m_CallLayer || data == nullptr || !texture.IsValid())
        return;
    UploadTextureSubImage2D(FindOrCreateTexture(texture, GL_TEXTURE_2D), format, mip, x, y, data, width, height, size);
}

// Overwrites a rectangle of a level that must already have storage, since the sub-image calls
// define none. For compressed formats GL expects the rectangle to lie on block boundaries.
void GfxDeviceGLES::UploadTextureSubImage2D(TextureGLES& record, int format, int mip, int x, int y, const uint8_t* data, int width, int height,
    int size)
{
    // A format the context cannot sample goes up converted along its fallback chain; one with no
    // sampled fallback is not sent: GL would only raise an error.
    const int uploadFormat = SampledUploadFormat(format);
    // Has to outlive the GL call, because `data` may point into it after the conversion.
    std::vector<uint8_t> scratch;
    // `size` is passed by reference and becomes the converted size, which the compressed upload
    // hands to GL.
    data = ImageInUploadFormat(format, uploadFormat, data, width, height, 1, scratch, size);
    format = uploadFormat;
    const GLESEnumTables::FormatDesc& desc = m_CallLayer->GetEnumTables().Format(format);
    if (desc.internalFormat == GL_NONE || !CanSampleFormat(format))
        return;
    BindTextureForUpload(record);
    NoteUpload(desc.externalFormat == 0 ? workclock::TextureUpload::kCompressedSubImage : workclock::TextureUpload::kSubImage, record, record.target, mip,
        width, height, 1, desc.internalFormat, desc.externalFormat, desc.type, size);
    if (desc.externalFormat == 0)
        DEVICE_GL(glCompressedTexSubImage2D)
    (record.target, mip, x, y, width, height, desc.internalFormat, size, data);
    else DEVICE_GL(glTexSubImage2D)(record.target, mip, x, y, width, height, desc.externalFormat, desc.type, data);
}

// `faceSize` is the bytes from one face to the next, mips included, while `size` is the edge
// length in pixels.
void GfxDeviceGLES::UploadTextureCube(TextureID texture, const uint8_t* data, int faceSize, int size, int format,
    int mipCount, int, uint32_t)
{
    if (!m_CallLayer || !texture.IsValid() || size <= 0)
        return;
    TextureGLES& record = FindOrCreateTexture(texture, GL_TEXTURE_CUBE_MAP);
    AllocateTexture(record, SampledUploadFormat(format), mipCount, size, size, 1);
    // The data size is given as 0 because a cube map is walked by its face stride and does not use
    // it.
    UploadTextureImage(record, format, data, 0, faceSize, size, size, 1);
}

// Nothing is made below OpenGL ES 3.0, whose core first has 3D textures. Levels shrink in all
// three directions, so an 8x8x8 volume is followed by 4x4x4.
void GfxDeviceGLES::UploadTexture3D(TextureID texture, const uint8_t* data, int size, int width, int height, int depth,
    int format, int mipCount, uint32_t)
{
    if (!m_CallLayer || !texture.IsValid() || m_Level < kGLLevelES30)
        return;
    TextureGLES& record = FindOrCreateTexture(texture, GL_TEXTURE_3D);
    AllocateTexture(record, SampledUploadFormat(format), mipCount, width, height, depth);
    UploadTextureImage(record, format, data, size, 0, width, height, depth);
}

// The data holds `count` elements of `elementSize` bytes, each with its whole mip chain, so it is
// ordered by slice first and level second.
void GfxDeviceGLES::UploadTexture2DArray(TextureID texture, const uint8_t* data, int elementSize, int width, int height,
    int count, int format, int mipCount, uint32_t)
{
    if (!m_CallLayer || !texture.IsValid() || m_Level < kGLLevelES30 || count <= 0)
        return;
    TextureGLES& record = FindOrCreateTexture(texture, GL_TEXTURE_2D_ARRAY);
    const int uploadFormat = SampledUploadFormat(format);
    // The layer count is passed as the depth and stays the same at every level.
    AllocateTexture(record, uploadFormat, mipCount, width, height, count);
    if (data == nullptr)
        return;
    const int pixelBytes = PixelBytesOfGraphicsFormatGLES(m_CallLayer->GetEnumTables(), format);
    std::vector<uint8_t> scratch;
    for (int slice = 0; slice < count; ++slice)
    {
        // Each slice starts from its own offset, so levels the record dropped do not shift the
        // slices after it.
        const uint8_t* cursor = data + size_t(slice) * size_t(elementSize);
        for (int level = 0; level < record.mipCount; ++level)
        {
            const int w = std::max(1, width >> level), h = std::max(1, height >> level);
            const int bytes = ImageBytes(pixelBytes, w, h, 1, uint32_t(format));
            int sent = bytes;
            const uint8_t* image = ImageInUploadFormat(format, uploadFormat, cursor, w, h, 1, scratch, sent);
            UploadImage(record, GL_TEXTURE_2D_ARRAY, level, w, h, 1, uploadFormat, image, sent, slice);
            cursor += bytes;
        }
    }
}

void GfxDeviceGLES::UploadTextureCubeArray(TextureID texture, const uint8_t* data, int faceDataSize, int width,
    int cubemapCount, int format, int mipCount, uint32_t)
{
    // Without cube-map arrays (OpenGL ES 3.0) the target does not exist: nothing is made.
    if (!m_CallLayer || !texture.IsValid() || (GetGraphicsCaps().shaderCaps & kShaderCapsCubeArray) == 0 ||
        cubemapCount <= 0 || width <= 0)
        return;
    TextureGLES& record = FindOrCreateTexture(texture, GL_TEXTURE_CUBE_MAP_ARRAY);
    // GL counts the layers of a cube-map array in faces: two cube maps make 12, and layer-face 7
    // is face 1 of the second cube map.
    const int layerFaces = 6 * cubemapCount;
    const int uploadFormat = SampledUploadFormat(format);
    AllocateTexture(record, uploadFormat, mipCount, width, width, layerFaces);
    if (data == nullptr)
        return;
    const int pixelBytes = PixelBytesOfGraphicsFormatGLES(m_CallLayer->GetEnumTables(), format);
    std::vector<uint8_t> scratch;
    // Layer-face i is face i % 6 of cube map i / 6, as the images follow each other in the data.
    for (int image = 0; image < layerFaces; ++image)
    {
        const uint8_t* cursor = data + size_t(image) * size_t(faceDataSize);
        // The bound is that of one image: if its data is short the smallest levels are left out,
        // and no bytes of the next image are taken for them.
        const uint8_t* end = cursor + std::max(faceDataSize, 0);
        for (int level = 0; level < record.mipCount; ++level)
        {
            const int s = std::max(1, width >> level);
            const int bytes = ImageBytes(pixelBytes, s, s, 1, uint32_t(format));
            if (cursor + bytes > end)
                break;
            int sent = bytes;
            const uint8_t* converted = ImageInUploadFormat(format, uploadFormat, cursor, s, s, 1, scratch, sent);
            UploadImage(record, GL_TEXTURE_CUBE_MAP_ARRAY, level, s, s, 1, uploadFormat, converted, sent, image);
            cursor += bytes;
        }
    }
}

// Removes the record under the lock and makes the GL calls after it is released. Other threads can
// no longer find the texture by the time its name is deleted.
void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    SparseTextureForget(texture);
    std::unique_ptr<TextureGLES> record;
    {
        std::lock_guard<std::mutex> lock(m_TextureMutex);
        auto found = m_Textures.find(texture.m_ID);
        if (found == m_Textures.end())
            return;
        record = std::move(found->second);
        m_Textures.erase(found);
    }
    // GL can be called only with a current context; without one just the record goes.
    if (m_CallLayer && HasCurrentContext())
        ReleaseTextureName(*record);
}

// Puts a GL texture made elsewhere under this ID. Its size and format are not asked for, so the
// record's other fields stay as they were.
void GfxDeviceGLES::RegisterNativeTexture(TextureID texture, void* nativeTexture, int dimension)
{
    GfxThreadableDevice::RegisterNativeTexture(texture, nativeTexture, dimension);
    std::lock_guard<std::mutex> lock(m_TextureMutex);
    std::unique_ptr<TextureGLES>& record = m_Textures[texture.m_ID];
    if (!record)
        record = std::make_unique<TextureGLES>();
    // The pointer is not an address to read from: it carries the GL name as its value.
    record->name = uint32_t(reinterpret_cast<uintptr_t>(nativeTexture));
    record->target = TargetOfDimension(dimension);
}

// A record that exists already keeps its target; a new one is taken as a plain 2D texture. One
// level and one layer are recorded, so copies do not go beyond level 0.
void GfxDeviceGLES::RegisterExternalTexture(TextureID texture, uint32_t name, int format, int width, int height)
{
    std::lock_guard<std::mutex> lock(m_TextureMutex);
    std::unique_ptr<TextureGLES>& record = m_Textures[texture.m_ID];
    if (!record)
    {
        record = std::make_unique<TextureGLES>();
        record->target = GL_TEXTURE_2D;
    }
    record->name = name;
    record->format = format;
    record->width = std::max(1, width);
    record->height = std::max(1, height);
    record->depth = 1;
    record->mipCount = 1;
}

void GfxDeviceGLES::ForgetExternalTexture(TextureID texture)
{
    ForgetNativeTextureRecord(texture);
}

void GfxDeviceGLES::UnregisterNativeTexture(TextureID texture)
{
    GfxThreadableDevice::UnregisterNativeTexture(texture);
    ForgetNativeTextureRecord(texture);
}

void GfxDeviceGLES::ForgetNativeTextureRecord(TextureID texture)
{
    // Holds the record after it leaves the map, so the name can still be read once the lock is
    // released.
    std::unique_ptr<TextureGLES> record;
    {
        std::lock_guard<std::mutex> lock(m_TextureMutex);
        auto found = m_Textures.find(texture.m_ID);
        if (found == m_Textures.end())
            return;
        record = std::move(found->second);
        m_Textures.erase(found);
    }
    // The GL texture belongs to whoever registered it: only forget its bindings.
    if (m_CallLayer && HasCurrentContext())
    {
        m_CallLayer->UnbindTextureEverywhere(record->name);
        ForgetTextureGLES(m_DeviceState, record->name);
    }
}

// Rebuilds the lower levels from level 0 of the surface's texture, so level 0 has to be complete
// when this is called.
void GfxDeviceGLES::GenerateMips(RenderSurfaceBase* surface)
{
    if (surface == nullptr || !m_CallLayer)
        return;
    const TextureGLES* record = FindTexture(surface->textureID);
    // An external image has no mip chain GL could build.
    if (record == nullptr || record->name == 0 || record->target == GL_TEXTURE_EXTERNAL_OES)
        return;
    // glGenerateMipmap works on the bound texture, and the device's record of unit 0 is updated to
    // match the bind.
    m_CallLayer->BindTextureOnUnit(0, record->name, record->target);
    m_DeviceState.activeUnit = 0;
    m_DeviceState.units[0].texture = int32_t(record->name);
    DEVICE_GL(glGenerateMipmap)
    (record->target);
}

// The reverse of RegisterNativeTexture: the GL name travels as the pointer's value. An unknown
// texture and one with name 0 both give null.
void* GfxDeviceGLES::GetNativeTexturePointer(TextureID texture)
{
    const TextureGLES* record = FindTexture(texture);
    return record != nullptr ? reinterpret_cast<void*>(uintptr_t(record->name)) : nullptr;
}

void GfxDeviceGLES::SetTextures(int, int count, const GfxTextureParam* textures)
{
    if (!m_CallLayer)
        return;
    GfxDrawRecording::NoteTextures(count, textures);
    for (int i = 0; i < count; ++i)
    {
        const TextureGLES* record = FindTexture(textures[i].texture);
        // An ID without a record binds name 0, so the unit does not go on showing the texture of
        // an earlier draw.
        const uint32_t name = record != nullptr ? record->name : 0;
        const uint32_t target = record != nullptr ? record->target : GL_TEXTURE_2D;
        BindTextureWithSamplerGLES(m_DeviceState, *m_CallLayer, name, target, textures[i].textureUnit, -1);
    }
}

// Writes the sampling state into the texture object itself. It may come before the first upload:
// the GL name is then made here, and the dimension in the settings fixes its target.
void GfxDeviceGLES::SetTextureParams(TextureID texture, const GfxSamplerSettings& settings)
{
    if (!m_CallLayer || settings.dimension < kTexDim2D || settings.dimension > kTexDimCubeArray)
        return;
    TextureGLES& record = FindOrCreateTexture(texture, TargetOfDimension(settings.dimension));
    // A multisampled texture has no sampler state: GL refuses every parameter below.
    if (record.target == GL_TEXTURE_2D_MULTISAMPLE)
        return;
    BindTextureForUpload(record);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // External images only clamp; mirror-once falls back to mirror where GL has no such mode
    // (the enum would only raise an error and keep the old wrap).
    const bool external = record.target == GL_TEXTURE_EXTERNAL_OES;
    // Clamps the mode to the table first, so 7 becomes 3, and 3 then becomes 2 where the context
    // has no mirror-once. External images end at 1 whatever was asked.
    auto wrap = [&](int mode) {
        mode = std::clamp(mode, 0, 3);
        if (external)
            mode = 1;
        else if (mode == 3 && !caps.hasMirrorOnce)
            mode = 2;
        return gles::kWrapMode[mode];
    };
    const int filter = std::clamp(settings.filter, 0, 2);
    DEVICE_GL(glTexParameteri)
    (record.target, GL_TEXTURE_WRAP_S, GLint(wrap(settings.wrapU)));
    DEVICE_GL(glTexParameteri)
    (record.target, GL_TEXTURE_WRAP_T, GLint(wrap(settings.wrapV)));
    if (record.target == GL_TEXTURE_3D && m_Level >= kGLLevelES30)
        DEVICE_GL(glTexParameteri)
    (record.target, GL_TEXTURE_WRAP_R, GLint(wrap(settings.wrapW)));
    DEVICE_GL(glTexParameteri)
    (record.target, GL_TEXTURE_MAG_FILTER, GLint(gles::kMagFilter[filter]));
    // A mip filter on a texture without mips would leave it incomplete, so the choice depends on
    // hasMipmaps as well as on the filter.
    DEVICE_GL(glTexParameteri)
    (record.target, GL_TEXTURE_MIN_FILTER,
        GLint(settings.hasMipmaps && !external ? gles::kMinFilterMips[filter] : gles::kMinFilterNoMips[filter]));
    // The request is capped at what the context offers: 16 asked with a limit of 8 sets 8. A
    // request of 0 or less leaves the texture's value as it is.
    if (settings.anisotropy > 0 && caps.hasAnisoFilter)
        DEVICE_GL(glTexParameterf)
    (record.target, GL_TEXTURE_MAX_ANISOTROPY_EXT,
        float(std::min(settings.anisotropy, caps.maxAnisotropy)));
    if (caps.hasMipLodBias)
        DEVICE_GL(glTexParameterf)
    (record.target, kTextureLodBias, settings.mipBias);
    // Mode 1 turns depth comparison off and mode 0 turns it on; other values leave it unchanged.
    // With GL_LEQUAL a shadow lookup passes where the reference depth is less than or equal to the
    // stored one.
    if (m_Level >= kGLLevelES30 && settings.compareMode == 1)
        DEVICE_GL(glTexParameteri)
    (record.target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    else if (m_Level >= kGLLevelES30 && settings.compareMode == 0)
    {
        DEVICE_GL(glTexParameteri)
        (record.target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        DEVICE_GL(glTexParameteri)
        (record.target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
}

// Wraps the caller's buffer as an image with rows of width * 4 bytes and no padding, so it must
// hold width * height * 4 bytes. The lowest row comes first, as GL delivers it.
bool GfxDeviceGLES::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32)
{
    if (rgba32 == nullptr || width <= 0 || height <= 0)
        return false;
    // Outside a frame the shell may have bound framebuffers of its own (its present does): the
    // read binds the device's target, not what the layer thinks is bound.
    ImageReference image(width, height, width * 4, 4, rgba32);
    return ReadbackImage(image, x, y, width, height, 0, 0);
}

namespace
{
// Texture formats the read-back writes.
constexpr int kImageRGBA32 = 4;
constexpr int kImageARGB32 = 5;
constexpr int kImageRGBAFloat = 20;

uint8_t UnitToByte(float value)
{
    return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// One pixel read as RGBA (bytes, or floats when `floats`) into the image's format.
void StorePixel(const uint8_t* in, bool floats, int format, uint8_t* out)
{
    float rgba[4];
    if (floats)
        memcpy(rgba, in, sizeof(rgba));
    else
        for (int c = 0; c < 4; ++c)
            rgba[c] = float(in[c]) / 255.0f;
    // Float images take the values unclamped, so a float target keeps what lies above 1.
    if (format == kImageRGBAFloat)
    {
        memcpy(out, rgba, sizeof(rgba));
        return;
    }
    uint8_t bytes[4];
    // Bytes that were read as bytes are passed on directly, without the detour through floats.
    for (int c = 0; c < 4; ++c)
        bytes[c] = floats ? UnitToByte(rgba[c]) : in[c];
    // Alpha moves to the front: the RGBA bytes 10, 20, 30, 40 are stored as 40, 10, 20, 30.
    if (format == kImageARGB32)
    {
        out[0] = bytes[3];
        out[1] = bytes[0];
        out[2] = bytes[1];
        out[3] = bytes[2];
    }
    else
        memcpy(out, bytes, 4);
}
}

// Reads a rectangle of the current render target into `image` at (destX, destY). Returns false,
// before any GL call, when the rectangle does not fit the image, the image's format is not one of
// the three written here, or no context is current.
bool GfxDeviceGLES::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY)
{
    if (!m_CallLayer || image.IsEmpty() || width <= 0 || height <= 0 || destX < 0 || destY < 0 ||
        destX + width > image.m_Width || destY + height > image.m_Height || !HasCurrentContext())
        return false;
    const int format = image.m_Format;
    if (format != kImageRGBA32 && format != kImageARGB32 && format != kImageRGBAFloat)
        return false;
    if (!IsInsideFrame())
        m_CallLayer->ForgetOutsideBindings();
    // Comes before the bindings are noted, so that whatever it binds is part of the state put back
    // at the end.
    ApplyPending();
    const uint32_t key = m_CallLayer->GetContextKey();
    // Both bindings are noted before the first change: the draw one is handed to ReleaseTemporary
    // and the read one is bound again on the way out.
    const GLESContextObject drawBinding = KnownFramebufferBinding(0);
    const GLESContextObject readBinding = KnownFramebufferBinding(1);
    m_CallLayer->BindFramebuffer(1, GLESContextObject {int32_t(CurrentFramebufferName()), key});
    // A multisampled target is read through a single-sampled copy of it.
    RenderSurfaceBase* source = CurrentColorSurfaceForRead();
    // A null result means there is no copy, and the surface itself stays the source.
    RenderSurfaceBase* temporary = source != nullptr ? ResolveToTemporary(source, source) : nullptr;
    if (temporary != nullptr)
        source = temporary;
    const GLESEnumTables& tables = m_CallLayer->GetEnumTables();
    const GLESEnumTables::FormatDesc& sourceDesc = tables.Format(source != nullptr && source->format != 0 ? int(source->format) : 8);
    const bool sourceFloat = sourceDesc.type == GL_FLOAT || sourceDesc.type == GL_HALF_FLOAT || sourceDesc.type == GL_HALF_FLOAT_OES ||
                             sourceDesc.type == GL_UNSIGNED_INT_10F_11F_11F_REV;
    // RGBA bytes from a fixed-point target, RGBA floats from a float one: the pairs every
    // context reads; the image's format is made from them.
    const bool floats = sourceFloat && m_Level >= kGLLevelES30;
    const int pixelBytes = floats ? 16 : 4;
    const int imageBytes = format == kImageRGBAFloat ? 16 : 4;
    // Rows are packed without padding. That agrees with GL's default pack alignment of 4, since a
    // pixel is 4 or 16 bytes and a row is therefore a multiple of 4 at any width.
    std::vector<uint8_t> rows(size_t(width) * size_t(height) * size_t(pixelBytes));
    DEVICE_GL(glReadPixels)
    (x, y, width, height, GL_RGBA, floats ? GL_FLOAT : GL_UNSIGNED_BYTE, rows.data());
    for (int row = 0; row < height; ++row)
    {
        // Rows keep GL's order from the bottom up; nothing is flipped here.
        uint8_t* out = image.GetRow(destY + row) + size_t(destX) * size_t(imageBytes);
        const uint8_t* in = rows.data() + size_t(row) * size_t(width) * size_t(pixelBytes);
        // Where the pixels read already have the image's layout a row is copied whole; other pairs
        // go pixel by pixel through StorePixel.
        if ((format == kImageRGBA32 && !floats) || (format == kImageRGBAFloat && floats))
        {
            memcpy(out, in, size_t(width) * size_t(pixelBytes));
            continue;
        }
        for (int i = 0; i < width; ++i)
            StorePixel(in + size_t(i) * size_t(pixelBytes), floats, format, out + size_t(i) * size_t(imageBytes));
    }
    ReleaseTemporary(drawBinding, temporary);
    // Restored last, since the steps before it may have changed the read binding.
    m_CallLayer->BindFramebuffer(1, readBinding);
    return true;
}

// The object comes from plain new and is not kept here, so the caller takes it over.
DynamicVBO* GfxDeviceGLES::CreateDynamicVBO()
{
    // Appending chunks into shared buffers needs writes into a part of a buffer in use.
    if (GetGraphicsCaps().gles.hasMapBufferRange)
        return new GenericDynamicVBO(*this, GenericDynamicVBO::kModeAppend, 1048576, 65536);
    return new GenericDynamicVBO(*this, GenericDynamicVBO::kModeExactSize, 0, 0);
}

// Finds both records and checks that a copy between them is possible, logging the reason when it
// is not. `from` and `to` are set before the checks and may be null when the result is false.
// m_CallLayer must exist, which the callers test first.
bool GfxDeviceGLES::FindCopyRecords(
    TextureID source, TextureID destination, const TextureGLES*& from, const TextureGLES*& to) const
{
    from = FindTexture(source);
    to = FindTexture(destination);
    if (from == nullptr || from->name == 0)
    {
        LogString("Graphics.CopyTexture could not find source GL texture object. Maybe it is a RenderTexture that is "
                  "not created yet?",
            0, "", __LINE__, kLogModeError);
        return false;
    }
    if (to == nullptr || to->name == 0)
    {
        LogString("Graphics.CopyTexture could not find destination GL texture object. Maybe it is a RenderTexture "
                  "that is not created yet?",
            0, "", __LINE__, kLogModeError);
        return false;
    }
    const int sourceBlock = GetBlockSize(uint32_t(from->format));
    const int destinationBlock = GetBlockSize(uint32_t(to->format));
    // GL copies raw texels, so only their size has to agree, not their meaning: RGBA8 to R32F is 4
    // bytes to 4 bytes and allowed, RGBA8 to RGBA16F is 4 to 8 and refused.
    if (sourceBlock != destinationBlock)
    {
        const GLESEnumTables& tables = m_CallLayer->GetEnumTables();
        char message[256];
        snprintf(message, sizeof(message),
            "Graphics.CopyTexture can only copy between same texture format groups (OpenGL internal formats: src=%i, "
            "blockSize=%i ; dst=%i, blockSize=%i)",
            int(tables.Format(from->format).internalFormat), sourceBlock, int(tables.Format(to->format).internalFormat),
            destinationBlock);
        LogString(message, 0, "", __LINE__, kLogModeError);
        return false;
    }
    return true;
}

// The z coordinate stands for a depth layer, an array layer or a cube face, depending on the
// target. The call addresses textures by name, so nothing is bound and m_DeviceState stays as it
// is.
void GfxDeviceGLES::CopyImage(const TextureGLES& from, int sourceLevel, int sourceX, int sourceY, int sourceZ,
    const TextureGLES& to, int destinationLevel, int destinationX, int destinationY, int destinationZ, int width,
    int height, int depth)
{
    // A cube map's faces are its slices; the copy names the cube target, not a face.
    DEVICE_GL(glCopyImageSubData)
    (from.name, from.target, sourceLevel, sourceX, sourceY, sourceZ, to.name, to.target, destinationLevel,
        destinationX, destinationY, destinationZ, width, height, depth);
}

// Copies level by level for as many levels as the source has, so the destination needs the same
// size and at least that many levels.
void GfxDeviceGLES::CopyTexture(TextureID source, TextureID destination)
{
    const TextureGLES* from = nullptr;
    const TextureGLES* to = nullptr;
    if (!m_CallLayer || GetGraphicsCaps().copyTextureSupport == 0 || !FindCopyRecords(source, destination, from, to))
        return;
    const bool volume = to->target == GL_TEXTURE_3D;
    // A cube map is recorded with depth 1, so its six faces come from the target. A cube-map array
    // already has its layer-faces as depth, 12 for two cube maps.
    const int slices = from->target == GL_TEXTURE_CUBE_MAP ? 6 : std::max(1, from->depth);
    for (int mip = 0; mip < std::max(1, from->mipCount); ++mip)
    {
        const int width = std::max(1, from->width >> mip);
        const int height = std::max(1, from->height >> mip);
        // A volume is one layer of its depth; every other kind copies all its slices.
        const int depth = volume ? std::max(1, from->depth >> mip) : slices;
        CopyImage(*from, mip, 0, 0, 0, *to, mip, 0, 0, 0, width, height, depth);
    }
}

void GfxDeviceGLES::CopyTextureElement(TextureID source, int sourceElement, int sourceMip, int, TextureID destination,
    int destinationElement, int destinationMip, int)
{
    const TextureGLES* from = nullptr;
    const TextureGLES* to = nullptr;
    if (!m_CallLayer || GetGraphicsCaps().copyTextureSupport == 0 || !FindCopyRecords(source, destination, from, to))
        return;
    // A shift that is negative or as wide as the int is undefined in C++, so the level is limited
    // to 0 to 31 for computing the size.
    const int shift = std::clamp(sourceMip, 0, 31);
    CopyImage(*from, sourceMip, 0, 0, sourceElement, *to, destinationMip, 0, 0, destinationElement,
        std::max(1, from->width >> shift), std::max(1, from->height >> shift), 1);
}

// The rectangle is in pixels of the chosen level and goes to GL as given, so the caller must keep
// it inside both levels.
void GfxDeviceGLES::CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int, int sourceX, int sourceY,
    int width, int height, TextureID destination, int destinationElement, int destinationMip, int, int destinationX,
    int destinationY)
{
    const TextureGLES* from = nullptr;
    const TextureGLES* to = nullptr;
    if (!m_CallLayer || GetGraphicsCaps().copyTextureSupport == 0 || !FindCopyRecords(source, destination, from, to))
        return;
    CopyImage(*from, sourceMip, sourceX, sourceY, sourceElement, *to, destinationMip, destinationX, destinationY,
        destinationElement, width, height, 1);
}

namespace
{
// Object kinds of the call layer's label table.
constexpr int kLabelBuffer = 0;
constexpr int kLabelTexture = 7;
constexpr int kLabelRenderbuffer = 8;
}

void GfxDeviceGLES::SetTextureName(TextureID texture, const char* name)
{
    const TextureGLES* record = FindTexture(texture);
    if (m_CallLayer && name != nullptr && record != nullptr && record->name != 0)
        m_CallLayer->LabelObject(kLabelTexture, record->name, name);
}

// A surface is labelled through its texture if it has one and through its renderbuffer otherwise;
// dummy surfaces get no label.
void GfxDeviceGLES::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    if (!m_CallLayer || name == nullptr || surface == nullptr || surface->dummy)
        return;
    if (surface->textureName != 0)
        m_CallLayer->LabelObject(kLabelTexture, surface->textureName, name);
    else if (surface->renderbufferName != 0)
        m_CallLayer->LabelObject(kLabelRenderbuffer, surface->renderbufferName, name);
}

void GfxDeviceGLES::SetBufferName(GfxBuffer* buffer, const char* name)
{
    // The cast is unchecked, so the buffer must be one of this device's. A null pointer stays null
    // through it and is caught below.
    const BufferGLES* gles = static_cast<const BufferGLES*>(buffer);
    if (m_CallLayer && name != nullptr && gles != nullptr && gles->GetGLName() != 0)
        m_CallLayer->LabelObject(kLabelBuffer, gles->GetGLName(), name);
}

void GfxDeviceGLES::SetGpuProgramName(GpuProgram* program, const char* name)
{
    // The program labels each of its variants, later ones too.
    GlslGpuProgramGLES* glsl = dynamic_cast<GlslGpuProgramGLES*>(program);
    // A program of another kind makes the cast above yield null and is passed over, as is one that
    // has no GL program yet.
    if (m_CallLayer && name != nullptr && glsl != nullptr && glsl->GetGLProgram() != 0)
        glsl->SetName(name);
}
