/*
 * Builds a row-and-column tray of part pictures with their remaining counts and keeps the counts
 * current. ShowEntries replaces the whole tray: it makes one slot and one label per entry at
 * matching indices, and subscribes to the part count event on first use. The event then finds its
 * labels by part type, until OnDestroy unsubscribes. SetLayout has to come before ShowEntries,
 * because slot positions are worked out only while the slots are built.
 */
#include "Scripts/Game/ui/TrayView.h"

#include "Content/Manifest/Level.h"
#include "Content/Manifest/LevelArt.h"
#include "Scripts/Engine/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/BuildScreenEvents.h"
#include "Scripts/Game/contraption/PartCounter.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/ui/TrayLabel.h"

namespace Cobblecart
{
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;

void TrayView::OnDestroy()
{
    // Unsubscribes only if ShowEntries subscribed, so that the event does not keep calling a
    // destroyed view.
    if (listening)
        TypedEvent<IntPairEvent>::RemoveListener(this, &TrayView::OnPartCount);
    listening = false;
}

void TrayView::OnPartCount(System::Object* target, const IntPairEvent& event)
{
    auto* self = static_cast<TrayView*>(target);
    if (!IsAlive(self))
        return;
    // Does not stop at the first match: each slot showing this part type gets the new count.
    for (std::int32_t i = 0; i < self->slotCount && i < self->entryCount; ++i)
        if ((*self->entries)[i]->PartType() == event.first)
            if (TrayLabel* label = (*self->labels)[i]; IsAlive(label))
                label->SetValue(event.second);
}

void TrayView::SetLayout(Vector3 firstSlot, float slotSpacing)
{
    origin = firstSlot;
    spacing = slotSpacing;
}

// With the origin at (-3, 2) and a spacing of 1.5, column 2 and row 1 give (0, 0.5); the depth is
// the origin's.
Vector3 TrayView::SlotPosition(std::int32_t column, std::int32_t row)
{
    // Later rows lie below the first.
    return Vector3 {origin.x + spacing * static_cast<float>(column), origin.y - spacing * static_cast<float>(row), origin.z};
}

// Copies the part's object for its picture alone. Null, for a missing part or a failed copy, makes
// the caller use an empty slot.
GameObject* TrayView::CopyLook(BasePart* part)
{
    if (!IsAlive(part))
        return nullptr;
    auto* copy = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(part->get_gameObject()));
    if (!IsAlive(copy))
        return nullptr;
    // Removed at once rather than at the end of the frame, so the copy is no longer a part by the
    // time it is placed in the tray.
    ZizavEngine::Object::DestroyImmediate(PartOf(copy));
    // Without its collider the picture takes no part in physics.
    if (auto* collider = GetComponentOf<ZizavEngine::Collider>(copy))
        ZizavEngine::Object::DestroyImmediate(collider);
    // The copied object may have been inactive, and a copy takes that over.
    copy->SetActive(true);
    return copy;
}

void TrayView::ShowEntries(plat::do2rur::Array<PartCounter*>* shown, std::int32_t count)
{
    // The flag keeps a second call from subscribing twice.
    if (!listening)
    {
        listening = true;
        TypedEvent<IntPairEvent>::AddListener(this, &TrayView::OnPartCount);
    }
    for (std::int32_t i = 0; i < slotCount; ++i)
        if (IsAlive((*slots)[i]))
            ZizavEngine::Object::Destroy((*slots)[i]);
    // The array is kept, not copied, and OnPartCount reads it later, so it must go on matching the
    // slots.
    entries = shown;
    entryCount = count;
    slots = plat::do2rur::NewArray<GameObject*>(count);
    labels = plat::do2rur::NewArray<TrayLabel*>(count);
    slotCount = count;
    // An index of -1 means no entry is shown or selected.
    shownIndex = count > 0 ? 0 : -1;
    selectedIndex = -1;
    viewActive = true;
    for (std::int32_t i = 0; i < count; ++i)
    {
        PartCounter* entry = (*shown)[i];
        GameObject* slot = CopyLook(entry->part);
        // An entry without a picture still gets a slot, so that slot, label and entry indices stay
        // equal.
        if (slot == nullptr)
            slot = plat::do2rur::New<GameObject>(System::String::New(Manifest::Level::kTraySlot));
        slot->set_name(System::String::New(Manifest::Level::kTraySlot));
        // The slot takes on the tray's scale; its world position is set afterwards, so the tray's
        // own position does not shift it.
        slot->get_transform()->SetParent(get_transform(), false);
        slot->get_transform()->set_position(SlotPosition(entry->column, entry->row));
        if (IsAlive(slotBack))
            if (auto* back = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(slotBack)); IsAlive(back))
            {
                back->set_name(slotBack->get_name());
                // Keeps the back's world size, whatever the scale of the part picture it hangs
                // under.
                back->get_transform()->SetParent(slot->get_transform(), true);
                const Vector3 at = SlotPosition(entry->column, entry->row);
                back->get_transform()->set_position(Vector3 {at.x, at.y, at.z + Manifest::LevelArt::kTraySlotBackDepth});
                back->SetActive(true);
            }
        // The count stands at the slot's lower right, in front of it, in the built-in font.
        auto* text = plat::do2rur::New<GameObject>(System::String::New(Manifest::Level::kTrayLabel));
        text->get_transform()->SetParent(slot->get_transform(), true);
        const Vector3 at = SlotPosition(entry->column, entry->row);
        const float* offset = Manifest::Level::kTrayLabelOffset;
        text->get_transform()->set_position(Vector3 {at.x + offset[0], at.y + offset[1], at.z + offset[2]});
        TrayLabel* label = AddComponentTo<TrayLabel>(text);
        if (label != nullptr)
        {
            // The text is made here, before there is a mesh, and ShowWith below puts it on the
            // mesh.
            label->SetValue(entry->get_Remaining());
            if (auto* mesh = AddComponentTo<ZizavEngine::TextMesh>(text))
            {
                mesh->set_anchor(4);
                mesh->set_alignment(1);
                mesh->set_characterSize(Manifest::Level::kLabelCharacterSize);
                // Glyphs come from the font's texture, so the renderer needs the font's own
                // material to show them.
                if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(text))
                    if (ZizavEngine::Font* font = mesh->get_font(); IsAlive(font))
                        renderer->set_sharedMaterial(font->get_material());
                label->ShowWith(mesh);
            }
        }
        (*slots)[i] = slot;
        (*labels)[i] = label;
    }
}

// Only records the index of the first entry of this type; an unknown type leaves the old index in
// place.
void TrayView::ShowEntry(std::int32_t partType)
{
    for (std::int32_t i = 0; i < entryCount; ++i)
        if ((*entries)[i]->PartType() == partType)
        {
            shownIndex = i;
            return;
        }
}

void TrayView::SetViewActive(bool enabled)
{
    // Applies to the slots present now; ShowEntries sets the flag back to true and builds active
    // slots.
    viewActive = enabled;
    for (std::int32_t i = 0; i < slotCount; ++i)
        if (IsAlive((*slots)[i]))
            (*slots)[i]->SetActive(enabled);
}

GameObject* TrayView::GetSlot(std::int32_t index)
{
    // The range test also covers an empty tray, where there is no slot to read.
    return index >= 0 && index < slotCount ? (*slots)[index] : nullptr;
}

TrayLabel* TrayView::GetLabel(std::int32_t index)
{
    return index >= 0 && index < slotCount ? (*labels)[index] : nullptr;
}
}
