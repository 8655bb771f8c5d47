#include "Scripts/Game/ui/ClosePanelButton.h"

#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Game/ui/Dialog.h"

namespace Cobblecart
{
void ClosePanelButton::OnPressed()
{
    plat::do2rur::Ref<Dialog>(panel)->Close();
}
}
