#include "Scripts/Game/boot/BootScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/boot/UpdateGate.h"
#include "Scripts/Game/boot/UpdateNotice.h"
#include "Scripts/Game/ui/BootSequence.h"

DO2RUR_DEFINE(Cobblecart::UpdateGateLoader, "Cobblecart.dll", "Cobblecart", "UpdateGateLoader")
DO2RUR_DEFINE(Cobblecart::UpdateNotice, "Cobblecart.dll", "Cobblecart", "UpdateNotice")

void RegisterBootClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    a.Reg<UpdateGateLoader>().Reg<UpdateNotice>();
}
