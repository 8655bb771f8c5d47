/*
 * Toggles the popup's game object, then notifies the matching optional callback.
 */
#include "Scripts/Game/dialogs/SimplePopup.h"

#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void SimplePopup::Show()
{
    get_gameObject()->SetActive(true);
    if (shown != nullptr)
        shown->Invoke();
}

void SimplePopup::Hide()
{
    get_gameObject()->SetActive(false);
    if (hidden != nullptr)
        hidden->Invoke();
}

void SimplePopup::Close()
{
    // Listeners of closed run while the object is still active; hidden follows.
    if (closed != nullptr)
        closed->Invoke();
    Hide();
}
}
