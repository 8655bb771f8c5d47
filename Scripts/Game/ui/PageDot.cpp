/*
 * Switches a page indicator between its selected and normal looks, two children that Awake finds
 * by name and Show turns on and off in opposition. A look whose child is not found stays null and
 * is passed over.
 */
#include "Scripts/Game/levelselect/PageDot.h"

#include "Content/Manifest/menus/PageGrid.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void PageDot::Awake()
{
    ZizavEngine::Transform* selected = get_transform()->Find(System::String::New(Manifest::PageGrid::SelectedLookName));
    ZizavEngine::Transform* normal = get_transform()->Find(System::String::New(Manifest::PageGrid::NormalLookName));
    selectedLook = selected != nullptr ? selected->get_gameObject() : nullptr;
    normalLook = normal != nullptr ? normal->get_gameObject() : nullptr;
}

void PageDot::Show(bool selected)
{
    if (IsAlive(selectedLook))
        selectedLook->SetActive(selected);
    if (IsAlive(normalLook))
        normalLook->SetActive(!selected);
}
}
