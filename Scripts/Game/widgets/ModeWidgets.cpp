/*
 * Fills four separate screen widgets from game state held elsewhere. The indicator and the level
 * panel read a race record and switch icons, texts and marks to match, treating a missing record
 * as empty. The pager builds a shorter page list from the selection's keys before it marks itself
 * ready. The dialog remembers whether its positive button was pressed, runs the matching
 * continuation and then closes. Scene objects and singletons are mostly optional here: when one is
 * absent, the step that needs it is skipped.
 */
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/widgets/ModeWidgets.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Content/Manifest/menus/ModeWidgets.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/flow/SelectionState.h"
#include "Scripts/Game/screens/ExperienceBar.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/text/LocalizedText.h"

namespace Cobblecart
{
namespace
{
namespace ModeNames = Manifest::ModeWidgets;

// The format must take exactly one integer. Text longer than 31 characters is cut to fit the
// buffer.
System::String* Formatted(const char* format, std::int32_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return System::String::New(text);
}

ZizavEngine::Transform* DirectChild(ZizavEngine::Transform* parent, const char* name)
{
    ZizavEngine::Transform* child = parent->Find(System::String::New(name));
    // A match deeper in the hierarchy is refused: the found object's parent has to be the one
    // given. Callers get null for a missing child.
    return IsAlive(child) && child->get_parent() == parent ? child : nullptr;
}

// A null child gives null, while a child without texts gives an empty array. The components are
// copied because the search returns them under their base type.
plat::do2rur::Array<ZizavEngine::TextMesh*>* TextsBelow(ZizavEngine::Transform* child)
{
    if (child == nullptr)
        return nullptr;
    plat::do2rur::Array<ZizavEngine::Component*>* found = child->get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), true);
    auto* texts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(found != nullptr ? found->Length() : 0);
    for (std::int32_t i = 0; i < texts->Length(); ++i)
        (*texts)[i] = plat::do2rur::As<ZizavEngine::TextMesh>((*found)[i]);
    return texts;
}

ZizavEngine::Renderer* RendererOf(ZizavEngine::Transform* child)
{
    return child != nullptr ? GetComponentOf<ZizavEngine::Renderer>(child->get_gameObject()) : nullptr;
}

// Two null keys do not match, so an unset current key selects no page.
bool SameKey(System::String* a, System::String* b)
{
    return a != nullptr && b != nullptr && a->Equals(b);
}

LevelFlowManager* ChoiceFlow()
{
    return GenericSingleton<LevelFlowManager>::GetInstance();
}
}

// ---- The mode indicator.

bool GameModeIndicator::InMode()
{
    LevelManager* level = get_sceneRef3();
    return IsAlive(level) && plat::do2rur::As<CakeRaceMode>(level->get_GameMode()) != nullptr;
}

void GameModeIndicator::Start()
{
    if (!InMode())
    {
        get_gameObject()->SetActive(false);
        return;
    }
    Refresh(CakeRaceMode::GetCurrentRecord());
}

void GameModeIndicator::Refresh(CakeRaceRecord* record)
{
    // The first icons are lit, as many as were collected: 3 of 5 turns on indices 0 to 2 and turns
    // the rest off. A null record turns them all off, blanks the label and hides the extra mark.
    const std::int32_t passed = record != nullptr ? record->GetCollectedCount() : 0;
    for (std::int32_t i = 0; icons != nullptr && i < icons->Length(); ++i)
        if (ZizavEngine::GameObject* icon = (*icons)[i]; IsAlive(icon))
            icon->SetActive(record != nullptr && i < passed);
    if (IsAlive(label))
        label->set_text(record != nullptr ? Formatted(ModeNames::kIndicatorFormat, record->GetTotalScore()) : System::String::New(""));
    if (IsAlive(extra))
        extra->SetActive(record != nullptr && record->usedFeaturedPart);
}

void GameModeIndicator::OnModeEvent(std::int32_t code)
{
    if (!InMode())
        return;
    // Codes 1, 2 and 8 hide the indicator and 6 brings it back; other codes leave it alone. It is
    // refreshed before being activated, so it appears with current values.
    if (code == 1 || code == 2 || code == 8)
        get_gameObject()->SetActive(false);
    else if (code == 6)
    {
        Refresh(CakeRaceMode::GetCurrentRecord());
        get_gameObject()->SetActive(true);
    }
}

