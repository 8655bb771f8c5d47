#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"

// A part-side switch that shows or hides a part's colliders and renderers together, and a row
// that keeps the shown ones centred on its own place at the current screen's scale.
namespace ZizavEngine
{
class Collider;
class Renderer;
}

namespace Cobblecart
{
class PartVisibility : public CachedBehaviour
{
    DO2RUR_CLASS(PartVisibility, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Collider*>*, colliders)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Renderer*>*, renderers)
    DO2RUR_FIELD(Private, bool, shown)
    DO2RUR_FIELD(Private, std::int32_t, value)
    DO2RUR_FIELD(Private, float, fraction)
    void SetShown(bool state);
    bool get_IsShown() { return shown; }
    void SetValue(std::int32_t v)
    {
        value = v;
        fraction = static_cast<float>(v) * 0.01f;
    }
    std::int32_t get_Value() { return value; }
    float get_Fraction() { return fraction; }
    virtual bool get_IsPartSide() { return true; }
    DO2RUR_END
};

class CenteredRow : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CenteredRow, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, plat::do2rur::Array<PartVisibility*>*, items)
    DO2RUR_FIELD(Private, std::int32_t, laidWidth)
    DO2RUR_FIELD(Private, std::int32_t, laidHeight)
    void Add(PartVisibility* item);
    void Update();
    DO2RUR_METHOD(Update)
    void Layout();
    std::int32_t get_Count() { return items == nullptr ? 0 : items->Length(); }
    DO2RUR_END
};
}
