/*
 * Hides this object while its level is closed, and otherwise routes the parent button's callback
 * to this component. Refresh reads the level from the LevelButton on the parent, then either
 * switches this object off or binds the parent's CallbackHolder to kBoundMethod. The parent is
 * looked up afresh on each call, so no reference to it is kept here.
 */
#include "Scripts/Game/levelselect/LevelButtonGate.h"

#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/ui/MethodInvocation.h"

namespace Cobblecart
{
namespace
{
ZizavEngine::GameObject* GateParentObject(ZizavEngine::Component* component)
{
    ZizavEngine::Transform* parent = component->get_transform()->get_parent();
    return IsAlive(parent) ? parent->get_gameObject() : nullptr;
}
}

LevelButton* LevelButtonGate::ParentButton()
{
    return GetComponentOf<LevelButton>(GateParentObject(this));
}

void LevelButtonGate::Refresh(bool force)
{
    LevelButton* button = ParentButton();
    if (!IsAlive(button))
        return;
    const bool available = LevelManager::IsLevelOpen(button->episodeIndex, button->levelNumber);
    // With force a closed level is bound as well, instead of hidden.
    if (!available && !force)
        get_gameObject()->SetActive(false);
    else
        BindParentAction();
}

void LevelButtonGate::BindParentAction()
{
    auto* holder = GetComponentOf<CallbackHolder>(GateParentObject(this));
    if (!IsAlive(holder))
        return;
    System::String* method = System::String::New(kBoundMethod);
    // An existing invocation is set up again in place, so whoever holds it gets the new target;
    // one is created only when there is none.
    if (MethodInvocation* invocation = holder->get_Invocation())
        invocation->Ctor(this, method);
    else
        holder->Invocation = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(this), method);
}

void LevelButtonGate::OpenLevel()
{
    if (LevelButton* button = ParentButton(); IsAlive(button) && button->levelName != nullptr)
        LevelSelectScreen::StartLevel(button->levelName);
}

void LevelButtonGate::ShowUnlockPanel()
{
    // With Flag8 off the panel is requested by a command event; with it on the shared panel is
    // shown directly, if alive.
    if (!GameConfig::get_Flag8())
    {
        TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kCommandUnlockPanel});
        return;
    }
    if (IsAlive(s_UnlockPanel))
        s_UnlockPanel->SetActive(true);
}
}
