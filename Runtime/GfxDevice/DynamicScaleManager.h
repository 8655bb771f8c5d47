#pragma once

#include <cstdint>
#include <set>

class GfxDevice;
struct RenderSurfaceBase;

// One frame's scale as the device's resolution-scale operation gets it.
struct DynamicScaleFrameRecord
{
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    uint32_t vSyncCount = 0;
};

// The process-wide width and height scale factors of render targets marked for dynamic scaling,
// and the surfaces that follow them. Nothing in the player itself changes the factors from 1.
class DynamicScaleManager
{
public:
    // With no device given, the current device (when there is one) gets the requests.
    explicit DynamicScaleManager(GfxDevice* device = nullptr);
    DynamicScaleManager(const DynamicScaleManager&) = delete;
    DynamicScaleManager& operator=(const DynamicScaleManager&) = delete;

    float GetWidthScaleFactor() const { return m_WidthScaleFactor; }
    float GetHeightScaleFactor() const { return m_HeightScaleFactor; }
    // New factors, each kept within (0, 1] (anything else, or not a number, counts as 1): the
    // device gets the frame's record and a resize of every registered surface.
    void SetScaleFactors(float widthScale, float heightScale);
    // Called by the device for every surface it makes with the dynamic-scale flag.
    void RegisterScalableSurface(RenderSurfaceBase* surface);
    // Whether the surface was registered; with `restore`, a scaled surface gets its full size back.
    bool UnregisterScalableSurface(RenderSurfaceBase* surface, bool restore);
    bool IsRegistered(RenderSurfaceBase* surface) const { return m_Surfaces.count(surface) != 0; }
    int GetNextFrameRecordIndex() const { return m_NextFrame; }
    const DynamicScaleFrameRecord& GetFrameRecord(int index) const { return m_Frames[index % kFrameRecordCount]; }

    static constexpr int kFrameRecordCount = 5;

private:
    GfxDevice* Device() const;

    float m_WidthScaleFactor = 1.0f;
    float m_HeightScaleFactor = 1.0f;
    std::set<RenderSurfaceBase*> m_Surfaces;
    DynamicScaleFrameRecord m_Frames[kFrameRecordCount];
    int m_NextFrame = 0;
    GfxDevice* m_Device = nullptr;
};

// Created on the first call.
DynamicScaleManager& GetDynamicScaleManager();
// Engine clean-up: the instance goes; a later call makes a new one.
void CleanupDynamicScaleManager();
// The current quality level's vertical-sync count, which the frame records carry; set by the
// quality settings (0 until then).
void SetDynamicScaleVSyncCountSource(int (*source)());
// A scaled dimension: the size times the factor, rounded up.
int ScaleDynamicDimension(int size, float factor);
