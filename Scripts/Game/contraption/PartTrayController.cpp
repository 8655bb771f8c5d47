/*
 * Runs a level's build screen: pointer input and screen commands become parts taken from the tray,
 * dragged, placed, turned, erased or shifted on the grid. SetUp comes first, as it makes the
 * entries, markers and widgets that the rest reads. Update then moves the drag visual and passes
 * the pointer to HandlePointer, which settles presses, taps, drags and erasing in a fixed order. A
 * drag begins and ends in StartDrag. An entry's used count covers its parts on the grid and the
 * one in the hand, so each take, placement and return has to keep it in step.
 */
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/level/LevelFinish.h"

#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/contraption/LevelBuildGrid.h"
#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/RunButton.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/contraption/BuildScreenEvents.h"
#include "Scripts/Game/contraption/BuildScreenLayout.h"
#include "Scripts/Game/contraption/PartCounter.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelPartLibrary.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/buildtray/PartToolbox.h"
#include "Scripts/Game/buildtray/ScrollingItemTray.h"
#include "Scripts/Game/level/VariantSet.h"
#include "Scripts/Game/rewards/RewardProgress.h"

#include <cmath>
#include <iterator>
#include <utility>

namespace Cobblecart
{
namespace
{
// Build input reads an empty pointer while a dialog is open over the level.
const PointerRecord& TrayPointerInput()
{
    // Static, because the function returns a reference and a local record would be gone before the
    // caller reads it.
    static const PointerRecord s_NoPointer {};
    return GuiManager::get_OpenDialogCount() > 0 ? s_NoPointer : GetPointerInput();
}

// The level's build-screen layout; a level without one gets one with the defaults, so that the
// counts always have their place.
BuildScreenLayout* LayoutOf(LevelManager* level)
{
    return GetOrAddComponent<BuildScreenLayout>(level->get_gameObject());
}
}

namespace
{
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;

// Half the size of a tray slot and of the run button, in world units.
constexpr float kSlotHalfSize = 0.6f;
// The cell markers' scale, and the one under a dragged part.
constexpr float kMarkerScale = 0.3f;
// Ten percent above kMarkerScale (0.3 times 1.1 is 0.33); HighlightMarker switches a marker
// between the two.
constexpr float kHighlightScale = 0.33f;
// A release this far across the screen (a share of its width) from its press is a swipe.
constexpr float kSwipeShare = 0.4f;

// Depth is left out: from (0, 0) to (3, 4) the result is 5 whatever the z values are. The calls
// here pass pointer positions, so the result is in screen units.
float ScreenDistance(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Tests a square with its border included, and ignores z. Around a centre at x 2, the hits run
// from 1.4 to 2.6.
bool Within(const Vector3& point, const Vector3& centre)
{
    return std::fabs(point.x - centre.x) <= kSlotHalfSize && std::fabs(point.y - centre.y) <= kSlotHalfSize;
}

// The IsAlive check lets HighlightMarker pass highlightedMarker even after HandlePointer has
// cleared it to null.
void ScaleUniformly(GameObject* object, float scale)
{
    if (IsAlive(object))
        object->get_transform()->set_localScale(Vector3 {scale, scale, scale});
}
}

// These listeners have a flag of their own, apart from the set that SetUp adds under listening.
// Each set is added once, and OnDestroy removes only the sets that were added.
void PartTrayController::Awake()
{
    if (interruptListening)
        return;
    interruptListening = true;
    TypedEvent<RunStartingEvent>::AddListener(this, &PartTrayController::OnRunStarting);
    TypedEvent<LevelPausedEvent>::AddListener(this, &PartTrayController::OnLevelPaused);
    TypedEvent<GameStateChangedEvent>::AddListener(this, &PartTrayController::OnGameStateChanged);
}

// SetTrayActive can disable this component, so the arrows follow state changes through this event
// as well as through Update.
void PartTrayController::OnGameStateChanged(System::Object* target, const GameStateChangedEvent&)
{
    if (auto* self = static_cast<PartTrayController*>(target); IsAlive(self))
        self->ShowArrowsWhileBuilding();
}

// Only an event that starts a run ends the drag; without a drag there is nothing to interrupt.
void PartTrayController::OnRunStarting(System::Object* target, const RunStartingEvent& event)
{
    auto* self = static_cast<PartTrayController*>(target);
    if (IsAlive(self) && event.starting && self->IsDragging())
        self->InterruptDrag();
}

void PartTrayController::OnLevelPaused(System::Object* target, const LevelPausedEvent& event)
{
    auto* self = static_cast<PartTrayController*>(target);
    if (IsAlive(self) && event.paused && self->IsDragging())
        self->InterruptDrag();
}

// Callers check IsDragging first, because draggedIndex is used here without a test. The view is
// told before StartDrag sets draggedIndex to -1, since the type could not be read afterwards. The
// part goes back to the tray's count, even one that was picked up from the grid.
void PartTrayController::InterruptDrag()
{
    if (IsAlive(trayView))
        trayView->OnDragInterrupted(GetEntryType(draggedIndex));
    StartDrag(-1, false, 0, 0);
}

// The order of the steps matters. partPrefabs is filled before MakeEntries walks it, the entries
// exist before ApplySavedVariants changes them, and FindToolbox sets trayView before ShowEntries
// hands the entries over. PlaceSideWidgets comes last because it moves what FindWidgets found.
void PartTrayController::SetUp(LevelManager* owner, ContraptionController* machine)
{
    level = owner;
    contraption = machine;
    draggedIndex = -1;
    selectedIndex = -1;
    dragSlot = -1;
    trayPressIndex = -1;
    // A column count set beforehand is kept. It has to be positive, since HandlePointer divides by
    // it.
    if (columnsPerRow <= 0)
        columnsPerRow = kColumnsPerRow;
    // Finger-sized dragging on the device unless the configuration turns it off; a part dragged
    // in the editor stays under the pointer.
    const GameConfigData* config = GameConfig::TryGetSettings();
    touchMode = !ZizavEngine::Application::get_isEditor() && !(config != nullptr && config->Flag10);
    notOnDevice = ZizavEngine::Application::get_isEditor();
    lastActionTime = ZizavEngine::Time::get_time();
    plat::do2rur::Array<ZizavEngine::GameObject*>* prefabs = LevelPartPrefabs(*owner).GetTrayPrefabs();
    partPrefabs = plat::do2rur::NewArray<ZizavEngine::Transform*>(prefabs->Length());
    // A dead prefab leaves a null in its place, so the indexes match those of the tray prefabs;
    // MakeEntries skips the nulls.
    for (std::int32_t i = 0; i < prefabs->Length(); ++i)
        (*partPrefabs)[i] = IsAlive((*prefabs)[i]) ? (*prefabs)[i]->get_transform() : nullptr;
    // The false marks a first build: used counts are not read from the machine, and the allowances
    // go into totalPartCount.
    entryCount = MakeEntries(false, entries, bonusEntries, bonusCount);
    ApplySavedVariants();
    BuildMarkers();
    FindWidgets();
    FindToolbox();
    ShowEntries();
    PlaceSideWidgets();
    // SetUp may run again on the same controller; the flag keeps these listeners from being added
    // twice.
    if (!listening)
    {
        listening = true;
        TypedEvent<ScreenCommand>::AddListener(this, &PartTrayController::OnCommand);
        TypedEvent<PickUpConfirmedEvent>::AddListener(this, &PartTrayController::OnPickUpConfirmed);
        TypedEvent<VariantChosenEvent>::AddListener(this, &PartTrayController::OnVariantChosen);
    }
}

// Fills made and bonus and returns how many entries made holds. Both arrays are sized for the
// largest case, so the places past the returned count and past bonusMade hold no entry and must
// not be read. The results go out through the parameters, so RebuildTray can collect a new set
// while the old entries are still in use.
std::int32_t PartTrayController::MakeEntries(bool rebuilding, plat::do2rur::Array<PartCounter*>*& made, plat::do2rur::Array<PartCounter*>*& bonus, std::int32_t& bonusMade)
{
    const std::int32_t prefabCount = partPrefabs != nullptr ? partPrefabs->Length() : 0;
    made = plat::do2rur::NewArray<PartCounter*>(prefabCount);
    // Each prefab grants at most a global and a scene bonus.
    bonus = plat::do2rur::NewArray<PartCounter*>(2 * prefabCount);
    bonusMade = 0;
    std::int32_t madeCount = 0;
    std::int32_t column = 0, row = 0;
    System::String* scene = ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name();
    const bool race = plat::do2rur::As<CakeRaceMode>(level->get_GameMode()) != nullptr;
    for (std::int32_t i = 0; i < prefabCount; ++i)
    {
        ZizavEngine::Transform* prefab = (*partPrefabs)[i];
        BasePart* offered = IsAlive(prefab) ? PartOf(prefab->get_gameObject()) : nullptr;
        if (offered == nullptr)
            continue;
        const std::int32_t allowance = level->GetPartAllowance(offered->partType);
        // A part with no allowance is still offered when its prefab was listed through
        // AddAlwaysShownPart.
        if (allowance == 0 && !IsAlwaysShown(prefab))
            continue;
        auto* copy = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab->get_gameObject()));
        if (!IsAlive(copy))
            continue;
        // The copy only stands for the entry's part and supplies its icon, so it stays inactive;
        // the parts that go on the grid are made separately by SpawnPart.
        copy->SetActive(false);
        copy->get_transform()->SetParent(get_transform(), false);
        BasePart* part = PartOf(copy);
        auto* drawn = GetComponentOf<ZizavEngine::SpriteRenderer>(copy);
        ZizavEngine::Sprite* icon = IsAlive(drawn) ? drawn->get_sprite() : nullptr;
        if (part == nullptr || !IsAlive(icon))
        {
            // Without a part or a sprite there is no entry to make, and the copy would linger
            // under this transform if it were not destroyed here.
            ZizavEngine::Object::Destroy(copy);
            continue;
        }
        PartCounter* entry = plat::do2rur::New<PartCounter>(part, icon, column, row, allowance);
        // The level's own parts stay on a drop, so they are never counted off the tray.
        if (rebuilding && IsAlive(contraption))
            entry->used = contraption->CountUnlockedPartsOfType(part->partType);
        if (level->bonusFlag)
        {
            System::String* name = prefab->get_gameObject()->get_name();
            // The null asks for the global bonus and the scene's name for that scene's own, in
            // this order. An amount below 1 makes no bonus entry.
            for (System::String* where : {static_cast<System::String*>(nullptr), scene})
            {
                // A race keeps the global bonus for later, except on a rebuild.
                if (where == nullptr && !rebuilding && race)
                    continue;
                const std::int32_t extra = GameProgress::TakePartBonus(where, name);
                if (extra < 1)
                    continue;
                (*bonus)[bonusMade++] = plat::do2rur::New<PartCounter>(part, icon, column, row, extra);
                // The extra is carried by the bonus entry and comes off this entry's own count.
                entry->count -= extra;
                if (rebuilding)
                    LayoutOf(level)->totalPartCount += extra;
            }
        }
        (*made)[madeCount++] = entry;
        // The allowances enter the total on the first build only. A rebuild would count them a
        // second time, so it adds just the bonuses it took.
        if (!rebuilding)
            LayoutOf(level)->totalPartCount += allowance;
        // Only prefabs that became an entry get this far, so skipped ones leave no gap in the
        // tray. With 5 columns, the seventh entry gets column 1 in row 1.
        if (++column >= columnsPerRow)
        {
            column = 0;
            ++row;
        }
    }
    return madeCount;
}

