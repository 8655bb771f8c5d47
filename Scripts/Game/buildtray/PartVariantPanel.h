#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/CachedBehaviour.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The build screen's panel of part variants: a button opens it over the build view; each part
// type with variants has a group of slots, its own part first and then its offered variants in
// order, each drawn in its look with a lock on it while locked and a badge while new. A tap on
// an unlocked slot chooses that variant for the part type (saved, and announced, so that the
// tray's next part of the type is that variant); the close button closes it.
// While it is open the build screen takes no pointer input.
// The slots stand in one row that the player drags left and right; let go, it glides on, slows
// down and settles with a column at the left edge of the view. A scroll bar follows it, and its
// markers show where slots with a new badge are.
namespace ZizavEngine
{
class AudioSource;
class Material;
}

namespace Cobblecart
{
class BasePart;
class LevelCatalog;
class LevelManager;
class PartVariantPanel;
class ScrollThumb;
struct KeyPressedEvent;
struct PointerRecord;

// One part type's group of the panel: its variants in slot order with their variant indices,
// and the slot shown for each while the panel is open; the header over the group, once made.
class PartVariantPanelEntry : public System::Object
{
    DO2RUR_CLASS(PartVariantPanelEntry, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, partType)
    DO2RUR_FIELD(Public, plat::do2rur::Array<BasePart*>*, variants)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, variantIndices)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, views)
    DO2RUR_FIELD(Public, std::int32_t, count)
    // Per slot: the variant's category and its place among the variants of that category.
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, categories)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, categoryIndices)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, header)

    void Ctor(BasePart* part, PartVariantPanel* panel);
    std::int32_t get_PartType() { return partType; }
    ZizavEngine::GameObject* get_Header() { return header; }
    // Keeps the header and shows the part type's chosen variant as chosen.
    void SetHeader(ZizavEngine::GameObject* value);
    std::int32_t CountOf() { return count; }
    // The variants of the category.
    std::int32_t CountOf(std::int32_t category);
    // The widest row: the most variants of one category, and categories 3 and 4 share a row.
    std::int32_t GetColumnCount();
    // The slot of the category's variant at the index, or -1.
    std::int32_t SlotAt(std::int32_t category, std::int32_t index);
    // The object whose look a slot shows for the category's variant at the index, or null.
    ZizavEngine::GameObject* GetIcon(std::int32_t category, std::int32_t index);
    // Takes the view as the next of the category's views, named after its variant; nothing for a
    // category without variants or with a view for each.
    void RegisterView(std::int32_t category, ZizavEngine::GameObject* view);
    // Forgets every view (the slot objects are the panel's to destroy).
    void ClearViews();
    // The slot of the variant index, or -1.
    std::int32_t SlotOf(std::int32_t variantIndex);
    bool HasNewVariant();
    // The view of the name untinted, its badge and its bar marker gone; every other view tinted.
    void SelectByName(System::String* name);
    // The chosen variant shown as chosen, as a new header shows it.
    void SelectCurrent();
    // The unlock effect of its category on the first view of the name, removed once done.
    void PlayUnlockEffect(System::String* name);
    // The sounds of the variants of the name by their tags.
    void PlaySoundFor(System::String* name);
    // The panel that made the last entry.
    static inline PartVariantPanel* s_Panel = nullptr;
    DO2RUR_END
};

// What the slots of one group share: their entry, the list their new badges join, the panel.
class PartVariantPanelSlotHolder : public System::Object
{
    DO2RUR_CLASS(PartVariantPanelSlotHolder, System::Object)
public:
    DO2RUR_FIELD(Public, PartVariantPanelEntry*, entry)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::GameObject*>*, badges)
    DO2RUR_FIELD(Public, PartVariantPanel*, panel)

    void Ctor(PartVariantPanelEntry* ofEntry, System::Collections::Generic::List<ZizavEngine::GameObject*>* badgeList, PartVariantPanel* ofPanel)
    {
        entry = ofEntry;
        badges = badgeList;
        panel = ofPanel;
    }
    DO2RUR_END
};

