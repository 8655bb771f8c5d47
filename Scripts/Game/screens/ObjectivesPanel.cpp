/*
 * Fills the objective slots of a level's panel, turns a chosen slot into the objective the level
 * tracks, and opens named popups. Start launches a coroutine that copies the level's data into
 * mainItem and goals; ShowObjectives then puts the goals in display order, finds the slots and
 * draws them. ChooseSlotAt and OnObjectiveChosen read that same goals list, so a slot's position
 * and its list index must stay in step. PopupLauncher keeps no state: it recognises a popup by its
 * object name and looks that up before making a new one.
 */
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/screens/ObjectivesPanel.h"

#include <cmath>
#include <string>

#include "Content/Manifest/levels/Objectives.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/Challenge.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/ObjectiveIcons.h"
#include "Scripts/Game/screens/GoalIcon.h"
#include "Scripts/Game/dialogs/Dialog.h"

namespace Cobblecart
{
namespace ObjectivesPanelNames = Manifest::Objectives;
using GoalList = System::Collections::Generic::List<Challenge*>;

namespace
{
// The level is dereferenced without a check, so callers test IsAlive(level) first.
bool IsSpecialMode(LevelManager* level)
{
    return plat::do2rur::As<CakeRaceMode>(level->get_GameMode()) != nullptr;
}

// OnObjectiveChosen and the popup setup message take an object, so a plain integer has to be boxed
// on its way there. ChoiceValue is the reverse.
System::Object* BoxInt(std::int32_t value)
{
    return reinterpret_cast<System::Object*>(do2rur_value_box(do2rur_class_from_name(do2rur_get_corlib(), "System", "Int32"), &value));
}

// The choice as an integer: a boxed whole number, else none.
std::int32_t ChoiceValue(System::Object* choice)
{
    if (choice == nullptr)
        return 0;
    // The class must be exactly Int32 before unboxing, because the unboxed memory is read as a raw
    // 32-bit integer. A box of another type gives 0, which OnObjectiveChosen treats as the main
    // item.
    if (do2rur_object_get_class(reinterpret_cast<Do2rurObject*>(choice)) != do2rur_class_from_name(do2rur_get_corlib(), "System", "Int32"))
        return 0;
    return *static_cast<std::int32_t*>(do2rur_object_unbox(reinterpret_cast<Do2rurObject*>(choice)));
}
}

void ObjectivesPanel::Ctor()
{
    goals = plat::do2rur::New<GoalList>();
}

void ObjectivesPanel::Start()
{
    StartCoroutine(ShowOnceDrawn());
}

plat::do2rur::Iterator ObjectivesPanel::ShowOnceDrawn()
{
    // A dialog's opening hides its renderers for a frame and then draws them again; the
    // completed looks are set after that.
    co_yield nullptr;
    LevelManager* level = get_sceneRef3();
    // The level is fetched and tested after the wait, since it may have gone away during that
    // frame.
    if (!IsAlive(level))
        co_return;
    SetMainItem(ObjectiveIcons::Of(level)->mainGoalItem);
    // A copy: the panel reorders its goals, the level keeps its own order.
    auto* own = plat::do2rur::New<GoalList>();
    if (GoalList* levelGoals = level->get_Objectives())
        for (std::int32_t i = 0; i < levelGoals->Count(); ++i)
            own->Add((*levelGoals)[i]);
    SetGoals(own);
    // ShowObjectives tests noObjectives but not the special mode, so this call is what hides the
    // panel in that mode.
    HideInSpecialModes();
    ShowObjectives();
}

ZizavEngine::Transform* ObjectivesPanel::Panel()
{
    return get_transform()->Find(System::String::New(ObjectivesPanelNames::PanelChildName));
}

// A null panel or a missing child gives null instead of failing, so callers can pass Panel()
// straight in and test only the resulting slot.
GoalIcon* ObjectivesPanel::SlotOf(ZizavEngine::Transform* panel, const char* name)
{
    ZizavEngine::Transform* slot = panel != nullptr ? panel->Find(System::String::New(name)) : nullptr;
    return slot != nullptr ? GetComponentOf<GoalIcon>(slot->get_gameObject()) : nullptr;
}

void ObjectivesPanel::HideInSpecialModes()
{
    LevelManager* level = get_sceneRef3();
    if (!IsAlive(level) || (!ObjectiveIcons::Of(level)->noObjectives && !IsSpecialMode(level)))
        return;
    if (ZizavEngine::Transform* panel = Panel())
        panel->get_gameObject()->SetActive(false);
}

void ObjectivesPanel::ShowObjectives()
{
    ZizavEngine::Transform* panel = Panel();
    LevelManager* level = get_sceneRef3();
    // Returning here leaves the slot fields and the order of goals untouched.
    if (IsAlive(level) && ObjectiveIcons::Of(level)->noObjectives)
    {
        if (panel != nullptr)
            panel->get_gameObject()->SetActive(false);
        return;
    }
    mainSlot = SlotOf(panel, ObjectivesPanelNames::MainSlotName);
    goalSlotA = SlotOf(panel, ObjectivesPanelNames::GoalSlotAName);
    goalSlotB = SlotOf(panel, ObjectivesPanelNames::GoalSlotBName);
    const std::string scene = CurrentSceneNameText();
    // The check below reads goals afresh on each call, so after the swap done(0) speaks of the new
    // first goal. An index past the list or a goal that is no longer alive answers false, so its
    // slot counts as still open.
    const std::int32_t count = goals != nullptr ? goals->Count() : 0;
    // Objectives are kept by identifier, the main one under 0.
    const auto done = [&](std::int32_t k) { return k < count && IsAlive((*goals)[k]) && GameProgress::IsIndexedStateSet(scene, (*goals)[k]->get_Identifier()); };
    // A completed goal is shown first.
    if (count > 1 && !done(0) && done(1))
    {
        // With goals A (open) and B (done) the list becomes B, A. If both are done, both are open,
        // or just the first is done, the order stays.
        Challenge* first = (*goals)[0];
        (*goals)[0] = (*goals)[1];
        (*goals)[1] = first;
    }
    const bool mainDone = GameProgress::IsIndexedStateSet(scene, 0);
    // Read after the swap, so that each flag belongs to the goal now at that index and therefore
    // to the slot that shows it.
    const bool done0 = done(0);
    const bool done1 = done(1);
    GoalIcon* slots[3] = {mainSlot, goalSlotA, goalSlotB};
    // Same order as slots: index 0 is the main item, and index k + 1 is goal k.
    const bool marks[3] = {mainDone, done0, done1};
    for (int i = 0; i < 3; ++i)
        if (IsAlive(slots[i]))
            slots[i]->SetMarkers(!marks[i], 1, false);
    if (!IsAlive(mainSlot))
        return;
    if (GameProgress::GetPrefixedInt(scene))
        mainSlot->ShowCompletedLook();
    mainSlot->AddItemPicture(mainItem);
    GoalIcon* goalSlots[2] = {goalSlotA, goalSlotB};
    // Two slots at most are filled, however many goals the level has; with one goal, goalSlotB
    // gets no picture.
    for (std::int32_t k = 0; k < 2 && k < count; ++k)
    {
        if (!IsAlive(goalSlots[k]))
            continue;
        goalSlots[k]->BuildFromGoal((*goals)[k]);
        if (done(k))
            goalSlots[k]->ShowCompletedLook();
    }
}

// A lighter variant of ShowObjectives: it builds the two goal pictures in the level's order and
// leaves the main slot, the markers and the completed looks alone.
void ObjectivesPanel::ShowGoalsOnly()
{
    LevelManager* level = get_sceneRef3();
    if (!IsAlive(level) || ObjectiveIcons::Of(level)->noObjectives || IsSpecialMode(level))
        return;
    // This is the level's own list, not a copy as in ShowOnceDrawn, so reordering it in this
    // method would change the level's order too.
    goals = level->get_Objectives();
    ZizavEngine::Transform* panel = Panel();
    goalSlotA = SlotOf(panel, ObjectivesPanelNames::GoalSlotAName);
    goalSlotB = SlotOf(panel, ObjectivesPanelNames::GoalSlotBName);
    const std::int32_t count = goals != nullptr ? goals->Count() : 0;
    if (count > 0 && IsAlive(goalSlotA))
        goalSlotA->BuildFromGoal((*goals)[0]);
    if (count > 1 && IsAlive(goalSlotB))
        goalSlotB->BuildFromGoal((*goals)[1]);
}

void ObjectivesPanel::OnObjectiveChosen(System::Object* choice)
{
    LevelManager* level = get_sceneRef3();
    if (!IsAlive(level))
        return;
    // Goal choices start at 2, so choice 2 is goals[0] and choice 3 is goals[1]. Any other value,
    // including the 0 ChoiceValue gives for null, selects the main item.
    const std::int32_t c = ChoiceValue(choice);
    const std::int32_t count = goals != nullptr ? goals->Count() : 0;
    if (c == 2 || c == 3)
    {
        // Only a goal the level has can be tracked.
        if (c - 2 < count && IsAlive((*goals)[c - 2]))
            level->selectedObjectiveValue = (*goals)[c - 2]->get_Value();
    }
    else if (mainItem != nullptr)
        level->selectedObjectiveValue = mainItem->value;
    // Sent even when the choice left the tracked value unchanged, for example choice 3 in a level
    // with one goal.
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kCommandShowObjective});
}

