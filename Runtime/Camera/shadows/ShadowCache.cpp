/*
 * Keeps one shadow map per light, keyed by the pointer to the light's shared data, so lookups give
 * a pointer into the cache or null. Each insertion takes a reference on the light, which keeps the
 * key valid while the entry stands. StoreMainShadowMap picks which texture of a main light's map
 * goes in.
 */
#include "Runtime/Camera/shadows/ShadowMapRendering.h"

#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/shadows/ShadowMapRenderingInternal.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"

#include <memory>

const ForwardShadowMap* ShadowCache::FindDirectional(const SharedLightData* light) const
{
    const auto found = m_Directional.find(light);
    return found != m_Directional.end() ? &found->second : nullptr;
}

const LocalShadowMap* ShadowCache::FindLocal(const SharedLightData* light) const
{
    const auto found = m_Local.find(light);
    return found != m_Local.end() ? &found->second : nullptr;
}

std::unique_ptr<ShadowCache> CreateShadowCache()
{
    return std::make_unique<ShadowCache>();
}

void ShadowCache::InsertDirectional(const ForwardShadowMap& map)
{
    // The first map stored for a light wins. A second insert returns before AddRef, so each entry
    // holds one reference.
    if (map.light == nullptr || map.texture == nullptr || m_Directional.count(map.light) != 0)
        return;
    ForwardShadowMap& entry = m_Directional[map.light];
    entry = map;
    entry.spotCount = 0;
    // StoreMainShadowMap may pass the kept map as the texture; clearing this field stops the entry
    // naming that texture twice.
    entry.keptMap = nullptr;
    entry.cached = false;
    entry.light->AddRef();
}

void ShadowCache::InsertLocal(const LocalShadowMap& map)
{
    if (map.light == nullptr || map.texture == nullptr || m_Local.count(map.light) != 0)
        return;
    LocalShadowMap& entry = m_Local[map.light];
    entry = map;
    entry.cached = false;
    entry.light->AddRef();
}

void ShadowCache::Clear()
{
    for (auto& [light, map] : m_Directional)
        ReleaseForwardShadowMap(map);
    for (auto& [light, map] : m_Local)
    {
        if (map.texture != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(map.texture);
        if (map.light != nullptr)
            map.light->Release();
    }
    // The entries go last because the loops above release textures and lights through them.
    m_Directional.clear();
    m_Local.clear();
}

void shadow_rendering::StoreMainShadowMap(ShadowCache& cache, ForwardShadowMap& map)
{
    ForwardShadowMap entry = map;
    // A kept map moves to the cache and leaves the caller's map; otherwise the cache takes the
    // map's own texture and the caller's map is marked as cached.
    if (map.keptMap != nullptr)
    {
        entry.texture = map.keptMap;
        entry.screenSpace = false;
        map.keptMap = nullptr;
    }
    else
        map.cached = true;
    cache.InsertDirectional(entry);
}