// Makes the new entries in local variables first. If none could be made, the tray keeps its
// present entries, while the bonus entries are replaced in either case. trayRebuilt is invoked
// both ways, so its listeners can't take the call as proof of new entries.
void PartTrayController::RebuildTray()
{
    plat::do2rur::Array<PartCounter*>* made = nullptr;
    plat::do2rur::Array<PartCounter*>* bonus = nullptr;
    std::int32_t bonusMade = 0;
    const std::int32_t madeCount = MakeEntries(true, made, bonus, bonusMade);
    bonusEntries = bonus;
    bonusCount = bonusMade;
    if (madeCount > 0)
    {
        // The replaced entries' part copies would otherwise stay behind under the screen.
        for (std::int32_t i = 0; i < entryCount; ++i)
            if (IsAlive((*entries)[i]->part))
                ZizavEngine::Object::Destroy((*entries)[i]->part->get_gameObject());
        // The array and its count change together, and only after the loop above has used the old
        // pair to destroy the old copies.
        entries = made;
        entryCount = madeCount;
        // The new copies come from the tray prefabs, so the chosen variants have to be applied
        // again.
        ApplySavedVariants();
        ShowEntries();
    }
    if (trayRebuilt != nullptr)
        trayRebuilt->Invoke();
}

// Compares the prefab itself, not its part type, so two prefabs of one type are listed separately.
bool PartTrayController::IsAlwaysShown(ZizavEngine::Transform* prefab)
{
    for (std::int32_t i = 0; i < alwaysShownCount; ++i)
        if ((*alwaysShownParts)[i] == prefab)
            return true;
    return false;
}

// The list is read only while entries are made, so a prefab added after SetUp shows up with the
// next RebuildTray.
void PartTrayController::AddAlwaysShownPart(ZizavEngine::Transform* prefab)
{
    alwaysShownParts = Append(alwaysShownParts, alwaysShownCount, prefab);
}

// The limit is entryCount and not the array's length, because MakeEntries sizes the array for all
// prefabs. With 8 prefabs and 5 entries, index 5 raises although the array has 8 places.
PartCounter* PartTrayController::GetEntry(std::int32_t index)
{
    if (index < 0 || index >= entryCount)
        plat::do2rur::RaiseIndexOutOfRange();
    return (*entries)[index];
}

// As in GetEntry, the filled count is the limit; the array itself has two places for each prefab.
PartCounter* PartTrayController::GetBonusEntry(std::int32_t index)
{
    if (index < 0 || index >= bonusCount)
        plat::do2rur::RaiseIndexOutOfRange();
    return (*bonusEntries)[index];
}

// Without the child trayView becomes null. The methods that use it check for that, and
// GetSlotPosition then works the slots out from the layout.
void PartTrayController::FindToolbox()
{
    ZizavEngine::Transform* child = get_transform()->Find(System::String::New(Manifest::Level::kTrayView));
    trayView = IsAlive(child) ? GetComponentOf<PartToolbox>(child->get_gameObject()) : nullptr;
    if (trayView != nullptr)
    {
        // The view gets the same origin and spacing that GetSlotPosition falls back on, so both
        // ways of placing a slot start from the same numbers.
        trayView->SetLayout(LayoutOf(level)->trayOrigin, LayoutOf(level)->traySpacing);
        trayView->level = level;
        trayView->partPrefabs = LevelPartLibrary::Of(level)->partPrefabs;
    }
}

void PartTrayController::OnVariantChosen(System::Object* target, const VariantChosenEvent& event)
{
    if (auto* self = plat::do2rur::As<PartTrayController>(target); IsAlive(self))
        self->ApplyVariant(event.partType, event.variantIndex);
}

// Gives each entry of the type a new copy of the variant, with its icon and index. Nothing changes
// when no variant is found, or when an index above 0 was asked for and the part that came back has
// another one. Index 0 is accepted without that comparison.
void PartTrayController::ApplyVariant(std::int32_t partType, std::int32_t variantIndex)
{
    BasePart* variant = LevelPartPrefabs(*level).GetSelectedVariant(partType, variantIndex);
    if (variant == nullptr || (variantIndex > 0 && variant->customPartIndex != variantIndex))
        return;
    bool changed = false;
    for (std::int32_t i = 0; i < entryCount; ++i)
    {
        PartCounter* entry = (*entries)[i];
        if (entry->PartType() != partType)
            continue;
        // The entry keeps an inactive copy of what it places, as it was made.
        auto* copy = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(variant->get_gameObject()));
        if (!IsAlive(copy))
            continue;
        copy->SetActive(false);
        copy->get_transform()->SetParent(get_transform(), false);
        auto* drawn = GetComponentOf<ZizavEngine::SpriteRenderer>(copy);
        // The former copy is destroyed only once its replacement exists, so a failed Instantiate
        // leaves the entry as it was.
        if (IsAlive(entry->part))
            ZizavEngine::Object::Destroy(entry->part->get_gameObject());
        entry->part = PartOf(copy);
        // A variant without a sprite leaves the entry's former icon in place.
        if (IsAlive(drawn) && IsAlive(drawn->get_sprite()))
            entry->icon = drawn->get_sprite();
        entry->variantIndex = variantIndex;
        changed = true;
    }
    // One refresh after the loop serves all changed entries, and none is made when no entry had
    // the type.
    if (changed)
        ShowEntries();
}