bool ObjectivesPanel::ChooseSlotAt(ZizavEngine::Vector3 world)
{
    ZizavEngine::Transform* panel = Panel();
    // A hidden panel takes no taps, so the caller can go on to test other things under the point.
    if (panel == nullptr || !panel->get_gameObject()->get_activeInHierarchy())
        return false;
    const char* names[] = {ObjectivesPanelNames::MainSlotName, ObjectivesPanelNames::GoalSlotAName, ObjectivesPanelNames::GoalSlotBName};
    for (std::int32_t i = 0; i < 3; ++i)
    {
        ZizavEngine::Transform* slot = panel->Find(System::String::New(names[i]));
        if (slot == nullptr || !slot->get_gameObject()->get_activeInHierarchy())
            continue;
        // The slot's square grows with the dialog that carries it.
        float scale = 1.0f;
        // Multiplies the x scales from the slot up to the root. A slot at 1 under a panel at 0.5
        // and a dialog at 2 gives 1, so half is then exactly half of kSlotSize. Only x is read, so
        // the hit area stays square even if a parent is stretched.
        for (ZizavEngine::Transform* up = slot; up != nullptr; up = up->get_parent())
            scale *= up->get_localScale().x;
        const float half = ObjectivesPanelNames::kSlotSize * 0.5f * scale;
        const ZizavEngine::Vector3 centre = slot->get_position();
        if (std::fabs(world.x - centre.x) <= half && std::fabs(world.y - centre.y) <= half)
        {
            // The loop index plus one is the choice number: goalSlotB is i = 2, sent as 3, which
            // leads to goals[1]. Points on the border count as hits, and the first matching slot
            // ends the search.
            OnObjectiveChosen(BoxInt(i + 1));
            return true;
        }
    }
    return false;
}

