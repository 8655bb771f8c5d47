/*
 * Gives the reward, league, item menu, ad and connectivity scripts their runtime class records and
 * enters them in the game assembly's registration list. Each class takes two steps: a
 * DO2RUR_DEFINE at namespace scope ties the C++ type to an assembly, namespace and name, and
 * RegisterRewardClasses later hands the same type to the builder through Reg. Both lists hold the
 * same classes, though in a different order, so a class added to one belongs in the other too. The
 * daily gift dialog's classes join through a registration function of their own, called at the
 * end.
 */
#include "Scripts/Game/rewards/RewardScripts.h"

#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/common/KeyedList.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/rewards/LevelRewardReveal.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/rewards/RewardClaimDialog.h"
#include "Scripts/Game/ads/RewardedAdDialog.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/level/LevelIntroPanel.h"
#include "Scripts/Game/leagues/GameCenterService.h"
#include "Scripts/Game/leagues/Leagues.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Scripts/Game/ads/AdOffers.h"
#include "Scripts/Game/rewards/CollectibleGroupRotation.h"
#include "Scripts/Game/rewards/ConnectivityProbe.h"
#include "Scripts/Game/rewards/DailyGiftCalendar.h"
#include "Scripts/Game/ads/AdPlacement.h"
#include "Scripts/Game/rewards/LootWheel.h"
#include "Scripts/Game/rewards/PrizeWheelCallbacks.h"
#include "Scripts/Game/rewards/WheelSpinner.h"
#include "Scripts/Game/rewards/RewardReveal.h"
#include "Scripts/Game/rewards/PrizeWheelDialog.h"
#include "Scripts/Game/promo/HouseAdPopup.h"
#include "Scripts/Game/dialogs/SimplePopup.h"
#include "Scripts/Game/rewards/OfferHelpers.h"
#include "Scripts/Game/rewards/RewardItemView.h"
#include "Scripts/Game/rewards/SiblingAppReward.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/menus/ItemPreview.h"
#include "Scripts/Game/menus/ItemsMenu.h"
#include "Scripts/Game/ui/CenteredRow.h"
#include "Scripts/Game/ui/FpsCounter.h"
#include "Scripts/Game/menus/StartupHooks.h"
#include "Scripts/Game/dialogs/TimedOfferDialog.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/PartCountIndicator.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/rewards/RewardBoxPickup.h"
#include "Scripts/Game/rewards/RewardBoxScreen.h"
#include "Scripts/Game/rewards/RewardBoxSlots.h"
#include "Scripts/Game/rewards/RewardSlotIndicator.h"
#include "Scripts/Game/rewards/DailyGiftDialog.h"