// One slot as its relay's listener: the slot, the behaviour that takes its taps, its copy of
// the variant's look, and its cell (category and index).
class PartVariantPanelSlotView : public System::Object
{
    DO2RUR_CLASS(PartVariantPanelSlotView, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, slot)
    DO2RUR_FIELD(Public, ZizavEngine::Behaviour*, button)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, iconCopy)
    DO2RUR_FIELD(Public, PartVariantPanelSlotHolder*, holder)
    DO2RUR_FIELD(Public, std::int32_t, category)
    DO2RUR_FIELD(Public, std::int32_t, index)

    void SetButtonEnabled(bool enabled);
    // Back in the view, the slot shows its variant as it is now: its hint, lock, looks and badge,
    // and it takes taps only while unlocked.
    void OnShown(bool shown);
    DO2RUR_END
};

// A new badge's tap: the new mark of the variant in the cell goes, and the badge with it.
class PartVariantPanelBadgeClosure : public System::Object
{
    DO2RUR_CLASS(PartVariantPanelBadgeClosure, System::Object)
public:
    DO2RUR_FIELD(Public, PartVariantPanel*, panel)
    DO2RUR_FIELD(Public, PartVariantPanelEntry*, entry)
    DO2RUR_FIELD(Public, std::int32_t, category)
    DO2RUR_FIELD(Public, std::int32_t, index)

    void ClearNewMark();
    DO2RUR_END
};

