/*
 * Builds the tray of parts for a level, one slot per entry, showing either the remaining count or,
 * for a locked part, the progress still missing. SetEntries, or BuildPreviewEntries outside a
 * level, stores and sorts the entries and calls Rebuild, which replaces all slots. The entries,
 * slots and labels share one index, which holds only until the next sort. Count events change
 * labels in place, while a purchase raises the progress total and rebuilds. A living panel takes
 * over the placing of the slots; without one they stand on the grid of SlotPosition.
 */
#include "Scripts/Game/buildtray/PartToolbox.h"

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelArt.h"
#include "Content/Manifest/parts/Variants.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/services/KeyedEntries.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/contraption/BuildScreenEvents.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/PartCounter.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelCatalogue.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/buildtray/TrayLabel.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <string>

namespace Cobblecart
{
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;

namespace
{
namespace Level = Manifest::Level;

// With flag 10 the tray takes two rows when one is not enough; without it its items are drawn
// larger and the toolbox stands higher.
constexpr std::int32_t kPanelStateFlag10 = 2;
constexpr float kPanelScale = 1.5f;
constexpr float kRaise = 0.5f;

// Null while no flow manager exists, so callers test the result.
LevelFlowManager* Flow()
{
    return GenericSingleton<LevelFlowManager>::IsInstantiated() ? GenericSingleton<LevelFlowManager>::GetInstance() : nullptr;
}

std::string CurrentLevelName()
{
    LevelFlowManager* flow = Flow();
    System::String* name = flow != nullptr ? flow->GetCurrentLevelName() : nullptr;
    return name != nullptr ? name->ToUtf8() : std::string();
}

// Also takes off the carriage return left when a text with Windows line ends is split at the
// newline. A text of blanks alone gives an empty string.
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

GameObject* ChildObject(GameObject* parent, const char* name)
{
    ZizavEngine::Transform* child = IsAlive(parent) ? parent->get_transform()->Find(System::String::New(name)) : nullptr;
    return IsAlive(child) ? child->get_gameObject() : nullptr;
}
}

void PartToolbox::Start()
{
    GameObject* holder = ChildObject(get_gameObject(), Level::PanelChildName);
    panel = holder != nullptr ? GetComponentOf<ScrollingItemTray>(holder) : nullptr;
    GameConfigData* config = GameConfig::TryGetSettings();
    const bool flag10 = config != nullptr && config->Flag10;
    if (panel != nullptr)
    {
        panel->SetListener(this, this);
        if (flag10)
            panel->SetMultiRowCount(kPanelStateFlag10);
        else
            panel->SetItemScale(kPanelScale);
        // The tray may have shown its entries before this start: their slots join the tray.
        for (std::int32_t i = 0; i < slotCount && i < entryCount; ++i)
            AddToPanel((*slots)[i], (*entries)[i]);
    }
    if (!flag10)
    {
        ZizavEngine::Transform* own = get_transform();
        const Vector3 at = own->get_position();
        own->set_position(Vector3 {at.x, at.y + kRaise, at.z});
        // The slots are children and rose with the toolbox. Without a panel this sets them back on
        // the grid, whose origin is in world space.
        PlaceSlots();
    }
    LoadDisplayOrder();
    // In a level the tray gives the entries; a scene without a level manager is a preview.
    if (!IsAlive(level) && !GenericSingleton<LevelManager>::IsInstantiated())
        BuildPreviewEntries();
}

void PartToolbox::PlaceSlots()
{
    if (IsAlive(panel))
        return;
    for (std::int32_t i = 0; i < slotCount && i < entryCount; ++i)
        if (IsAlive((*slots)[i]))
            (*slots)[i]->get_transform()->set_position(SlotPosition((*entries)[i]->column, (*entries)[i]->row));
}

// The entry may be null: an object added through AddPanelObject stands for no part, and selecting
// it leaves selectedIndex at -1. A slot that already has a TrayItem keeps it and only gets the new
// entry.
void PartToolbox::AddToPanel(GameObject* slot, PartCounter* entry)
{
    if (!IsAlive(panel) || !IsAlive(slot))
        return;
    TrayItem* item = GetComponentOf<TrayItem>(slot);
    if (item == nullptr && (item = AddComponentTo<TrayItem>(slot)) == nullptr)
        return;
    item->entry = entry;
    panel->AddItem(item);
}

// Matches by the entry itself rather than by a position in the panel, so it does not depend on how
// the panel orders its items. A null or unknown item clears the selection.
void PartToolbox::OnItemSelected(TrayItem* item)
{
    selectedIndex = -1;
    for (std::int32_t i = 0; IsAlive(item) && i < entryCount && selectedIndex == -1; ++i)
        if ((*entries)[i] == item->get_Entry())
            selectedIndex = i;
}

// Any index outside the entries, such as -1, clears the selection here and in the panel.
void PartToolbox::SelectEntry(std::int32_t index)
{
    if (index < 0 || index >= entryCount)
    {
        selectedIndex = -1;
        if (IsAlive(panel))
            panel->DeselectAll();
        return;
    }
    selectedIndex = index;
    if (IsAlive(panel))
        panel->SelectItem((*entries)[index]);
}

void PartToolbox::Update()
{
    ClampIndicators();
}

// Keeps each indicator no lower than the arrow it is paired with. With the arrow at y = 2, an
// indicator at 1.4 is lifted to 2 and one at 2.6 stays. It runs every frame, so it also follows
// later moves of either object.
void PartToolbox::ClampIndicators()
{
    if (!IsAlive(panel))
        return;
    const std::pair<ZizavEngine::Transform*, GameObject*> pairs[] = {{indicatorA, panel->leftArrow}, {indicatorB, panel->rightArrow}};
    for (const auto& [indicator, limit] : pairs)
    {
        if (!IsAlive(indicator) || !IsAlive(limit))
            continue;
        const Vector3 at = indicator->get_position();
        const float floor = limit->get_transform()->get_position().y;
        if (at.y < floor)
            indicator->set_position(Vector3 {at.x, floor, at.z});
    }
}

std::int32_t PartToolbox::get_PanelState()
{
    return IsAlive(panel) ? panel->GetRows() : 0;
}

void PartToolbox::set_PanelState(std::int32_t requested)
{
    if (IsAlive(panel))
        panel->SetMultiRowCount(requested);
}

void PartToolbox::AddPanelObject(GameObject* shown)
{
    AddToPanel(shown, nullptr);
}

// Does nothing in the BlueprintAssembly state, so the object keeps its place in the panel until it
// is removed in another state.
void PartToolbox::RemovePanelObject(GameObject* shown)
{
    if (IsAlive(level) && level->get_GameState() == GameState::BlueprintAssembly)
        return;
    if (IsAlive(panel) && IsAlive(shown))
        if (TrayItem* item = GetComponentOf<TrayItem>(shown))
            panel->RemoveItem(item);
}

void PartToolbox::ClearPanel()
{
    if (IsAlive(panel))
        panel->Clear();
}

// Prefabs without a BasePart are passed over, so the array may be longer than the number made. Its
// tail then holds nulls, which is why loops over the entries must stop at entryCount and not at
// the array's length.
void PartToolbox::BuildPreviewEntries()
{
    const std::int32_t count = partPrefabs != nullptr ? partPrefabs->Length() : 0;
    auto* shown = plat::do2rur::NewArray<PartCounter*>(count);
    std::int32_t made = 0;
    for (std::int32_t i = 0; i < count; ++i)
        if (BasePart* part = PartOf((*partPrefabs)[i]); part != nullptr)
        {
            auto* entry = plat::do2rur::New<PartCounter>();
            entry->Ctor(part, nullptr, 0, 0, ZizavEngine::Random::Range(0, 20));
            (*shown)[made++] = entry;
        }
    entries = shown;
    entryCount = made;
    // A preview lays its parts out in one row unless a layout of rows was set.
    if (columnCount <= 0)
        columnCount = made > 0 ? made : 1;
    SortEntries();
    Rebuild(true);
}

PartCounter* PartToolbox::GetEntry(std::int32_t index)
{
    return index >= 0 && index < entryCount ? (*entries)[index] : nullptr;
}

void PartToolbox::OnDestroy()
{
    // Rebuild adds the listener on its first run, so a toolbox that was never filled has none to
    // remove.
    if (listening)
        TypedEvent<IntPairEvent>::RemoveListener(this, &PartToolbox::OnPartCount);
    listening = false;
}

void PartToolbox::OnPartCount(System::Object* target, const IntPairEvent& event)
{
    auto* self = static_cast<PartToolbox*>(target);
    if (!IsAlive(self))
        return;
    // Goes through all entries without stopping at a match, so two entries of one type both
    // change. A locked slot has a null label and is passed over.
    for (std::int32_t i = 0; i < self->slotCount && i < self->entryCount; ++i)
        if ((*self->entries)[i]->PartType() == event.first)
            if (TrayLabel* label = (*self->labels)[i]; IsAlive(label))
                label->SetValue(event.second);
}

// Moves nothing by itself: the new grid is used when slots are next made or placed.
void PartToolbox::SetLayout(Vector3 firstSlot, float slotSpacing)
{
    origin = firstSlot;
    spacing = slotSpacing;
}

// With the origin at (-3, 1) and a spacing of 1.5, column 2 of row 1 lies at (0, -0.5).
Vector3 PartToolbox::SlotPosition(std::int32_t column, std::int32_t row)
{
    // Later rows lie below the first.
    return Vector3 {origin.x + spacing * static_cast<float>(column), origin.y - spacing * static_cast<float>(row), origin.z};
}

GameObject* PartToolbox::CopyLook(BasePart* part)
{
    if (!IsAlive(part))
        return nullptr;
    auto* copy = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(part->get_gameObject()));
    if (!IsAlive(copy))
        return nullptr;
    // The part's behaviour and collider are taken off at once, before the copy is activated, so
    // that it shows the part without acting as one in the tray.
    ZizavEngine::Object::DestroyImmediate(PartOf(copy));
    if (auto* collider = GetComponentOf<ZizavEngine::Collider>(copy))
        ZizavEngine::Object::DestroyImmediate(collider);
    copy->SetActive(true);
    return copy;
}

