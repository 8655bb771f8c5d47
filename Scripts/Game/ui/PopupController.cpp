/*
 * Keeps a callback and its target for each of the popup's two choices and runs it when that choice
 * is made.
 */
#include "Scripts/Game/dialogs/PopupController.h"

namespace Cobblecart
{
void PopupController::SetPrimaryCallback(System::Object* target, PopupCallback callback)
{
    primaryTarget = target;
    // Stored as an integer, where 0 means unset; OnPrimary casts it back before the call.
    primaryCallback = reinterpret_cast<std::intptr_t>(callback);
}

void PopupController::SetSecondaryCallback(System::Object* target, PopupCallback callback)
{
    secondaryTarget = target;
    secondaryCallback = reinterpret_cast<std::intptr_t>(callback);
}

void PopupController::OnPrimary()
{
    if (primaryCallback != 0)
        reinterpret_cast<PopupCallback>(primaryCallback)(primaryTarget);
}

void PopupController::OnSecondary()
{
    if (secondaryCallback != 0)
        reinterpret_cast<PopupCallback>(secondaryCallback)(secondaryTarget);
}
}