// The number from GetKindCount is used as the variant index. It is applied only if it is above 0,
// the variant found carries the same index, and ObjectNameFlags::IsSet holds for it; otherwise the
// entry keeps the part it was made with.
void PartTrayController::ApplySavedVariants()
{
    for (std::int32_t i = 0; i < entryCount; ++i)
    {
        const std::int32_t partType = (*entries)[i]->PartType();
        const std::int32_t chosen = ObjectNameFlags::GetKindCount(partType);
        if (chosen <= 0)
            continue;
        if (BasePart* variant = LevelPartPrefabs(*level).GetSelectedVariant(partType, chosen); variant != nullptr && variant->customPartIndex == chosen && ObjectNameFlags::IsSet(variant))
            ApplyVariant(partType, chosen);
    }
}

void PartTrayController::ShowEntries()
{
    if (IsAlive(trayView))
        trayView->SetEntries(entries, entryCount, columnsPerRow);
}

void PartTrayController::ShowEntry(std::int32_t partType)
{
    if (IsAlive(trayView))
        trayView->ShowEntry(partType);
}

void PartTrayController::OnPickUpConfirmed(System::Object* target, const PickUpConfirmedEvent& event)
{
    auto* self = static_cast<PartTrayController*>(target);
    if (IsAlive(self))
        self->PlacePending(event.partType);
}

// Puts a picked-up part on the cell that PickUpMovedPart remembered, once its confirmation
// arrives. The flag is cleared before anything else, so one pick-up is answered at most once. With
// type 7 pending, an event for type 9 places nothing, and a later one for type 7 finds the flag
// already cleared.
void PartTrayController::PlacePending(std::int32_t partType)
{
    const bool waiting = pendingPlace && pendingPartType == partType;
    pendingPlace = false;
    const std::int32_t index = FindEntry(partType);
    if (!waiting || index == -1)
        return;
    // Counted before the spawn, because SpawnPart can return a replaced part to the tray and lower
    // counts itself.
    ++GetEntry(index)->used;
    SendCount(index);
    SendPlaced(SpawnPart(pendingX, pendingY, partType));
}

// The listeners were registered with this object as their target, so they go when it does.
// Clearing the flags makes a second call remove nothing.
void PartTrayController::OnDestroy()
{
    if (listening)
    {
        TypedEvent<ScreenCommand>::RemoveListener(this, &PartTrayController::OnCommand);
        TypedEvent<PickUpConfirmedEvent>::RemoveListener(this, &PartTrayController::OnPickUpConfirmed);
        TypedEvent<VariantChosenEvent>::RemoveListener(this, &PartTrayController::OnVariantChosen);
    }
    listening = false;
    if (interruptListening)
    {
        TypedEvent<RunStartingEvent>::RemoveListener(this, &PartTrayController::OnRunStarting);
        TypedEvent<GameStateChangedEvent>::RemoveListener(this, &PartTrayController::OnGameStateChanged);
        TypedEvent<LevelPausedEvent>::RemoveListener(this, &PartTrayController::OnLevelPaused);
    }
    interruptListening = false;
}

// Arrow presses arrive here too: HandlePress sends them as commands instead of calling Move, so
// arrows and other senders pass the same checks. Up raises the row and down lowers it.
void PartTrayController::OnCommand(System::Object* target, const ScreenCommand& command)
{
    auto* self = static_cast<PartTrayController*>(target);
    // The keyboard sends its shifts in any state: only the machine being built moves.
    if (!IsAlive(self) || self->paused || self->level == nullptr || self->level->get_GameState() != GameState::Building)
        return;
    switch (command.code)
    {
    case kShiftLeftCommand: self->Move(-1, 0); break;
    case kShiftRightCommand: self->Move(1, 0); break;
    case kShiftUpCommand: self->Move(0, 1); break;
    case kShiftDownCommand: self->Move(0, -1); break;
    default: break;
    }
}

// Counts the buildable cells first to size both arrays, then walks the grid again to fill them.
// markerKeys and cellMarkers run in parallel: the same index stands for the same cell in both,
// which GetCellMarker relies on.
void PartTrayController::BuildMarkers()
{
    if (IsAlive(LayoutOf(level)->cellMarkerPrefab))
        cellMarkerPrefab = LayoutOf(level)->cellMarkerPrefab->get_transform();
    if (!IsAlive(cellMarkerPrefab))
        return;
    GameObject* prefab = cellMarkerPrefab->get_gameObject();
    markerRoot = plat::do2rur::New<GameObject>(System::String::New(Manifest::Level::kMarkerRoot));
    markerRoot->get_transform()->SetParent(get_transform(), false);
    markerRoot->get_transform()->set_localPosition(Vector3 {0, 0, 0});
    std::int32_t cells = 0;
    for (std::int32_t y = 0; y < level->get_GridRows(); ++y)
        for (std::int32_t x = level->get_GridMinColumn(); x <= level->get_GridMaxColumn(); ++x)
            cells += level->IsCellBuildable(x, y) ? 1 : 0;
    markerKeys = plat::do2rur::NewArray<std::int32_t>(cells);
    cellMarkers = plat::do2rur::NewArray<GameObject*>(cells);
    for (std::int32_t y = 0; y < level->get_GridRows(); ++y)
        for (std::int32_t x = level->get_GridMinColumn(); x <= level->get_GridMaxColumn(); ++x)
        {
            // The bound keeps the writes below inside the arrays, which were sized by the first
            // walk.
            if (!level->IsCellBuildable(x, y) || markerCount >= cells)
                continue;
            auto* marker = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab));
            // A failed copy takes no index, so the filled places stay together at the front.
            if (!IsAlive(marker))
                continue;
            marker->get_transform()->SetParent(markerRoot->get_transform(), false);
            // Cell coordinates serve directly as local positions, one unit to a cell. CellUnder
            // goes the other way by subtracting this controller's position.
            marker->get_transform()->set_localPosition(Vector3 {static_cast<float>(x), static_cast<float>(y), 1.0f});
            ScaleUniformly(marker, kMarkerScale);
            marker->SetActive(true);
            (*markerKeys)[markerCount] = CellKey(x, y);
            (*cellMarkers)[markerCount] = marker;
            ++markerCount;
        }
}

// The run button is looked up before the test for the arrow group, so a root without arrows still
// gets its button. In that case the side widgets and arrows keep the values they had.
void PartTrayController::FindWidgets()
{
    // Once found the root is kept: it is inactive while the build screen is off, and a search
    // finds only active objects.
    GameObject* root = IsAlive(widgetRoot) ? widgetRoot : GameObject::Find(System::String::New(Manifest::Level::kWidgetRoot));
    if (!IsAlive(root))
        return;
    widgetRoot = root;
    ZizavEngine::Transform* run = root->get_transform()->Find(System::String::New(Manifest::RunButton::kName));
    runButtonVisual = IsAlive(run) ? run->get_gameObject() : nullptr;
    ZizavEngine::Transform* group = root->get_transform()->Find(System::String::New(Manifest::Level::kArrowGroup));
    if (!IsAlive(group))
        return;
    ZizavEngine::Transform* left = root->get_transform()->Find(System::String::New(Manifest::Level::kLeftWidget));
    ZizavEngine::Transform* right = root->get_transform()->Find(System::String::New(Manifest::Level::kRightWidget));
    leftWidget = IsAlive(left) ? left->get_gameObject() : nullptr;
    rightWidget = IsAlive(right) ? right->get_gameObject() : nullptr;
    arrowGroup = group->get_gameObject();
    // The order must match kArrowNames, because name and pointer are picked by the same index.
    GameObject** arrows[] = {&arrowLeft, &arrowRight, &arrowUp, &arrowDown};
    for (size_t i = 0; i < std::size(arrows); ++i)
    {
        ZizavEngine::Transform* arrow = group->Find(System::String::New(Manifest::Level::kArrowNames[i]));
        *arrows[i] = IsAlive(arrow) ? arrow->get_gameObject() : nullptr;
    }
}

