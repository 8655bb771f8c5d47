#pragma once

#include "Runtime/Graphics/textures/RenderTexture.h"

#include <cstdint>
#include <list>
#include <map>

// Hands out render textures for short-lived use and takes them back. Given-back textures wait
// in a pool for a later request of the same description and are destroyed when no request
// took them within the frames a collection keeps.
class RenderBufferManager
{
public:
    RenderBufferManager() = default;
    ~RenderBufferManager() = default;
    RenderBufferManager(const RenderBufferManager&) = delete;
    RenderBufferManager& operator=(const RenderBufferManager&) = delete;

    // Null for a cube of bad size, antiAliasing below 1, or a size taken from a camera when
    // there is none.
    RenderTexture* GetTempBuffer(RenderTextureDesc desc);
    // Bit 0x1 cube, 0x20 2D array, 0x2 deferred creation, 0x4 depth option, 0x10 random write,
    // 0x40 dynamic scale; readWrite 1 is linear.
    RenderTexture* GetTempBufferLegacy(int width, int height, int depthFormat, int colorFormat, int legacyFlags,
        int volumeDepth, int readWrite, int antiAliasing, uint32_t memoryless);
    RenderTexture* GetTempBufferLegacy2D(int width, int height, int depthFormat, int colorFormat, int legacyFlags,
        int readWrite, int antiAliasing, uint32_t memoryless);
    void ReleaseTempBuffer(RenderTexture* texture);
    // Destroys the free textures given back more than framesToKeep collections ago; every
    // collection counts as the next frame's.
    void GarbageCollect(int framesToKeep);
    // Destroys every texture of the manager, handed out or free.
    void Cleanup();

    // 0 mono, 1 stereo, 2 stereo with both eyes in one pass; set by the cameras.
    int GetStereoMode() const { return m_StereoMode; }
    void SetStereoMode(int mode) { m_StereoMode = mode; }
    int GetFreeCount() const { return int(m_Free.size()); }
    int GetTakenCount() const { return int(m_Taken.size()); }
    int GetCreatedCount() const { return m_CreatedCount; }

private:
    struct FreeEntry
    {
        int32_t frame;
        int32_t instanceID;
        RenderTextureDesc desc;
    };

    std::list<FreeEntry> m_Free;
    std::map<int32_t, RenderTextureDesc> m_Taken;
    int32_t m_CreatedCount = 0;
    int32_t m_Frame = 0;
    int32_t m_StereoMode = 0;
};

RenderBufferManager& GetRenderBufferManager();