// ---- The level panel.

void LevelPanel::Start()
{
    ZizavEngine::Transform* self = get_transform();
    numberTexts = TextsBelow(DirectChild(self, ModeNames::kPanelNumberChild));
    valueTexts = TextsBelow(DirectChild(self, ModeNames::kPanelValueChild));
    flagRenderer = RendererOf(DirectChild(self, ModeNames::kPanelFlagChild));
    // Without the icon row the array stays null, which ShowValues accepts.
    if (ZizavEngine::Transform* iconRow = DirectChild(self, ModeNames::kPanelIconsChild); iconRow != nullptr)
    {
        iconRenderers = plat::do2rur::NewArray<ZizavEngine::Renderer*>(kIconCount);
        for (std::int32_t i = 0; i < kIconCount; ++i)
        {
            char name[32];
            // Child names count from 1 while the array counts from 0, so the child numbered 1
            // fills slot 0.
            std::snprintf(name, sizeof name, ModeNames::kPanelIconFormat, i + 1);
            (*iconRenderers)[i] = RendererOf(DirectChild(iconRow, name));
        }
    }
}

void LevelPanel::Show(std::int32_t levelIndex, CakeRaceRecord* record)
{
    // An end-of-clock entry is counted among the entries but earns no icon: 4 entries including it
    // light 3. A null or invalid record shows the level number alone.
    if (record != nullptr && record->isValid)
        ShowValues(levelIndex, record->GetTotalScore(), record->GetEntryCount() - (record->GetEntry(CakeRaceRecord::kEndOfClockKey) >= 0 ? 1 : 0), record->usedFeaturedPart);
    else
        ShowValues(levelIndex, 0, 0, false);
}

void LevelPanel::ShowValues(std::int32_t index, std::int32_t value, std::int32_t litIcons, bool flag)
{
    // The index counts from 0 and the shown number from 1, so index 0 reads as 1. A value below 1
    // is shown as blank text.
    TextMeshHelper::SetTextAll(numberTexts, Formatted(ModeNames::kPanelNumberFormat, index + 1), false);
    TextMeshHelper::SetTextAll(valueTexts, value < 1 ? System::String::New("") : Formatted(ModeNames::kPanelValueFormat, value), false);
    if (IsAlive(flagRenderer))
        flagRenderer->set_enabled(flag);
    for (std::int32_t i = 0; iconRenderers != nullptr && i < iconRenderers->Length(); ++i)
        if (ZizavEngine::Renderer* icon = (*iconRenderers)[i]; IsAlive(icon))
            icon->set_enabled(i < litIcons);
}

// ---- The filtered pager.

void FilteredPager::StartPager()
{
    // Without keys the pager stays as it is and is not marked ready, so OnBecameVisible hides it.
    plat::do2rur::Array<System::String*>* keys = SelectionState::get_Keys();
    if (keys == nullptr)
        return;
    LevelCatalog* data = get_sceneRef4();
    plat::do2rur::Array<ZizavEngine::GameObject*>* narrowed = nullptr;
    std::int32_t count = 0;
    // Captures by reference, so each call sees the list and count as they are after the latest
    // Append.
    auto indexIn = [&](ZizavEngine::GameObject* page) {
        for (std::int32_t k = 0; k < count; ++k)
            if ((*narrowed)[k] == page)
                return k;
        return -1;
    };
    for (std::int32_t i = 0; i < keys->Length(); ++i)
    {
        ZizavEngine::GameObject* page = IsAlive(data) ? data->FindPage((*keys)[i]) : nullptr;
        if (!IsAlive(page))
            continue;
        // Each page goes with the page after it in the pager's list.
        const std::int32_t j = IndexOfPage(page);
        // The neighbour comes from the full list: pages is replaced only after the loop, so j
        // still refers to the original order.
        ZizavEngine::GameObject* next = j >= 0 && j + 1 < get_PageCount() ? (*pages)[j + 1] : nullptr;
        // The last page has no page after it: it goes alone.
        if (indexIn(page) < 0 && (next == nullptr || indexIn(next) < 0))
        {
            narrowed = Append(narrowed, count, page);
            if (next != nullptr)
                narrowed = Append(narrowed, count, next);
        }
        // Keys from FirstCounter onwards can raise the limit, and max keeps a later key from
        // lowering it. Indices are places in the narrowed list.
        if (i >= SelectionState::get_FirstCounter())
            set_HighestAllowedIndex(std::max(get_HighestAllowedIndex(), indexIn(page)));
        if (SameKey((*keys)[i], SelectionState::get_CurrentKey()))
            set_CurrentIndex(indexIn(page));
    }
    // Fewer than two pages are not worth narrowing to: the full list stays, and the limit becomes
    // the page count, above any valid index.
    if (count < 2)
        set_HighestAllowedIndex(get_PageCount());
    else
    {
        auto* list = plat::do2rur::NewArray<ZizavEngine::GameObject*>(count);
        for (std::int32_t k = 0; k < count; ++k)
            (*list)[k] = (*narrowed)[k];
        pages = list;
    }
    // Set once the list and indices are final, and before the display is refreshed from them.
    set_IsReady(true);
    RefreshDisplay();
}