// Walks dx units along the machine's right axis and dy along its up axis, so the offset turns with
// the machine. With the machine at (10, 0) and turned a quarter counter-clockwise, dx 2 and dy 0
// give (10, 2). The machine's scale plays no part.
Vector3 PartTrayController::GridToWorld(float dx, float dy)
{
    ZizavEngine::Transform* frame = contraption->get_transform();
    const ZizavEngine::Quaternion turn = frame->get_rotation();
    const Vector3 right = ZizavEngine::QuaternionMath::Rotate(turn, Vector3 {1, 0, 0});
    const Vector3 up = ZizavEngine::QuaternionMath::Rotate(turn, Vector3 {0, 1, 0});
    const Vector3 at = frame->get_position();
    return Vector3 {at.x + dx * right.x + dy * up.x, at.y + dx * right.y + dy * up.y, at.z + dx * right.z + dy * up.z};
}

// The level's interface is drawn by its main camera: the world point is where it shows.
Vector3 PartTrayController::GridToInterface(float dx, float dy)
{
    return GridToWorld(dx, dy);
}

// Update calls this each frame, so a position is written only when it differs noticeably from the
// present one.
void PartTrayController::PlaceSideWidgets()
{
    if (level == nullptr || !IsAlive(contraption))
        return;
    // The run button is drawn where a tap starts the run, whatever the level's data put there.
    if (IsAlive(runButtonVisual))
    {
        ZizavEngine::Transform* place = runButtonVisual->get_transform();
        const Vector3 now = place->get_position();
        const Vector3 target = LayoutOf(level)->runButton;
        const float dx = target.x - now.x, dy = target.y - now.y, dz = target.z - now.z;
        // The distance is compared squared: the limit of 0.000001 means that moves of up to 0.001
        // units are skipped.
        if (dx * dx + dy * dy + dz * dz > 0.000001f)
            place->set_position(target);
        if (!runButtonVisual->get_activeSelf())
            runButtonVisual->SetActive(true);
    }
    // Beside the buildable cells, which may lie anywhere on the grid.
    const BuildArea area = LevelBuildGrid(*level).GetBuildArea();
    // The middle of the rows, counted from 0: a height of 5 gives row 2, a height of 4 gives 1.5,
    // halfway between two rows.
    const float middle = static_cast<float>(area.height - 1) * 0.5f;
    // Each widget starts one column outside the buildable ones and is then shifted by its offset.
    // Columns 2 to 6 give the starting columns 1 and 7.
    const struct
    {
        GameObject* widget;
        float column, offset;
    } sides[] = {{leftWidget, static_cast<float>(area.firstColumn - 1), -kSideWidgetOffset},
        {rightWidget, static_cast<float>(area.lastColumn + 1), kSideWidgetOffset}};
    for (const auto& side : sides)
    {
        if (!IsAlive(side.widget))
            continue;
        ZizavEngine::Transform* place = side.widget->get_transform();
        const Vector3 now = place->get_position();
        const Vector3 point = GridToInterface(side.column, middle);
        // The widget keeps its own depth.
        const Vector3 target {point.x + side.offset, point.y, now.z};
        const float dx = target.x - now.x, dy = target.y - now.y;
        if (dx * dx + dy * dy > 0.000001f)
            place->set_position(target);
    }
}

void PartTrayController::ShowArrowsWhileBuilding()
{
    if (!IsAlive(arrowGroup) || level == nullptr)
        return;
    // The arrows shift the machine being built: the running scene is not covered by them.
    const std::int32_t state = level->get_GameState();
    // Overview, pause and variants count as building too. Moving between these states leaves
    // arrowsBuilding true, so the refresh below runs only when building begins anew.
    const bool building = state == GameState::Building || state == GameState::OverviewWhileBuilding || state == GameState::PausedWhileBuilding || state == GameState::PartVariants;
    if (arrowGroup->get_activeSelf() != building)
        arrowGroup->SetActive(building);
    // Each time building begins (the level's start, back from a run) the machine may stand
    // anywhere on the grid: an arrow that cannot shift it would be drawn pressable and do
    // nothing, so every arrow shows whether it can.
    if (building && !arrowsBuilding)
        for (const auto& [dx, dy] : {std::pair {1, 0}, std::pair {-1, 0}, std::pair {0, 1}, std::pair {0, -1}})
            RefreshArrow(dx, dy);
    // Kept for the next call, which compares it with the new state to notice that building has
    // just begun.
    arrowsBuilding = building;
}

// Only the four single steps have an arrow. A diagonal, a longer step or (0, 0) gives null, which
// RefreshArrow skips.
GameObject* PartTrayController::GetArrow(std::int32_t dx, std::int32_t dy)
{
    if (dx == 1 && dy == 0)
        return arrowRight;
    if (dx == -1 && dy == 0)
        return arrowLeft;
    if (dx == 0 && dy == -1)
        return arrowDown;
    if (dx == 0 && dy == 1)
        return arrowUp;
    return nullptr;
}

// Switches the renderer and the collider together and leaves the object active, since its active
// state belongs to ShowArrowsWhileBuilding. ArrowCommandAt reads the collider's flag, so an arrow
// that isn't drawn isn't pressed either.
void PartTrayController::RefreshArrow(std::int32_t dx, std::int32_t dy)
{
    GameObject* arrow = GetArrow(dx, dy);
    if (!IsAlive(arrow) || !IsAlive(contraption))
        return;
    const bool possible = contraption->CanShift(dx, dy);
    if (auto* drawn = GetComponentOf<ZizavEngine::Renderer>(arrow))
        drawn->set_enabled(possible);
    if (auto* trigger = GetComponentOf<ZizavEngine::Collider>(arrow))
        trigger->set_enabled(possible);
}

void PartTrayController::RefreshArrowsAfter(std::int32_t x, std::int32_t y)
{
    if (!IsAlive(contraption) || contraption->GetPartCount() <= 1)
    {
        RefreshArrow(1, 0);
        return;
    }
    // A part that comes or goes on an edge can change whether the machine may shift past that
    // edge, so only the arrows of the edges touched are refreshed. A change in the corner at the
    // first column and row 0 refreshes left and down; an inner cell refreshes none.
    const BuildArea area = LevelBuildGrid(*level).GetBuildArea();
    if (x == area.firstColumn)
        RefreshArrow(-1, 0);
    if (x == area.lastColumn)
        RefreshArrow(1, 0);
    if (y == 0)
        RefreshArrow(0, -1);
    if (y == area.height - 1)
        RefreshArrow(0, 1);
}

// The 0 for no hit is what HandlePress tests, so no arrow's command may have that code. If two
// arrows overlap, the earlier one in the list wins.
std::int32_t PartTrayController::ArrowCommandAt(Vector3 world)
{
    const std::pair<GameObject*, std::int32_t> arrows[] = {
        {arrowLeft, kShiftLeftCommand}, {arrowRight, kShiftRightCommand}, {arrowUp, kShiftUpCommand}, {arrowDown, kShiftDownCommand}};
    for (const auto& [arrow, code] : arrows)
    {
        if (!IsAlive(arrow) || !arrow->get_activeInHierarchy())
            continue;
        // A hidden arrow has its trigger off as well and takes no tap.
        auto* trigger = GetComponentOf<ZizavEngine::Collider>(arrow);
        if (IsAlive(trigger) && trigger->get_enabled() && Within(world, arrow->get_transform()->get_position()))
            return code;
    }
    return 0;
}

// A cell without a marker, such as one that can't be built on, gives null, and HighlightMarker
// accepts that.
GameObject* PartTrayController::GetCellMarker(std::int32_t x, std::int32_t y)
{
    const std::int32_t key = CellKey(x, y);
    for (std::int32_t i = 0; i < markerCount; ++i)
        if ((*markerKeys)[i] == key)
            return (*cellMarkers)[i];
    return nullptr;
}

// The former marker shrinks first, so a drag that stays on one cell still ends with its marker
// enlarged. With null the former marker is shrunk but remembered; HandlePointer forgets it when
// the drag is over.
void PartTrayController::HighlightMarker(GameObject* marker)
{
    ScaleUniformly(highlightedMarker, kMarkerScale);
    if (IsAlive(marker))
    {
        highlightedMarker = marker;
        ScaleUniformly(marker, kHighlightScale);
    }
}

