#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// The visible children of an object in a grid of fixed cells, left-aligned, right-aligned (x
// grows to the left) or centred on the object; a short list may be spread over two even rows.
// A child counts when it is active and some renderer in it or below it is enabled.
namespace ZizavEngine
{
class Component;
}

namespace Cobblecart
{
class CellGridLayout : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CellGridLayout, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kLeft = 0;
    static constexpr std::int32_t kRight = 1;
    static constexpr std::int32_t kCentred = 2;

    DO2RUR_FIELD(Public, std::int32_t, alignment)
    DO2RUR_FIELD(Public, float, cellWidth)
    DO2RUR_FIELD(Public, float, cellHeight)
    DO2RUR_FIELD(Public, std::int32_t, columns)
    DO2RUR_FIELD(Public, bool, balanceRows)

    void Ctor() { columns = 4; }
    DO2RUR_METHOD(Ctor)
    // The two entry points: the layout at start, and on request.
    void Start() { Layout(); }
    DO2RUR_METHOD(Start)
    void Layout();
    DO2RUR_METHOD(Layout)

    std::int32_t VisibleCount();
    std::int32_t Columns();
    std::int32_t Rows();
    std::int32_t ItemsInRow(std::int32_t row);
    std::int32_t ColumnOf(std::int32_t index);
    static bool HasEnabledRenderer(ZizavEngine::Component* component);
    DO2RUR_END
};
}