void PartToolbox::LoadDisplayOrder()
{
    // Two lists in step: a part type and, at the same index, its line number. They are made before
    // the text is looked for, so a missing text leaves them empty rather than null and
    // GetDisplayOrder does not try to load again on every call.
    displayOrderTypes = plat::do2rur::New<System::Collections::Generic::List<std::int32_t>>();
    displayOrder = plat::do2rur::New<System::Collections::Generic::List<std::int32_t>>();
    LevelCatalog* catalog = CachedBehaviour::get_sceneRef4();
    ZizavEngine::TextAsset* text = IsAlive(catalog) ? catalog->displayOrderText : nullptr;
    if (!IsAlive(text))
        return;
    const std::string all = text->get_text() != nullptr ? text->get_text()->ToUtf8() : std::string();
    std::int32_t line = 0;
    for (std::size_t start = 0;; ++line)
    {
        const std::size_t end = all.find('\n', start);
        const std::string name = Trimmed(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // A line naming no part prefab (an empty last line too) stands for type 0.
        std::int32_t type = 0;
        for (std::int32_t i = 0; partPrefabs != nullptr && i < partPrefabs->Length(); ++i)
            if (BasePart* part = PartOf((*partPrefabs)[i]); part != nullptr && name == Manifest::Variants::PartTypeName(part->partType))
            {
                type = part->partType;
                break;
            }
        std::int32_t at = -1;
        for (std::int32_t i = 0; i < displayOrderTypes->Count() && at == -1; ++i)
            if ((*displayOrderTypes)[i] == type)
                at = i;
        if (at == -1)
        {
            displayOrderTypes->Add(type);
            displayOrder->Add(line);
        }
        else
            (*displayOrder)[at] = line;
        if (end == std::string::npos)
            break;
        // After a final newline this equals the length of the text. substr accepts that and gives
        // one last empty name, and the search then finds no further newline and ends the loop.
        start = end + 1;
    }
}

std::int32_t PartToolbox::GetDisplayOrder(std::int32_t partType)
{
    // SetEntries may sort before Start has loaded the order.
    if (displayOrderTypes == nullptr)
        LoadDisplayOrder();
    for (std::int32_t i = 0; i < displayOrderTypes->Count(); ++i)
        if ((*displayOrderTypes)[i] == partType)
            return (*displayOrder)[i];
    // Every part type of the toolbox must have a line: a missing one is a fault of the data,
    // reported, and its entry goes last.
    ZizavEngine::Debug::LogError(System::String::New(("The display order names no part type " + std::to_string(partType)).c_str()));
    return INT_MAX;
}

// Gives -1 when there is no flow manager, catalogue or record for the level. Callers take any
// negative value as no requirement.
std::int32_t PartToolbox::RequiredProgress(std::int32_t partType)
{
    LevelFlowManager* flow = Flow();
    LevelCatalogue* catalogue = flow != nullptr ? LevelCatalogue::OfFlow() : nullptr;
    ExtraRecord* record = catalogue != nullptr ? catalogue->FindExtraRecord(flow->GetCurrentLevelName()) : nullptr;
    return record != nullptr ? record->RequiredProgress(partType) : -1;
}

// The progress a part needs counts first and the display order only between equals. A part with no
// requirement (-1) and order 7 therefore comes before one that needs 10 and has order 2. The order
// field must be filled in beforehand, as SortEntries does.
std::int32_t PartToolbox::EntryComparer::Compare(PartCounter* a, PartCounter* b) const
{
    const std::int32_t ra = RequiredProgress(a->PartType()), rb = RequiredProgress(b->PartType());
    if (ra != rb)
        return ra < rb ? -1 : 1;
    return a->order < b->order ? -1 : (a->order > b->order ? 1 : 0);
}

// Includes the bonus counter, which is what a purchase raises, so bought points count towards
// requirements like earned ones.
std::int32_t PartToolbox::ProgressTotal()
{
    return GameProgress::GetProgressTotal() + GameProgress::GetBonusCounter();
}

// Keeps the given array itself and sorts it in place, so the caller sees its entries reordered and
// must not change the array afterwards without calling this again. The count must not exceed its
// length.
void PartToolbox::SetEntries(plat::do2rur::Array<PartCounter*>* shown, std::int32_t count, std::int32_t columns)
{
    entries = shown;
    entryCount = count;
    // At least 1, because SortEntries divides by it to find columns and rows.
    columnCount = columns > 0 ? columns : 1;
    SortEntries();
    Rebuild(false);
}

void PartToolbox::SortEntries()
{
    // The comparer reads this field, so every entry needs it before the first comparison.
    for (std::int32_t i = 0; i < entryCount; ++i)
        (*entries)[i]->order = GetDisplayOrder((*entries)[i]->PartType());
    // Insertion keeps equal entries in the order they came.
    const EntryComparer comparer {level};
    for (std::int32_t i = 1; i < entryCount; ++i)
    {
        PartCounter* moving = (*entries)[i];
        std::int32_t j = i;
        // Shifts only past entries that are strictly greater. Moving past equal ones too would
        // reverse their order.
        for (; j > 0 && comparer.Compare(moving, (*entries)[j - 1]) < 0; --j)
            (*entries)[j] = (*entries)[j - 1];
        (*entries)[j] = moving;
    }
    // Grid places follow the sorted order: with 3 columns, index 7 goes to column 1 of row 2.
    for (std::int32_t i = 0; i < entryCount; ++i)
    {
        (*entries)[i]->column = i % columnCount;
        (*entries)[i]->row = i / columnCount;
    }
}

// Tests and sets in one step: true only the first time for a level and part type, after which the
// stored flag answers false. Calling it uses the mark up, so the marker is gone after the next
// rebuild.
bool PartToolbox::TakeNewMark(std::int32_t partType)
{
    const std::string name = Level::kToolboxNewFlagPrefix + CurrentLevelName() + "." + Manifest::Variants::PartTypeName(partType);
    if (GameProgress::GetPrefixedBool(name))
        return false;
    GameProgress::SetPrefixedBool(name, true);
    return true;
}

void PartToolbox::Rebuild(bool)
{
    if (!listening)
    {
        listening = true;
        TypedEvent<IntPairEvent>::AddListener(this, &PartToolbox::OnPartCount);
    }
    // The old slots are the tray's items: they leave it with the tray's clearing.
    if (IsAlive(panel))
        panel->Clear();
    // Runs over the old array with the old count, so it must come before both are replaced below.
    for (std::int32_t i = 0; i < slotCount; ++i)
        if (IsAlive((*slots)[i]))
            ZizavEngine::Object::Destroy((*slots)[i]);
    slots = plat::do2rur::NewArray<GameObject*>(entryCount);
    labels = plat::do2rur::NewArray<TrayLabel*>(entryCount);
    slotCount = entryCount;
    shownIndex = entryCount > 0 ? 0 : -1;
    selectedIndex = -1;
    viewActive = true;
    // Requirements hold in the standard mode of a level only.
    const bool required = IsAlive(level) && plat::do2rur::As<StandardGameMode>(level->get_GameMode()) != nullptr;
    const std::int32_t total = ProgressTotal();
    for (std::int32_t i = 0; i < entryCount; ++i)
    {
        PartCounter* entry = (*entries)[i];
        entry->locked = false;
        entry->missing = 0;
        bool showNew = false;
        // With 7 points in total, a part that needs 10 is locked with 3 missing, and one that
        // needs 7 is available and may get the new marker. A negative need, or a mode without
        // requirements, makes the part available with no marker.
        if (const std::int32_t needed = required ? RequiredProgress(entry->PartType()) : -1; needed >= 0)
        {
            if (needed > total)
            {
                entry->locked = true;
                entry->missing = std::max(needed - total, 0);
                EnsureUnlockDialog();
            }
            else
                showNew = TakeNewMark(entry->PartType());
        }
        // Stays null for a locked slot, which shows the missing points instead of a remaining
        // count.
        TrayLabel* label = nullptr;
        GameObject* slot = entry->locked ? MakeLockedSlot(entry) : MakeAvailableSlot(entry, label);
        if (showNew && IsAlive(newMarkerPrefab))
            if (auto* badge = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(newMarkerPrefab)); IsAlive(badge))
            {
                badge->set_name(System::String::New(Level::kToolboxNewMarker));
                badge->get_transform()->SetParent(slot->get_transform(), false);
                badge->get_transform()->set_localPosition(Vector3 {Level::kToolboxNewMarkerAt[0], Level::kToolboxNewMarkerAt[1], Level::kToolboxNewMarkerAt[2]});
                badge->SetActive(true);
            }
        (*slots)[i] = slot;
        (*labels)[i] = label;
        AddToPanel(slot, entry);
    }
}

