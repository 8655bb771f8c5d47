#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/level/GameStateScreens.h"

DO2RUR_DEFINE(Cobblecart::BuildScreen, "Cobblecart.dll", "Cobblecart", "BuildScreen")
DO2RUR_DEFINE(Cobblecart::OverlayScreen, "Cobblecart.dll", "Cobblecart", "OverlayScreen")
DO2RUR_DEFINE(Cobblecart::OverlayButton, "Cobblecart.dll", "Cobblecart", "OverlayButton")
DO2RUR_DEFINE(Cobblecart::PauseScreen, "Cobblecart.dll", "Cobblecart", "PauseScreen")
DO2RUR_DEFINE(Cobblecart::GameStateScreens, "Cobblecart.dll", "Cobblecart", "GameStateScreens")

void RegisterLevelScreenClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    a.Reg<BuildScreen>().Reg<OverlayScreen>().Reg<OverlayButton>().Reg<PauseScreen>().Reg<GameStateScreens>();
}