class PartVariantPanel : public CachedBehaviour
{
    DO2RUR_CLASS(PartVariantPanel, CachedBehaviour)
public:
    // The rows of categories: the spacing between them, and row 0 raised by the offset.
    DO2RUR_FIELD(Public, float, rowSpacing)
    DO2RUR_FIELD(Public, float, firstRowOffset)
    DO2RUR_FIELD(Public, float, columnSpacing)
    DO2RUR_FIELD(Public, float, groupSpacing)
    DO2RUR_FIELD(Public, float, slotScale)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, slotPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, slotPrefabCategory1)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, slotPrefabCategory2)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, slotPrefabCategory3)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, slotPrefabCategory4)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, lockPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, newBadgePrefab)
    // Badges handed out again and again: a filter toggle puts them all away.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, badgePrefab)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::GameObject*>*, badgePool)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, selectionPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, openButton)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, board)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, closeButton)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, content)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, selectSound)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, refuseSound)
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavAction<float>*, scrollChanged)
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavAction<>*, dragStarted)
    DO2RUR_FIELD(Public, ScrollThumb*, edgeIndicators)
    DO2RUR_FIELD(Public, std::int32_t, inertiaDivisor)
    DO2RUR_FIELD(Public, float, overscroll)
    DO2RUR_FIELD(Public, float, viewMargin)
    DO2RUR_FIELD(Public, float, cellExtent)
    // The look of the backdrop shown behind the open panel, and its sorting layer.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, backdropPrefab)
    DO2RUR_FIELD(Public, System::String*, sortingLayerName)
    DO2RUR_FIELD(Private, ZizavEngine::Vector2, lastPointer)
    DO2RUR_FIELD(Private, float, velocity)
    DO2RUR_FIELD(Private, float, contentWidth)
    DO2RUR_FIELD(Private, float, snapTargetX)
    DO2RUR_FIELD(Private, float, dragDistance)
    DO2RUR_FIELD(Private, bool, dragging)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<float>*, columnPositions)
    DO2RUR_FIELD(Private, float, snapVelocity)
    DO2RUR_FIELD(Private, ZizavEngine::Events::ZizavAction<>*, closeCallback)
    // The track marker of each slot with a new badge: slots and markers pairwise.
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::GameObject*>*, indicatorSlots)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::GameObject*>*, indicatorMarkers)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::GameObject*>*, badges)
    // Part types shown while filtered, or null for all.
    DO2RUR_FIELD(Private, System::Collections::Generic::List<std::int32_t>*, filter)
    DO2RUR_FIELD(Private, std::int32_t, focusPartType)
    // The bar shown while a filter is set: a tap on it shows every group or the filtered ones
    // again; its two children show which, and it wears a badge while a hidden group has news.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, filterBar)
    DO2RUR_FIELD(Private, bool, showAll)
    // The knob of the scroll bar is held: the pointer drags it, not the slots.
    DO2RUR_FIELD(Private, bool, knobHeld)
    // The touch now down went down on the open panel.
    DO2RUR_FIELD(Private, bool, tapArmed)
    DO2RUR_FIELD(Private, bool, initialized)
    DO2RUR_FIELD(Private, bool, opened)
    // Closed this frame; the dialog registration ends in the next.
    DO2RUR_FIELD(Private, bool, closing)
    DO2RUR_FIELD(Private, plat::do2rur::Array<PartVariantPanelEntry*>*, entries)
    DO2RUR_FIELD(Private, std::int32_t, entryCount)
    // The part types in the order their groups stand, from the catalogue's order text.
    DO2RUR_FIELD(Private, System::Collections::Generic::List<std::int32_t>*, partOrder)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::GameObject*>*, selections)
    // A group's header, made under the slots once per entry; none without the prefab.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, headerPrefab)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::GameObject*>*, headers)
    // Counts the builds of the slots: who wires them wires each new set once.
    DO2RUR_FIELD(Private, std::int32_t, viewGeneration)
    // The close callback kept while the linked panel is open.
    DO2RUR_FIELD(Private, ZizavEngine::Events::ZizavAction<>*, linkedCloseCallback)
    // Slots that are not their part type's chosen one are drawn with tinted copies of their
    // materials (the darker grey tint on grey ones); locked slots with the grey material of their
    // normal one, else the locked material.
    DO2RUR_FIELD(Public, ZizavEngine::Color, tintColor)
    DO2RUR_FIELD(Public, ZizavEngine::Color, greyTintColor)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, lockedMaterial)
    // Pairwise: the tinted copy made for each source material's name, and the material each
    // copy or grey material stands for, by its name.
    DO2RUR_FIELD(Private, System::Collections::Generic::List<System::String*>*, tintedNames)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::Material*>*, tintedCopies)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<System::String*>*, copyNames)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::Material*>*, copyOriginals)
    // The marker put on the slot of the variant the level's hint points at.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, hintPrefab)
    // The scene's catalogue, taken at initialization.
    DO2RUR_FIELD(Private, LevelCatalog*, catalogue)
    // The values of the part types and of the variant categories, listed once.
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, partTypeValues)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, categoryValues)

    void Ctor() { showAll = true; }
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)
    // On destruction: the slots go.
    void Clear();

    // The live panel; without one, a copy of the catalogue's panel prefab becomes it (null
    // without a catalogue or a prefab).
    static PartVariantPanel* get_Instance();
    void EnsureInitialized() { Initialize(); }
    void Initialize();
    bool get_IsOpen() { return opened; }
    // Opens the panel; the callback (or null) runs once when it closes.
    void Open(ZizavEngine::Events::ZizavAction<>* onClose);
    void Open() { Open(nullptr); }
    void Show();
    void Close();
    // The board's showing and hiding: the modal backdrop behind it and the input blocker's hold.
    void OnEnabled();
    void OnDisabled();
    // Key code 27 (escape) closes the open panel.
    void OnBlockerEvent(std::int32_t code);
    // The part type to scroll to when opened: any while no filter is set is refused, as is one
    // the filter leaves out; 0 is always taken.
    bool SetFocusPartType(std::int32_t partType);
    // With a list, the bar shows and only the listed types' groups stand; without, every group.
    void SetFilter(System::Collections::Generic::List<std::int32_t>* partTypes);
    // Switches between every group and the filtered ones (laid out again while open; before the
    // first opening the groups are not known yet and only the bar's look changes).
    void ToggleShowAll();
    bool get_ShowAll() { return showAll; }
    // A type's group stands: every one while all are shown, else the filter's.
    bool IsShown(std::int32_t partType);

    // Scrolling, in the content's local x. The view follows the screen's width, but never so
    // wide that a slot at its edge meets the filter or close button or the board's rim.
    float GetHalfViewWidth();
    float GetHalfViewRoom();
    float GetScrollMaxX() { return -GetHalfViewWidth(); }
    float GetScrollMinX();
    float GetScrollFraction(float x);
    float get_ContentX();
    float get_ContentWidth() { return contentWidth; }
    float get_SnapTargetX() { return snapTargetX; }
    float get_Velocity() { return velocity; }
    bool get_IsDragging() { return dragging; }
    float get_DragDistance() { return dragDistance; }
    std::int32_t get_ColumnCount() { return columnPositions != nullptr ? columnPositions->Count() : 0; }
    float GetColumnPosition(std::int32_t index) { return (*columnPositions)[index]; }
    bool IsPointerInPanel(ZizavEngine::Vector3 screenPosition);
    void ScrollBy(float dx, bool bounded);
    float GetSnapTarget(float x);
    float GetSnapTargetForContent() { return GetSnapTarget(get_ContentX()); }
    void ScrollToColumn(ZizavEngine::Transform* column);
    void ScrollToFraction(float fraction);
    // Only slots whose middle lies in the view are drawn and take taps: those scrolled past its
    // ends would stand over the board's rim and the build view.
    bool IsSlotInView(ZizavEngine::GameObject* view);
    static bool IsSlotDrawn(ZizavEngine::GameObject* view);
    // Markers on the scroll bar for the slots with a new badge.
    void UpdateIndicators();
    void ClearBadges();
    std::int32_t get_BadgeCount() { return badges != nullptr ? badges->Count() : 0; }
    // The track marker of the slot, or null.
    ZizavEngine::GameObject* GetIndicator(ZizavEngine::GameObject* slot);
    // Chooses the variant of the part type when it is unlocked: false (and the refusal sound)
    // for a locked or unknown one.
    bool SelectVariant(std::int32_t partType, std::int32_t variantIndex);
    std::int32_t get_EntryCount() { return entryCount; }
    PartVariantPanelEntry* GetEntry(std::int32_t index) { return index >= 0 && index < entryCount ? (*entries)[index] : nullptr; }
    PartVariantPanelEntry* FindEntry(std::int32_t partType);
    // The slot object of the part type's variant while open, or null.
    ZizavEngine::GameObject* GetView(std::int32_t partType, std::int32_t variantIndex);
    // The slots of the part type's variants of the category while open, in slot order; null
    // when the type has no group or no variant of the category.
    System::Collections::Generic::List<ZizavEngine::GameObject*>* GetViews(std::int32_t partType, std::int32_t category);
    std::int32_t get_ViewGeneration() { return viewGeneration; }
    // A header over each group that has none yet, named after its part type.
    void CreateHeaders();
    // Shows the variant of the name as the part type's chosen one: its slot loses its badge and
    // its marker on the bar, and the frame moves behind it.
    void SelectVariant(std::int32_t partType, System::String* variantName);
    // The category's effect on the slot of the variant of the name, removed once its particles
    // are done; nothing without a slot or an effect.
    void PlayUnlockEffect(std::int32_t partType, System::String* variantName);
    // The sounds of the variant of the name by its tags, from the catalogue's variant sounds
    // (the first, one at random, the third), at the main camera; none for a tag it does not know.
    void PlayVariantSound(std::int32_t partType, System::String* variantName);
    // Leaves the panel for the linked panel of the panel host; the panel (and the level's
    // overlay) come back when that closes, with the close callback it was opened with.
    void OpenLinkedPanel();
    void ShowAgain();
    void ShowAgainWithOverlay();
    // The looks: every renderer of the slot but those of its badge and lock.
    void SetLockedLook(ZizavEngine::GameObject* slot, bool locked);
    void SetTintedLook(ZizavEngine::GameObject* view, bool tinted);
    ZizavEngine::Material* GetTintedMaterial(ZizavEngine::Material* material);
    ZizavEngine::Material* GetOriginalMaterial(ZizavEngine::Material* material);
    static bool IsGreyMaterial(ZizavEngine::Material* material);
    ZizavEngine::Material* GetGreyMaterial(ZizavEngine::Material* material);
    // On destruction: the tinted copies go.
    void ReleaseMaterialCopies();
    // Markers stand in the slot's (or the filter bar's) marker holder, one at a time: false, and
    // no marker, without a holder or with one already there.
    bool AddNewBadge(ZizavEngine::GameObject* slot, ZizavEngine::GameObject*& badge);
    bool AddNewMarker(ZizavEngine::GameObject* target);
    bool AddHintMarker(ZizavEngine::GameObject* slot, ZizavEngine::GameObject*& marker);
    static void RemoveNewMarkers(ZizavEngine::GameObject* target);
    // A pooled badge that is put away, else a new one kept in the pool; null without the prefab.
    ZizavEngine::GameObject* GetPooledBadge();
    // Forgets the destroyed pooled badges and puts the others away.
    void HidePooledBadges();
    std::int32_t get_PooledBadgeCount() { return badgePool != nullptr ? badgePool->Count() : 0; }
    static void RemoveHintMarkers(ZizavEngine::GameObject* target);
    // The marker of the name in the object's holder, or null.
    static ZizavEngine::GameObject* FindMarker(ZizavEngine::GameObject* target, const char* name);
    // The variant the level's hint points at, in the standard mode once the hint is seen.
    static bool ShouldShowHint(BasePart* variant);
    static constexpr std::int32_t kCategoryCount = 5;
    // The number of variant categories: the grid has a row for each but the last, whose variants
    // continue the row of the one before it.
    std::int32_t get_CategoryCount();
    // The number of part type values.
    std::int32_t get_PartTypeCount();
    // The part type value at the index, ascending.
    std::int32_t GetPartTypeValue(std::int32_t index);
    // A place in a group's grid: its row's category and its column, folded onto category 4 past
    // the end of category 3.
    struct Cell
    {
        std::int32_t category;
        std::int32_t index;
        void Fold(PartVariantPanelEntry* entry);
    };
    // The slot's plate for the category: categories 1 to 4 have their own, any other the plain one.
    ZizavEngine::GameObject* GetSlotPrefab(std::int32_t category);
    // The content's local y of a row.
    float RowY(std::int32_t row);
    // Reads the group order: each line of the catalogue's order text that names a part type, in
    // text order (a name given twice stands twice); other lines are skipped.
    void LoadPartOrder();
    System::Collections::Generic::List<std::int32_t>* get_PartOrder() { return partOrder; }
    // The part type of the name, or -1 for a name that names none.
    static std::int32_t ParsePartType(const std::string& name);
    // Part types the panel lists: not those without looks, and the special part only once its
    // saved key exists.
    static bool IsPartTypeListed(std::int32_t partType);
    // Half the side of the square a tap must fall in to hit a slot or a button.
    static constexpr float kHitHalfSize = 0.6f;
    static constexpr float kBadgeHitHalfSize = 0.25f;
    // A release after a longer drag is the end of a scroll, not a tap.
    static constexpr float kTapDragLimit = 1.5f;
    static constexpr std::int32_t kCloseKeyCode = 27;
    // How far in front of the interface camera the panel stands.
    static constexpr float kCameraDistance = 6.0f;
    DO2RUR_END

