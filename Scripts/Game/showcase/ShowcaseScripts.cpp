/*
 * Ties the showcase's script classes to their assembly, namespace and class names, and adds them
 * to the assembly builder that the caller passes in.
 */
#include "Scripts/Game/showcase/ShowcaseScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/showcase/DemoContraption.h"
#include "Scripts/Game/showcase/ShowcaseDirector.h"

// These lines stand outside the namespace, so the class names are written in full.
DO2RUR_DEFINE(Cobblecart::DemoContraption, "Cobblecart.dll", "Cobblecart", "DemoContraption")
DO2RUR_DEFINE(Cobblecart::PingPongMover, "Cobblecart.dll", "Cobblecart", "PingPongMover")
DO2RUR_DEFINE(Cobblecart::ShowcaseDirector, "Cobblecart.dll", "Cobblecart", "ShowcaseDirector")

void RegisterShowcaseClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    // The same classes are listed here and in the definitions above, so keep both lists in step.
    a.Reg<DemoContraption>().Reg<PingPongMover>().Reg<ShowcaseDirector>();
}
