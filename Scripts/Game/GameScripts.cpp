/*
 * Makes the game's script classes known to the script runtime. The definitions tie each C++ type
 * to the assembly, namespace and class name it has there, and the assembly function then registers
 * those types, along with the families that have registration functions of their own.
 * RegisterGameScripts is the way in: it registers the engine's modules first and the game's
 * assembly after them. A type listed here therefore needs two entries, a definition and a Reg
 * call, and the includes above must supply its full declaration.
 */
#include "Scripts/Game/GameScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/playables/AnimationPlayables.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/GenericDefinitions.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/Physics2DModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/AudioFader.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundBehaviours.h"
#include "Scripts/Game/audio/IntervalSoundPlayer.h"
#include "Scripts/Game/audio/LoopingSoundPool.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/level/LevelObjectScripts.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/level/LevelHelpers.h"
#include "Scripts/Game/level/VariantSet.h"
#include "Scripts/Game/progress/ProgressCounterPanel.h"
#include "Scripts/Game/content/AssetRef.h"
#include "Scripts/Game/content/ContentBundleManager.h"
#include "Scripts/Game/ads/AdRewardPanel.h"
#include "Scripts/Game/content/ContentTextureSetter.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/achievements/AchievementTable.h"
#include "Scripts/Game/achievements/AchievementThresholdTable.h"
#include "Scripts/Game/parts/SmallEffects.h"
#include "Scripts/Game/services/NativeMessageBridge.h"
#include "Scripts/Game/common/SmallSharedTypes.h"
#include "Scripts/Game/parts/TimedEffects.h"
#include "Scripts/Game/achievements/AchievementTracker.h"
#include "Scripts/Game/camera/CameraLetterbox.h"
#include "Scripts/Game/camera/CameraPath.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/audio/MusicPlayer.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/race/CakeRaceTracks.h"
#include "Scripts/Game/race/RaceScripts.h"
#include "Scripts/Game/leagues/GameCenterManager.h"
#include "Scripts/Game/scene/BoolEventRelay.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelCatalogue.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/results/LevelCompleteScreen.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/flow/LoadingScreen.h"
#include "Scripts/Game/common/DebugCheck.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/input/TouchInputController.h"
#include "Scripts/Game/level/CaptureZone.h"
#include "Scripts/Game/camera/ViewModeController.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/collectibles/LevelPickup.h"
#include "Scripts/Game/collectibles/PickupEffect.h"
#include "Scripts/Game/level/Challenge.h"
#include "Scripts/Game/collectibles/HiddenItem.h"
#include "Scripts/Game/collectibles/LevelCollectibles.h"
#include "Scripts/Game/contraption/BuildScreenLayout.h"
#include "Scripts/Game/level/LevelTimerSettings.h"
#include "Scripts/Game/rewards/LevelRewardOffers.h"
#include "Scripts/Game/contraption/LevelMachineRules.h"
#include "Scripts/Game/widgets/PageBookOpening.h"
#include "Scripts/Game/level/ObjectiveIcons.h"
#include "Scripts/Game/level/LevelModeSettings.h"
#include "Scripts/Game/camera/LevelCameraRoute.h"
#include "Scripts/Game/collectibles/LevelCounter.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Game/level/LevelSceneLayout.h"
#include "Scripts/Game/level/LevelPartLibrary.h"
#include "Scripts/Game/level/LevelEffectPrefabs.h"
#include "Scripts/Game/collectibles/PendingPartUnlock.h"
#include "Scripts/Game/ui/LevelItemGroups.h"
#include "Scripts/Game/ui/ObjectiveView.h"
#include "Scripts/Game/level/StartMarker.h"
#include "Scripts/Game/terrain/TerrainScripts.h"
#include "Scripts/Game/hanging/HangingPartScripts.h"
#include "Scripts/Game/parts/AreaEffectPartScripts.h"
#include "Scripts/Game/flight/FlightPartScripts.h"
#include "Scripts/Game/common/UtilityTypeScripts.h"
#include "Scripts/Game/zones/ForceZone.h"
#include "Scripts/Game/common/KeyedList.h"
#include "Scripts/Game/Backend/BackendScripts.h"
#include "Scripts/Game/json/JsonScripts.h"
#include "Scripts/Game/common/PartBehaviourBase.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/parts/ConnectorDisplay.h"
#include "Scripts/Game/parts/PartVariants.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/PartCounter.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/buildtray/TrayLabel.h"
#include "Scripts/Game/buildtray/ScrollingItemTray.h"
#include "Scripts/Game/buildtray/PartToolbox.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/GoalZone.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/hanging/BalloonAnchor.h"
#include "Scripts/Game/hanging/BalloonPart.h"
#include "Scripts/Game/hanging/RopeComponent.h"
#include "Scripts/Game/parts/ExplosivePart.h"
#include "Scripts/Game/parts/ForcePulsePart.h"
#include "Scripts/Game/parts/MotorWheel.h"
#include "Scripts/Game/parts/PowerTogglePart.h"
#include "Scripts/Game/parts/SpringLinkPart.h"
#include "Scripts/Game/parts/SpringPusherPart.h"
#include "Scripts/Game/parts/WheelPart.h"
#include "Scripts/Game/flight/WingPart.h"
#include "Scripts/Game/parts/GearboxPart.h"
#include "Scripts/Game/parts/ObjectAttractor.h"
#include "Scripts/Game/ui/VisualSwitch.h"
#include "Scripts/Game/shop/ShopScripts.h"
#include "Scripts/Game/notify/NotifyScripts.h"
#include "Scripts/Game/ui/MenuScripts.h"
#include "Scripts/Game/counters/CounterScripts.h"
#include "Scripts/Game/daily/DailyScripts.h"
#include "Scripts/Game/showcase/ShowcaseScripts.h"
#include "Scripts/Game/progress/ProgressScripts.h"
#include "Scripts/Game/shapes/ShapeScripts.h"
#include "Scripts/Game/rewards/RewardScripts.h"
#include "Scripts/Game/screens/PresentationScripts.h"
#include "Scripts/Game/tutorial/TutorialScripts.h"
#include "Scripts/Game/boot/BootScripts.h"
#include "Scripts/Game/effects/EffectScripts.h"
#include "Scripts/Game/widgets/WidgetScripts.h"
#include "Scripts/Game/ui/ButtonScripts.h"
#include "Scripts/Game/services/CrashReport.h"
#include "Scripts/Game/menus/GiftMenuButton.h"
#include "Scripts/Game/level/LevelTimerDisplay.h"
#include "Scripts/Game/ads/ExtraTimeOffer.h"