GameObject* PartToolbox::MakeLockedSlot(PartCounter* entry)
{
    // Falls back to a bare object when the prefab is absent, so a slot is always returned. Rebuild
    // hangs children on it without a test.
    GameObject* slot = IsAlive(lockedItemPrefab) ? plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(lockedItemPrefab)) : nullptr;
    if (!IsAlive(slot))
        slot = plat::do2rur::New<GameObject>(System::String::New(Level::kToolboxLockedSlot));
    slot->set_name(System::String::New(Level::kToolboxLockedSlot));
    slot->get_transform()->SetParent(get_transform(), false);
    slot->get_transform()->set_position(SlotPosition(entry->column, entry->row));
    slot->SetActive(true);
    if (GameObject* count = ChildObject(slot, Level::LockedCountLabelName))
    {
        // The count's place comes with the button; its text is in the built-in font.
        auto* mesh = GetComponentOf<ZizavEngine::TextMesh>(count);
        // Only a text mesh added here is set up. One that comes with the prefab keeps its own
        // settings and just gets the number.
        if (mesh == nullptr && (mesh = AddComponentTo<ZizavEngine::TextMesh>(count)) != nullptr)
        {
            mesh->set_anchor(4);
            mesh->set_alignment(1);
            mesh->set_characterSize(Level::kLabelCharacterSize);
            // The renderer must draw with the font's own material, because that carries the
            // glyphs.
            if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(count))
                if (ZizavEngine::Font* font = mesh->get_font(); IsAlive(font))
                    renderer->set_sharedMaterial(font->get_material());
        }
        if (mesh != nullptr)
            mesh->set_text(System::String::New(std::to_string(entry->missing).c_str()));
        if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(count))
            renderer->set_sortingOrder(1);
    }
    return slot;
}