// enabled governs input, the tray view and the widgets, while showGrid governs the cell markers
// alone. The markers are children of this object, so it stays active when either is set: with only
// showGrid, the cells are drawn while this component is disabled.
void PartTrayController::SetTrayActive(bool enabled, bool showGrid)
{
    if (IsAlive(markerRoot))
        markerRoot->SetActive(showGrid);
    if (enabled && IsAlive(contraption))
        contraption->NotifyAllConnectionsChanged();
    if (IsAlive(trayView))
        trayView->SetViewActive(enabled);
    // The run button, the arrows and the tray's panel answer only while building: off with the
    // build screen, they do not stand over the running scene or the results.
    if (IsAlive(widgetRoot) && widgetRoot->get_activeSelf() != enabled)
        widgetRoot->SetActive(enabled);
    get_gameObject()->SetActive(enabled || showGrid);
    set_enabled(enabled);
}

Vector3 PartTrayController::GetSlotPosition(std::int32_t index)
{
    PartCounter* entry = GetEntry(index);
    // The tray lays its slots out; the slot stands where the tray put it.
    if (GameObject* slot = IsAlive(trayView) ? trayView->GetSlot(index) : nullptr; IsAlive(slot))
        return slot->get_transform()->get_position();
    // Columns run to the right and rows downward. From an origin of (0, 0) with a spacing of 2,
    // column 3 in row 1 lies at (6, -2).
    const Vector3 origin = LayoutOf(level)->trayOrigin;
    return Vector3 {origin.x + LayoutOf(level)->traySpacing * static_cast<float>(entry->column), origin.y - LayoutOf(level)->traySpacing * static_cast<float>(entry->row), origin.z};
}

// The first match wins. A result of -1 has to be handled before GetEntry is called, because that
// raises on it.
std::int32_t PartTrayController::FindEntry(std::int32_t partType)
{
    for (std::int32_t i = 0; i < entryCount; ++i)
        if (GetEntryType(i) == partType)
            return i;
    return -1;
}

std::int32_t PartTrayController::IndexOfType(BasePart* part)
{
    return IsAlive(part) ? FindEntry(part->partType) : -1;
}

// Called after a change to used or count, since the remaining number is worked out at the moment
// of sending.
void PartTrayController::SendCount(std::int32_t index)
{
    if (index >= 0 && index < entryCount)
        TypedEvent<IntPairEvent>::Send(IntPairEvent(GetEntryType(index), GetRemaining(index)));
}

// A null part sends nothing, so the result of SpawnPart can be passed on without a check.
void PartTrayController::SendPlaced(BasePart* part)
{
    if (!IsAlive(part))
        return;
    const ZizavEngine::Vector3 at = part->Position();
    TypedEvent<PartCellEvent>::Send(PartCellEvent(part->partType, part->customPartIndex, at.x, at.y, at.z));
}

// Type and position are read from the part itself, so this has to come before ReturnToTray or
// Destroy.
void PartTrayController::SendRemoved(BasePart* part)
{
    if (!IsAlive(part))
        return;
    const ZizavEngine::Vector3 at = part->Position();
    TypedEvent<PartPositionEvent>::Send(PartPositionEvent(part->partType, at.x, at.y, at.z));
}

// The time restarts the wait that CheckIdleHint measures.
void PartTrayController::CountAction()
{
    lastActionTime = ZizavEngine::Time::get_time();
    ++actionCount;
}

// Changes each entry of the type, where FindEntry would stop at the first.
void PartTrayController::AddToCount(std::int32_t partType, std::int32_t amount)
{
    for (std::int32_t i = 0; i < entryCount; ++i)
        if (GetEntryType(i) == partType)
        {
            GetEntry(i)->count += amount;
            SendCount(i);
        }
}

// An index outside the entries clears the selection, and the view is told -1.
void PartTrayController::SelectEntry(std::int32_t index)
{
    selectedIndex = index >= 0 && index < entryCount ? index : -1;
    if (IsAlive(trayView))
        trayView->SelectEntry(selectedIndex);
}

// Sets the used counts to 0 in one step, because ClearUnlockedParts takes the parts off without
// going through ReturnToTray. Only unlocked parts are counted as used, so locked ones left on the
// grid do not matter here.
void PartTrayController::ClearAll()
{
    contraption->ClearUnlockedParts();
    for (std::int32_t i = 0; i < entryCount; ++i)
    {
        GetEntry(i)->used = 0;
        SendCount(i);
    }
    RefreshArrow(1, 0);
    actionCount = 0;
}

void PartTrayController::StartConnectorDisplay()
{
    if (IsAlive(contraption))
        contraption->StartConnectorDisplay(2);
}

void PartTrayController::SetCoreComponentEnabled(bool value)
{
    if (IsAlive(contraption))
        contraption->SetCoreComponentEnabled(value);
}

void PartTrayController::SetBoostActive(bool value)
{
    if (IsAlive(contraption))
        contraption->SetBoostActive(value);
}

void PartTrayController::SetAccessoryEnabled(bool value)
{
    if (IsAlive(contraption))
        contraption->SetAccessoryEnabled(value);
}

void PartTrayController::Move(std::int32_t dx, std::int32_t dy)
{
    // A shift past the build area would leave parts on no cell: it is refused (a command can
    // ask for one while the arrow is hidden).
    if (!IsAlive(contraption) || !contraption->CanShift(dx, dy))
        return;
    CountAction();
    contraption->ShiftParts(dx, dy);
    // A sideways shift changes the room to the left and right only, so just that pair of arrows is
    // asked again; the same goes for up and down.
    if (dx != 0)
    {
        RefreshArrow(1, 0);
        RefreshArrow(-1, 0);
    }
    if (dy != 0)
    {
        RefreshArrow(0, 1);
        RefreshArrow(0, -1);
    }
}

void PartTrayController::CellUnder(Vector3 screen, std::int32_t& x, std::int32_t& y)
{
    // A copy of the present pointer record with the position replaced, so a remembered press
    // position can be converted as well as the current one.
    PointerRecord pointer = TrayPointerInput();
    pointer.position = screen;
    const Vector3 world = LevelBuildGrid(*level).ScreenToWorld(pointer);
    const Vector3 own = get_transform()->get_position();
    // Rounding as the engine's RoundToInt does: halves go to the even neighbour.
    x = static_cast<std::int32_t>(std::nearbyint(world.x - own.x));
    // With the controller at y 2, a world y of 5.4 gives 3.4 and row 3. The halves 4.5 and 5.5
    // give 2.5 and 3.5, which become rows 2 and 4.
    y = static_cast<std::int32_t>(std::nearbyint(world.y - own.y));
}

// The pointer with the drag's offset added. A part is dropped by this point and not by the finger:
// with an offset of 3, a finger over row 1 drops it on row 4.
Vector3 PartTrayController::DragPoint()
{
    return LevelBuildGrid(*level).ScreenToWorld(TrayPointerInput()) + dragOffset;
}

// When the part on the cell has another one paired with it, the paired one is returned, so presses
// and erasing look at that one first. Code that needs the part standing on the cell itself calls
// FindPartAt.
BasePart* PartTrayController::PartAtCell(std::int32_t x, std::int32_t y)
{
    BasePart* part = contraption->FindPartAt(x, y);
    if (part != nullptr)
        if (BasePart* carried = OwnerOf(part->Grid().pairedPart))
            return carried;
    return part;
}

bool PartTrayController::PageTrayAt(Vector3 world)
{
    ScrollingItemTray* tray = IsAlive(trayView) ? trayView->get_Panel() : nullptr;
    if (!IsAlive(tray) || !tray->scrollable)
        return false;
    // The place in this list decides the direction: 0 pages left and 1 pages right. An arrow that
    // the tray does not show takes no press.
    const std::pair<GameObject*, bool> arrows[] = {{tray->leftArrow, tray->leftArrowShown}, {tray->rightArrow, tray->rightArrowShown}};
    for (std::int32_t side = 0; side < 2; ++side)
    {
        const auto& [arrow, shown] = arrows[side];
        ZizavEngine::Transform* bounds = shown && IsAlive(arrow) && arrow->get_activeInHierarchy() ? arrow->get_transform()->Find(System::String::New(ScrollingItemTray::kArrowBoundsName)) : nullptr;
        auto* collider = IsAlive(bounds) ? GetComponentOf<ZizavEngine::Collider>(bounds->get_gameObject()) : nullptr;
        if (collider == nullptr)
            continue;
        const ZizavEngine::Bounds box = collider->get_bounds();
        // The extents are half sizes: a centre of 4 with an extent of 1 accepts x from 3 to 5,
        // borders included.
        if (std::fabs(world.x - box.m_Center.x) <= box.m_Extents.x && std::fabs(world.y - box.m_Center.y) <= box.m_Extents.y)
        {
            if (side == 0)
                tray->PageLeft();
            else
                tray->PageRight();
            return true;
        }
    }
    return false;
}