// The three strings are the class's runtime identity: assembly, namespace, name. They are plain
// text, so renaming a C++ type leaves them as they were, and a typo in them compiles. A C++
// namespace is written with a dot: LevelReward::RewardHolder becomes "Cobblecart.LevelReward" plus
// "RewardHolder". A nested runtime type is written with a slash after its outer class, as in
// "InternetCheck/GameCallbackDelegate", even where the C++ type sits directly in Cobblecart. The
// optional last argument adds class attributes; RewardHolderEntry, SelectedItem and
// DailyGiftReward use it to be marked serializable.
DO2RUR_DEFINE(Cobblecart::RewardBoxStage, "Cobblecart.dll", "Cobblecart", "RewardBoxStage")
DO2RUR_DEFINE(Cobblecart::RewardBoxScreen, "Cobblecart.dll", "Cobblecart", "RewardBoxScreen")
DO2RUR_DEFINE(Cobblecart::RewardBoxPickup, "Cobblecart.dll", "Cobblecart", "RewardBoxPickup")
DO2RUR_DEFINE(Cobblecart::RewardBoxPrefabs, "Cobblecart.dll", "Cobblecart", "RewardBoxPrefabs")
DO2RUR_DEFINE(Cobblecart::RewardSlotDialogCallback, "Cobblecart.dll", "Cobblecart", "RewardSlotDialogCallback")
DO2RUR_DEFINE(Cobblecart::RewardBoxSlot, "Cobblecart.dll", "Cobblecart", "RewardBoxSlot")
DO2RUR_DEFINE(Cobblecart::RewardBoxSlotBar, "Cobblecart.dll", "Cobblecart", "RewardBoxSlotBar")
DO2RUR_DEFINE(Cobblecart::RewardSlotIndicator, "Cobblecart.dll", "Cobblecart", "RewardSlotIndicator")
DO2RUR_DEFINE(Cobblecart::LootWheelReward, "Cobblecart.dll", "Cobblecart", "LootWheelReward")
DO2RUR_DEFINE(Cobblecart::LootWheelSegment, "Cobblecart.dll", "Cobblecart", "LootWheelSegment")
DO2RUR_DEFINE(Cobblecart::LootWheelSector, "Cobblecart.dll", "Cobblecart", "LootWheelSector")
DO2RUR_DEFINE(Cobblecart::WheelSpinner, "Cobblecart.dll", "Cobblecart", "WheelSpinner")
DO2RUR_DEFINE(Cobblecart::RewardReveal, "Cobblecart.dll", "Cobblecart", "RewardReveal")
DO2RUR_DEFINE(Cobblecart::LevelReward::RewardHolder, "Cobblecart.dll", "Cobblecart.LevelReward", "RewardHolder")
DO2RUR_DEFINE(Cobblecart::LevelReward::RewardHolderEntry, "Cobblecart.dll", "Cobblecart.LevelReward", "RewardHolderEntry", .serializable())
DO2RUR_DEFINE(Cobblecart::LevelReward::RewardHolderTable, "Cobblecart.dll", "Cobblecart.LevelReward", "RewardHolderTable")
DO2RUR_DEFINE(Cobblecart::LevelReward::RewardReveal, "Cobblecart.dll", "Cobblecart.LevelReward", "RewardReveal")
DO2RUR_DEFINE(Cobblecart::PrizeWheelDialog, "Cobblecart.dll", "Cobblecart", "PrizeWheelDialog")
DO2RUR_DEFINE(Cobblecart::SimplePopup, "Cobblecart.dll", "Cobblecart", "SimplePopup")
DO2RUR_DEFINE(Cobblecart::HouseAdPopup, "Cobblecart.dll", "Cobblecart", "HouseAdPopup")
DO2RUR_DEFINE(Cobblecart::LootWheelConfig, "Cobblecart.dll", "Cobblecart", "LootWheelConfig")
DO2RUR_DEFINE(Cobblecart::LootWheel, "Cobblecart.dll", "Cobblecart", "LootWheel")
DO2RUR_DEFINE(Cobblecart::SpinAnimationCallback, "Cobblecart.dll", "Cobblecart", "SpinAnimationCallback")
DO2RUR_DEFINE(Cobblecart::ShowObjectCallback, "Cobblecart.dll", "Cobblecart", "ShowObjectCallback")
DO2RUR_DEFINE(Cobblecart::WheelStepCallback, "Cobblecart.dll", "Cobblecart", "WheelStepCallback")
DO2RUR_DEFINE(Cobblecart::PrizePresentation, "Cobblecart.dll", "Cobblecart", "PrizePresentation")
DO2RUR_DEFINE(Cobblecart::FlagStepCallback, "Cobblecart.dll", "Cobblecart", "FlagStepCallback")
DO2RUR_DEFINE(Cobblecart::RevealCallback, "Cobblecart.dll", "Cobblecart", "RevealCallback")
DO2RUR_DEFINE(Cobblecart::SkeletonAnimation, "Cobblecart.dll", "Cobblecart", "SkeletonAnimation")
DO2RUR_DEFINE(Cobblecart::GameTimeSkeletonAnimation, "Cobblecart.dll", "Cobblecart", "GameTimeSkeletonAnimation")
DO2RUR_DEFINE(Cobblecart::SiblingAppReward, "Cobblecart.dll", "Cobblecart", "SiblingAppReward")
DO2RUR_DEFINE(Cobblecart::AdPlacement, "Cobblecart.dll", "Cobblecart", "AdPlacement")
DO2RUR_DEFINE(Cobblecart::TextPrompt, "Cobblecart.dll", "Cobblecart", "TextPrompt")
DO2RUR_DEFINE(Cobblecart::RewardItemView, "Cobblecart.dll", "Cobblecart", "RewardItemView")
DO2RUR_DEFINE(Cobblecart::AdRewardBox, "Cobblecart.dll", "Cobblecart", "AdRewardBox")
DO2RUR_DEFINE(Cobblecart::VideoOfferDialog, "Cobblecart.dll", "Cobblecart", "VideoOfferDialog")
DO2RUR_DEFINE(Cobblecart::RewardedVideoOffer, "Cobblecart.dll", "Cobblecart", "RewardedVideoOffer")
DO2RUR_DEFINE(Cobblecart::LeagueIndicator, "Cobblecart.dll", "Cobblecart", "LeagueIndicator")
DO2RUR_DEFINE(Cobblecart::LeagueRow, "Cobblecart.dll", "Cobblecart", "LeagueRow")
DO2RUR_DEFINE(Cobblecart::LeagueListScroller, "Cobblecart.dll", "Cobblecart", "LeagueListScroller")
DO2RUR_DEFINE(Cobblecart::PlayerDetailsPanel, "Cobblecart.dll", "Cobblecart", "PlayerDetailsPanel")
DO2RUR_DEFINE(Cobblecart::LeagueLeaderboardDialog, "Cobblecart.dll", "Cobblecart", "LeagueLeaderboardDialog")
DO2RUR_DEFINE(Cobblecart::LeagueResultDialog, "Cobblecart.dll", "Cobblecart", "LeagueResultDialog")
DO2RUR_DEFINE(Cobblecart::FacebookLogin, "Cobblecart.dll", "Cobblecart", "FacebookLogin")
DO2RUR_DEFINE(Cobblecart::FacebookButton, "Cobblecart.dll", "Cobblecart", "FacebookButton")
DO2RUR_DEFINE(Cobblecart::ItemsMenuButton, "Cobblecart.dll", "Cobblecart", "ItemsMenuButton")
DO2RUR_DEFINE(Cobblecart::ItemsScreen, "Cobblecart.dll", "Cobblecart", "ItemsScreen")
DO2RUR_DEFINE(Cobblecart::ChildLayout, "Cobblecart.dll", "Cobblecart", "ChildLayout")
DO2RUR_DEFINE(Cobblecart::FadePopup, "Cobblecart.dll", "Cobblecart", "FadePopup")
DO2RUR_DEFINE(Cobblecart::ResetRotation, "Cobblecart.dll", "Cobblecart", "ResetRotation")
DO2RUR_DEFINE(Cobblecart::TextTokenFiller, "Cobblecart.dll", "Cobblecart", "TextTokenFiller")
DO2RUR_DEFINE(Cobblecart::CollectorTrigger, "Cobblecart.dll", "Cobblecart", "CollectorTrigger")
DO2RUR_DEFINE(Cobblecart::DialogSpawner, "Cobblecart.dll", "Cobblecart", "DialogSpawner")
DO2RUR_DEFINE(Cobblecart::SelectedItem, "Cobblecart.dll", "Cobblecart", "SelectedItem", .serializable())
DO2RUR_DEFINE(Cobblecart::SelectedItemHost, "Cobblecart.dll", "Cobblecart", "SelectedItemHost")
DO2RUR_DEFINE(Cobblecart::ItemPreviewPanel, "Cobblecart.dll", "Cobblecart", "ItemPreviewPanel")
DO2RUR_DEFINE(Cobblecart::ItemDetailsDialog, "Cobblecart.dll", "Cobblecart", "ItemDetailsDialog")
DO2RUR_DEFINE(Cobblecart::OnlineRewardBadge, "Cobblecart.dll", "Cobblecart", "OnlineRewardBadge")
DO2RUR_DEFINE(Cobblecart::PartVisibility, "Cobblecart.dll", "Cobblecart", "PartVisibility")
DO2RUR_DEFINE(Cobblecart::PartCountIndicator, "Cobblecart.dll", "Cobblecart", "PartCountIndicator")
DO2RUR_DEFINE(Cobblecart::CenteredRow, "Cobblecart.dll", "Cobblecart", "CenteredRow")
DO2RUR_DEFINE(Cobblecart::Stopwatch, "Cobblecart.dll", "Cobblecart", "Stopwatch")
DO2RUR_DEFINE(Cobblecart::FpsCounter, "Cobblecart.dll", "Cobblecart", "FpsCounter")
DO2RUR_DEFINE(Cobblecart::StartupHooks, "Cobblecart.dll", "Cobblecart", "StartupHooks")
DO2RUR_DEFINE(Cobblecart::TimedOfferDialog, "Cobblecart.dll", "Cobblecart", "TimedOfferDialog")
DO2RUR_DEFINE(Cobblecart::GameCenterService, "Cobblecart.dll", "Cobblecart", "GameCenterService")
DO2RUR_DEFINE(Cobblecart::InternetCheck, "Cobblecart.dll", "Cobblecart", "InternetCheck")
DO2RUR_DEFINE(Cobblecart::GameCallbackDelegate, "Cobblecart.dll", "Cobblecart", "InternetCheck/GameCallbackDelegate")
DO2RUR_DEFINE(Cobblecart::ReachabilityChangedHandler, "Cobblecart.dll", "Cobblecart", "InternetCheck/ReachabilityChangedHandler")
DO2RUR_DEFINE(Cobblecart::ConnectivityProbe, "Cobblecart.dll", "Cobblecart", "ConnectivityProbe")
DO2RUR_DEFINE(Cobblecart::ConnectivitySyncClosure, "Cobblecart.dll", "Cobblecart", "ConnectivitySyncClosure")
DO2RUR_DEFINE(Cobblecart::DailyGiftReward, "Cobblecart.dll", "Cobblecart", "DailyGiftReward", .serializable())
DO2RUR_DEFINE(Cobblecart::DailyGiftCalendar, "Cobblecart.dll", "Cobblecart", "DailyGiftCalendar")
DO2RUR_DEFINE(Cobblecart::RewardClaimDialog, "Cobblecart.dll", "Cobblecart", "RewardClaimDialog")
DO2RUR_DEFINE(Cobblecart::RewardedAdDialog, "Cobblecart.dll", "Cobblecart", "RewardedAdDialog")
DO2RUR_DEFINE(Cobblecart::CollectibleGroupRotation, "Cobblecart.dll", "Cobblecart", "CollectibleGroupRotation")

void RegisterRewardClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    // The using directive above lets this list drop the Cobblecart:: prefix that the definitions
    // spell out. Reg returns something Reg can be called on again, so a line is one chain that
    // registers its classes from left to right; splitting or joining chains keeps that order as
    // long as the classes stay in sequence. These two dialogs come first here although their
    // definitions stand near the end of the block above.
    a.Reg<RewardClaimDialog>().Reg<RewardedAdDialog>();
    // RewardBoxPrefabs belongs with the boxes but serves the slots as well: RewardSlotIndicator
    // spawns its two icon parts through it.
    a.Reg<RewardBoxStage>().Reg<RewardBoxScreen>().Reg<RewardBoxPickup>().Reg<RewardBoxPrefabs>();
    // RewardBoxSlotBar supplies the slot keys under which RewardSlotIndicator finds both a slot's
    // stored record and its timer, so these classes depend on one another beyond sharing a line.
    a.Reg<RewardSlotDialogCallback>().Reg<RewardBoxSlot>().Reg<RewardBoxSlotBar>().Reg<RewardSlotIndicator>();
    // Two different classes named RewardReveal are registered here. The unqualified one is
    // Cobblecart::RewardReveal, the pop-up; the other needs its LevelReward:: qualifier. Their
    // runtime names are equal too, so the namespace string in their definitions is what tells them
    // apart. Dropping the qualifier would still compile, but would register the pop-up twice and
    // leave the LevelReward class out.
    a.Reg<LootWheelReward>().Reg<LootWheelSegment>().Reg<LootWheelSector>().Reg<WheelSpinner>().Reg<RewardReveal>().Reg<LevelReward::RewardHolder>().Reg<LevelReward::RewardHolderEntry>().Reg<LevelReward::RewardHolderTable>().Reg<LevelReward::RewardReveal>().Reg<PrizeWheelDialog>().Reg<SimplePopup>().Reg<HouseAdPopup>().Reg<LootWheelConfig>().Reg<LootWheel>();
    // These helper types are registered under names of their own directly in the Cobblecart
    // namespace, unlike the two InternetCheck delegates below, whose runtime names are nested.
    a.Reg<SpinAnimationCallback>().Reg<ShowObjectCallback>().Reg<WheelStepCallback>().Reg<PrizePresentation>().Reg<FlagStepCallback>().Reg<RevealCallback>();
    // Defined next to InternetCheck but registered well ahead of it, an example of the two lists
    // being matched by type and not by position.
    a.Reg<GameCenterService>();
    // RewardReveal, registered a few lines earlier, has a field of type SkeletonAnimation*. The
    // list is therefore not sorted so that a field's type comes before the class that holds it.
    a.Reg<SkeletonAnimation>().Reg<GameTimeSkeletonAnimation>().Reg<SiblingAppReward>().Reg<AdPlacement>().Reg<TextPrompt>().Reg<RewardItemView>();
    // The league classes keep the order of their definitions here, which makes the two lists easy
    // to compare for this group.
    a.Reg<LeagueIndicator>().Reg<LeagueRow>().Reg<LeagueListScroller>().Reg<PlayerDetailsPanel>().Reg<LeagueLeaderboardDialog>().Reg<LeagueResultDialog>();
    // Both live directly in the Cobblecart namespace, like the league classes, so the strings in
    // their definitions carry no sub-namespace.
    a.Reg<FacebookLogin>().Reg<FacebookButton>();
    // The menu's button and screen share this chain with general helpers such as ChildLayout and
    // ResetRotation. The grouping by line has no effect of its own, since Reg is given one type at
    // a time.
    a.Reg<ItemsMenuButton>().Reg<ItemsScreen>().Reg<ChildLayout>().Reg<FadePopup>().Reg<ResetRotation>().Reg<TextTokenFiller>().Reg<CollectorTrigger>().Reg<DialogSpawner>();
    // SelectedItem is one of the classes defined with the serializable attribute. The attribute
    // comes from its definition, so nothing here shows it and Reg is called as for the others.
    a.Reg<SelectedItem>().Reg<SelectedItemHost>().Reg<ItemPreviewPanel>().Reg<ItemDetailsDialog>();
    // CollectibleGroupRotation is easy to miss when comparing the lists: its definition closes the
    // block above, far from those of its neighbours here.
    a.Reg<OnlineRewardBadge>().Reg<CollectibleGroupRotation>().Reg<PartVisibility>().Reg<PartCountIndicator>().Reg<CenteredRow>().Reg<Stopwatch>().Reg<FpsCounter>().Reg<StartupHooks>().Reg<TimedOfferDialog>();
    // Their definitions stand between RewardItemView and LeagueIndicator, while registration
    // places them after the menu and indicator classes.
    a.Reg<AdRewardBox>().Reg<VideoOfferDialog>().Reg<RewardedVideoOffer>();
    // Both delegates are registered before InternetCheck, the class their runtime names are nested
    // in. Their C++ types are not nested, so they need no InternetCheck:: qualifier here.
    a.Reg<GameCallbackDelegate>().Reg<ReachabilityChangedHandler>().Reg<InternetCheck>().Reg<ConnectivityProbe>().Reg<ConnectivitySyncClosure>().Reg<DailyGiftReward>().Reg<DailyGiftCalendar>();
    // This function receives the same builder, so its classes end up in the same list. They have
    // no DO2RUR_DEFINE above; a class added to that dialog is registered there and not in the
    // chains here.
    RegisterDailyGiftDialogClasses(a);
}