// The label is handed back through the reference and is null if the component could not be added.
// The back and the label are placed in world units from the slot's position, so the slot must be
// placed before them.
GameObject* PartToolbox::MakeAvailableSlot(PartCounter* entry, TrayLabel*& label)
{
    GameObject* slot = CopyLook(entry->part);
    if (slot == nullptr)
        slot = plat::do2rur::New<GameObject>(System::String::New(Level::kTraySlot));
    slot->set_name(System::String::New(Level::kTraySlot));
    slot->get_transform()->SetParent(get_transform(), false);
    const Vector3 at = SlotPosition(entry->column, entry->row);
    slot->get_transform()->set_position(at);
    if (IsAlive(slotBack))
        if (auto* back = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(slotBack)); IsAlive(back))
        {
            back->set_name(slotBack->get_name());
            // Keeps the back's world size instead of taking on the slot's scale, and the position
            // is then set outright.
            back->get_transform()->SetParent(slot->get_transform(), true);
            back->get_transform()->set_position(Vector3 {at.x, at.y, at.z + Manifest::LevelArt::kTraySlotBackDepth});
            back->SetActive(true);
        }
    // The count stands at the slot's lower right, in front of it, in the built-in font.
    auto* text = plat::do2rur::New<GameObject>(System::String::New(Level::kTrayLabel));
    text->get_transform()->SetParent(slot->get_transform(), true);
    const float* offset = Level::kTrayLabelOffset;
    text->get_transform()->set_position(Vector3 {at.x + offset[0], at.y + offset[1], at.z + offset[2]});
    label = AddComponentTo<TrayLabel>(text);
    if (label != nullptr)
    {
        label->SetValue(entry->get_Remaining());
        if (auto* mesh = AddComponentTo<ZizavEngine::TextMesh>(text))
        {
            mesh->set_anchor(4);
            mesh->set_alignment(1);
            mesh->set_characterSize(Level::kLabelCharacterSize);
            if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(text))
            {
                if (ZizavEngine::Font* font = mesh->get_font(); IsAlive(font))
                    renderer->set_sharedMaterial(font->get_material());
                renderer->set_sortingOrder(1);
            }
            label->ShowWith(mesh);
        }
    }
    return slot;
}

