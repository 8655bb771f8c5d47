/*
 * Shows a board of part variants over the build screen, one group per part type, left to right in
 * the display order, each group a grid with rows for categories. Initialize makes the groups once
 * and they outlive a closing; Open makes their slots through BuildList and LayoutViews, and Close
 * destroys the slots again. The layout, scrolling and filter change which slots are active and in
 * view, and ShowSlotsInView passes that on through each slot's relay, where OnShown brings lock,
 * hint and badge up to date. A choice goes through SelectVariant, which stores it, moves the frame
 * and sends an event. The arrays of groups and of frames share one index, and the list of badges
 * is shared by building, layout and taps.
 */
#include "Scripts/Game/buildtray/PartVariantPanel.h"

#include <algorithm>
#include <vector>

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/contraption/LevelBuildGrid.h"
#include "Content/Manifest/parts/Variants.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/math/MatrixMath.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/SharedResources.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/HierarchyUtil.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/tutorial/HintTarget.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelSceneLayout.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/level/VariantSet.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/buildtray/DragHandle.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Game/dialogs/ModalBackdrop.h"
#include "Scripts/Game/buildtray/ScrollThumb.h"
#include "Scripts/Game/buildtray/SlotEventRelay.h"
#include "Scripts/Game/buildtray/PartToolbox.h"
#include "Scripts/Game/buildtray/VariantPanelHost.h"
#include "Scripts/Game/buildtray/PartVariantPanelInternal.h"
#include "Scripts/Game/buildtray/VariantSlotBinder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Cobblecart
{
namespace
{
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;

using part_variant_panel_internal::NewList;
using part_variant_panel_internal::PanelChild;
using part_variant_panel_internal::RemoveAt;

// Silent when the source is gone or the sound manager has not been made yet; asking first keeps a
// mere click from creating the manager.
void PlayPanelSound(ZizavEngine::AudioSource* sound)
{
    if (IsAlive(sound) && GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetInstance()->PlaySound(sound);
}

// A null list counts as empty, so callers can pass a filter or a position list that was not made
// yet.
template<class T>
bool Contains(System::Collections::Generic::List<T>* list, T value)
{
    for (std::int32_t i = 0; list != nullptr && i < list->Count(); ++i)
        if ((*list)[i] == value)
            return true;
    return false;
}

// Every renderer of the object and its children, its badge and lock included.
void SetDrawn(GameObject* target, bool drawn)
{
    // Only the renderers are switched, not the objects. Whether an object is active is left to say
    // whether the filter shows its group, which GetView, PlaceSelection and ShowSlotsInView read.
    plat::do2rur::Array<ZizavEngine::Component*>* renderers = target->GetComponents(TypeOfClass<ZizavEngine::Renderer>());
    for (std::int32_t i = 0; renderers != nullptr && i < renderers->Length(); ++i)
        if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i]); IsAlive(renderer))
            renderer->set_enabled(drawn);
    ZizavEngine::Transform* transform = target->get_transform();
    for (std::int32_t i = 0; i < transform->get_childCount(); ++i)
        SetDrawn(transform->GetChild(i)->get_gameObject(), drawn);
}

// Every cell of the group's grid starting at x0, row by row: each column's x is recorded once,
// and the cells that hold a variant after folding are visited with their place and slot.
template<class Visit>
void WalkGrid(PartVariantPanel& panel, PartVariantPanelEntry* entry, float x0, System::Collections::Generic::List<float>* columnPositions, const Visit& visit)
{
    // There is one row fewer than there are categories, so a cell's row and column are not simply
    // its category and index; Fold settles those. BuildEntryViews and LayoutEntry both walk
    // through here, which is what makes a slot land in the same cell when it is laid out as when
    // it was built.
    const std::int32_t columns = entry->GetColumnCount();
    for (std::int32_t r = 0; r < panel.get_CategoryCount() - 1; ++r)
        for (std::int32_t j = 0; j < columns; ++j)
        {
            PartVariantPanel::Cell cell {r, j};
            const Vector3 at {x0 + panel.columnSpacing * static_cast<float>(j), panel.RowY(r), 0.0f};
            // Each row works out a column's x from the same x0 and j, so the values are bit for
            // bit equal and an exact comparison is enough to record it once. The x is recorded
            // even when the cell turns out to be empty.
            if (!Contains(columnPositions, at.x))
                columnPositions->Add(at.x);
            // The place is already fixed from r and j. Fold works on the category and index the
            // cell stands for, so the count check and the slot lookup have to come after it.
            cell.Fold(entry);
            if (cell.index < entry->CountOf(cell.category))
                visit(cell, at, entry->SlotAt(cell.category, cell.index));
        }
}
}

bool PartVariantPanel::IsShown(std::int32_t partType)
{
    // The filter counts only while showAll is off. With showAll off an empty list hides all
    // groups, whereas a null list hides none.
    return showAll || filter == nullptr || Contains(filter, partType);
}

void PartVariantPanel::SetFilter(System::Collections::Generic::List<std::int32_t>* partTypes)
{
    // The caller's list itself is kept, not a copy, so a later change to it changes what IsShown
    // answers.
    filter = partTypes;
    if (IsAlive(filterBar))
        filterBar->SetActive(partTypes != nullptr);
    // Set before the toggle so that the toggle starts from the same state whatever an earlier
    // filter left behind. With a null list it simply stays on.
    showAll = true;
    // The toggle turns the filter on.
    if (partTypes != nullptr)
        ToggleShowAll();
}

void PartVariantPanel::Awake()
{
    s_Instance = this;
    if (IsAlive(backdropPrefab))
        ModalBackdrop::SetPrefab(backdropPrefab);
    if (IsAlive(board))
        board->SetActive(false);
}

