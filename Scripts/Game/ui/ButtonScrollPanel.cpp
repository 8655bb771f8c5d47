/*
 * Holds a panel's requested state, its scale and two lists of objects and buttons. Both lists are
 * made on first use and pass through Drop before additions and counts, so destroyed entries
 * disappear and later indices move down.
 */
#include "Scripts/Game/ui/ButtonScrollPanel.h"

#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
using ZizavEngine::GameObject;

void ButtonScrollPanel::Update()
{
    if (!stateRequested)
        return;
    // Only the last request before a frame counts: asking for 1 and then 3 gives 3.
    state = requestedState;
    stateRequested = false;
}

void ButtonScrollPanel::set_State(std::int32_t requested)
{
    requestedState = requested;
    stateRequested = true;
}

void ButtonScrollPanel::set_ScaleFactor(float factor)
{
    ZizavEngine::Transform* own = get_transform();
    // The original scale is taken once, so factors do not pile up: with an own scale of 2, a
    // factor of 1.5 gives 3 and a later 0.5 gives 1, not 1.5.
    if (!hasScale)
    {
        ownScale = own->get_localScale();
        hasScale = true;
    }
    scaleFactor = factor;
    own->set_localScale(ZizavEngine::Vector3 {ownScale.x * factor, ownScale.y * factor, ownScale.z * factor});
}

// Compacts the list in place, keeping the order: dropping B from A, a destroyed entry, B, C leaves
// A, C.
void ButtonScrollPanel::Drop(ObjectList* list, GameObject* dropped)
{
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < list->Count(); ++i)
        if (GameObject* held = (*list)[i]; IsAlive(held) && held != dropped)
            (*list)[kept++] = held;
    // Must run before _size shrinks, since Count() bounds the loop; it releases the leftover
    // references.
    for (std::int32_t i = kept; i < list->Count(); ++i)
        (*list)[i] = nullptr;
    list->_size = kept;
    ++list->_version;
}

void ButtonScrollPanel::AddObject(GameObject* shown)
{
    if (!IsAlive(shown))
        return;
    if (objects == nullptr)
        objects = plat::do2rur::New<ObjectList>();
    // Dropping it first means an object added twice is listed once, at the end.
    Drop(objects, shown);
    objects->Add(shown);
    shown->get_transform()->SetParent(get_transform(), true);
}

void ButtonScrollPanel::RemoveObject(GameObject* shown)
{
    if (objects == nullptr || !IsAlive(shown))
        return;
    bool held = false;
    for (std::int32_t i = 0; i < objects->Count() && !held; ++i)
        held = (*objects)[i] == shown;
    if (!held)
        return;
    Drop(objects, shown);
    // Moved up to the panel's own parent only if it is still a direct child; one that has been
    // given another parent stays there.
    if (shown->get_transform()->get_parent() == get_transform())
        shown->get_transform()->SetParent(get_transform()->get_parent(), true);
}

void ButtonScrollPanel::AddButton(GameObject* button)
{
    if (!IsAlive(button))
        return;
    if (buttons == nullptr)
        buttons = plat::do2rur::New<ObjectList>();
    // Buttons destroyed since (an owner's rebuild) leave the panel.
    Drop(buttons, button);
    // Only listed: unlike AddObject, this leaves the button's parent unchanged.
    buttons->Add(button);
}

std::int32_t ButtonScrollPanel::GetObjectCount()
{
    if (objects == nullptr)
        return 0;
    Drop(objects, nullptr);
    return objects->Count();
}

GameObject* ButtonScrollPanel::GetObject(std::int32_t index)
{
    // The count compacts the list before the index is used, and a missing list counts as 0, so it
    // is not touched.
    return index >= 0 && index < GetObjectCount() ? (*objects)[index] : nullptr;
}

std::int32_t ButtonScrollPanel::GetButtonCount()
{
    if (buttons == nullptr)
        return 0;
    Drop(buttons, nullptr);
    return buttons->Count();
}

GameObject* ButtonScrollPanel::GetButton(std::int32_t index)
{
    return index >= 0 && index < GetButtonCount() ? (*buttons)[index] : nullptr;
}

void ButtonScrollPanel::Clear()
{
    for (ObjectList* list : {objects, buttons})
    {
        if (list == nullptr)
            continue;
        for (std::int32_t i = 0; i < list->Count(); ++i)
            if (IsAlive((*list)[i]))
                ZizavEngine::Object::Destroy((*list)[i]);
        list->Clear();
    }
}
}
