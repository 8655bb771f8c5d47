/*
 * Holds the width and height scale for dynamically scaled render surfaces and passes changes on to
 * a device. A change is first written to a ring of frame records, then the device gets that
 * record, and then the registered surfaces are resized. Surfaces registered while a scale is in
 * force are resized at once.
 */
#include "Runtime/GfxDevice/DynamicScaleManager.h"

#include "Runtime/GfxDevice/GfxDevice.h"

#include <cmath>

namespace
{
DynamicScaleManager* s_Instance = nullptr;
int (*s_VSyncCountSource)() = nullptr;
}

// Takes the first ring entry for the initial full scale, so the next record goes to index 1.
DynamicScaleManager::DynamicScaleManager(GfxDevice* device)
    : m_Device(device)
{
    DynamicScaleFrameRecord& first = m_Frames[m_NextFrame];
    first.widthScale = m_WidthScaleFactor;
    first.heightScale = m_HeightScaleFactor;
    first.vSyncCount = s_VSyncCountSource != nullptr ? uint32_t(s_VSyncCountSource()) : 0u;
    m_NextFrame = (m_NextFrame + 1) % kFrameRecordCount;
    if (GfxDevice* target = Device())
        target->SetDynamicResolutionScale(&first);
}

GfxDevice* DynamicScaleManager::Device() const
{
    if (m_Device != nullptr)
        return m_Device;
    return IsGfxDevice() ? &GetGfxDevice() : nullptr;
}

void DynamicScaleManager::SetScaleFactors(float widthScale, float heightScale)
{
    // Not-a-number fails both comparisons and so also becomes 1.
    const auto kept = [](float factor) { return factor > 0.0f && factor <= 1.0f ? factor : 1.0f; };
    m_WidthScaleFactor = kept(widthScale);
    m_HeightScaleFactor = kept(heightScale);
    DynamicScaleFrameRecord& record = m_Frames[m_NextFrame];
    record.widthScale = m_WidthScaleFactor;
    record.heightScale = m_HeightScaleFactor;
    record.vSyncCount = s_VSyncCountSource != nullptr ? uint32_t(s_VSyncCountSource()) : 0u;
    m_NextFrame = (m_NextFrame + 1) % kFrameRecordCount;
    GfxDevice* device = Device();
    // Without a device the factors and the record are still kept; surfaces registered later pick
    // up the factors.
    if (device == nullptr)
        return;
    // The device gets a pointer into the ring, and the entry is overwritten when the ring comes
    // round five records later.
    device->SetDynamicResolutionScale(&record);
    for (RenderSurfaceBase* surface : m_Surfaces)
        device->SetRenderSurfaceScale(surface, m_WidthScaleFactor, m_HeightScaleFactor);
}

void DynamicScaleManager::RegisterScalableSurface(RenderSurfaceBase* surface)
{
    m_Surfaces.insert(surface);
    if (m_WidthScaleFactor != 1.0f || m_HeightScaleFactor != 1.0f)
        if (GfxDevice* device = Device())
            device->SetRenderSurfaceScale(surface, m_WidthScaleFactor, m_HeightScaleFactor);
}

bool DynamicScaleManager::UnregisterScalableSurface(RenderSurfaceBase* surface, bool restore)
{
    if (restore && (m_WidthScaleFactor != 1.0f || m_HeightScaleFactor != 1.0f))
        if (GfxDevice* device = Device())
            device->SetRenderSurfaceScale(surface, 1.0f, 1.0f);
    return m_Surfaces.erase(surface) != 0;
}

DynamicScaleManager& GetDynamicScaleManager()
{
    if (s_Instance == nullptr)
        s_Instance = new DynamicScaleManager();
    return *s_Instance;
}

void CleanupDynamicScaleManager()
{
    delete s_Instance;
    s_Instance = nullptr;
}

void SetDynamicScaleVSyncCountSource(int (*source)())
{
    s_VSyncCountSource = source;
}

// Rounding up keeps a positive size at 1 or more for factors in (0, 1]: 1 x 0.01 gives 1, and 641
// x 0.5 = 320.5 gives 321.
int ScaleDynamicDimension(int size, float factor)
{
    return static_cast<int>(std::ceil(float(size) * factor));
}
