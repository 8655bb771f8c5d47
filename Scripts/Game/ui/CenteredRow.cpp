/*
 * Switches parts on and off and lines up the shown ones side by side around the row's own
 * position. Layout measures the total width first and then places the items from the left edge. It
 * runs when an item is added and when the screen size differs from the one last laid out for.
 * SetShown does not tell the row, so Layout must be called after it to close or open a gap.
 */
#include "Scripts/Game/ui/CenteredRow.h"

#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/sprites/MeshSprite.h"

namespace Cobblecart
{
void PartVisibility::SetShown(bool state)
{
    if (colliders != nullptr)
        for (std::int32_t i = 0; i < colliders->Length(); ++i)
            if (IsAlive((*colliders)[i]))
                (*colliders)[i]->set_enabled(state);
    if (renderers != nullptr)
        for (std::int32_t i = 0; i < renderers->Length(); ++i)
            if (IsAlive((*renderers)[i]))
                (*renderers)[i]->set_enabled(state);
    shown = state;
}

// The array has a fixed length, so adding copies it into one that is longer by one; items keep the
// order in which they were added.
void CenteredRow::Add(PartVisibility* item)
{
    const std::int32_t count = get_Count();
    plat::do2rur::Array<PartVisibility*>* grown = plat::do2rur::NewArray<PartVisibility*>(count + 1);
    for (std::int32_t i = 0; i < count; ++i)
        (*grown)[i] = (*items)[i];
    (*grown)[count] = item;
    items = grown;
    Layout();
}

void CenteredRow::Update()
{
    if (ZizavEngine::Screen::get_width() != laidWidth || ZizavEngine::Screen::get_height() != laidHeight)
        Layout();
}

void CenteredRow::Layout()
{
    // The size is noted even if nothing is shown, so Update does not lay out again until it
    // changes.
    laidWidth = ZizavEngine::Screen::get_width();
    laidHeight = ZizavEngine::Screen::get_height();
    // Each item takes its drawn width at the screen's scale; an item without a sprite takes none.
    float total = 0.0f;
    for (std::int32_t i = 0; i < get_Count(); ++i)
    {
        PartVisibility* item = (*items)[i];
        if (IsAlive(item) && item->get_IsShown())
            total += ScreenScale::GetScaleFactor(GetComponentOf<MeshSprite>(item->get_gameObject())).x;
    }
    const ZizavEngine::Vector3 centre = get_transform()->get_position();
    float left = centre.x - total * 0.5f;
    // This pass must skip the same items as the first, or the row would be off centre. Widths 2
    // and 4 around x = 10 start at 7 and put the centres at 8 and 11.
    for (std::int32_t i = 0; i < get_Count(); ++i)
    {
        PartVisibility* item = (*items)[i];
        if (!IsAlive(item) || !item->get_IsShown())
            continue;
        const float width = ScreenScale::GetScaleFactor(GetComponentOf<MeshSprite>(item->get_gameObject())).x;
        ZizavEngine::Transform* place = item->get_transform();
        const ZizavEngine::Vector3 at = place->get_position();
        // Only x and y are the row's; the item keeps its own depth.
        place->set_position(ZizavEngine::Vector3 {left + width * 0.5f, centre.y, at.z});
        left += width;
    }
}
}