// A panel destroyed while open must undo what Open and OnEnabled registered, because Close does
// not run here. The close callback is not called on this path.
void PartVariantPanel::OnDestroy()
{
    if (opened)
    {
        InputBlocker::Unregister(this);
        InputBlocker::remove_OnBlockChanged(this, &PartVariantPanel::HeardKey);
        // Another owner may have taken the backdrop over in the meantime; only the panel's own is
        // hidden.
        if (ModalBackdrop::get_Owner() == this)
            ModalBackdrop::SetShown(false, nullptr, nullptr, nullptr, Vector3 {0, 0, 0});
    }
    Clear();
    ReleaseMaterialCopies();
    // Close leaves the panel registered as a dialog while closing is set, so a panel destroyed in
    // that short time needs unregistering as much as an open one.
    if (opened || closing)
        GenericSingleton<GuiManager>::GetInstance()->UnregisterDialog(this);
    opened = false;
    closing = false;
    // A newer panel may have become the instance already and must stay it.
    if (s_Instance == this)
        s_Instance = nullptr;
}

// Makes the panel from the catalogue's prefab on first use, and again after the stored one was
// destroyed. The result is null when there is no live catalogue, no prefab in it, or no panel
// component on the copy, so callers have to check it.
PartVariantPanel* PartVariantPanel::get_Instance()
{
    if (IsAlive(s_Instance))
        return s_Instance;
    s_Instance = nullptr;
    LevelCatalog* catalogue = CachedBehaviour::get_sceneRef4();
    GameObject* prefab = IsAlive(catalogue) ? catalogue->variantPanelPrefab : nullptr;
    if (!IsAlive(prefab))
        return nullptr;
    auto* made = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab));
    // Its Awake, when active, has made it the instance already.
    if (PartVariantPanel* panel = IsAlive(made) ? GetComponentOf<PartVariantPanel>(made) : nullptr; IsAlive(panel))
        s_Instance = panel;
    return s_Instance;
}

// The fixed exclusions win over the rest. The special part type is listed only once the progress
// holds its key, and since this is asked again at each layout, it can change between two openings.
bool PartVariantPanel::IsPartTypeListed(std::int32_t partType)
{
    for (int unlisted : Manifest::Variants::kUnlistedPartTypes)
        if (partType == unlisted)
            return false;
    if (partType == Manifest::Variants::kSpecialPartType)
        return GameProgress::HasKey(Manifest::Variants::SpecialPartKey);
    return true;
}

// Runs its body once, at the first opening or the first SelectVariant, whichever comes first, so
// it must not rely on the board being open. The groups come from the level that is current at that
// moment and are not made again by later openings.
void PartVariantPanel::Initialize()
{
    if (initialized)
        return;
    if (badges == nullptr)
        badges = NewList<GameObject*>();
    if (indicatorSlots == nullptr)
    {
        indicatorSlots = NewList<GameObject*>();
        indicatorMarkers = NewList<GameObject*>();
    }
    catalogue = CachedBehaviour::get_sceneRef4();
    // The bar is off until a filter is set; a filter set before the first opening keeps it on.
    if (IsAlive(filterBar))
        filterBar->SetActive(filter != nullptr);
    if (badgePool == nullptr)
        badgePool = NewList<GameObject*>();
    if (tintedNames == nullptr)
    {
        tintedNames = NewList<System::String*>();
        tintedCopies = NewList<ZizavEngine::Material*>();
    }
    if (copyNames == nullptr)
    {
        copyNames = NewList<System::String*>();
        copyOriginals = NewList<ZizavEngine::Material*>();
    }
    // The panel stands just in front of the interface camera.
    if (ZizavEngine::Camera* tagged = CachedBehaviour::get_taggedCamera(); IsAlive(tagged))
    {
        const Vector3 eye = tagged->get_transform()->get_position();
        get_transform()->set_position(Vector3 {eye.x, eye.y, eye.z + kCameraDistance});
    }
    if (columnPositions == nullptr)
        columnPositions = NewList<float>();
    s_Instance = this;
    BuildEntries();
    LoadPartOrder();
    initialized = true;
}

void PartVariantPanel::BuildEntries()
{
    LevelManager* level = LevelManager::Current();
    const std::int32_t types = get_PartTypeCount();
    // Sized for all the part types, then filled from the front: types that are unlisted or have no
    // prefab leave no gap, and the tail stays null. Loops must therefore stop at entryCount, not
    // at the array's length. Without a live level entryCount stays 0 and the panel has no groups.
    entries = plat::do2rur::NewArray<PartVariantPanelEntry*>(types);
    entryCount = 0;
    // Every listed part type with a prefab has a group, its own part first, with or without
    // variants.
    for (std::int32_t i = 0; IsAlive(level) && i < types; ++i)
    {
        const std::int32_t type = GetPartTypeValue(i);
        if (!IsPartTypeListed(type))
            continue;
        if (BasePart* part = LevelPartPrefabs(*level).PrefabFor(type); part != nullptr)
            (*entries)[entryCount++] = plat::do2rur::New<PartVariantPanelEntry>(part, this);
    }
    // Parallel to the groups: the frame at index e belongs to the group at index e, and is null
    // until PlaceSelection makes it.
    selections = plat::do2rur::NewArray<GameObject*>(entryCount);
}

