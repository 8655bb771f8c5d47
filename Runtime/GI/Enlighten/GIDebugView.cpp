#include "Runtime/GI/Enlighten/GIDebugView.h"

#include "Platform/GI/EnlightenData.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Graphics/LightmapSettings.h"

#include <cmath>
#include <vector>

namespace
{
GIDebugViewSettings s_Settings;
} // namespace

bool HasGIDebugView()
{
    return true;
}

GIDebugViewSettings& GetGIDebugView()
{
    return s_Settings;
}

bool DrawGIDebugView(GIDebugViewSettings& settings, bool playing, double now)
{
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    if (!playing || manager == nullptr)
        return false;
    LightmapSettings* lightmaps = FindLightmapSettings();
    if (settings.cycling && settings.cyclingBlocked == 0 && now > settings.nextCycleTime && lightmaps)
    {
        settings.nextCycleTime = now + settings.cycleInterval;
        const EnlightenSceneMapping& mapping = lightmaps->GetEnlightenSceneMapping();
        std::vector<std::pair<int32_t, Hash128>> candidates;
        for (const EnlightenRendererInformation& renderer : mapping.m_Renderers)
            if (renderer.systemId >= 0 && size_t(renderer.systemId) < mapping.m_Systems.size())
                candidates.push_back({renderer.renderer.GetInstanceID(), mapping.m_Systems[size_t(renderer.systemId)].inputSystemHash});
        if (!candidates.empty())
        {
            int index = (settings.selectedRenderer + 1) % int(candidates.size());
            if (index < 0)
                index += int(candidates.size());
            settings.selectedRenderer = index;
            settings.renderer = candidates[size_t(index)].first;
            settings.systemHash = candidates[size_t(index)].second;
        }
    }
    return settings.renderer != 0 && Object::IDToPointer(settings.renderer) != nullptr;
}

bool GetRuntimeTextureSize(const Hash128& systemHash, int kind, int& width, int& height)
{
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    LightmapSettings* lightmaps = FindLightmapSettings();
    if (!manager || !lightmaps)
        return false;
    const EnlightenSystemInformation* system = lightmaps->GetEnlightenSceneMapping().FindSystem(systemHash);
    RadiosityData* data = system ? manager->GetDataCache().FindSystemData(system->radiositySystemHash) : nullptr;
    if (!data)
        return false;
    if (kind == 0)
        kind = 3;
    switch (kind)
    {
    case 1:
    case 2:
        if ((kind == 1 ? static_cast<const void*>(data->albedoTextureData) : data->emissiveTextureData) == nullptr)
            return false;
        return GetAlbedoTextureSize(*data, width, height);
    case 3:
    case 4:
        if (!data->systemCore)
            return false;
        width = data->systemCore->m_OutputWidth;
        height = data->systemCore->m_OutputHeight;
        return true;
    case 7:
    {
        if (!data->inputWorkspace)
            return false;
        const int points = int(data->inputWorkspace->m_PointCount);
        width = std::max(1, int(std::sqrt(double(points))));
        height = points / width + 1;
        return true;
    }
    default:
        return false;
    }
}
