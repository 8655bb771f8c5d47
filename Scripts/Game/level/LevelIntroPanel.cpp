/*
 * Fills and shows the panel of a level's intro, and holds the grid layout its children can use.
 * The panel tries its set-up at start and again on each game state event, until a level with a
 * game mode exists; the set-up then runs once. It matches the level's part allowances to the
 * inventory slots, shows the filled ones, hides the buttons and markers that do not fit the mode,
 * and lays out the markers at the end of the frame. A grid calls its handlers after each layout,
 * which is how a follower keeps its place below it.
 */
#include "Scripts/Game/level/LevelIntroPanel.h"
#include "Scripts/Game/level/LevelSetup.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/results/LevelCompleteScreen.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/parts/BasePart.h"

#include <algorithm>
#include <vector>

namespace Cobblecart
{
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;

void ChildGridLayout::Layout()
{
    // At least one column is needed below: the clamp must not get an upper bound under zero, and
    // the wrap test divides by the column count.
    if (columns < 1)
        columns = 1;
    ZizavEngine::Transform* own = get_transform();
    std::int32_t active = 0;
    for (std::int32_t i = 0; i < own->get_childCount(); ++i)
        if (own->GetChild(i)->get_gameObject()->get_activeInHierarchy())
            ++active;
    // The offset moves every row left by the width of the first one, or by half of it for
    // alignment 2. With 3 active children, 5 columns and spacing 2 the width is 4, so alignment 2
    // puts them at x -2, 0 and 2, and alignment 1 at -4, -2 and 0. A shorter last row keeps the
    // same left edge.
    float offset = 0.0f;
    if (alignment == 1 || alignment == 2)
        offset = spacingX * static_cast<float>(std::clamp(active - 1, 0, columns - 1)) * (alignment == 2 ? 0.5f : 1.0f);
    std::int32_t row = 0, column = 0, k = 0;
    for (std::int32_t i = 0; i < own->get_childCount(); ++i)
    {
        ZizavEngine::Transform* child = own->GetChild(i);
        if (!child->get_gameObject()->get_activeInHierarchy())
            continue;
        // k counts active children only, so inactive ones leave no gap. The first child is
        // excluded because 0 % columns is also 0 and would open a second row at once.
        if (k >= 1 && k % columns == 0)
        {
            ++row;
            column = 0;
        }
        const float z = child->get_localPosition().z;
        // Direction 1 swaps the roles: children run downwards and a new line starts to the right,
        // so with 5 columns the sixth child stands at x spacingX and y 0. The alignment offset is
        // not used there. The child's depth is kept in both cases.
        if (direction == 0)
            child->set_localPosition(Vector3 {static_cast<float>(column) * spacingX - offset, -static_cast<float>(row) * spacingY, z});
        else if (direction == 1)
            child->set_localPosition(Vector3 {static_cast<float>(row) * spacingX, -static_cast<float>(column) * spacingY, z});
        ++column;
        ++k;
    }
    ++layoutCount;
    if (ZizavEngine::Events::ZizavAction<>* handlers = onLayout)
        handlers->Invoke();
}

void ChildGridLayout::add_onLayout(ZizavEngine::Events::ZizavAction<>* handler)
{
    ZizavEngine::Events::CombineInto(onLayout, handler);
}

void ChildGridLayout::remove_onLayout(ZizavEngine::Events::ZizavAction<>* handler)
{
    ZizavEngine::Events::RemoveFrom(onLayout, handler);
}

void GridFollower::OnEnable()
{
    // The grid may have been laid out before this follower listens, so the place is taken once
    // right away. OnDisable takes the handler off again, which keeps the grid from calling a
    // disabled follower.
    Reposition();
    if (IsAlive(grid))
        grid->add_onLayout(ZizavEngine::Events::ZizavAction<>::Bind<&GridFollower::Reposition>(this));
}

void GridFollower::OnDisable()
{
    if (IsAlive(grid))
        grid->remove_onLayout(ZizavEngine::Events::ZizavAction<>::Bind<&GridFollower::Reposition>(this));
}

void GridFollower::Reposition()
{
    if (mode != 1 || !IsAlive(grid))
        return;
    ZizavEngine::Transform* under = grid->get_transform();
    const Vector3 at = under->get_position();
    // The child count includes inactive children and is not divided by the columns: a grid at y 10
    // with spacing 2 and 3 children puts the follower at y 4.
    get_transform()->set_position(Vector3 {at.x, at.y - grid->get_SpacingY() * static_cast<float>(under->get_childCount()), at.z});
}

void PartInventory::ApplySlots(LevelManager* level)
{
    for (std::int32_t i = 0; slots != nullptr && i < slots->Length(); ++i)
    {
        InventorySlot* slot = (*slots)[i];
        if (slot == nullptr || !IsAlive(slot->display))
            continue;
        slot->display->SetActive(slot->filled);
        if (!slot->filled)
            continue;
        // The slot shows the picture of the level's own part of its type.
        BasePart* part = level != nullptr ? LevelPartPrefabs(*level).PrefabFor(slot->partType) : nullptr;
        // The picture comes from the part's own sprite renderer and goes to the first child of the
        // display. If either is missing, the slot stays visible with the sprite it had.
        auto* picture = part != nullptr ? GetComponentOf<ZizavEngine::SpriteRenderer>(part->get_gameObject()) : nullptr;
        ZizavEngine::Transform* icon = slot->display->get_transform()->get_childCount() > 0 ? slot->display->get_transform()->GetChild(0) : nullptr;
        auto* shown = IsAlive(icon) ? GetComponentOf<ZizavEngine::SpriteRenderer>(icon->get_gameObject()) : nullptr;
        if (IsAlive(picture) && IsAlive(shown))
            shown->set_sprite(picture->get_sprite());
        ZizavEngine::Transform* place = slot->display->get_transform();
        const Vector3 at = place->get_localPosition();
        // Each slot lies slightly apart in depth by its place in the level's list: entry 3 has the
        // offset 0.03 and gets z -0.03.
        place->set_localPosition(Vector3 {at.x, at.y, -slot->depthOffset});
    }
}

std::int32_t LevelIntroPanel::CompareSlots(InventorySlot* x, InventorySlot* y)
{
    if (x == nullptr || !IsAlive(x->display))
        return 0;
    const float a = x->get_SortKey(), b = y != nullptr ? y->get_SortKey() : 0.0f;
    return a < b ? -1 : a > b ? 1
                              : 0;
}

void LevelIntroPanel::FillInventory(const std::int32_t* types, const std::int32_t* customIndices, const std::int32_t* counts, std::int32_t count)
{
    if (!IsAlive(inventory) || inventory->slots == nullptr)
        return;
    std::int32_t filled = 0;
    for (std::int32_t i = 0; i < inventory->slots->Length(); ++i)
    {
        InventorySlot* slot = (*inventory->slots)[i];
        if (slot == nullptr)
            continue;
        // State from an earlier fill is cleared first, so a slot whose part is not in the new list
        // ends up empty. Displays are switched off here and come back on in ApplySlots.
        slot->Reset();
        if (IsAlive(slot->display))
            slot->display->SetActive(false);
        for (std::int32_t j = 0; j < count; ++j)
        {
            // Only the list's type is normalized: an entry of type 25 or 26 fills a slot of type
            // 16. The first match decides and ends the search, even when its count is 0.
            if (NormalizePartType(types[j]) != slot->partType || customIndices[j] != slot->customPartIndex)
                continue;
            slot->order = j;
            slot->depthOffset = static_cast<float>(j) * 0.01f;
            if (counts[j] > 0)
            {
                slot->filled = true;
                ++filled;
            }
            break;
        }
    }
    // Filled slots count two to a row with an odd one taking a row of its own: 3 give 1.5 + 0.5 =
    // 2 rows, and 4 also give 2.
    inventory->SetLayout(RowsFor(filled));
}

void LevelIntroPanel::Start()
{
    // The flag keeps the listener from being registered twice, and tells OnDestroy whether there
    // is one to remove.
    if (!listening)
        TypedEvent<GameStateChangedEvent>::AddListener(this, &LevelIntroPanel::OnStateEvent);
    listening = true;
    SetUp(LevelManager::Current());
}

void LevelIntroPanel::OnDestroy()
{
    if (listening)
        TypedEvent<GameStateChangedEvent>::RemoveListener(this, &LevelIntroPanel::OnStateEvent);
    listening = false;
}

void LevelIntroPanel::OnStateEvent(System::Object* target, const GameStateChangedEvent& event)
{
    auto* panel = static_cast<LevelIntroPanel*>(target);
    if (!IsAlive(panel))
        return;
    panel->SetUp(LevelManager::Current());
    // Shown while the level opens, gone once the intro is over.
    if (event.newState != GameState::Intro && event.newState != GameState::IntroTransition && panel->get_gameObject()->get_activeSelf())
        panel->get_gameObject()->SetActive(false);
}

void LevelIntroPanel::SetUp(LevelManager* level)
{
    // The level may start after the panel: the set-up waits for its game mode.
    if (setUp || level == nullptr || level->get_GameMode() == nullptr)
        return;
    // The flag is set before the work, so later state events return early and do not undo changes
    // made to the panel since.
    setUp = true;
    if (level->partAllowances != nullptr)
    {
        const std::int32_t n = level->partAllowances->Length();
        // A null allowance keeps type -1 and count 0 instead of being left out, so the index of
        // each entry, and with it the slot's order, stays that of the level's list. All custom
        // indices are 0, so only slots with custom part index 0 can be filled from here.
        std::vector<std::int32_t> types(n, -1), custom(n, 0), counts(n, 0);
        for (std::int32_t i = 0; i < n; ++i)
            if (PartAllowance* entry = (*level->partAllowances)[i]; entry != nullptr)
            {
                types[i] = entry->partType;
                counts[i] = entry->count;
            }
        FillInventory(types.data(), custom.data(), counts.data(), n);
    }
    // This has to follow FillInventory, which sets the filled flags and depth offsets it reads.
    if (IsAlive(inventory))
        inventory->ApplySlots(level);
    const bool special = plat::do2rur::As<CakeRaceMode>(level->get_GameMode()) != nullptr;
    // Buttons are only ever hidden here: one that is inactive already stays so even when offered
    // is true.
    const bool offered = GameConfig::get_Flag4() && !special && !level->bonusFlag;
    for (GameObject* button : {buttonA, buttonB})
        if (IsAlive(button) && !offered)
            button->SetActive(false);
    const bool editor = ZizavEngine::Application::get_isEditor();
    if (IsAlive(editorButton) && (special || !editor))
        editorButton->SetActive(false);
    // Marker 1 stands for the cake race, and markers 0 and 2 for the other modes. Entries past the
    // third are left alone.
    for (std::int32_t i = 0; modeMarkers != nullptr && i < 3 && i < modeMarkers->Length(); ++i)
        if (IsAlive((*modeMarkers)[i]))
            (*modeMarkers)[i]->SetActive(i == 1 ? special : !special);
    StartCoroutine(RefreshLayout());
    if (!editor && GamePlatform::get_Current() != 0 && IsAlive(desktopHidden))
        desktopHidden->SetActive(false);
    if (IsAlive(titleLabel))
    {
        // The level's name stands in when there is no record, or when its title is null or empty.
        LevelRecord* record = LevelSetup::Of(level)->get_LevelRecord();
        const std::string title = record != nullptr && record->title != nullptr && !record->title->ToUtf8().empty() ? record->title->ToUtf8() : LevelSetup::Of(level)->GetLevelName()->ToUtf8();
        LevelCompleteScreen::ShowText(titleLabel, title, false, 0.22f);
    }
}

plat::do2rur::Iterator LevelIntroPanel::RefreshLayout()
{
    // By the end of the frame the markers are switched on or off, and the grid counts active
    // children only, so a hidden marker takes no room. The objects are looked up after the wait
    // and checked again, as they may have gone in the meantime.
    co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
    GameObject* first = modeMarkers != nullptr && modeMarkers->Length() > 0 ? (*modeMarkers)[0] : nullptr;
    ZizavEngine::Transform* parent = IsAlive(first) ? first->get_transform()->get_parent() : nullptr;
    if (auto* grid = IsAlive(parent) ? GetComponentOf<ChildGridLayout>(parent->get_gameObject()) : nullptr; grid != nullptr)
        grid->Layout();
}
}
