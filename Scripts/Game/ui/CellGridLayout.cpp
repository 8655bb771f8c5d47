/*
 * Places the children that count into grid cells by writing their local positions. The figures are
 * worked out afresh from the live children, so a child shown or hidden later moves the others only
 * when Layout runs again. The column count comes first, because the row figures and each child's
 * cell follow from it.
 */
#include "Scripts/Game/ui/CellGridLayout.h"

#include <algorithm>
#include <cmath>

#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
bool CellGridLayout::HasEnabledRenderer(ZizavEngine::Component* component)
{
    plat::do2rur::Array<ZizavEngine::Component*>* renderers = component->get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::Renderer>(), true);
    for (std::int32_t i = 0; renderers != nullptr && i < renderers->Length(); ++i)
        if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i]); IsAlive(renderer) && renderer->get_enabled())
            return true;
    return false;
}

std::int32_t CellGridLayout::VisibleCount()
{
    ZizavEngine::Transform* own = get_transform();
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < own->get_childCount(); ++i)
    {
        ZizavEngine::Transform* child = own->GetChild(i);
        if (child->get_gameObject()->get_activeSelf() && HasEnabledRenderer(child))
            ++count;
    }
    return count;
}

std::int32_t CellGridLayout::Columns()
{
    if (!balanceRows)
        return columns;
    const std::int32_t n = VisibleCount();
    // With balanceRows and columns at 4 the limit is 2 * 4 - 2 = 6: five items give ceil(2.5) = 3
    // columns, so rows of 3 and 2, while six items get the full 4.
    return n >= 2 * columns - 2 ? columns : static_cast<std::int32_t>(std::ceil(static_cast<float>(n) * 0.5f));
}

std::int32_t CellGridLayout::Rows()
{
    return VisibleCount() / (Columns() + 1) + 1;
}

std::int32_t CellGridLayout::ItemsInRow(std::int32_t row)
{
    const std::int32_t perRow = Columns();
    // The clamp serves full rows and rows past the end alike: 5 items at 3 per row give 3, then 2,
    // then 0 where the difference is -1.
    return std::clamp(VisibleCount() - row * perRow, 0, perRow);
}

std::int32_t CellGridLayout::ColumnOf(std::int32_t index)
{
    return index % Columns();
}

void CellGridLayout::Layout()
{
    ZizavEngine::Transform* own = get_transform();
    const std::int32_t perRow = Columns();
    std::int32_t placed = 0;
    for (std::int32_t i = 0; i < own->get_childCount(); ++i)
    {
        ZizavEngine::Transform* child = own->GetChild(i);
        if (!HasEnabledRenderer(child) || !child->get_gameObject()->get_activeInHierarchy())
            continue;
        // Only children that passed the test are counted in placed, so a skipped one leaves no
        // gap.
        const std::int32_t row = placed / perRow;
        const float column = static_cast<float>(placed % perRow);
        ZizavEngine::Vector3 at {0.0f, 0.0f, 0.0f};
        // An alignment outside the three modes leaves the child at the origin. The centred mode
        // centres each row by its own item count, so two items sit half a cell width to either
        // side.
        if (alignment == kLeft)
            at = ZizavEngine::Vector3 {cellWidth * column, cellHeight * static_cast<float>(row), 0.0f};
        else if (alignment == kRight)
            at = ZizavEngine::Vector3 {-cellWidth * column, cellHeight * static_cast<float>(row), 0.0f};
        else if (alignment == kCentred)
            at = ZizavEngine::Vector3 {cellWidth * (column - static_cast<float>(ItemsInRow(row)) * 0.5f) + cellWidth * 0.5f,
                -cellHeight * (static_cast<float>(row) - static_cast<float>(Rows()) * 0.5f) - cellHeight * 0.5f, 0.0f};
        child->set_localPosition(at);
        ++placed;
    }
}
}