// Makes the dialog once and leaves a living one alone, so Rebuild can call this for each locked
// entry. It may still end without a dialog, which ShowUnlockDialog tests for.
void PartToolbox::EnsureUnlockDialog()
{
    if (IsAlive(unlockDialog))
        return;
    LevelCatalog* catalog = CachedBehaviour::get_sceneRef4();
    GameObject* prefab = IsAlive(catalog) ? catalog->unlockDialogPrefab : nullptr;
    if (!IsAlive(prefab))
        return;
    ZizavEngine::Camera* camera = CachedBehaviour::get_taggedCamera();
    const Vector3 eye = IsAlive(camera) ? camera->get_transform()->get_position() : Vector3 {0, 0, 0};
    auto* copy = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab, Vector3 {eye.x, eye.y, eye.z + 10.0f}, ZizavEngine::QuaternionMath::get_identity()));
    unlockDialog = IsAlive(copy) ? GetComponentOf<Dialog>(copy) : nullptr;
    if (unlockDialog == nullptr)
        return;
    // Closed before the handlers are added, so this first closing does not reach OnDialogClosed
    // and lift a block on the contraption.
    unlockDialog->Close();
    unlockDialog->add_OnOpen(this, &PartToolbox::OnOpened);
    unlockDialog->add_OnClose(this, &PartToolbox::OnClosed);
}

