#include "Scripts/Game/ui/MessageDialog.h"

#include "Scripts/Engine/TextRenderingModule.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"

namespace Cobblecart
{
void MessageDialog::SetText(System::String* text)
{
    if (IsAlive(titleText))
        titleText->set_text(text);
    if (IsAlive(bodyText))
        bodyText->set_text(text);
}

void MessageDialog::OnEnable()
{
    // Registration with the GUI manager and the input blocker, the content and the shown flag.
    Dialog::OnEnable();
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kOpenedCode});
}

void MessageDialog::OnDisable()
{
    Dialog::OnDisable();
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kClosedCode});
}
}