std::int32_t PartVariantPanel::get_PartTypeCount()
{
    if (partTypeValues == nullptr)
    {
        // Sorted first because unique drops only neighbouring duplicates. Values 5, 2, 5 become 2,
        // 5, 5 and then 2, 5, giving a count of 2. The result is kept, so the work is done once.
        std::vector<std::int32_t> values(std::begin(Manifest::PartTypes::kKnown), std::end(Manifest::PartTypes::kKnown));
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        partTypeValues = plat::do2rur::NewArray<std::int32_t>(static_cast<std::int32_t>(values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            (*partTypeValues)[static_cast<std::int32_t>(i)] = values[i];
    }
    return partTypeValues->Length();
}

std::int32_t PartVariantPanel::GetPartTypeValue(std::int32_t index)
{
    // The count is asked before the array is read, and asking is what fills the array on first
    // use. An index outside it gives -1.
    return index >= 0 && index < get_PartTypeCount() ? (*partTypeValues)[index] : -1;
}

std::int32_t PartVariantPanel::get_CategoryCount()
{
    if (categoryValues == nullptr)
    {
        categoryValues = plat::do2rur::NewArray<std::int32_t>(kCategoryCount);
        for (std::int32_t c = 0; c < kCategoryCount; ++c)
            (*categoryValues)[c] = c;
    }
    return categoryValues->Length();
}

// The match is exact, so a line of the display order has to hold the name alone, without trailing
// blanks. An unknown name gives -1, which LoadPartOrder skips.
std::int32_t PartVariantPanel::ParsePartType(const std::string& name)
{
    for (int type : Manifest::Level::kPrefabTypes)
        if (name == Manifest::Variants::PartTypeName(type))
            return type;
    return -1;
}

void PartVariantPanel::LoadPartOrder()
{
    partOrder = NewList<std::int32_t>();
    if (!IsAlive(catalogue))
        catalogue = CachedBehaviour::get_sceneRef4();
    ZizavEngine::TextAsset* text = plat::do2rur::Ref<LevelCatalog>(catalogue)->displayOrderText;
    const std::string all = plat::do2rur::Ref<ZizavEngine::TextAsset>(text)->get_text()->ToUtf8();
    // The bound includes the text's length so that a last line without a newline is read too. For
    // "A\nB", of length 3, start goes 0, 2, 4 and the loop ends. For "A\n", of length 2, start 2
    // yields an empty line, which is skipped.
    for (std::size_t start = 0; start <= all.size();)
    {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        const std::string line = all.substr(start, end - start);
        if (const std::int32_t type = line.empty() ? -1 : ParsePartType(line); type >= 0)
            partOrder->Add(type);
        start = end + 1;
    }
}

GameObject* PartVariantPanel::GetSlotPrefab(std::int32_t category)
{
    // Category 0, a category without a case here, and one whose own prefab is not set all fall
    // back to the common slot prefab.
    GameObject* own = nullptr;
    switch (category)
    {
    case 1: own = slotPrefabCategory1; break;
    case 2: own = slotPrefabCategory2; break;
    case 3: own = slotPrefabCategory3; break;
    case 4: own = slotPrefabCategory4; break;
    default: break;
    }
    return IsAlive(own) ? own : slotPrefab;
}

float PartVariantPanel::RowY(std::int32_t row)
{
    // Rows go downwards from the top, and the added rowSpacing puts row 1, not row 0, at half the
    // category count (a whole-number division). With a half count of 2 and a spacing of 2, row 0
    // lies at 4, row 1 at 2 and row 2 at 0; firstRowOffset then moves row 0 alone.
    return rowSpacing + (static_cast<float>(kCategoryCount / 2) - rowSpacing * static_cast<float>(row)) + (row == 0 ? firstRowOffset : 0.0f);
}

void PartVariantPanel::Show()
{
    SetFilter(nullptr);
    Open(nullptr);
}

bool PartVariantPanel::SetFocusPartType(std::int32_t partType)
{
    // 0 is accepted with any filter and stands for no focus to check. Another type must be in the
    // current filter, so without a filter it is refused and the earlier focus stays. The focus
    // takes effect at the next Open.
    if (partType != 0 && (filter == nullptr || !Contains(filter, partType)))
        return false;
    focusPartType = partType;
    return true;
}

void PartVariantPanel::HeardKey(System::Object* target, const KeyPressedEvent& key)
{
    if (auto* panel = plat::do2rur::As<PartVariantPanel>(target); IsAlive(panel))
        panel->OnBlockerEvent(key.keyCode);
}

void PartVariantPanel::OnBlockerEvent(std::int32_t code)
{
    if (code == kCloseKeyCode)
        Close();
}

void PartVariantPanel::Open(ZizavEngine::Events::ZizavAction<>* onClose)
{
    // Opening an open panel changes nothing, and the new onClose is dropped instead of replacing
    // the first.
    if (opened)
        return;
    closeCallback = onClose;
    Initialize();
    // The groups are known from here on: the bar's badge can tell of hidden news.
    UpdateFilterBar();
    opened = true;
    if (IsAlive(board))
        board->SetActive(true);
    if (IsAlive(openButton))
        openButton->SetActive(false);
    // Reopened in the frame it closed: it is still registered.
    if (closing)
        closing = false;
    else
        GenericSingleton<GuiManager>::GetInstance()->RegisterDialog(this);
    OnEnabled();
    BuildList();
    // Has to follow BuildList, which makes the views it scrolls to. Slot 0 is the group's own
    // part, and the count is checked before that slot is read.
    if (PartVariantPanelEntry* focus = FindEntry(focusPartType); focus != nullptr && focus->count > 0)
        ScrollToColumn(IsAlive((*focus->views)[0]) ? (*focus->views)[0]->get_transform() : nullptr);
    // Whatever was gathered up to here is dropped, so UpdateIndicators starts from empty lists
    // once the new slots are laid out and scrolled to the focus.
    if (indicatorSlots != nullptr)
    {
        indicatorSlots->Clear();
        indicatorMarkers->Clear();
    }
    if (IsAlive(edgeIndicators))
        edgeIndicators->ClearMarkers();
    UpdateIndicators();
}

void PartVariantPanel::OnEnabled()
{
    // The build view dims behind the board.
    ModalBackdrop::SetShown(true, this, sortingLayerName, IsAlive(board) ? board->get_transform() : get_transform(), Vector3 {0.0f, 0.0f, 0.1f});
    // What is registered here is undone in OnDisabled on closing and in OnDestroy when the panel
    // is destroyed while open. An addition needs its counterpart in both.
    InputBlocker::Register(this);
    InputBlocker::add_OnBlockChanged(this, &PartVariantPanel::HeardKey);
}

void PartVariantPanel::OnDisabled()
{
    if (ModalBackdrop::get_IsShown())
        ModalBackdrop::SetShown(false, nullptr, nullptr, nullptr, Vector3 {0, 0, 0});
    InputBlocker::Unregister(this);
    InputBlocker::remove_OnBlockChanged(this, &PartVariantPanel::HeardKey);
}

void PartVariantPanel::Close()
{
    if (!opened)
        return;
    opened = false;
    OnDisabled();
    // A drag, a held knob or an armed tap from this opening must not carry on into the next one.
    dragging = false;
    knobHeld = false;
    tapArmed = false;
    velocity = 0.0f;
    // Badges and slots are destroyed but the groups stay, so the next Open only has to make the
    // slots again.
    ClearBadges();
    ClearViews();
    if (IsAlive(board))
        board->SetActive(false);
    if (IsAlive(openButton))
        openButton->SetActive(true);
    // The build screen gets the pointer back from the next frame: the closing tap is not also
    // a tap on the cell under the close button.
    closing = true;
    if (ZizavEngine::Events::ZizavAction<>* callback = closeCallback; callback != nullptr)
    {
        // Cleared before the call, because the callback may open the panel again with a callback
        // of its own, which clearing afterwards would wipe out.
        closeCallback = nullptr;
        callback->Invoke();
    }
}

void PartVariantPanel::BuildList()
{
    if (badges == nullptr)
        badges = NewList<GameObject*>();
    ClearBadges();
    if (columnPositions == nullptr)
        columnPositions = NewList<float>();
    columnPositions->Clear();
    ++viewGeneration;
    // Every listed group gets its grid, a row per category; the layout then hides the groups
    // the filter leaves out.
    System::Collections::Generic::List<std::int32_t>* built = NewList<std::int32_t>();
    std::int32_t groups = 0;
    std::int32_t columnsBefore = 0;
    for (std::int32_t o = 0; partOrder != nullptr && o < partOrder->Count(); ++o)
    {
        // A type named twice in the order has its one group where it is first named.
        PartVariantPanelEntry* entry = Contains(built, (*partOrder)[o]) || !IsPartTypeListed((*partOrder)[o]) ? nullptr : FindEntry((*partOrder)[o]);
        if (entry == nullptr)
            continue;
        built->Add(entry->partType);
        // These places count each listed group, hidden or not, and hold only until LayoutViews
        // below works them out again for the shown groups alone.
        const float x0 = groupSpacing * static_cast<float>(groups) + columnSpacing * static_cast<float>(columnsBefore);
        contentWidth = x0 + columnSpacing * static_cast<float>(entry->GetColumnCount() - 1);
        BuildEntryViews(entry, x0, content, badges);
        ++groups;
        columnsBefore += entry->GetColumnCount();
    }
    LayoutViews(false);
}

void PartVariantPanel::BuildEntryViews(PartVariantPanelEntry* entry, float x0, ZizavEngine::Transform* parent, System::Collections::Generic::List<GameObject*>* badgeList)
{
    // One holder serves all slots of the group; through it a slot's view reaches its group, the
    // panel and the badge list.
    auto* shared = plat::do2rur::New<SlotHolder>(entry, badgeList, this);
    WalkGrid(*this, entry, x0, columnPositions, [&](const Cell& cell, const Vector3& at, std::int32_t slot) {
        GameObject* view = PanelChild(GetSlotPrefab(cell.category), parent, at);
        if (view == nullptr)
            return;
        GameObject* look = PartToolbox::CopyLook(PartOf(entry->GetIcon(cell.category, cell.index)));
        if (look != nullptr)
        {
            look->get_transform()->SetParent(view->get_transform(), false);
            // The panel stands at a greater z than the camera, so a smaller z is nearer the
            // viewer: the look at -0.1 lies in front of the slot, the lock at -0.2 in front of the
            // look, and the selection frame at +0.05 behind the slot.
            look->get_transform()->set_localPosition(Vector3 {0.0f, 0.0f, -0.1f});
            look->get_transform()->set_localScale(Vector3 {slotScale, slotScale, 1.0f});
        }
        BasePart* variant = (*entry->variants)[slot];
        // Category 0 is the part type's own look, which needs no unlocking; a variant is unlocked
        // when its flag is set.
        const bool unlocked = cell.category == 0 || ObjectNameFlags::IsSet(variant);
        if (cell.category != 0)
            SetLockedLook(view, !unlocked);
        if (!unlocked)
            PanelChild(lockPrefab, view->get_transform(), Vector3 {0.0f, 0.0f, -0.2f});
        // The hint's marker comes first: a hinted slot wears no new badge.
        GameObject* marker = nullptr;
        if (ShouldShowHint(variant))
            AddHintMarker(view, marker);
        if (ObjectNameFlags::IsMarkedNew(variant) && AddNewBadge(view, marker))
            badgeList->Add(marker);
        entry->RegisterView(cell.category, view);
        // The slot's relay tells its view when it comes into the view or leaves it.
        auto* slotView = plat::do2rur::New<SlotView>();
        slotView->slot = view;
        slotView->button = GetComponentOf<CallbackHolder>(view);
        slotView->iconCopy = look;
        slotView->holder = shared;
        slotView->category = cell.category;
        slotView->index = cell.index;
        auto* relay = AddComponentTo<SlotEventRelay>(view);
        using Heard = ZizavEngine::Events::ZizavAction<bool>;
        // Combined with what the relay may already hold rather than assigned, so other listeners
        // are kept. This is how SetShown in ShowSlotsInView ends up in the slot view's OnShown.
        relay->shownChanged = Heard::Combine(relay->shownChanged, Heard::Bind<&SlotView::OnShown>(slotView));
        relay->tapsEnabledChanged = Heard::Combine(relay->tapsEnabledChanged, Heard::Bind<&SlotView::SetButtonEnabled>(slotView));
        // Comes last, when the look, the lock and the markers already hang under the slot and take
        // the layer along with it.
        HierarchyUtil::SetSortingLayerRecursive(view, sortingLayerName, true);
    });
}

void PartVariantPanel::LayoutViews(bool relaid)
{
    // WalkGrid only adds positions, so those of the earlier layout have to go first, or hidden
    // groups would leave their columns behind.
    columnPositions->Clear();
    // On a new layout LayoutEntry makes the badges again and lists them itself. On the first one,
    // straight after building, the list holds the badges just made and must be kept.
    if (relaid)
        badges->Clear();
    // The shown groups stand left to right; the others wait hidden.
    std::int32_t shown = 0;
    std::int32_t columnsBefore = 0;
    contentWidth = 0.0f;
    System::Collections::Generic::List<std::int32_t>* placed = NewList<std::int32_t>();
    for (std::int32_t o = 0; partOrder != nullptr && o < partOrder->Count(); ++o)
    {
        PartVariantPanelEntry* entry = Contains(placed, (*partOrder)[o]) || !IsPartTypeListed((*partOrder)[o]) ? nullptr : FindEntry((*partOrder)[o]);
        if (entry == nullptr)
            continue;
        placed->Add(entry->partType);
        const bool visible = IsShown(entry->partType);
        SetEntryVisible(entry, visible);
        if (!visible)
            continue;
        // Only shown groups count, so a hidden one leaves no gap. With a group spacing of 3 and a
        // column spacing of 2, a first group of two columns starts at 0 and a second one at 3 * 1
        // + 2 * 2 = 7.
        const float x0 = groupSpacing * static_cast<float>(shown++) + columnSpacing * static_cast<float>(columnsBefore);
        const std::int32_t columns = entry->GetColumnCount();
        LayoutEntry(entry, x0, relaid);
        // This is the x of the last shown column, not of its right edge. If the group starting at
        // 7 has three columns 2 apart, the width is 7 + 2 * 2 = 11. With no group shown it stays
        // 0.
        contentWidth = x0 + columnSpacing * static_cast<float>(columns - 1);
        columnsBefore += columns;
    }
    // The row starts at the left edge of the view.
    velocity = 0.0f;
    snapVelocity = 0.0f;
    dragDistance = 0.0f;
    snapTargetX = GetScrollMaxX();
    // ScrollBy takes a distance, not a place: from -5 to a target of 2 it is 2 - (-5) = 7.
    ScrollBy(snapTargetX - get_ContentX(), false);
    // Has to be last: the frames copy the position and the active state of their slots, both
    // settled only now, and the check of what is in view needs the final scroll.
    RefreshSelections();
}

void PartVariantPanel::LayoutEntry(PartVariantPanelEntry* entry, float x0, bool relaid)
{
    WalkGrid(*this, entry, x0, columnPositions, [&](const Cell& cell, const Vector3& at, std::int32_t slot) {
        GameObject* view = (*entry->views)[slot];
        if (!IsAlive(view))
            return;
        // The existing view is moved, not made again, so its relay and its listeners survive a
        // change of filter.
        view->get_transform()->set_localPosition(at);
        BasePart* variant = (*entry->variants)[slot];
        // Laid out again by the filter's toggle, a new variant's badge takes a tap of its own.
        GameObject* marker = nullptr;
        // Slot 0 is the part's own look and gets no badge here. A locked variant gets none either,
        // even when it is marked new.
        if (relaid && slot > 0 && ObjectNameFlags::IsSet(variant) && ObjectNameFlags::IsMarkedNew(variant))
        {
            // The old badge goes first, so that the new one with its tap relay does not come to
            // stand beside it.
            RemoveNewMarkers(view);
            if (AddNewBadge(view, marker))
            {
                auto* closure = plat::do2rur::New<BadgeClosure>();
                closure->panel = this;
                closure->entry = entry;
                closure->category = cell.category;
                closure->index = cell.index;
                // TapBadge finds a badge by this relay and taps it, which leads to ClearNewMark:
                // the stored mark is cleared, then DropNewBadge removes the badge from the slot
                // and the list.
                auto* relay = AddComponentTo<BadgeTapRelay>(marker);
                using Tapped = ZizavEngine::Events::ZizavAction<>;
                relay->tapped = Tapped::Combine(relay->tapped, Tapped::Bind<&BadgeClosure::ClearNewMark>(closure));
                badges->Add(marker);
            }
        }
    });
}

void PartVariantPanel::SetEntryVisible(PartVariantPanelEntry* entry, bool shown)
{
    if (IsAlive(entry->header))
        entry->header->SetActive(shown);
    for (std::int32_t slot = 0; slot < entry->count; ++slot)
        if (IsAlive((*entry->views)[slot]))
            (*entry->views)[slot]->SetActive(shown);
}

void PartVariantPanel::Clear()
{
    if (IsAlive(content))
        ZizavEngine::Object::Destroy(content->get_gameObject());
    if (columnPositions != nullptr)
        columnPositions->Clear();
    // Before Initialize there are no groups and no frames, and ClearViews reads both arrays
    // without checking them.
    if (entries != nullptr && selections != nullptr)
        ClearViews();
}

void PartVariantPanel::ClearViews()
{
    for (std::int32_t e = 0; e < entryCount; ++e)
    {
        PartVariantPanelEntry* entry = (*entries)[e];
        for (std::int32_t slot = 0; slot < entry->count; ++slot)
            if (IsAlive((*entry->views)[slot]))
                ZizavEngine::Object::Destroy((*entry->views)[slot]);
        // The group forgets its views only after the loop above, which needs them to destroy the
        // objects.
        entry->ClearViews();
        if (IsAlive((*selections)[e]))
            ZizavEngine::Object::Destroy((*selections)[e]);
        (*selections)[e] = nullptr;
    }
}

// Each part type's chosen variant is shown as chosen, with a frame behind its slot.
void PartVariantPanel::RefreshSelections()
{
    for (std::int32_t e = 0; e < entryCount; ++e)
    {
        PartVariantPanelEntry* entry = (*entries)[e];
        // The stored kind count is the index of the chosen variant, as SelectVariant writes it. An
        // index that matches no slot of the group falls back to slot 0, the part's own look.
        std::int32_t slot = entry->SlotOf(ObjectNameFlags::GetKindCount(entry->partType));
        if (slot < 0)
            slot = 0;
        GameObject* view = (*entry->views)[slot];
        if (IsAlive(view))
            entry->SelectByName(view->get_name());
        PlaceSelection(entry, view);
    }
    ShowSlotsInView();
}

void PartVariantPanel::PlaceSelection(PartVariantPanelEntry* entry, GameObject* view)
{
    // The frames have no link to their group except the shared index, so the group's index is
    // searched for; a group that is not in the array gets no frame.
    std::int32_t e = 0;
    while (e < entryCount && (*entries)[e] != entry)
        ++e;
    if (e == entryCount)
        return;
    // A hidden group's frame waits with it.
    if (IsAlive((*selections)[e]))
        (*selections)[e]->SetActive(IsAlive(view) && view->get_activeSelf());
    if (!IsAlive(view) || !view->get_activeSelf())
        return;
    // One frame is made per group when first needed and then moved from slot to slot. ClearViews
    // destroys it together with the slots.
    if (!IsAlive((*selections)[e]))
        (*selections)[e] = PanelChild(selectionPrefab, content, Vector3 {0, 0, 0});
    if (IsAlive((*selections)[e]))
    {
        const Vector3 at = view->get_transform()->get_position();
        (*selections)[e]->get_transform()->set_position(Vector3 {at.x, at.y, at.z + 0.05f});
    }
}

bool PartVariantPanel::IsSlotInView(GameObject* view)
{
    // A slot settled at either edge stands exactly on it.
    constexpr float kEdgeSlack = 1e-3f;
    // The view reaches from -hw to hw, and only the slot's centre is tested, not its width. With
    // hw 3, content at -4 and a slot at 1, x is -3, exactly the left edge; the slack keeps a
    // rounding error from hiding it.
    const float hw = GetHalfViewWidth();
    const float x = get_ContentX() + view->get_transform()->get_localPosition().x;
    return x >= -hw - kEdgeSlack && x <= hw + kEdgeSlack;
}

bool PartVariantPanel::IsSlotDrawn(GameObject* view)
{
    // An object without a renderer of its own counts as drawn.
    auto* picture = GetComponentOf<ZizavEngine::Renderer>(view);
    return picture == nullptr || picture->get_enabled();
}

void PartVariantPanel::ShowSlotsInView()
{
    auto show = [&](GameObject* view) {
        if (!IsAlive(view))
            return;
        const bool drawn = IsSlotInView(view);
        auto* picture = GetComponentOf<ZizavEngine::Renderer>(view);
        // The slot's own renderer speaks for its children, so the walk through them is skipped
        // when nothing changed. Without one there is nothing to compare with, and the children are
        // set each time.
        if (picture == nullptr || picture->get_enabled() != drawn)
            SetDrawn(view, drawn);
        // A hidden group's slots are not shown wherever they stand.
        if (SlotEventRelay* relay = GetComponentOf<SlotEventRelay>(view); relay != nullptr)
            relay->SetShown(drawn && view->get_activeSelf());
    };
    for (std::int32_t e = 0; e < entryCount; ++e)
    {
        PartVariantPanelEntry* entry = (*entries)[e];
        for (std::int32_t slot = 0; slot < entry->count; ++slot)
            show((*entry->views)[slot]);
        // The chosen slot's frame stands where its slot does.
        if (selections != nullptr)
            show((*selections)[e]);
    }
}

PartVariantPanelEntry* PartVariantPanel::FindEntry(std::int32_t partType)
{
    for (std::int32_t e = 0; e < entryCount; ++e)
        if ((*entries)[e]->partType == partType)
            return (*entries)[e];
    return nullptr;
}

GameObject* PartVariantPanel::GetView(std::int32_t partType, std::int32_t variantIndex)
{
    PartVariantPanelEntry* entry = opened ? FindEntry(partType) : nullptr;
    const std::int32_t slot = entry != nullptr ? entry->SlotOf(variantIndex) : -1;
    // A group the filter hides shows no slot.
    GameObject* view = slot >= 0 ? (*entry->views)[slot] : nullptr;
    return IsAlive(view) && view->get_activeSelf() ? view : nullptr;
}

bool PartVariantPanel::SelectVariant(std::int32_t partType, std::int32_t variantIndex)
{
    // A variant can be chosen without the panel ever being opened, so the groups may still have to
    // be made.
    Initialize();
    PartVariantPanelEntry* entry = FindEntry(partType);
    const std::int32_t slot = entry != nullptr ? entry->SlotOf(variantIndex) : -1;
    BasePart* variant = slot >= 0 ? (*entry->variants)[slot] : nullptr;
    // Refused are a part type without a group, an index without a slot, and a locked variant. Slot
    // 0 needs no unlocking. Nothing has been stored at this point, so the earlier choice stays.
    if (variant == nullptr || (slot > 0 && !ObjectNameFlags::IsSet(variant)))
    {
        PlayPanelSound(refuseSound);
        return false;
    }
    ObjectNameFlags::SetKindCount(partType, variantIndex);
    if (slot > 0)
        ObjectNameFlags::SetNewMark(variant, false);
    SelectVariant(partType, variant->get_gameObject()->get_name());
    PlayPanelSound(selectSound);
    // Sent after the choice is stored and the frame moved, so a listener that reads the choice
    // back gets the new one.
    TypedEvent<VariantChosenEvent>::Send(VariantChosenEvent {partType, variantIndex});
    return true;
}

// Only brings the group and the frame into line with a name; it stores no choice and sends no
// event. The group takes the name even while the panel is closed, but the frame moves only when
// the panel is open and a slot bears that name.
void PartVariantPanel::SelectVariant(std::int32_t partType, System::String* variantName)
{
    PartVariantPanelEntry* entry = FindEntry(partType);
    if (entry == nullptr)
        return;
    entry->SelectByName(variantName);
    GameObject* chosen = nullptr;
    for (std::int32_t slot = 0; variantName != nullptr && slot < entry->count && chosen == nullptr; ++slot)
        if (IsAlive((*entry->views)[slot]) && (*entry->views)[slot]->get_name()->Equals(variantName))
            chosen = (*entry->views)[slot];
    if (opened && chosen != nullptr)
    {
        PlaceSelection(entry, chosen);
        ShowSlotsInView();
    }
}

void PartVariantPanel::DropNewBadge(GameObject* view)
{
    GameObject* badge = FindMarker(view, Manifest::Variants::NewBadgeName);
    if (badge == nullptr)
        return;
    // Stepping back after a removal makes the loop look at the entry that moved up: with the badge
    // at 2, i falls to 1 and the next round checks 2 again.
    for (std::int32_t i = 0; badges != nullptr && i < badges->Count(); ++i)
        if ((*badges)[i] == badge)
            RemoveAt(badges, i--);
    RemoveNewMarkers(view);
    if (IsAlive(edgeIndicators))
        edgeIndicators->ClearMarkers();
    if (indicatorSlots != nullptr)
    {
        indicatorSlots->Clear();
        indicatorMarkers->Clear();
    }
    UpdateIndicators();
}

bool PartVariantPanel::TapBadge(const Vector3& world)
{
    // Only the badges that carry a tap relay take a tap of their own.
    for (std::int32_t i = 0; badges != nullptr && i < badges->Count(); ++i)
    {
        GameObject* badge = (*badges)[i];
        BadgeTapRelay* relay = IsAlive(badge) ? GetComponentOf<BadgeTapRelay>(badge) : nullptr;
        // A badge in a hidden group, or one whose renderer is off because its slot is scrolled out
        // of view, is passed over although it is still in the list.
        if (relay == nullptr || !badge->get_activeInHierarchy() || !IsSlotDrawn(badge))
            continue;
        const Vector3 at = badge->get_transform()->get_position();
        // The target is a square around the badge's centre in world x and y, its edge included.
        // The first badge that fits takes the tap, and the true result tells the caller that the
        // tap is used up.
        if (std::fabs(world.x - at.x) > kBadgeHitHalfSize || std::fabs(world.y - at.y) > kBadgeHitHalfSize)
            continue;
        relay->Tap();
        return true;
    }
    return false;
}

void PartVariantPanelBadgeClosure::ClearNewMark()
{
    // The closure keeps category and index, so the slot is looked up at the tap. The stored mark
    // is cleared even when the panel is gone; only removing the badge needs it alive.
    const std::int32_t slot = entry != nullptr ? entry->SlotAt(category, index) : -1;
    if (slot < 0)
        return;
    ObjectNameFlags::SetNewMark((*entry->variants)[slot], false);
    if (IsAlive(panel))
        panel->DropNewBadge((*entry->views)[slot]);
}

void PartVariantPanelSlotView::SetButtonEnabled(bool enabled)
{
    if (IsAlive(button))
        button->set_enabled(enabled);
}

void PartVariantPanelSlotView::OnShown(bool shown)
{
    PartVariantPanelEntry* entry = holder != nullptr ? holder->entry : nullptr;
    PartVariantPanel* panel = holder != nullptr ? holder->panel : nullptr;
    const std::int32_t at = entry != nullptr ? entry->SlotAt(category, index) : -1;
    // Leaving the view changes nothing. The state is read afresh on each entry, so a variant
    // unlocked while its slot was out of view is shown as unlocked when it scrolls in.
    if (!shown || !IsAlive(slot) || !IsAlive(panel) || at < 0)
        return;
    BasePart* variant = (*entry->variants)[at];
    GameObject* marker = nullptr;
    if (PartVariantPanel::ShouldShowHint(variant))
        panel->AddHintMarker(slot, marker);
    else
        PartVariantPanel::RemoveHintMarkers(slot);
    // The part type's own look is never locked.
    const bool unlocked = category == 0 || ObjectNameFlags::IsSet(variant);
    panel->SetLockedLook(slot, !unlocked);
    // Collider and button go off together for a locked slot; TapSlot looks at both and refuses the
    // tap with a sound.
    if (auto* collider = GetComponentOf<ZizavEngine::Collider>(slot); collider != nullptr)
        collider->set_enabled(unlocked);
    SetButtonEnabled(unlocked);
    // Only category 4 hides its picture while locked; the other categories show theirs under the
    // lock.
    if (category == 4 && IsAlive(iconCopy))
        iconCopy->SetActive(unlocked);
    // A slot built unlocked was given no lock, so the child may be missing.
    if (ZizavEngine::Transform* lock = slot->get_transform()->Find(System::String::New(Manifest::Variants::LockedChildName)); IsAlive(lock))
        lock->get_gameObject()->SetActive(!unlocked);
    entry->SelectCurrent();
    if (ObjectNameFlags::IsMarkedNew(variant))
    {
        if (panel->AddNewBadge(slot, marker) && holder->badges != nullptr)
            holder->badges->Add(marker);
    }
    else
        PartVariantPanel::RemoveNewMarkers(slot);
}

void PartVariantPanel::TapSlot(PartVariantPanelEntry* entry, std::int32_t slot)
{
    GameObject* view = (*entry->views)[slot];
    CallbackHolder* holder = GetComponentOf<CallbackHolder>(view);
    // A slot without a usable action chooses its variant directly. SelectVariant refuses locked
    // variants on its own, so this path needs none of the checks below.
    if (holder == nullptr || holder->get_Invocation() == nullptr || !holder->get_Invocation()->get_IsResolved())
    {
        SelectVariant(entry->partType, (*entry->variantIndices)[slot]);
        return;
    }
    // A locked variant, or a slot whose collider or button is off, takes no tap.
    auto* collider = GetComponentOf<ZizavEngine::Collider>(view);
    if ((slot > 0 && !ObjectNameFlags::IsSet((*entry->variants)[slot])) || (collider != nullptr && !collider->get_enabled()) || !holder->get_enabled())
    {
        PlayPanelSound(refuseSound);
        return;
    }
    holder->Activate();
}

void PartVariantPanel::OpenLinkedPanel()
{
    // The panel comes back as it was opened: its close callback waits for it.
    linkedCloseCallback = closeCallback;
    // Moved aside before Close, which would otherwise call it although the panel is only making
    // way for another and will come back.
    closeCallback = nullptr;
    Close();
    LevelManager* level = get_sceneRef3();
    using Restore = ZizavEngine::Events::ZizavAction<>;
    // Which way back is taken depends on the level: with a live one the overlay is hidden now and
    // has to be shown again on return; without one only the panel comes back.
    Restore* restore = Restore::Bind<&PartVariantPanel::ShowAgain>(this);
    if (IsAlive(level))
    {
        LevelOverlay::Hide(level);
        restore = Restore::Bind<&PartVariantPanel::ShowAgainWithOverlay>(this);
    }
    PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance();
    // Without a linked panel to show there is nothing to wait for.
    if (host == nullptr || !host->HasPanel())
    {
        restore->Invoke();
        return;
    }
    host->ForwardToPanel(restore, System::String::New(Manifest::Variants::LinkedPanelName));
}

void PartVariantPanel::ShowAgain()
{
    // Taken out and cleared before Open, so the panel gets back the callback it was first opened
    // with and a later detour starts with none left over.
    ZizavEngine::Events::ZizavAction<>* callback = linkedCloseCallback;
    linkedCloseCallback = nullptr;
    Open(callback);
    // Open destroys nothing but makes new slots, so they can be bound only after it.
    RebindSlots();
}

void PartVariantPanel::ShowAgainWithOverlay()
{
    ShowAgain();
    LevelOverlay::Show(get_sceneRef3());
}

System::Collections::Generic::List<GameObject*>* PartVariantPanel::GetViews(std::int32_t partType, std::int32_t category)
{
    // The result is null, not an empty list, when the panel is closed, the type has no group, or
    // no live slot is of the category.
    PartVariantPanelEntry* entry = opened ? FindEntry(partType) : nullptr;
    System::Collections::Generic::List<GameObject*>* views = nullptr;
    for (std::int32_t slot = 0; entry != nullptr && slot < entry->count; ++slot)
    {
        // Slot 0 counts as category 0 whatever its part says of itself.
        const std::int32_t of = slot == 0 ? 0 : (*entry->variants)[slot]->variantCategory;
        if (of != category || !IsAlive((*entry->views)[slot]))
            continue;
        if (views == nullptr)
            views = NewList<GameObject*>();
        views->Add((*entry->views)[slot]);
    }
    return views;
}

void PartVariantPanel::CreateHeaders()
{
    if (!IsAlive(headerPrefab) || !IsAlive(content))
        return;
    if (headers == nullptr)
        headers = plat::do2rur::NewArray<GameObject*>(entryCount);
    for (std::int32_t e = 0; e < entryCount; ++e)
    {
        // A header that is still alive is kept, so calling this again only fills in what is
        // missing.
        if (IsAlive((*headers)[e]))
            continue;
        GameObject* header = PanelChild(headerPrefab, content, Vector3 {0.0f, 0.0f, 0.0f});
        if (header == nullptr)
            continue;
        header->set_name(System::String::New(Manifest::Variants::PartTypeName((*entries)[e]->partType)));
        HierarchyUtil::SetSortingLayerRecursive(header, sortingLayerName, true);
        (*headers)[e] = header;
    }
}

void PartVariantPanel::PlayUnlockEffect(std::int32_t partType, System::String* variantName)
{
    // A part type without a group is passed over silently, as it is for the sound below; the group
    // itself finds the variant by its name.
    if (PartVariantPanelEntry* entry = FindEntry(partType); entry != nullptr)
        entry->PlayUnlockEffect(variantName);
}

void PartVariantPanel::PlayVariantSound(std::int32_t partType, System::String* variantName)
{
    if (PartVariantPanelEntry* entry = FindEntry(partType); entry != nullptr)
        entry->PlaySoundFor(variantName);
}
}