// The arguments are the C++ type, its assembly, its namespace and its class name in the script
// runtime. The strings are not checked against the C++ name: a renamed type still compiles with
// its old string, and a mistyped string compiles too. An optional last argument such as
// .serializable() adds to the class's description; leaving it off a record like PartReward gives
// no compile error either.
DO2RUR_DEFINE(Cobblecart::BasePart, "Cobblecart.dll", "Cobblecart", "BasePart")
DO2RUR_DEFINE(Cobblecart::MotorWheel, "Cobblecart.dll", "Cobblecart", "MotorWheel")
DO2RUR_DEFINE(Cobblecart::ContraptionController, "Cobblecart.dll", "Cobblecart", "ContraptionController")
DO2RUR_DEFINE(Cobblecart::PartTrayController, "Cobblecart.dll", "Cobblecart", "PartTrayController")
DO2RUR_DEFINE(Cobblecart::GameSoundManager, "Cobblecart.dll", "Cobblecart", "GameSoundManager")
DO2RUR_DEFINE(Cobblecart::MaterialGroup, "Cobblecart.dll", "Cobblecart", "MaterialGroup")
DO2RUR_DEFINE(Cobblecart::SoundTriggerZone, "Cobblecart.dll", "Cobblecart", "SoundTriggerZone")
DO2RUR_DEFINE(Cobblecart::MuteToggleButton, "Cobblecart.dll", "Cobblecart", "MuteToggleButton")
DO2RUR_DEFINE(Cobblecart::AudioSetupBehaviour, "Cobblecart.dll", "Cobblecart", "AudioSetupBehaviour")
DO2RUR_DEFINE(Cobblecart::PartReward, "Cobblecart.dll", "Cobblecart", "PartReward", .serializable())
DO2RUR_DEFINE(Cobblecart::PartAllowance, "Cobblecart.dll", "Cobblecart", "PartAllowance", .serializable())
DO2RUR_DEFINE(Cobblecart::LevelManager, "Cobblecart.dll", "Cobblecart", "LevelManager")
DO2RUR_DEFINE(Cobblecart::PartTrigger, "Cobblecart.dll", "Cobblecart", "PartTrigger")
DO2RUR_DEFINE(Cobblecart::PartTriggerSingle, "Cobblecart.dll", "Cobblecart", "PartTriggerSingle")
DO2RUR_DEFINE(Cobblecart::GoalZone, "Cobblecart.dll", "Cobblecart", "GoalZone")
DO2RUR_DEFINE(Cobblecart::PowerTogglePart, "Cobblecart.dll", "Cobblecart", "PowerTogglePart")
DO2RUR_DEFINE(Cobblecart::ExplosiveBase, "Cobblecart.dll", "Cobblecart", "ExplosiveBase")
DO2RUR_DEFINE(Cobblecart::ExplosivePart, "Cobblecart.dll", "Cobblecart", "ExplosivePart")
DO2RUR_DEFINE(Cobblecart::ImpactExplosivePart, "Cobblecart.dll", "Cobblecart", "ImpactExplosivePart")
DO2RUR_DEFINE(Cobblecart::LevelExplosive, "Cobblecart.dll", "Cobblecart", "LevelExplosive")
DO2RUR_DEFINE(Cobblecart::BalloonPart, "Cobblecart.dll", "Cobblecart", "BalloonPart")
DO2RUR_DEFINE(Cobblecart::WingPart, "Cobblecart.dll", "Cobblecart", "WingPart")
DO2RUR_DEFINE(Cobblecart::NeighbourCheckedPart, "Cobblecart.dll", "Cobblecart", "NeighbourCheckedPart")
DO2RUR_DEFINE(Cobblecart::ForcePulsePart, "Cobblecart.dll", "Cobblecart", "ForcePulsePart")
DO2RUR_DEFINE(Cobblecart::LoopingSoundPool, "Cobblecart.dll", "Cobblecart", "LoopingSoundPool")
DO2RUR_DEFINE(Cobblecart::LevelFlowManager, "Cobblecart.dll", "Cobblecart", "LevelFlowManager")
DO2RUR_DEFINE(Cobblecart::AchievementReporter, "Cobblecart.dll", "Cobblecart", "AchievementReporter")
DO2RUR_DEFINE(Cobblecart::ConnectorMask, "Cobblecart.dll", "Cobblecart", "ConnectorMask")
DO2RUR_DEFINE(Cobblecart::ConnectorDisplay, "Cobblecart.dll", "Cobblecart", "ConnectorDisplay")
DO2RUR_DEFINE(Cobblecart::LevelImpactExplosive, "Cobblecart.dll", "Cobblecart", "LevelImpactExplosive")
DO2RUR_DEFINE(Cobblecart::ConnectorDisplayPart, "Cobblecart.dll", "Cobblecart", "ConnectorDisplayPart")
DO2RUR_DEFINE(Cobblecart::SpringLinkPart, "Cobblecart.dll", "Cobblecart", "SpringLinkPart")
DO2RUR_DEFINE(Cobblecart::SpringPusherPart, "Cobblecart.dll", "Cobblecart", "SpringPusherPart")
DO2RUR_DEFINE(Cobblecart::WheelPart, "Cobblecart.dll", "Cobblecart", "WheelPart")
DO2RUR_DEFINE(Cobblecart::TypeTenPart, "Cobblecart.dll", "Cobblecart", "TypeTenPart")
DO2RUR_DEFINE(Cobblecart::PartType9, "Cobblecart.dll", "Cobblecart", "PartType9")
DO2RUR_DEFINE(Cobblecart::VisualSwitch, "Cobblecart.dll", "Cobblecart", "VisualSwitch")
DO2RUR_DEFINE(Cobblecart::ObjectAttractor, "Cobblecart.dll", "Cobblecart", "ObjectAttractor")
DO2RUR_DEFINE(Cobblecart::ContentBundleManager, "Cobblecart.dll", "Cobblecart", "ContentBundleManager")
DO2RUR_DEFINE(Cobblecart::AdRewardPanel, "Cobblecart.dll", "Cobblecart", "AdRewardPanel")
DO2RUR_DEFINE(Cobblecart::ContentEntry, "Cobblecart.dll", "Cobblecart", "ContentEntry", .serializable())
DO2RUR_DEFINE(Cobblecart::ContentBundle, "Cobblecart.dll", "Cobblecart", "ContentBundle")
DO2RUR_DEFINE(Cobblecart::ContentProgress, "Cobblecart.dll", "Cobblecart", "ContentProgress")
// The progress listeners' callback type.
template<>
void Cobblecart::ContentBundleManager::ProgressCallback::DefineClass(::plat::do2rur::ClassBuilder& builder)
{
    ::plat::do2rur::ClassBuilderT<Cobblecart::ContentBundleManager::ProgressCallback> b(builder, "Cobblecart.dll", "Cobblecart", "ContentBundleManager/ProgressChanged");
    // Nothing is added between the builder and Finish, so this type is described by its name
    // alone. The script name differs from the C++ one: ProgressCallback here is
    // ContentBundleManager/ProgressChanged there, the slash marking a nested type. As an explicit
    // specialisation it must also stand above the first use that would instantiate DefineClass,
    // and so above the registration below.
    b.Finish();
}
// Nested classes go through the macro as well, with the same slash in the script name:
// PartBehaviourBase::NameOrder becomes PartBehaviourBase/NameOrder. The serializable mark is set
// type by type and does not carry over to neighbours. AchievementThreshold has it while
// AchievementThresholdTable, right after it, does not.
DO2RUR_DEFINE(Cobblecart::ContentTextureSetter, "Cobblecart.dll", "Cobblecart", "ContentTextureSetter")
DO2RUR_DEFINE(Cobblecart::GameMode, "Cobblecart.dll", "Cobblecart", "GameMode")
DO2RUR_DEFINE(Cobblecart::PlayGameMode, "Cobblecart.dll", "Cobblecart", "PlayGameMode")
DO2RUR_DEFINE(Cobblecart::CaptureZone, "Cobblecart.dll", "Cobblecart", "CaptureZone")
DO2RUR_DEFINE(Cobblecart::ViewModeController, "Cobblecart.dll", "Cobblecart", "ViewModeController")
DO2RUR_DEFINE(Cobblecart::ViewFrame, "Cobblecart.dll", "Cobblecart", "ViewFrame")
DO2RUR_DEFINE(Cobblecart::ViewPresentation, "Cobblecart.dll", "Cobblecart", "ViewPresentation")
DO2RUR_DEFINE(Cobblecart::CameraPathWaypoint, "Cobblecart.dll", "Cobblecart", "CameraPathWaypoint")
DO2RUR_DEFINE(Cobblecart::CameraPath, "Cobblecart.dll", "Cobblecart", "CameraPath")
DO2RUR_DEFINE(Cobblecart::CameraPathStart, "Cobblecart.dll", "Cobblecart", "CameraPathStart")
DO2RUR_DEFINE(Cobblecart::CameraPathFlight, "Cobblecart.dll", "Cobblecart", "CameraPathFlight")
DO2RUR_DEFINE(Cobblecart::LevelCamera, "Cobblecart.dll", "Cobblecart", "LevelCamera")
DO2RUR_DEFINE(Cobblecart::MusicPlayer, "Cobblecart.dll", "Cobblecart", "MusicPlayer")
DO2RUR_DEFINE(Cobblecart::AudioVolumeProbe, "Cobblecart.dll", "Cobblecart", "AudioVolumeProbe")
DO2RUR_DEFINE(Cobblecart::ScheduledTrack, "Cobblecart.dll", "Cobblecart", "ScheduledTrack")
DO2RUR_DEFINE(Cobblecart::KeyedListMissingKeyException, "Cobblecart.dll", "Cobblecart", "KeyedListMissingKeyException")
DO2RUR_DEFINE(Cobblecart::KeyedList, "Cobblecart.dll", "Cobblecart", "KeyedList")
DO2RUR_DEFINE(Cobblecart::PartBehaviourBase, "Cobblecart.dll", "Cobblecart", "PartBehaviourBase")
DO2RUR_DEFINE(Cobblecart::PartBehaviourBase::NameOrder, "Cobblecart.dll", "Cobblecart", "PartBehaviourBase/NameOrder")
DO2RUR_DEFINE(Cobblecart::IContextFlagListener, "Cobblecart.dll", "Cobblecart", "IContextFlagListener")
DO2RUR_DEFINE(Cobblecart::ContextFlagManager, "Cobblecart.dll", "Cobblecart", "ContextFlagManager")
DO2RUR_DEFINE(Cobblecart::LevelSwitch, "Cobblecart.dll", "Cobblecart", "LevelSwitch")
DO2RUR_DEFINE(Cobblecart::ValuedPartBase, "Cobblecart.dll", "Cobblecart", "ValuedPartBase")
DO2RUR_DEFINE(Cobblecart::ValuedPart, "Cobblecart.dll", "Cobblecart", "ValuedPart")
DO2RUR_DEFINE(Cobblecart::LevelPickup, "Cobblecart.dll", "Cobblecart", "LevelPickup")
DO2RUR_DEFINE(Cobblecart::PickupEffect, "Cobblecart.dll", "Cobblecart", "PickupEffect")
DO2RUR_DEFINE(Cobblecart::GoalItemPicture, "Cobblecart.dll", "Cobblecart", "GoalItemPicture", .serializable())
DO2RUR_DEFINE(Cobblecart::GoalItemHolder, "Cobblecart.dll", "Cobblecart", "GoalItemHolder", .serializable())
DO2RUR_DEFINE(Cobblecart::Challenge, "Cobblecart.dll", "Cobblecart", "Challenge")
DO2RUR_DEFINE(Cobblecart::TimedChallenge, "Cobblecart.dll", "Cobblecart", "TimedChallenge")
DO2RUR_DEFINE(Cobblecart::PickupChallenge, "Cobblecart.dll", "Cobblecart", "PickupChallenge")
DO2RUR_DEFINE(Cobblecart::HiddenItemSlot, "Cobblecart.dll", "Cobblecart", "HiddenItemSlot")
DO2RUR_DEFINE(Cobblecart::HiddenItem, "Cobblecart.dll", "Cobblecart", "HiddenItem")
DO2RUR_DEFINE(Cobblecart::StartMarker, "Cobblecart.dll", "Cobblecart", "StartMarker")
DO2RUR_DEFINE(Cobblecart::LevelCollectibles, "Cobblecart.dll", "Cobblecart", "LevelCollectibles")
DO2RUR_DEFINE(Cobblecart::BuildScreenLayout, "Cobblecart.dll", "Cobblecart", "BuildScreenLayout")
DO2RUR_DEFINE(Cobblecart::LevelTimerSettings, "Cobblecart.dll", "Cobblecart", "LevelTimerSettings")
DO2RUR_DEFINE(Cobblecart::LevelRewardOffers, "Cobblecart.dll", "Cobblecart", "LevelRewardOffers")
DO2RUR_DEFINE(Cobblecart::LevelMachineRules, "Cobblecart.dll", "Cobblecart", "LevelMachineRules")
DO2RUR_DEFINE(Cobblecart::PageBookOpening, "Cobblecart.dll", "Cobblecart", "PageBookOpening")
DO2RUR_DEFINE(Cobblecart::ObjectiveIcons, "Cobblecart.dll", "Cobblecart", "ObjectiveIcons")
DO2RUR_DEFINE(Cobblecart::LevelModeSettings, "Cobblecart.dll", "Cobblecart", "LevelModeSettings")
DO2RUR_DEFINE(Cobblecart::LevelCameraRoute, "Cobblecart.dll", "Cobblecart", "LevelCameraRoute")
DO2RUR_DEFINE(Cobblecart::LevelCounter, "Cobblecart.dll", "Cobblecart", "LevelCounter")
DO2RUR_DEFINE(Cobblecart::LevelFinish, "Cobblecart.dll", "Cobblecart", "LevelFinish")
DO2RUR_DEFINE(Cobblecart::LevelSetup, "Cobblecart.dll", "Cobblecart", "LevelSetup")
DO2RUR_DEFINE(Cobblecart::LevelSceneLayout, "Cobblecart.dll", "Cobblecart", "LevelSceneLayout")
DO2RUR_DEFINE(Cobblecart::LevelPartLibrary, "Cobblecart.dll", "Cobblecart", "LevelPartLibrary")
DO2RUR_DEFINE(Cobblecart::LevelEffectPrefabs, "Cobblecart.dll", "Cobblecart", "LevelEffectPrefabs")
DO2RUR_DEFINE(Cobblecart::PendingPartUnlock, "Cobblecart.dll", "Cobblecart", "PendingPartUnlock")
DO2RUR_DEFINE(Cobblecart::LevelItemGroups, "Cobblecart.dll", "Cobblecart", "LevelItemGroups")
DO2RUR_DEFINE(Cobblecart::AchievementRecord, "Cobblecart.dll", "Cobblecart", "AchievementRecord")
DO2RUR_DEFINE(Cobblecart::AchievementTable, "Cobblecart.dll", "Cobblecart", "AchievementTable")
DO2RUR_DEFINE(Cobblecart::AchievementThreshold, "Cobblecart.dll", "Cobblecart", "AchievementThreshold", .serializable())
DO2RUR_DEFINE(Cobblecart::AchievementThresholdTable, "Cobblecart.dll", "Cobblecart", "AchievementThresholdTable")
DO2RUR_DEFINE(Cobblecart::AchievementTarget, "Cobblecart.dll", "Cobblecart", "AchievementTarget")
DO2RUR_DEFINE(Cobblecart::AchievementTracker, "Cobblecart.dll", "Cobblecart", "AchievementTracker")
DO2RUR_DEFINE(Cobblecart::AudioFader, "Cobblecart.dll", "Cobblecart", "AudioFader")
DO2RUR_DEFINE(Cobblecart::IntervalSoundPlayer, "Cobblecart.dll", "Cobblecart", "IntervalSoundPlayer")
DO2RUR_DEFINE(Cobblecart::DebugCheck, "Cobblecart.dll", "Cobblecart", "DebugCheck")
DO2RUR_DEFINE(Cobblecart::CameraLetterbox, "Cobblecart.dll", "Cobblecart", "CameraLetterbox")
DO2RUR_DEFINE(Cobblecart::SelfDestruct, "Cobblecart.dll", "Cobblecart", "SelfDestruct")
DO2RUR_DEFINE(Cobblecart::RendererFlash, "Cobblecart.dll", "Cobblecart", "RendererFlash")
DO2RUR_DEFINE(Cobblecart::CallbackRelay, "Cobblecart.dll", "Cobblecart", "CallbackRelay")
namespace ZizavEngine::Events
{
// This class is an instance of the engine's action template, so its specialisation is written
// inside the template's own namespace. It is still filed under the game's assembly, as a type
// nested in CallbackRelay. The description belongs to this one template argument: an action over
// another type would need a specialisation and a script name of its own.
template<>
void ZizavAction<Cobblecart::CallbackRelay*>::DefineClass(::plat::do2rur::ClassBuilder& builder)
{
    ::plat::do2rur::ClassBuilderT<ZizavAction<Cobblecart::CallbackRelay*>> b(builder, "Cobblecart.dll", "Cobblecart", "CallbackRelay/RelayCallback");
    // As with the progress callback, the description is complete once the name is given; the class
    // gets its behaviour from the action template.
    b.Finish();
}
}
// The order of these definitions does not set the order of registration. ScrollingItemTray, for
// one, is defined ahead of ScrollSample and TrayItem but registered after both. What counts here
// is that the definition exists; the sequence is decided in the assembly function below.
DO2RUR_DEFINE(Cobblecart::DebrisKick, "Cobblecart.dll", "Cobblecart", "DebrisKick")
DO2RUR_DEFINE(Cobblecart::RandomSpriteTicker, "Cobblecart.dll", "Cobblecart", "RandomSpriteTicker")
DO2RUR_DEFINE(Cobblecart::FlowStateAnnouncer, "Cobblecart.dll", "Cobblecart", "FlowStateAnnouncer")
DO2RUR_DEFINE(Cobblecart::OneShotTrigger, "Cobblecart.dll", "Cobblecart", "OneShotTrigger")
DO2RUR_DEFINE(Cobblecart::ColourFlash, "Cobblecart.dll", "Cobblecart", "ColourFlash")
DO2RUR_DEFINE(Cobblecart::NativeTextTarget, "Cobblecart.dll", "Cobblecart", "NativeTextTarget")
DO2RUR_DEFINE(Cobblecart::NativeMessageBridge, "Cobblecart.dll", "Cobblecart", "NativeMessageBridge")
DO2RUR_DEFINE(Cobblecart::HookBehaviour, "Cobblecart.dll", "Cobblecart", "HookBehaviour")
DO2RUR_DEFINE(Cobblecart::ValueRecord, "Cobblecart.dll", "Cobblecart", "ValueRecord")
DO2RUR_DEFINE(Cobblecart::InputBlocker, "Cobblecart.dll", "Cobblecart", "InputBlocker")
DO2RUR_DEFINE(Cobblecart::TouchInputController, "Cobblecart.dll", "Cobblecart", "TouchInputController")
DO2RUR_DEFINE(Cobblecart::PartCounter, "Cobblecart.dll", "Cobblecart", "PartCounter")
DO2RUR_DEFINE(Cobblecart::PartToolbox, "Cobblecart.dll", "Cobblecart", "PartToolbox")
DO2RUR_DEFINE(Cobblecart::ScrollingItemTray, "Cobblecart.dll", "Cobblecart", "ScrollingItemTray")
DO2RUR_DEFINE(Cobblecart::ScrollSample, "Cobblecart.dll", "Cobblecart", "ScrollSample")
DO2RUR_DEFINE(Cobblecart::TrayItem, "Cobblecart.dll", "Cobblecart", "TrayItem")
DO2RUR_DEFINE(Cobblecart::TrayLabel, "Cobblecart.dll", "Cobblecart", "TrayLabel")
DO2RUR_DEFINE(Cobblecart::BalloonAnchor, "Cobblecart.dll", "Cobblecart", "BalloonAnchor")
DO2RUR_DEFINE(Cobblecart::RopeComponent, "Cobblecart.dll", "Cobblecart", "RopeComponent")
DO2RUR_DEFINE(Cobblecart::AssetRef, "Cobblecart.dll", "Cobblecart", "AssetRef", .serializable())
DO2RUR_DEFINE(Cobblecart::AssetRefSet, "Cobblecart.dll", "Cobblecart", "AssetRefSet", .serializable())
DO2RUR_DEFINE(Cobblecart::SoundLibrary, "Cobblecart.dll", "Cobblecart", "SoundLibrary")
DO2RUR_DEFINE(Cobblecart::GearboxPart, "Cobblecart.dll", "Cobblecart", "GearboxPart")
DO2RUR_DEFINE(Cobblecart::LevelRecord, "Cobblecart.dll", "Cobblecart", "LevelRecord", .serializable())
DO2RUR_DEFINE(Cobblecart::EpisodeData, "Cobblecart.dll", "Cobblecart", "EpisodeData", .serializable())
DO2RUR_DEFINE(Cobblecart::ExtraRecord, "Cobblecart.dll", "Cobblecart", "ExtraRecord", .serializable())
DO2RUR_DEFINE(Cobblecart::LevelCatalog, "Cobblecart.dll", "Cobblecart", "LevelCatalog")
DO2RUR_DEFINE(Cobblecart::LevelCatalogue, "Cobblecart.dll", "Cobblecart", "LevelCatalogue")
DO2RUR_DEFINE(Cobblecart::MilestoneGroup, "Cobblecart.dll", "Cobblecart", "MilestoneGroup", .serializable())
DO2RUR_DEFINE(Cobblecart::SharedContent, "Cobblecart.dll", "Cobblecart", "SharedContent", .serializable())
DO2RUR_DEFINE(Cobblecart::PartValues, "Cobblecart.dll", "Cobblecart", "PartValues")
DO2RUR_DEFINE(Cobblecart::PageEntry, "Cobblecart.dll", "Cobblecart", "PageEntry", .serializable())
DO2RUR_DEFINE(Cobblecart::SceneEntry, "Cobblecart.dll", "Cobblecart", "SceneEntry", .serializable())
DO2RUR_DEFINE(Cobblecart::PlaceEntry, "Cobblecart.dll", "Cobblecart", "PlaceEntry", .serializable())
DO2RUR_DEFINE(Cobblecart::PlaceTable, "Cobblecart.dll", "Cobblecart", "PlaceTable")
DO2RUR_DEFINE(Cobblecart::GameProgress, "Cobblecart.dll", "Cobblecart", "GameProgress")
DO2RUR_DEFINE(Cobblecart::GameTime, "Cobblecart.dll", "Cobblecart", "GameTime")
DO2RUR_DEFINE(Cobblecart::BoolEventRelay, "Cobblecart.dll", "Cobblecart", "BoolEventRelay")
DO2RUR_DEFINE(Cobblecart::LoadingScreen, "Cobblecart.dll", "Cobblecart", "LoadingScreen")
DO2RUR_DEFINE(Cobblecart::StateChangeSentinel, "Cobblecart.dll", "Cobblecart", "StateChangeSentinel")
DO2RUR_DEFINE(Cobblecart::LevelText, "Cobblecart.dll", "Cobblecart", "LevelText")
DO2RUR_DEFINE(Cobblecart::LevelLoader, "Cobblecart.dll", "Cobblecart", "LevelLoader")
DO2RUR_DEFINE(Cobblecart::LevelGround, "Cobblecart.dll", "Cobblecart", "LevelGround")
DO2RUR_DEFINE(Cobblecart::LevelGroundSegment, "Cobblecart.dll", "Cobblecart", "LevelGroundSegment")
DO2RUR_DEFINE(Cobblecart::LevelCompleteScreen, "Cobblecart.dll", "Cobblecart", "LevelCompleteScreen")
DO2RUR_DEFINE(Cobblecart::AnalyticsParameters, "Cobblecart.dll", "Cobblecart", "AnalyticsParameters")
DO2RUR_DEFINE(Cobblecart::CloudAnalyticsProxy, "Cobblecart.dll", "Cobblecart", "CloudAnalyticsProxy")
DO2RUR_DEFINE(Cobblecart::AnalyticsReporter, "Cobblecart.dll", "Cobblecart", "AnalyticsReporter")
DO2RUR_DEFINE(Cobblecart::ResettableObject, "Cobblecart.dll", "Cobblecart", "ResettableObject")