public:
    using Entry = PartVariantPanelEntry;
    using SlotHolder = PartVariantPanelSlotHolder;
    using SlotView = PartVariantPanelSlotView;
    using BadgeClosure = PartVariantPanelBadgeClosure;

private:
    // An entry for every listed part type that has a prefab, in part type order.
    void BuildEntries();
    // The slots of every listed group, then laid out.
    void BuildList();
    // A slot per variant of the group starting at x0, under the parent; its new badges join the
    // list.
    void BuildEntryViews(PartVariantPanelEntry* entry, float x0, ZizavEngine::Transform* parent, System::Collections::Generic::List<ZizavEngine::GameObject*>* badgeList);
    // Places the shown groups' slots in a row and hides the others; relaid by the filter's
    // toggle, the new badges take the tap that clears their variant's mark.
    void LayoutViews(bool relaid);
    // Moves the group's slots to the group starting at x0.
    void LayoutEntry(PartVariantPanelEntry* entry, float x0, bool relaid);
    // Shows or hides the group's slots and header.
    void SetEntryVisible(PartVariantPanelEntry* entry, bool shown);
    // Puts the part type's frame behind the view.
    void PlaceSelection(PartVariantPanelEntry* entry, ZizavEngine::GameObject* view);
    bool TapBadge(const ZizavEngine::Vector3& world);
    // The slot's new badge goes, and the bar's marker with it.
    void DropNewBadge(ZizavEngine::GameObject* view);
    void ClearViews();
    // The bar's look for `showAll`, and its badge while a hidden group has a new variant.
    void UpdateFilterBar();
    // Wires the slots of a new build to the host's binder, as at the host's opening.
    void RebindSlots();
    void RefreshSelections();
    void ShowSlotsInView();
    friend class PartVariantPanelEntry;
    friend class PartVariantPanelBadgeClosure;
    bool AddMarker(ZizavEngine::GameObject* prefab, ZizavEngine::GameObject* target, const char* name, ZizavEngine::GameObject*& marker);
    static void RemoveMarkers(ZizavEngine::GameObject* target, const char* name);
    void HandlePointer();
    // The drag, glide and settle of one frame.
    void ScrollFrame(const PointerRecord& pointer, bool mayDrag);
    bool TapMarker(const ZizavEngine::Vector3& world);
    // A tap on the slot: its stored call when it carries one, else the choice of its variant.
    void TapSlot(PartVariantPanelEntry* entry, std::int32_t slot);
    ZizavEngine::Vector3 WorldOf(ZizavEngine::Vector3 screenPosition);
    static void HeardKey(System::Object* target, const KeyPressedEvent& key);
    static inline PartVariantPanel* s_Instance = nullptr;
};
}
