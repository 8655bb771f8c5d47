/*
 * Ties the C++ classes of the front screens to their names in the script runtime and enters them
 * in the game assembly's class list. The DO2RUR_DEFINE lines describe each class, and
 * RegisterMenuClasses hands the same classes to the assembly builder. A class handled here appears
 * in both places, so adding or removing one means changing both.
 */
#include "Scripts/Game/ui/MenuScripts.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/flow/LevelCatalogue.h"
#include "Scripts/Game/race/CakeRaceTracks.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/boot/UpdateNotice.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/boot/BootLoader.h"
#include "Scripts/Game/boot/BootSequence.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/levelselect/LevelPageScroller.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/levelselect/PageDot.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Game/menus/TitleShine.h"

// The arguments are the C++ type, then the assembly file, the namespace and the class name as
// text. The text is separate from the type: renaming a C++ class does not change the string, so
// the two must be kept in step by hand. The lines stand outside the namespace, which is why the
// types are written with their full names.
DO2RUR_DEFINE(Cobblecart::CachedBehaviour, "Cobblecart.dll", "Cobblecart", "CachedBehaviour")
DO2RUR_DEFINE(Cobblecart::PointerInput, "Cobblecart.dll", "Cobblecart", "PointerInput")
DO2RUR_DEFINE(Cobblecart::PointerTracker, "Cobblecart.dll", "Cobblecart", "PointerTracker")
DO2RUR_DEFINE(Cobblecart::GuiManager, "Cobblecart.dll", "Cobblecart", "GuiManager")
DO2RUR_DEFINE(Cobblecart::HierarchyNotifier, "Cobblecart.dll", "Cobblecart", "HierarchyNotifier")
DO2RUR_DEFINE(Cobblecart::MenuScreen, "Cobblecart.dll", "Cobblecart", "MenuScreen")
DO2RUR_DEFINE(Cobblecart::MenuButton, "Cobblecart.dll", "Cobblecart", "MenuButton")
DO2RUR_DEFINE(Cobblecart::SplashEntry, "Cobblecart.dll", "Cobblecart", "SplashEntry", .serializable())
DO2RUR_DEFINE(Cobblecart::BootSequence, "Cobblecart.dll", "Cobblecart", "BootSequence")
DO2RUR_DEFINE(Cobblecart::BootLoader, "Cobblecart.dll", "Cobblecart", "BootLoader")
DO2RUR_DEFINE(Cobblecart::MainMenu, "Cobblecart.dll", "Cobblecart", "MainMenu")
DO2RUR_DEFINE(Cobblecart::LevelPageScroller, "Cobblecart.dll", "Cobblecart", "LevelPageScroller")
DO2RUR_DEFINE(Cobblecart::EpisodeButton, "Cobblecart.dll", "Cobblecart", "EpisodeButton")
DO2RUR_DEFINE(Cobblecart::EpisodeButtonExtra, "Cobblecart.dll", "Cobblecart", "EpisodeButtonExtra")
DO2RUR_DEFINE(Cobblecart::CutsceneEntry, "Cobblecart.dll", "Cobblecart", "CutsceneEntry", .serializable())
DO2RUR_DEFINE(Cobblecart::EpisodeSelectionScreen, "Cobblecart.dll", "Cobblecart", "EpisodeSelectionScreen")
DO2RUR_DEFINE(Cobblecart::LevelSelectScreen, "Cobblecart.dll", "Cobblecart", "LevelSelectScreen")
DO2RUR_DEFINE(Cobblecart::LevelButton, "Cobblecart.dll", "Cobblecart", "LevelButton")
DO2RUR_DEFINE(Cobblecart::LockVisual, "Cobblecart.dll", "Cobblecart", "LockVisual")
DO2RUR_DEFINE(Cobblecart::ClickAnimationPlayer, "Cobblecart.dll", "Cobblecart", "ClickAnimationPlayer")
DO2RUR_DEFINE(Cobblecart::PriceTest, "Cobblecart.dll", "Cobblecart", "PriceTest")
DO2RUR_DEFINE(Cobblecart::UnlockOffer, "Cobblecart.dll", "Cobblecart", "UnlockOffer")
DO2RUR_DEFINE(Cobblecart::UnlockDialogLink, "Cobblecart.dll", "Cobblecart", "UnlockDialogLink")
DO2RUR_DEFINE(Cobblecart::TitleShine, "Cobblecart.dll", "Cobblecart", "TitleShine")
DO2RUR_DEFINE(Cobblecart::OfferFrame, "Cobblecart.dll", "Cobblecart", "OfferFrame")
DO2RUR_DEFINE(Cobblecart::GateOffer, "Cobblecart.dll", "Cobblecart", "GateOffer")

void RegisterMenuClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    // Reg gives back something Reg can be called on again, which lets a whole row be chained. The
    // rows follow the order of the definitions above, so the two lists can be compared side by
    // side.
    a.Reg<CachedBehaviour>().Reg<PointerInput>().Reg<PointerTracker>().Reg<GuiManager>().Reg<HierarchyNotifier>().Reg<MenuScreen>().Reg<MenuButton>();
    a.Reg<SplashEntry>().Reg<BootSequence>().Reg<BootLoader>().Reg<MainMenu>().Reg<LevelPageScroller>().Reg<EpisodeButton>().Reg<EpisodeButtonExtra>();
    // CutsceneEntry, like SplashEntry in the row before, is a class whose definition adds
    // .serializable(); registering it takes the same plain Reg call as the others.
    a.Reg<CutsceneEntry>().Reg<EpisodeSelectionScreen>().Reg<LevelSelectScreen>().Reg<LevelButton>().Reg<LockVisual>().Reg<ClickAnimationPlayer>().Reg<PriceTest>().Reg<UnlockOffer>().Reg<UnlockDialogLink>().Reg<TitleShine>();
    // OfferFrame and GateOffer close both lists.
    a.Reg<OfferFrame>().Reg<GateOffer>();
}