// True means that the dialog was opened. It refuses an entry that is not locked, a missing dialog
// and a price that is not above 0.
bool PartToolbox::ShowUnlockDialog(std::int32_t index)
{
    if (index < 0 || index >= entryCount || !(*entries)[index]->locked)
        return false;
    EnsureUnlockDialog();
    KeyedEntries* prices = GenericSingleton<KeyedEntries>::GetInstance();
    const std::int32_t price = IsAlive(prices) ? prices->GetNumber(System::String::New(Level::UnlockPriceKey)) : 0;
    if (!IsAlive(unlockDialog) || price <= 0 || GameConfig::get_Text2IsFixedValue())
        return false;
    // Kept in members because the purchase comes later through a callback that carries no index.
    unlockMissing = (*entries)[index]->missing;
    unlockCost = UnlockCost(price, unlockMissing);
    std::string text = Level::UnlockPriceFormat;
    // The format must hold {0}: without it find gives npos and replace throws. With a price of 5
    // and 3 points missing, 15 is put in.
    text.replace(text.find("{0}"), 3, std::to_string(unlockCost));
    unlockDialog->SetText(System::String::New(text.c_str()));
    GameObject* shown = unlockDialog->contentA;
    Dialog::PrepareChild(IsAlive(shown) ? GetComponentOf<ZizavEngine::TextMesh>(shown) : nullptr);
    unlockDialog->SetConfirmAction(this, &PartToolbox::OnPurchase);
    unlockDialog->Open();
    return true;
}

