/*
 * Clicks and submits both go through Press, which alone checks that the button may act and raises
 * the event. A submit then starts a coroutine that puts the look back.
 */
#include "Scripts/Engine/UI/controls/Button.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/controls/ControlHelpers.h"
#include "Scripts/Engine/UI/Events/EventRecords.h"

namespace ZizavEngine::UI
{
void Button::Ctor()
{
    Selectable::Ctor();
    m_OnClick = plat::do2rur::New<ButtonClickedEvent>();
}

void Button::Press()
{
    if (!IsActive() || !IsInteractable())
        return;
    Controls::AddMarker("Button.onClick", this);
    plat::do2rur::Ref<ButtonClickedEvent>(m_OnClick)->Invoke();
}

void Button::OnPointerClick(EventSystems::PointerEventInfo* eventInfo)
{
    if (eventInfo->button != EventSystems::PointerButton::Left)
        return;
    Press();
}

void Button::OnSubmit(EventSystems::BaseEventInfo*)
{
    Press();
    // The listeners have just run and may have disabled the button, so the state is asked again
    // before the coroutine starts.
    if (!IsActive() || !IsInteractable())
        return;
    ApplyStateTransition(SelectionState::Pressed, false);
    StartCoroutine(OnFinishSubmit());
}

// Unscaled time, so that a paused game still lets the pressed look go.
plat::do2rur::Iterator Button::OnFinishSubmit()
{
    const float fadeTime = get_colors().get_fadeDuration();
    float elapsedTime = 0;
    while (elapsedTime < fadeTime)
    {
        elapsedTime += Time::get_unscaledDeltaTime();
        co_yield nullptr;
    }
    // Reads the state as it is now: selection may have changed during the fade.
    ApplyStateTransition(get_currentSelectionState(), false);
}
}