ZizavEngine::GameObject* PopupLauncher::MakePopup(const char* prefabPath, System::String* name, std::int32_t value)
{
    auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(prefabPath)));
    if (!IsAlive(prefab))
        return nullptr;
    // Only a game object serves as a popup.
    auto* popup = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    if (!IsAlive(popup))
        return nullptr;
    // ShowPopup and ShowConfirmPopup find an open popup by this name, so without it a second
    // request would make a duplicate.
    popup->set_name(name);
    if (ZizavEngine::GameObject* camera = ZizavEngine::GameObject::Find(System::String::New(ObjectivesPanelNames::CameraLookupName)))
    {
        const ZizavEngine::Vector3 at = camera->get_transform()->get_position();
        // Placed at the camera's x and y and pushed along z. If no camera is found, the popup
        // stays where it was instantiated.
        popup->get_transform()->set_position(ZizavEngine::Vector3 {at.x, at.y, at.z + ObjectivesPanelNames::kPopupDistance});
    }
    popup->SendMessage(System::String::New(ObjectivesPanelNames::SetupMessageName), BoxInt(value), 1);
    return popup;
}

ZizavEngine::GameObject* PopupLauncher::ShowPopup(System::String* name, std::int32_t value, System::Object* closeTarget, DialogHandler onClose)
{
    // An existing popup is returned untouched: the value, closeTarget and onClose of this call are
    // not applied to it.
    if (ZizavEngine::GameObject* existing = ZizavEngine::GameObject::Find(name))
        return existing;
    ZizavEngine::GameObject* popup = MakePopup(ObjectivesPanelNames::PopupPrefabPath, name, value);
    if (popup != nullptr && onClose != nullptr)
        if (Dialog* dialog = GetComponentOf<Dialog>(popup))
            dialog->add_OnClose(closeTarget, onClose);
    return popup;
}

// Mode 3 hides the close button and sends the show message, mode 2 sends the message alone, and
// other modes do nothing. The popup must not be null.
void PopupLauncher::ApplyMode(ZizavEngine::GameObject* popup, std::int32_t mode)
{
    if (mode == 3)
        HideCloseButton(popup);
    if (mode == 2 || mode == 3)
        popup->SendMessage(System::String::New(ObjectivesPanelNames::ShowMessageName), nullptr, 1);
}

ZizavEngine::GameObject* PopupLauncher::ShowConfirmPopup(std::int32_t mode, System::String* name, std::int32_t value, System::Object* target, PopupCallback first,
    PopupCallback second)
{
    if (ZizavEngine::GameObject* existing = ZizavEngine::GameObject::Find(name))
    {
        // An existing popup is made active and given the mode again, but it keeps its earlier
        // value and callbacks.
        existing->SetActive(true);
        ApplyMode(existing, mode);
        return existing;
    }
    ZizavEngine::GameObject* popup = MakePopup(ObjectivesPanelNames::ConfirmPopupPrefabPath, name, value);
    if (popup == nullptr)
        return nullptr;
    ApplyMode(popup, mode);
    if (PopupController* controller = GetComponentOf<PopupController>(popup))
    {
        // A null callback is skipped, so whatever the controller already holds for that button
        // stays.
        if (first != nullptr)
            controller->SetPrimaryCallback(target, first);
        if (second != nullptr)
            controller->SetSecondaryCallback(target, second);
    }
    return popup;
}

void PopupLauncher::HideCloseButton(ZizavEngine::GameObject* popup)
{
    if (!IsAlive(popup))
        return;
    if (ZizavEngine::Transform* button = popup->get_transform()->Find(System::String::New(ObjectivesPanelNames::CloseButtonName)))
        button->get_gameObject()->SetActive(false);
}
}