// Multiplied in 64 bits and then limited to the 32-bit range: 50000 times 50000 is 2500000000,
// which would overflow and is returned as 2147483647.
std::int32_t PartToolbox::UnlockCost(std::int32_t pricePerPoint, std::int32_t missing)
{
    const std::int64_t cost = static_cast<std::int64_t>(pricePerPoint) * missing;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(cost, INT32_MIN, INT32_MAX));
}

// A static handler gets its toolbox back as a plain object. The cast and the test guard against a
// toolbox that was destroyed while the dialog lived on.
void PartToolbox::OnPurchase(System::Object* target, Dialog*)
{
    if (auto* self = plat::do2rur::As<PartToolbox>(target); IsAlive(self))
        self->Purchase();
}

void PartToolbox::Purchase()
{
    const std::int32_t cost = unlockCost;
    if (GameProgress::AddClampedToCounter(cost))
    {
        // Must come before the rebuild. A part that needs 10 with a total of 7 adds 3 here, so the
        // total becomes 10 and the part is no longer locked.
        GameProgress::AddToBonusCounter(unlockMissing);
        AnalyticsParameters* values = AnalyticsParameters::Make();
        // These values stand in the order of kToolboxPurchaseParams and are paired with it by
        // index, so a change to one list must be matched in the other.
        const std::string sent[7] = {Level::kToolboxPurchaseFixed[0], Level::kToolboxPurchaseFixed[1], std::to_string(cost), Level::kToolboxPurchaseFixed[2], Level::kToolboxPurchaseFixed[3],
            CurrentLevelName(), std::to_string(unlockMissing)};
        for (int i = 0; i < 7; ++i)
            values->Set(Level::kToolboxPurchaseParams[i], sent[i]);
        AnalyticsReporter::LogFixedEvent(values);
        LevelCatalog* catalog = CachedBehaviour::get_sceneRef4();
        if (IsAlive(catalog) && IsAlive(catalog->purchaseSound) && GenericSingleton<GameSoundManager>::IsInstantiated())
            GenericSingleton<GameSoundManager>::GetInstance()->PlaySound(catalog->purchaseSound);
        // Checks every entry against the raised total, so other parts that need no more than it
        // are unlocked as well.
        Rebuild(false);
        unlockDialog->Close();
        return;
    }
    PanelHost* shop = GenericSingleton<PanelHost>::GetStoredInstance();
    unlockDialog->Close();
    // A player short of coins is sent to the shop; the dialog comes back when it closes.
    if (IsAlive(shop))
        shop->ForwardToPanel(ZizavEngine::Events::ZizavAction<>::Bind<&PartToolbox::ReopenUnlockDialog>(this), System::String::New(Level::ShopPanelKey));
}