namespace
{
// Collects the types that belong to Cobblecart.dll, the same assembly name that the definitions
// above carry. A definition on its own only describes a type; it joins the assembly through its
// Reg call here or through one of the family functions. The function sits in an anonymous
// namespace, so code outside this file reaches it only by way of RegisterGameScripts.
DO2RUR_ASSEMBLY(RegisterCobblecartAssembly, "Cobblecart.dll")
{
    using namespace Cobblecart;
    // Reg calls chain, and a chain runs from left to right, so the lines can be split or joined
    // without changing the order in which types are registered. Moving a name within a line does
    // change it.
    a.Reg<BasePart>().Reg<MotorWheel>().Reg<ContraptionController>().Reg<PartTrayController>();
    // PartReward and PartAllowance, the serializable records, go in ahead of LevelManager, and
    // PartTrigger ahead of PartTriggerSingle.
    a.Reg<GameSoundManager>().Reg<MaterialGroup>().Reg<PartReward>().Reg<PartAllowance>().Reg<LevelManager>().Reg<PartTrigger>().Reg<PartTriggerSingle>().Reg<GoalZone>();
    a.Reg<SoundTriggerZone>().Reg<MuteToggleButton>().Reg<AudioSetupBehaviour>();
    // LevelImpactExplosive is not in this group with the other explosives; it is registered a few
    // lines further down, so look there before adding it again.
    a.Reg<PowerTogglePart>().Reg<ExplosiveBase>().Reg<ExplosivePart>().Reg<ImpactExplosivePart>().Reg<LevelExplosive>().Reg<BalloonPart>().Reg<WingPart>();
    a.Reg<NeighbourCheckedPart>().Reg<ForcePulsePart>();
    // A family call takes the same a as the Reg chains around it, so its classes are registered at
    // this point in the sequence, between ForcePulsePart and LoopingSoundPool. It is a different
    // function from RegisterBackendClasses, which is called much later.
    RegisterSocialBackendClasses(a);
    a.Reg<LoopingSoundPool>().Reg<AchievementReporter>().Reg<ConnectorMask>().Reg<ConnectorDisplay>();
    a.Reg<LevelImpactExplosive>().Reg<ConnectorDisplayPart>().Reg<LevelFlowManager>().Reg<SpringLinkPart>().Reg<SpringPusherPart>();
    // The camera, view and music types share one chain with three parts at its head. The grouping
    // into lines has no effect of its own; only the sequence does.
    a.Reg<WheelPart>().Reg<TypeTenPart>().Reg<PartType9>().Reg<CaptureZone>().Reg<ViewModeController>().Reg<ViewFrame>().Reg<ViewPresentation>().Reg<CameraPathWaypoint>().Reg<CameraPath>().Reg<CameraPathStart>().Reg<CameraPathFlight>().Reg<LevelCamera>().Reg<MusicPlayer>().Reg<AudioVolumeProbe>().Reg<ScheduledTrack>();
    // Registration is not just for behaviours: this chain also holds an exception type and a
    // listener interface. The nested NameOrder needs a Reg of its own, as registering
    // PartBehaviourBase does not name it.
    a.Reg<KeyedListMissingKeyException>().Reg<KeyedList>().Reg<PartBehaviourBase>().Reg<PartBehaviourBase::NameOrder>().Reg<IContextFlagListener>().Reg<ContextFlagManager>();
    a.Reg<LevelSwitch>().Reg<ValuedPartBase>().Reg<ValuedPart>().Reg<LevelPickup>().Reg<PickupEffect>();
    // LevelSetup closes this chain, although its definition stands right after LevelFinish's,
    // ahead of LevelSceneLayout and the others. To keep that order, put a new level type somewhere
    // in front of it.
    a.Reg<GoalItemPicture>().Reg<GoalItemHolder>().Reg<Challenge>().Reg<TimedChallenge>().Reg<PickupChallenge>().Reg<HiddenItemSlot>().Reg<HiddenItem>().Reg<StartMarker>().Reg<LevelCollectibles>().Reg<BuildScreenLayout>().Reg<LevelTimerSettings>().Reg<LevelRewardOffers>().Reg<LevelMachineRules>().Reg<PageBookOpening>().Reg<ObjectiveIcons>().Reg<LevelModeSettings>().Reg<LevelCameraRoute>().Reg<LevelCounter>().Reg<LevelFinish>().Reg<LevelSceneLayout>().Reg<LevelPartLibrary>().Reg<LevelEffectPrefabs>().Reg<PendingPartUnlock>().Reg<LevelItemGroups>().Reg<LevelSetup>();
    // The single records come before the tables here: AchievementRecord before AchievementTable,
    // and AchievementThreshold before AchievementThresholdTable.
    a.Reg<AchievementRecord>().Reg<AchievementTable>().Reg<AchievementThreshold>().Reg<AchievementThresholdTable>().Reg<AchievementTarget>().Reg<AchievementTracker>();
    a.Reg<AudioFader>().Reg<IntervalSoundPlayer>().Reg<DebugCheck>().Reg<CameraLetterbox>();
    // RelayCallback is the action type specialised above under the script name
    // CallbackRelay/RelayCallback. It is registered in its own right, just ahead of CallbackRelay.
    // This use is also why the specialisation has to come earlier in the file.
    a.Reg<SelfDestruct>().Reg<RendererFlash>().Reg<RelayCallback>().Reg<CallbackRelay>().Reg<DebrisKick>();
    a.Reg<RandomSpriteTicker>().Reg<FlowStateAnnouncer>().Reg<OneShotTrigger>().Reg<ColourFlash>();
    a.Reg<NativeTextTarget>().Reg<NativeMessageBridge>().Reg<HookBehaviour>().Reg<ValueRecord>();
    // The tray's ScrollSample and TrayItem are entered before ScrollingItemTray itself, the
    // reverse of their definitions.
    a.Reg<InputBlocker>().Reg<TouchInputController>().Reg<PartCounter>().Reg<PartToolbox>().Reg<ScrollSample>().Reg<TrayItem>().Reg<ScrollingItemTray>().Reg<TrayLabel>();
    // AssetRef and AssetRefSet are both defined as serializable; SoundLibrary, in the same chain,
    // is not.
    a.Reg<BalloonAnchor>().Reg<RopeComponent>().Reg<AssetRef>().Reg<AssetRefSet>().Reg<SoundLibrary>();
    a.Reg<GearboxPart>().Reg<GameMode>().Reg<PlayGameMode>();
    // The progress callback is nested in ContentBundleManager, so it is named through its outer
    // class, and it is registered just before that class. NameOrder, by contrast, follows its
    // outer class, so being nested does not fix a type's place in the sequence.
    a.Reg<VisualSwitch>().Reg<ObjectAttractor>().Reg<ContentEntry>().Reg<ContentBundle>().Reg<ContentProgress>().Reg<ContentBundleManager::ProgressCallback>().Reg<ContentBundleManager>().Reg<ContentTextureSetter>().Reg<AdRewardPanel>();
    // LevelCatalog and LevelCatalogue are two separate types with headers of their own, and both
    // are needed; neither is a misspelling of the other. PageEntry and PlaceEntry are just as easy
    // to mix up.
    a.Reg<LevelRecord>().Reg<EpisodeData>().Reg<ExtraRecord>().Reg<LevelCatalog>().Reg<LevelCatalogue>().Reg<MilestoneGroup>().Reg<SharedContent>().Reg<PartValues>().Reg<PageEntry>().Reg<SceneEntry>().Reg<PlaceEntry>().Reg<PlaceTable>().Reg<GameProgress>().Reg<GameTime>().Reg<BoolEventRelay>().Reg<LoadingScreen>().Reg<StateChangeSentinel>();
    a.Reg<LevelText>().Reg<LevelLoader>().Reg<LevelGround>().Reg<LevelGroundSegment>().Reg<LevelCompleteScreen>();
    // From here on most classes are registered by family. Each call passes a on, so the classes
    // join this same pass instead of forming an assembly of their own. A new class of such a
    // family belongs in the family's function, not in the chains above.
    RegisterMenuClasses(a);
    RegisterDailyClasses(a);
    RegisterShowcaseClasses(a);
    RegisterCounterClasses(a);
    RegisterProgressClasses(a);
    RegisterShapeClasses(a);
    RegisterTerrainClasses(a);
    // A class's folder does not tell which list holds it. BalloonPart, BalloonAnchor and
    // RopeComponent have their headers in the hanging folder and WingPart in the flight folder,
    // yet all four are registered by name above. Check both places before adding a class of this
    // kind.
    RegisterHangingPartClasses(a);
    RegisterFlightPartClasses(a);
    RegisterUtilityTypeClasses(a);
    RegisterLevelObjectClasses(a);
    RegisterZoneClasses(a);
    RegisterScreenClasses(a);
    // Separate from RegisterScreenClasses on the line above, despite the similar name; dropping
    // either would leave out that function's classes.
    RegisterLevelScreenClasses(a);
    RegisterShopClasses(a);
    RegisterNotificationClasses(a);
    RegisterRewardClasses(a);
    RegisterJsonClasses(a);
    // Not the same call as RegisterSocialBackendClasses near the top; both are needed.
    RegisterBackendClasses(a);
    RegisterPresentationClasses(a);
    RegisterAreaEffectPartClasses(a);
    RegisterTutorialClasses(a);
    // These four are defined in this file, so they are named directly even though family calls
    // stand on both sides. They are registered after the families above and before the boot
    // classes below.
    a.Reg<AnalyticsParameters>().Reg<CloudAnalyticsProxy>().Reg<AnalyticsReporter>().Reg<ResettableObject>();
    RegisterBootClasses(a);
    RegisterEffectClasses(a);
    RegisterWidgetClasses(a);
    RegisterButtonClasses(a);
    RegisterCrashReportClasses(a);
    // A family apart from RegisterMenuClasses, which has already run by this point.
    RegisterMenuGiftClasses(a);
    RegisterLevelTimerClasses(a);
    RegisterExtraTimeClasses(a);
    RegisterRaceClasses(a);
    // The last step of the assembly: when this returns, the types named above and the families'
    // classes have been through registration.
    RegisterGameCenterClasses(a);
}
}

// The single function through which the program gets its script classes. It takes no arguments,
// returns nothing and keeps no record of having run, so calling it once, before a script class is
// needed, is up to the caller.
void RegisterGameScripts()
{
    // The core module leads the list, ahead of the other engine modules and well ahead of the
    // game's assembly. Game classes are built on engine types: CallbackRelay's callback, for
    // example, is an instance of the engine's own action template.
    RegisterZizavEngineCoreModule();
    RegisterZizavEngineIMGUIModule();
    RegisterZizavEnginePhysicsModule();
    // The 2D physics module is separate from the 3D one above and has its own header, so each
    // needs its own call.
    RegisterZizavEnginePhysics2DModule();
    RegisterZizavEngineParticleSystemModule();
    RegisterZizavEngineAudioModule();
    RegisterZizavEngineTextRenderingModule();
    // The last of the engine's modules. A further engine module would be added in this run, before
    // the game's assembly, so that its types are registered by the time game classes refer to
    // them.
    RegisterZizavEngineAnimationModule();
    // Comes last, after the engine modules that its classes draw on. Test scripts are not part of
    // this list: the scene behaviour tests register theirs under CobblecartTests.dll, through a
    // function they pass to BootSuite.
    RegisterCobblecartAssembly();
}