// Follows a press that HandlePress gave to a scrolling tray. While the tray holds the pointer,
// nothing is decided. Once it lets go, a drag that was not horizontal takes the entry, and
// anything else ends the press with only the selection left.
void PartTrayController::FollowTrayPress(const PointerRecord& pointer)
{
    ScrollingItemTray* tray = IsAlive(trayView) ? trayView->get_Panel() : nullptr;
    if (trayPressIndex == -1 || !IsAlive(tray))
    {
        trayPressIndex = -1;
        return;
    }
    if (tray->pointerHeld)
        return;
    const std::int32_t index = trayPressIndex;
    // Cleared before the entry is taken, so one press is handed over at most once.
    trayPressIndex = -1;
    // Handed over while the finger is still down (or lifts now): the drag takes the entry.
    if (tray->dragStarted && !tray->horizontalDrag && (pointer.held || pointer.released))
    {
        TakeFromTray(index);
        // The finger has already dragged, so FollowDrag must not read the release as a tap on the
        // slot.
        dragSlot = -1;
    }
}

std::int32_t PartTrayController::SlotUnder(Vector3 world)
{
    for (std::int32_t i = 0; i < entryCount; ++i)
        if (Within(world, GetSlotPosition(i)))
            return i;
    return -1;
}

void PartTrayController::Update()
{
    if (level == nullptr || contraption == nullptr)
        return;
    // The widgets and arrows are kept in place even while paused; only the pointer handling below
    // stops.
    PlaceSideWidgets();
    ShowArrowsWhileBuilding();
    if (paused)
        return;
    const PointerRecord& pointer = TrayPointerInput();
    if (draggedIndex != -1)
    {
        // A drag counts as activity on each frame, so no idle time builds up while a part is held.
        lastActionTime = ZizavEngine::Time::get_time();
        if (IsAlive(dragVisual))
        {
            const Vector3 at = DragPoint() + extraOffset;
            dragVisual->get_transform()->set_position(Vector3 {at.x, at.y, at.z - 2.0f});
        }
    }
    // Comes before HandlePointer, which then finds no drag and can't drop the same part again in
    // this frame.
    if (pointer.touchCount > 1)
        TwoFingerDrop();
    HandlePointer();
}

void PartTrayController::TwoFingerDrop()
{
    if (draggedIndex == -1)
        return;
    // A second finger during a drag puts a part taken from the grid back.
    if (dragFromGrid)
    {
        // Raised because StartDrag below lowers it again: a used count of 3 goes to 4 and back to
        // 3, which fits the part being on the grid once more. A part from the tray skips this step
        // and goes from 3 to 2.
        ++GetEntry(draggedIndex)->used;
        SendCount(draggedIndex);
        SendPlaced(SpawnPart(dragOriginX, dragOriginY, GetEntryType(draggedIndex)));
    }
    StartDrag(-1, false, 0, 0);
}

// The steps depend on their order, since earlier ones change the press and drag state that later
// ones test. A press taken by a control, or a drag that proves to be a tap, ends the work for this
// frame.
void PartTrayController::HandlePointer()
{
    if (level->get_GameState() != GameState::Building)
        return;
    // Rounds up: 11 entries in 5 columns give (11 + 4) / 5 = 3 rows, and 10 entries give 2.
    LayoutOf(level)->trayRowCount = (entryCount + columnsPerRow - 1) / columnsPerRow;
    TrackSwipe();
    CheckIdleHint();
    const PointerRecord& pointer = TrayPointerInput();
    const Vector3 world = LevelBuildGrid(*level).ScreenToWorld(pointer);
    if (trayPressIndex != -1)
        FollowTrayPress(pointer);
    if (pointer.pressed && draggedIndex == -1 && HandlePress(pointer, world))
        return;
    // Turning comes before picking up. On release it clears pressOnPart, so the same release can't
    // pick the part up as well.
    TurnTappedPart(pointer);
    PickUpMovedPart(pointer);
    // Runs while a drag that is about to end still counts as one, so the release that drops a part
    // doesn't also place a copy of the selected entry.
    PlaceOnTappedCell(pointer);
    if (draggedIndex != -1 && FollowDrag(pointer, world))
        return;
    EraseUnderSecondary(pointer);
    // With the drag over, the marker that was last enlarged returns to its resting size and is
    // forgotten.
    if (draggedIndex == -1 && IsAlive(highlightedMarker))
    {
        ScaleUniformly(highlightedMarker, kMarkerScale);
        highlightedMarker = nullptr;
    }
}

// A press on the run button, an arrow or a tray entry; answers whether it was one of them.
bool PartTrayController::HandlePress(const PointerRecord& pointer, const Vector3& world)
{
    // The controls are tried one after another and the first hit takes the press, so the run
    // button wins over anything that overlaps it.
    if (Within(world, LayoutOf(level)->runButton))
    {
        LevelFinish::Of(level)->StartRun();
        return true;
    }
    if (const std::int32_t command = ArrowCommandAt(world); command != 0)
    {
        TypedEvent<ScreenCommand>::Send(ScreenCommand {command});
        return true;
    }
    if (PageTrayAt(world))
        return true;
    const std::int32_t slot = SlotUnder(world);
    if (slot != -1 && GetEntry(slot)->locked)
    {
        // A locked entry offers its unlock instead of its part.
        if (IsAlive(trayView))
            trayView->ShowUnlockDialog(slot);
        return true;
    }
    if (ScrollingItemTray* tray = IsAlive(trayView) ? trayView->get_Panel() : nullptr; slot != -1 && IsAlive(tray) && tray->scrollable)
    {
        // On a tray that scrolls the press is the tray's until a mainly upward drag hands it over.
        SelectEntry(slot);
        // The entry is not taken yet: the tray gets the press, and FollowTrayPress watches
        // trayPressIndex until the tray lets go.
        tray->OnPointerDown(0);
        trayPressIndex = slot;
        // A drag along the tray scrolls it: it is no swipe of the screen.
        swipeTracking = false;
        return true;
    }
    if (slot != -1)
    {
        // A press on a tray entry selects it for tap placement and starts a drag.
        SelectEntry(slot);
        TakeFromTray(slot);
        // Set after TakeFromTray, because StartDrag clears dragSlot when no drag could begin.
        // FollowDrag uses it to tell a tap on the slot from a drag.
        dragSlot = slot;
        return true;
    }
    // The build screen's own controls above take their presses wherever the interface lies; a
    // press on a widget of the interface over the grid is the widget's, not the part's beneath.
    if (pointer.overGui)
        return false;
    std::int32_t x = 0, y = 0;
    CellUnder(pointer.position, x, y);
    // A press on a cell that a larger neighbour covers counts as a press on that neighbour.
    ResolveCell(x, y);
    BasePart* part = PartAtCell(x, y);
    // Only remembers the press. Whether it turns the part or picks it up is settled by
    // TurnTappedPart and PickUpMovedPart, and locked parts get neither from here.
    if (!pressOnPart && part != nullptr && !part->locked)
    {
        pressPosition = pointer.position;
        pressOnPart = true;
    }
    return false;
}

// A tap on a placed part turns it.
void PartTrayController::TurnTappedPart(const PointerRecord& pointer)
{
    if (pointer.released)
    {
        if (pressOnPart && draggedIndex == -1)
        {
            std::int32_t x = 0, y = 0;
            // The cell comes from where the press began, so a small slip before the release still
            // turns the part that was pressed.
            CellUnder(pressPosition, x, y);
            if (BasePart* part = PartAtCell(x, y); part != nullptr && contraption->ReorientPart(part))
            {
                CountAction();
                ++rotateCount;
                LevelFeedback::PlaySound(SoundLibrary::SharedResult(&SoundLibrary::get_RotateSound));
            }
        }
        // Cleared on each release, whether or not a part was turned, so the next press starts
        // afresh.
        pressOnPart = false;
    }
}