// The text and the cost from ShowUnlockDialog are still in place, so the same offer returns.
void PartToolbox::ReopenUnlockDialog()
{
    if (IsAlive(unlockDialog))
        unlockDialog->Open();
}

void PartToolbox::OnOpened(System::Object* target, Dialog*)
{
    if (auto* self = plat::do2rur::As<PartToolbox>(target); IsAlive(self))
        self->OnDialogOpened();
}

void PartToolbox::OnClosed(System::Object* target, Dialog*)
{
    if (auto* self = plat::do2rur::As<PartToolbox>(target); IsAlive(self))
        self->OnDialogClosed();
}

// Holds off work on the contraption while the dialog is up. OnDialogClosed lifts the block, so the
// two must stay paired.
void PartToolbox::OnDialogOpened()
{
    if (IsAlive(level) && IsAlive(level->get_Contraption()))
        level->get_Contraption()->SetInteractionBlocked(true);
}

void PartToolbox::OnDialogClosed()
{
    if (IsAlive(level) && IsAlive(level->get_Contraption()))
        level->get_Contraption()->SetInteractionBlocked(false);
}

// Takes the first entry of the type. An unknown type leaves shownIndex as it was.
void PartToolbox::ShowEntry(std::int32_t partType)
{
    for (std::int32_t i = 0; i < entryCount; ++i)
        if ((*entries)[i]->PartType() == partType)
        {
            shownIndex = i;
            return;
        }
}

// A later Rebuild makes active slots and sets viewActive back to true, so a view that should stay
// hidden must be hidden again after it.
void PartToolbox::SetViewActive(bool enabled)
{
    viewActive = enabled;
    // The tray's arrows go with its items.
    if (IsAlive(panel) && panel->get_gameObject()->get_activeSelf() != enabled)
        panel->get_gameObject()->SetActive(enabled);
    for (std::int32_t i = 0; i < slotCount; ++i)
        if (IsAlive((*slots)[i]))
            (*slots)[i]->SetActive(enabled);
}

GameObject* PartToolbox::GetSlot(std::int32_t index)
{
    return index >= 0 && index < slotCount ? (*slots)[index] : nullptr;
}

// Null for a locked slot as well as for an index out of range.
TrayLabel* PartToolbox::GetLabel(std::int32_t index)
{
    return index >= 0 && index < slotCount ? (*labels)[index] : nullptr;
}
}
