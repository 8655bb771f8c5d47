#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/dialogs/PopupController.h"

// The level's objectives: a slot for its main item and one for each of its two extra goals,
// marked while still open and shown in their completed look once done; it sets which objective
// the level tracks, and hides in the levels that have none. The panel shows itself a frame after
// it first starts, from the level's own main item and goals.
namespace Cobblecart
{
class Challenge;
class Dialog;
class GoalIcon;
class GoalItemHolder;
using DialogHandler = void (*)(System::Object* target, Dialog* dialog);

class ObjectivesPanel : public CachedBehaviour
{
    DO2RUR_CLASS(ObjectivesPanel, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, GoalItemHolder*, mainItem)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<Challenge*>*, goals)
    DO2RUR_FIELD(Public, GoalIcon*, mainSlot)
    DO2RUR_FIELD(Public, GoalIcon*, goalSlotA)
    DO2RUR_FIELD(Public, GoalIcon*, goalSlotB)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)

    void SetMainItem(GoalItemHolder* holder) { mainItem = holder; }
    void SetGoals(System::Collections::Generic::List<Challenge*>* list) { goals = list; }
    void ShowObjectives();
    DO2RUR_METHOD(ShowObjectives)
    void ShowGoalsOnly();
    DO2RUR_METHOD(ShowGoalsOnly)
    void HideInSpecialModes();
    DO2RUR_METHOD(HideInSpecialModes)
    void OnObjectiveChosen(System::Object* choice);
    DO2RUR_METHOD(OnObjectiveChosen)
    // A tap at the world point (z ignored) on a shown slot chooses that slot's objective (1 the
    // main item, 2 and 3 the goals); answers whether one was hit.
    bool ChooseSlotAt(ZizavEngine::Vector3 world);
    DO2RUR_END

private:
    plat::do2rur::Iterator ShowOnceDrawn();
    ZizavEngine::Transform* Panel();
    GoalIcon* SlotOf(ZizavEngine::Transform* panel, const char* name);
};

// Finds or makes a named popup from its resource prefab in front of the camera and hands it a
// value and callbacks by message.
class PopupLauncher
{
public:
    static ZizavEngine::GameObject* ShowPopup(System::String* name, std::int32_t value, System::Object* closeTarget, DialogHandler onClose);
    static ZizavEngine::GameObject* ShowConfirmPopup(std::int32_t mode, System::String* name, std::int32_t value, System::Object* target, PopupCallback first,
        PopupCallback second);
    static void HideCloseButton(ZizavEngine::GameObject* popup);

private:
    static ZizavEngine::GameObject* MakePopup(const char* prefabPath, System::String* name, std::int32_t value);
    static void ApplyMode(ZizavEngine::GameObject* popup, std::int32_t mode);
};
}
