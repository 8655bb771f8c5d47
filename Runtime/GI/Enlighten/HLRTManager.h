#pragma once

#include "Platform/GI/EnlightenUpdateManager.h"

#include <atomic>
#include <vector>
#include <cstdint>

class Texture2D;

// The texture of an instance ID while it exists.
Texture2D* ResolveAtlasTexture(int32_t instanceID);

// The realtime lightmap textures shared by the systems of one atlas: 0 irradiance,
// 1 directionality, 2 the systems' charting images. The textures are engine objects that can
// go without the record (by instance ID; 0 none), so the solver writes into the record's own
// pixels, which are copied into each texture still alive when it is uploaded.
struct AtlasOutputRecord
{
    int32_t textures[3] = {0, 0, 0};
    std::vector<uint8_t> pixels[3];
    bool needsUpload[3] = {false, false, false};
    bool hasContent[3] = {false, false, false};
    // Output regions handed out: 1 at creation, one more per further region; each system holds
    // two and gives both back when it goes.
    std::atomic<int32_t> useCount {1};
    int32_t secondCount = 0;
};

// A solver system that marks its atlas's textures for upload when it commits a result.
class AtlasedSystem : public Enlighten::CpuSystem
{
public:
    ~AtlasedSystem() override;
    void OnUpdateComplete() override;

    AtlasOutputRecord* atlas = nullptr;
};

// The engine's update manager: the solver's, creating AtlasedSystems.
class HLRTManager : public Enlighten::MultithreadCpuUpdateManager
{
public:
    explicit HLRTManager(const Enlighten::UpdateManagerProperties& properties)
        : Enlighten::MultithreadCpuUpdateManager(properties)
    {
    }
    Enlighten::CpuSystem* CreateSystemObject() override { return new AtlasedSystem(); }
};

// Where the solver writes one output of a system inside its atlas texture.
class ZizavGPUTextureUpdater : public Enlighten::IGpuTextureUpdater
{
public:
    ZizavGPUTextureUpdater(int format, int rowPitch, int width, int height, void* destination, int colorSpace, int outputIndex);
    void Release() override { delete this; }
    void* GetDestination() override { return m_Destination; }
    int GetRowPitch() override { return m_RowPitch; }
    int GetLockFlags() override { return 0; }
    int GetUpdateGranularity() override { return 1; }
    bool IsFormat(int format) override { return format == m_Format; }

    int GetOutputIndex() const { return m_OutputIndex; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

private:
    int m_Format;
    int m_RowPitch;
    int m_Width;
    int m_Height;
    void* m_Destination;
    int m_ColorSpace;
    int m_OutputIndex;
};

class ZizavGPUTexture : public Enlighten::IGpuTexture
{
public:
    explicit ZizavGPUTexture(ZizavGPUTextureUpdater* updater)
        : m_Updater(updater)
    {
    }
    void Release() override;
    Enlighten::IGpuTextureUpdater* GetTextureUpdater() override { return m_Updater; }

private:
    ZizavGPUTextureUpdater* m_Updater;
};

ZizavGPUTextureUpdater* CreateZizavGPUTextureUpdater(int format, int rowPitch, int width, int height, void* destination, int colorSpace, int outputIndex);
// Null for a null updater.
ZizavGPUTexture* CreateZizavGPUTexture(ZizavGPUTextureUpdater* updater);
