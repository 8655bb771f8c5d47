/*
 * Makes the level's screen and panel classes known to the script runtime in two steps. Each class
 * gets a definition that gives its assembly, namespace and name, and the one function here then
 * registers the same sixteen classes with the assembly builder it is handed. The two lists are
 * kept in step by hand, since nothing here checks one against the other. No screen behaviour and
 * no state is kept here.
 */
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/level/LevelIntroPanel.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/results/LevelResultPanel.h"
#include "Scripts/Game/progress/ProgressCounterPanel.h"

// The strings repeat the C++ names by hand, so a renamed class needs its string changed too.
// InventorySlot is the one entry with an extra option.
DO2RUR_DEFINE(Cobblecart::BuildScreen, "Cobblecart.dll", "Cobblecart", "BuildScreen")
DO2RUR_DEFINE(Cobblecart::OverlayScreen, "Cobblecart.dll", "Cobblecart", "OverlayScreen")
DO2RUR_DEFINE(Cobblecart::UnlockAnnouncement, "Cobblecart.dll", "Cobblecart", "UnlockAnnouncement")
DO2RUR_DEFINE(Cobblecart::OverlayButton, "Cobblecart.dll", "Cobblecart", "OverlayButton")
DO2RUR_DEFINE(Cobblecart::PauseScreen, "Cobblecart.dll", "Cobblecart", "PauseScreen")
DO2RUR_DEFINE(Cobblecart::ChildGridLayout, "Cobblecart.dll", "Cobblecart", "ChildGridLayout")
DO2RUR_DEFINE(Cobblecart::GridFollower, "Cobblecart.dll", "Cobblecart", "GridFollower")
DO2RUR_DEFINE(Cobblecart::InventorySlot, "Cobblecart.dll", "Cobblecart", "InventorySlot", .serializable())
DO2RUR_DEFINE(Cobblecart::PartInventory, "Cobblecart.dll", "Cobblecart", "PartInventory")
DO2RUR_DEFINE(Cobblecart::LevelIntroPanel, "Cobblecart.dll", "Cobblecart", "LevelIntroPanel")
DO2RUR_DEFINE(Cobblecart::LevelResultPanel, "Cobblecart.dll", "Cobblecart", "LevelResultPanel")
DO2RUR_DEFINE(Cobblecart::CounterLabel, "Cobblecart.dll", "Cobblecart", "CounterLabel")
DO2RUR_DEFINE(Cobblecart::ProgressCounterPanel, "Cobblecart.dll", "Cobblecart", "ProgressCounterPanel")
DO2RUR_DEFINE(Cobblecart::PanelShortcuts, "Cobblecart.dll", "Cobblecart", "PanelShortcuts")
DO2RUR_DEFINE(Cobblecart::LevelOverlay, "Cobblecart.dll", "Cobblecart", "LevelOverlay")
DO2RUR_DEFINE(Cobblecart::GameStateScreens, "Cobblecart.dll", "Cobblecart", "GameStateScreens")

void RegisterLevelScreenClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    // A Reg call returns something the next Reg can be called on, so classes are registered in the
    // order written.
    a.Reg<BuildScreen>().Reg<OverlayScreen>().Reg<UnlockAnnouncement>().Reg<OverlayButton>().Reg<PauseScreen>().Reg<GameStateScreens>().Reg<PanelShortcuts>().Reg<LevelOverlay>();
    // The chain is only broken up here; the same builder goes on being filled.
    a.Reg<ChildGridLayout>().Reg<GridFollower>().Reg<InventorySlot>().Reg<PartInventory>().Reg<LevelIntroPanel>();
    a.Reg<CounterLabel>().Reg<ProgressCounterPanel>().Reg<LevelResultPanel>();
}