void FilteredPager::OnBecameVisible()
{
    if (!get_IsReady())
        get_gameObject()->SetActive(false);
}

// ---- The choice dialog.

void ChoiceDialog::Awake()
{
    Dialog::Awake();
    add_OnClose(this, &ChoiceDialog::DestroySelf);
    // Negative is the default: closing through CloseWithChoice without OnPositive first runs the
    // negative continuation.
    positive = false;
    // A scene without the slot strip has nothing to mark.
    if (SlotPanel* slots = SlotPanel::get_Instance(); slots != nullptr)
        slots->SetSlotState(kSlotIndex, kSlotState != 0, false);
}

void ChoiceDialog::OnEnable()
{
    Dialog::OnEnable();
    // Sent after the base class has done its own enabling; OnDisable sends the matching closed
    // code in the same way.
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kOpenedCode});
}

void ChoiceDialog::OnDisable()
{
    Dialog::OnDisable();
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kClosedCode});
}

void ChoiceDialog::OnDestroy()
{
    // Undoes the subscription made in Awake, with the same target and handler.
    remove_OnClose(this, &ChoiceDialog::DestroySelf);
}

void ChoiceDialog::OnPositive(System::Object*)
{
    positive = true;
    CloseWithChoice();
}

void ChoiceDialog::CloseWithChoice()
{
    if (positive)
        ContinuePositive();
    else
        ContinueNegative();
    // Comes last because closing leads to DestroySelf, which destroys this object.
    Dialog::Close();
}

void ChoiceDialog::DestroySelf(System::Object* target, Dialog*)
{
    if (auto* dialog = static_cast<ChoiceDialog*>(target); IsAlive(dialog))
        ZizavEngine::Object::Destroy(dialog->get_gameObject());
}

void ChoiceDialog::ContinuePositive()
{
    auto* screen = plat::do2rur::As<LevelSelectScreen>(ZizavEngine::Object::FindObjectOfType(TypeOfClass<LevelSelectScreen>()));
    LevelFlowManager* flow = ChoiceFlow();
    if (flow == nullptr)
        return;
    // The level selection continues in place if it is the current screen and still exists; from
    // anywhere else the flow is sent to that screen.
    if (flow->get_State() == kFlowScreen1 && IsAlive(screen))
        screen->RunFirstContinuation();
    else
        flow->ShowScreen1(true);
}

void ChoiceDialog::ContinueNegative()
{
    auto* screen = plat::do2rur::As<LevelSelectScreen>(ZizavEngine::Object::FindObjectOfType(TypeOfClass<LevelSelectScreen>()));
    LevelFlowManager* flow = ChoiceFlow();
    // Unlike the positive way, this does nothing outside the level selection, so the player stays
    // on the current screen.
    if (flow != nullptr && flow->get_State() == kFlowScreen1 && IsAlive(screen))
        screen->RunSecondContinuation();
}
}
