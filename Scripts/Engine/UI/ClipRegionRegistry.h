#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/layout/UIGenerics.h"

// Rectangular clip regions clip once a frame, between the layout and the graphic pass; the
// rectangle arithmetic they combine with.
namespace ZizavEngine::UI
{
class IClipRegion
{
    DO2RUR_INTERFACE(IClipRegion)
public:
    virtual void ApplyClipping() = 0;
    DO2RUR_METHOD(ApplyClipping)
    DO2RUR_END
};

class ClipRegionRegistry : public System::Object
{
    DO2RUR_CLASS(ClipRegionRegistry, System::Object)
public:
    void Ctor() { m_Regions = plat::do2rur::New<Collections::IndexedSet<System::Object*>>(); }
    static ClipRegionRegistry* get_instance();
    DO2RUR_METHOD(get_instance)
    static void Register(IClipRegion* region);
    DO2RUR_METHOD(Register)
    static void Unregister(IClipRegion* region);
    DO2RUR_METHOD(Unregister)
    // The count is read again each time: a region may unregister another while it clips.
    void ClipAll();
    DO2RUR_METHOD(ClipAll)
    std::int32_t RegionCount() { return m_Regions->get_Count(); }

    DO2RUR_FIELD(Private, Collections::IndexedSet<System::Object*>*, m_Regions)
    DO2RUR_END

    static ClipRegionRegistry* s_Instance;
};

struct ClipMath
{
    // Touching rectangles meet in a rectangle of zero width or height; apart ones in (0, 0, 0, 0).
    static Rect IntersectRects(Rect a, Rect b);
    // The intersection of the rectangular masks' canvas rectangles; invalid, and (0, 0, 0, 0),
    // for no masks or no area.
    static Rect IntersectClipRects(System::Collections::Generic::List<System::Object*>* rectMaskParents, bool& validRect);
};
}