// Moving a pressed part far enough picks it up.
void PartTrayController::PickUpMovedPart(const PointerRecord& pointer)
{
    // Screen distance that separates a tap from a pick-up: 1 in the editor, 20 in touch mode, 10
    // otherwise. In touch mode a move of (3, 4) is 5 long and still a tap, while (12, 16) is 20
    // long and picks the part up.
    const float threshold = ZizavEngine::Application::get_isEditor() ? 1.0f : (touchMode ? 20.0f : 10.0f);
    if (pressOnPart && draggedIndex == -1 && ScreenDistance(pointer.position, pressPosition) >= threshold)
    {
        std::int32_t x = 0, y = 0;
        CellUnder(pressPosition, x, y);
        // When the pressed cell holds a part of type 28 or 30, that cell is used as it is.
        // Otherwise ResolveCell may move to the cell of a larger part that covers this one.
        if (BasePart* there = contraption->FindPartAt(x, y); there == nullptr || (there->partType != 28 && there->partType != 30))
            ResolveCell(x, y);
        if (BasePart* removed = contraption->RemovePartAtCell(x, y))
        {
            // Variant, rotation and flip are copied now, because the part is destroyed at the end
            // of this block.
            dragVariant = removed->customPartIndex;
            SendRemoved(removed);
            pickedRotation = removed->rotation;
            pickedFlipped = removed->flipped;
            const std::int32_t index = FindEntry(removed->partType);
            if (index != -1)
            {
                // The cell and type are kept for the reply that confirms the pick-up.
                pendingPlace = true;
                pendingX = x;
                pendingY = y;
                pendingPartType = removed->partType;
                // The used count is not raised here: the part was counted while it stood on the
                // grid and stays counted in the hand. TakeFromTray, in contrast, raises it first.
                StartDrag(index, true, x, y);
                selectedIndex = index;
                ShowEntry(removed->partType);
            }
            ZizavEngine::Object::Destroy(removed->get_gameObject());
            RefreshArrowsAfter(x, y);
            LevelFeedback::PlaySound(SoundLibrary::SharedResult(&SoundLibrary::get_PickUpSound));
        }
        pressOnPart = false;
    }
}

// Taps on empty cells place copies of the selected entry; in the editor holding the button
// paints them. Let go over a part that carries others, the entry's part goes on top of it.
void PartTrayController::PlaceOnTappedCell(const PointerRecord& pointer)
{
    if (draggedIndex != -1 || selectedIndex == -1 || pointer.overGui)
        return;
    std::int32_t x = 0, y = 0;
    CellUnder(pointer.position, x, y);
    PartCounter* entry = GetEntry(selectedIndex);
    BasePart* occupant = contraption->FindPartAt(x, y);
    if (PartAtCell(x, y) == nullptr)
    {
        // Holding the button in the editor repeats this each frame. A cell that has just been
        // filled is no longer empty, so one pass of the pointer puts one part on it.
        if ((pointer.pressed || (notOnDevice && pointer.held)) && entry->used < entry->count && TryPlaceFromTray(x, y, selectedIndex))
            CountAction();
    }
    else if (IsAlive(occupant) && occupant->IsFlagE() && IsAlive(entry->part) && entry->part->IsFlagF() && pointer.released)
    {
        BasePart* carried = OwnerOf(occupant->Grid().pairedPart);
        // An occupant that already carries a part of the entry's type is left as it is.
        if (IsAlive(carried) && carried->partType == entry->PartType())
            return;
        if (entry->used < entry->count && TryPlaceFromTray(x, y, selectedIndex))
            CountAction();
    }
}

// The dragged part follows the pointer and lands where it is let go; answers whether the drag
// was only a tap on its entry.
bool PartTrayController::FollowDrag(const PointerRecord& pointer, const Vector3& world)
{
    const Vector3 at = DragPoint();
    const std::int32_t type = GetEntryType(draggedIndex);
    TypedEvent<PartDraggedEvent>::Send(PartDraggedEvent {type, at});
    const Vector3 own = get_transform()->get_position();
    // Rounds to a cell as CellUnder does, but starts from the drag point with its offset.
    const std::int32_t x = static_cast<std::int32_t>(std::nearbyint(at.x - own.x));
    const std::int32_t y = static_cast<std::int32_t>(std::nearbyint(at.y - own.y));
    if (touchMode)
        HighlightMarker(GetCellMarker(x, y));
    // A drag that leaves its slot is a drag; one that never does was only a tap.
    if (dragSlot != -1 && !Within(world, GetSlotPosition(dragSlot)))
        dragSlot = -1;
    if (pointer.released)
    {
        // Kept in a local variable, because StartDrag resets draggedIndex.
        const std::int32_t index = draggedIndex;
        // Set before SpawnPart, which reads the variant from the entry; a part moved on the grid
        // therefore lands as the variant it was.
        GetEntry(index)->variantIndex = dragVariant;
        if (!dragFromGrid && dragSlot == index)
        {
            // Gives back the part that TakeFromTray counted as used. The selection stays, so the
            // next tap on an empty cell can place the entry.
            StartDrag(-1, false, 0, 0);
            return true;
        }
        CountAction();
        if (level->IsCellBuildable(x, y) && contraption->CanPlaceAt(x, y, LevelPartPrefabs(*level).PrefabFor(type)))
        {
            // Counts the placed part, while StartDrag below takes off the one in the hand: a used
            // count of 3 goes to 4 and back to 3. When the cell refuses the part, only the
            // lowering happens, and the 2 that remain mean it is in the tray again.
            ++GetEntry(index)->used;
            SendCount(index);
            BasePart* placed = SpawnPart(x, y, type);
            LevelFeedback::PlaySound(SoundLibrary::SharedResult(&SoundLibrary::get_PlaceSound));
            SendPlaced(placed);
        }
        else
        {
            LevelFeedback::PlaySound(SoundLibrary::SharedResult(&SoundLibrary::get_RefuseSound));
        }
        StartDrag(-1, false, 0, 0);
    }
    return false;
}

// The secondary button erases the movable parts under it, each one back to the tray.
void PartTrayController::EraseUnderSecondary(const PointerRecord& pointer)
{
    if (pointer.secondaryPressed)
        erasePosition = pointer.position;
    // After the first press the held button keeps erasing as soon as the pointer has left the spot
    // where it was pressed. Holding the main button as well stops the sweep.
    const bool sweeping = pointer.secondaryHeld && ScreenDistance(pointer.position, erasePosition) > 0.0f && !pointer.held;
    if (draggedIndex == -1 && (pointer.secondaryPressed || sweeping))
    {
        std::int32_t x = 0, y = 0;
        CellUnder(pointer.position, x, y);
        BasePart* part = PartAtCell(x, y);
        if (part != nullptr && !part->locked)
            if (BasePart* removed = contraption->RemovePartAtCell(x, y))
            {
                // The removal is sent while the part still exists, as ReturnToTray destroys it.
                SendRemoved(removed);
                ReturnToTray(removed);
                CountAction();
                RefreshArrowsAfter(x, y);
            }
    }
}

void PartTrayController::TrackSwipe()
{
    const PointerRecord& pointer = TrayPointerInput();
    // A drag cancels the swipe until the next press, so the release that drops a part is not taken
    // for one.
    if (draggedIndex != -1)
    {
        swipeTracking = false;
        return;
    }
    if (pointer.pressed)
    {
        swipeStart = pointer.position;
        swipeTracking = true;
    }
    if (!pointer.released)
        return;
    // The width is tested first to avoid a division by zero. The distance counts in any direction:
    // 500 on a screen 1000 wide is a share of 0.5 and sends the command, while 300 is 0.3 and
    // doesn't.
    if (swipeTracking && pointer.screenWidth > 0.0f && ScreenDistance(pointer.position, swipeStart) / pointer.screenWidth > kSwipeShare)
        TypedEvent<ScreenCommand>::Send(ScreenCommand {kSwipeCommand});
    swipeTracking = false;
}

// Sends the idle hint at most once for this controller, as hintSent is never cleared here. From a
// stored count of 3 on, no hint is sent at all.
void PartTrayController::CheckIdleHint()
{
    if (hintSent)
        return;
    const std::int32_t shown = ZizavEngine::PlayerPrefs::GetInt(System::String::New(Manifest::Level::kIdleHintKey), 0);
    if (shown >= 3)
    {
        hintSent = true;
        return;
    }
    // The wait grows with the stored count: 0 sends the hint as soon as any time has passed since
    // the last action, 1 after 7.5 seconds and 2 after 15.
    if (ZizavEngine::Time::get_time() - lastActionTime > static_cast<float>(shown) * 7.5f)
    {
        TypedEvent<HintEvent>::Send(HintEvent {kIdleHint, true});
        hintSent = true;
    }
}

