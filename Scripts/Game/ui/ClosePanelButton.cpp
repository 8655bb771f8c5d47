/*
 * Pressing the button closes the dialog that its panel reference names.
 */
#include "Scripts/Game/dialogs/ClosePanelButton.h"

#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Game/dialogs/Dialog.h"

namespace Cobblecart
{
void ClosePanelButton::OnPressed()
{
    plat::do2rur::Ref<Dialog>(panel)->Close();
}
}
