/*
 * Keeps one shared set of clip regions, created on first use, which Register and Unregister change
 * and ClipAll walks by index. Also intersects two rectangles.
 */
#include "Scripts/Engine/UI/ClipRegionRegistry.h"

#include <algorithm>

namespace ZizavEngine::UI
{
ClipRegionRegistry* ClipRegionRegistry::s_Instance = nullptr;

ClipRegionRegistry* ClipRegionRegistry::get_instance()
{
    // Register and Unregister both come through here, so either may be the call that creates the
    // registry.
    if (s_Instance == nullptr)
        s_Instance = plat::do2rur::New<ClipRegionRegistry>();
    return s_Instance;
}

void ClipRegionRegistry::Register(IClipRegion* region)
{
    if (region == nullptr)
        return;
    get_instance()->m_Regions->AddUnique(dynamic_cast<System::Object*>(region));
}

void ClipRegionRegistry::Unregister(IClipRegion* region)
{
    if (region == nullptr)
        return;
    get_instance()->m_Regions->Remove(dynamic_cast<System::Object*>(region));
}

void ClipRegionRegistry::ClipAll()
{
    for (std::int32_t i = 0; i < m_Regions->get_Count(); ++i)
        dynamic_cast<IClipRegion*>(m_Regions->get_Item(i))->ApplyClipping();
}

Rect ClipMath::IntersectRects(Rect a, Rect b)
{
    const float xMin = std::max(a.m_XMin, b.m_XMin);
    const float xMax = std::min(a.m_XMin + a.m_Width, b.m_XMin + b.m_Width);
    const float yMin = std::max(a.m_YMin, b.m_YMin);
    const float yMax = std::min(a.m_YMin + a.m_Height, b.m_YMin + b.m_Height);
    // With >= touching edges still count: (0, 0, 10, 10) and (10, 0, 5, 5) give xMin = xMax = 10
    // and so (10, 0, 0, 5).
    if (xMax >= xMin && yMax >= yMin)
        return Rect {xMin, yMin, xMax - xMin, yMax - yMin};
    return Rect {0, 0, 0, 0};
}
}
