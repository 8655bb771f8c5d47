// Sparse 2D textures of the OpenGL ES device: storage whose pages are committed one tile at a
// time, recorded per texture identifier until the texture is deleted or made again.
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <map>

namespace
{
// Creates sparse GL textures and commits or releases their pages one tile at a time. Creation asks
// the call layer for storage and, only when that succeeds, files the size, page size and format
// under the texture's identifier. A tile upload looks that record up to turn tile coordinates into
// texels, and a texture without a record is refused. The map exists only between the start-up
// initializers and the cleanups, so each access checks it for null first.
struct SparseTextureRecord
{
    int width, height, tileWidth, tileHeight, tileDepth, mipCount, format;
};
using SparseTextureMap = std::map<uint32_t, SparseTextureRecord>;

// Render-thread only, like the device's GL work.
SparseTextureMap* s_SparseTextures = nullptr;

void CreateSparseTextureMap(void*)
{
    s_SparseTextures = ZIZAV_NEW(SparseTextureMap, kMemGfxDevice)();
}

void DestroySparseTextureMap(void*)
{
    ZIZAV_DELETE(s_SparseTextures, kMemGfxDevice);
    // Null is what the lookups test, so a call after the cleanup finds no map instead of a freed
    // one.
    s_SparseTextures = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_SparseTextureMapEntry(&CreateSparseTextureMap, &DestroySparseTextureMap, -1);

// The pointer leads into the map's own entry and ends with it: erasing the texture's record leaves
// it dangling.
const SparseTextureRecord* FindSparseTexture(TextureID texture)
{
    if (s_SparseTextures == nullptr)
        return nullptr;
    const auto found = s_SparseTextures->find(texture.m_ID);
    return found != s_SparseTextures->end() ? &found->second : nullptr;
}
}

void GfxDeviceGLES::CreateSparseTexture(int tileSize[2], TextureID texture, int width, int height, int format,
    int mipCount)
{
    SparseTextureCreate(tileSize, texture, width, height, format, mipCount);
}

bool GfxDeviceGLES::UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data,
    int size, int)
{
    return SparseTextureUploadTile(texture, tileX, tileY, mip, data, size);
}

void GfxDeviceGLES::SparseTextureCreate(int tileSize[2], TextureID texture, int width, int height, int format,
    int mipCount)
{
    // Every early return leaves the caller with 1x1; the driver's page size replaces it only once
    // the storage exists.
    tileSize[0] = tileSize[1] = 1;
    // The map is the start-up initializers' (the engine runs them before it makes a device).
    if (!m_CallLayer || s_SparseTextures == nullptr || !texture.IsValid() || width <= 0 || height <= 0)
        return;
    // The old record goes first, so a creation that fails further down cannot leave tiles
    // addressed by the former page size.
    const bool remade = SparseTextureForget(texture);
    TextureGLES* record = &FindOrCreateTexture(texture, GL_TEXTURE_2D);
    // Immutable storage cannot be given again: a texture made anew gets a fresh GL name.
    if (remade || record->width > 0)
    {
        ReleaseTextureName(*record);
        record = &FindOrCreateTexture(texture, GL_TEXTURE_2D);
    }
    record->target = GL_TEXTURE_2D;
    record->format = format;
    // Set before the storage is made: even if that fails, the width sends the next creation under
    // this identifier through the release above.
    record->width = width;
    record->height = height;
    record->depth = 1;
    record->mipCount = std::max(1, mipCount);
    BindTextureForUpload(*record);
    int tileWidth = 0, tileHeight = 0, sparseLevels = 0;
    if (!m_CallLayer->CreateSparseStorage(GL_TEXTURE_2D, format, record->mipCount, width, height, tileWidth, tileHeight,
            sparseLevels))
        return;
    (*s_SparseTextures)[texture.m_ID] = SparseTextureRecord {width, height, tileWidth, tileHeight, 1, record->mipCount, format};
    tileSize[0] = tileWidth;
    tileSize[1] = tileHeight;
}

// Null `data` releases the tile's page and still returns true; false means no sparse record or no
// such level.
bool GfxDeviceGLES::SparseTextureUploadTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data,
    int size)
{
    if (!m_CallLayer)
        return false;
    const SparseTextureRecord* found = FindSparseTexture(texture);
    if (found == nullptr)
        return false;
    const SparseTextureRecord sparse = *found;
    TextureGLES& record = FindOrCreateTexture(texture, GL_TEXTURE_2D);
    BindTextureForUpload(record);
    // Levels past the texture's own have no pages to commit or fill.
    if (mip < 0 || mip >= sparse.mipCount)
        return false;
    // Tile to texel offset: tile (1, 0) with 64x64 pages starts at (64, 0).
    const int x = tileX * sparse.tileWidth, y = tileY * sparse.tileHeight;
    m_CallLayer->CommitPages(GL_TEXTURE_2D, mip, x, y, 0, sparse.tileWidth, sparse.tileHeight, sparse.tileDepth,
        data != nullptr);
    if (data != nullptr)
    {
        // A level smaller than a page is filled at its own size: width 128 at mip 2 is 32, below a
        // 64 page, so 32 texels are uploaded.
        const int width = std::min(sparse.tileWidth, std::max(1, sparse.width >> mip));
        const int height = std::min(sparse.tileHeight, std::max(1, sparse.height >> mip));
        UploadTextureSubImage2D(record, sparse.format, mip, x, y, data, width, height, size);
    }
    return true;
}

// Tells whether there was a record, which creation uses to know that the GL name already carries
// immutable storage.
bool GfxDeviceGLES::SparseTextureForget(TextureID texture)
{
    return s_SparseTextures != nullptr && s_SparseTextures->erase(texture.m_ID) != 0;
}
