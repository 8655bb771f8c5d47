#include "Scripts/Game/widgets/WidgetScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/widgets/SheetCellQuad.h"
#include "Scripts/Game/widgets/SpeechBubble.h"

DO2RUR_DEFINE(Cobblecart::SpeechBubble, "Cobblecart.dll", "Cobblecart", "SpeechBubble")
DO2RUR_DEFINE(Cobblecart::SheetCellQuad, "Cobblecart.dll", "Cobblecart", "SheetCellQuad")

void RegisterWidgetClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    a.Reg<SpeechBubble>().Reg<SheetCellQuad>();
}
