#include "Scripts/Game/progress/ProgressScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/meshes/MeshCombiner.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/progress/RemoteTunedValue.h"

DO2RUR_DEFINE(Cobblecart::ExperienceMeter, "Cobblecart.dll", "Cobblecart", "ExperienceMeter")
DO2RUR_DEFINE(Cobblecart::RemoteTunedValue, "Cobblecart.dll", "Cobblecart", "RemoteTunedValue")
DO2RUR_DEFINE(Cobblecart::MeshCombiner, "Cobblecart.dll", "Cobblecart", "MeshCombiner")

void RegisterProgressClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<Cobblecart::ExperienceMeter>().Reg<Cobblecart::RemoteTunedValue>().Reg<Cobblecart::MeshCombiner>();
}