// Counts the part as used and then starts its drag. If the entry is locked, used up or out of
// range, any running drag is ended instead, so the hand is empty afterwards.
void PartTrayController::TakeFromTray(std::int32_t index)
{
    if (level->get_GameState() != GameState::Building)
        return;
    if (index >= 0 && index < entryCount && !GetEntry(index)->locked && GetEntry(index)->used < GetEntry(index)->count)
    {
        ++GetEntry(index)->used;
        SendCount(index);
        // The drag places the entry's variant.
        dragVariant = GetEntry(index)->variantIndex;
        StartDrag(index, false, 0, 0);
    }
    else
    {
        StartDrag(-1, false, 0, 0);
    }
}

// Begins a drag, or ends the running one when index is -1. The caller must already have counted
// the new part as used, because only the previous drag's part is given back here. Ending a drag
// thus returns its part to the tray unless the caller raised the count for a placed part first.
void PartTrayController::StartDrag(std::int32_t index, bool fromGrid, std::int32_t x, std::int32_t y)
{
    pressOnPart = false;
    dragOriginX = x;
    dragOriginY = y;
    dragFromGrid = fromGrid;
    // A finger hides what it drags, so on a touch screen the part floats above it; a mouse
    // pointer does not, and the part stays under it.
    if (touchMode && TrayPointerInput().touchCount > 0)
        dragOffset = Vector3 {0.0f, fromGrid ? 0.75f : 3.0f, 0.0f};
    else
        dragOffset = Vector3 {0.0f, 0.0f, 0.0f};
    if (draggedIndex != -1)
    {
        --GetEntry(draggedIndex)->used;
        SendCount(draggedIndex);
    }
    draggedIndex = index;
    if (index == -1)
        dragSlot = -1;
    // The former visual goes before a new one is made, so at most one follows the pointer.
    if (IsAlive(dragVisual))
        ZizavEngine::Object::Destroy(dragVisual);
    dragVisual = nullptr;
    if (index != -1)
    {
        // Needs the dragOffset set above, since the visual's first position comes from DragPoint.
        MakeDragVisual(GetEntryType(index));
        TypedEvent<PartPickedEvent>::Send(PartPickedEvent {GetEntryType(index)});
    }
}

void PartTrayController::MakeDragVisual(std::int32_t partType)
{
    const std::int32_t index = FindEntry(partType);
    GameObject* copy = PartToolbox::CopyLook(LevelPartPrefabs(*level).GetSelectedVariant(partType, index != -1 ? GetEntry(index)->variantIndex : 0));
    // Without a look to copy the drag goes on unseen; Update tests dragVisual before moving it.
    if (copy == nullptr)
        return;
    copy->set_name(System::String::New(Manifest::Level::kDragVisual));
    const Vector3 at = DragPoint();
    copy->get_transform()->set_position(Vector3 {at.x, at.y, at.z - 2.0f});
    dragVisual = copy;
}

// Places a part without a drag, so the used count rises by one and stays there. All checks come
// before the first change, so a false answer leaves the counts and the grid as they were.
bool PartTrayController::TryPlaceFromTray(std::int32_t x, std::int32_t y, std::int32_t index)
{
    if (index < 0 || index >= entryCount || GetEntry(index)->locked || GetEntry(index)->used >= GetEntry(index)->count)
        return false;
    if (!level->IsCellBuildable(x, y) || !contraption->CanPlaceAt(x, y, LevelPartPrefabs(*level).PrefabFor(GetEntryType(index))))
        return false;
    ++GetEntry(index)->used;
    SendCount(index);
    BasePart* placed = SpawnPart(x, y, GetEntryType(index));
    LevelFeedback::PlaySound(SoundLibrary::SharedResult(&SoundLibrary::get_PlaceSound));
    SendPlaced(placed);
    return true;
}

// Makes a part of the entry's current variant and puts it on the grid. It doesn't count the new
// part as used, which is the caller's task. A null answer comes before anything on the grid has
// changed.
BasePart* PartTrayController::SpawnPart(std::int32_t x, std::int32_t y, std::int32_t partType)
{
    const std::int32_t index = FindEntry(partType);
    BasePart* part = LevelPartPrefabs(*level).SpawnPartObject(partType, index != -1 ? GetEntry(index)->variantIndex : 0);
    if (part == nullptr)
        return nullptr;
    // Asked before PlacePart, while the cell still shows the part that stood there. IsInstantiated
    // is tested first, so the report only goes out when a reporter already exists.
    if (partType == 10)
        if (BasePart* below = contraption->FindPartAt(x, y); below != nullptr && below->partType == 5 && GenericSingleton<AchievementReporter>::IsInstantiated())
            GenericSingleton<AchievementReporter>::GetInstance()->ReportProgress(System::String::New(Manifest::Achievements::kCoreOnConnector), 100.0);
    // Clears the other cells the part will cover. The target cell itself is left to PlacePart,
    // which hands back what it replaced.
    ClearFootprint(x, y, part);
    part->AddDecorations();
    BasePart* replaced = contraption->PlacePart(x, y, part, true);
    contraption->OrientNewPart(part);
    if (replaced != nullptr)
    {
        // Sent first, because ReturnToTray destroys the part whose type and position the event
        // reads.
        SendRemoved(replaced);
        ReturnToTray(replaced);
    }
    RefreshArrowsAfter(x, y);
    return part;
}

// The tray gets a count back and not the object, which is destroyed. A carried part is handled by
// a nested call, so it is counted under its own type.
void PartTrayController::ReturnToTray(BasePart* part)
{
    if (!IsAlive(part))
        return;
    // Never below none in use: a count above the allowance would offer parts the level lacks.
    for (std::int32_t i = 0; i < entryCount; ++i)
        if (GetEntryType(i) == part->partType && GetEntry(i)->used > 0)
        {
            --GetEntry(i)->used;
            SendCount(i);
        }
    // A part it carried leaves the machine with it.
    if (BasePart* carried = OwnerOf(part->Grid().pairedPart))
        ReturnToTray(carried);
    // Destroyed last, because the part was still needed to find what it carried.
    ZizavEngine::Object::Destroy(part->get_gameObject());
}

// Changes x and y to the cell of a neighbour that covers them, or leaves them alone if there is
// none. It looks at the three cells below and then at the left and right ones. If a part at (3, 2)
// also covers (4, 3), then (4, 3) becomes (3, 2).
void PartTrayController::ResolveCell(std::int32_t& x, std::int32_t& y)
{
    for (std::int32_t dy = -1; dy <= 0; ++dy)
        for (std::int32_t dx = -1; dx <= 1; ++dx)
        {
            if (dx == 0 && dy == 0)
                continue;
            BasePart* part = PartAtCell(x + dx, y + dy);
            if (part != nullptr && part->Covers(x + dx, y + dy, x, y))
            {
                // The loop reads x and y for its next cell, so the search has to stop as soon as
                // they change.
                x += dx;
                y += dy;
                return;
            }
        }
}

// Returns the parts on the cells the new one will cover, except on its own cell. A footprint of 0
// to 1 in x and 0 in y, placed at (5, 2), clears only (6, 2).
void PartTrayController::ClearFootprint(std::int32_t x, std::int32_t y, BasePart* part)
{
    for (std::int32_t dy = part->footprintMinY; dy <= part->footprintMaxY; ++dy)
        for (std::int32_t dx = part->footprintMinX; dx <= part->footprintMaxX; ++dx)
        {
            if (dx == 0 && dy == 0)
                continue;
            BasePart* occupant = contraption->FindPartAt(x + dx, y + dy);
            // Spring links and their kin stay under a part of type 45.
            if (part->partType == 45 && occupant != nullptr && (occupant->partType == 28 || occupant->partType == 30))
                continue;
            RemovePartAt(x + dx, y + dy);
        }
}

// Does nothing on an empty cell, so ClearFootprint can pass each cell of the footprint. It counts
// no player action, since the removal belongs to a placement.
void PartTrayController::RemovePartAt(std::int32_t x, std::int32_t y)
{
    if (contraption->FindPartAt(x, y) == nullptr)
        return;
    if (BasePart* removed = contraption->RemovePartAtCell(x, y))
    {
        ReturnToTray(removed);
        RefreshArrowsAfter(x, y);
    }
}
}
