/*
 * Makes a large set of game classes known to the script runtime in two steps. The DO2RUR_DEFINE
 * entries tie each C++ type to an assembly, a namespace and a runtime name, and
 * RegisterPresentationClasses then passes the same types to the AssemblyBuilder it is given. Each
 * type defined here is registered exactly once, and the function has no branches, so the whole set
 * goes in on every call. A new class needs its header among the includes, a definition and a Reg
 * call.
 */
#include "Scripts/Game/screens/PresentationScripts.h"

#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/debug/DebugMenu.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/audio/AudioSourceBehaviour.h"
#include "Scripts/Game/audio/RandomPitch.h"
#include "Scripts/Game/audio/SoundCue.h"
#include "Scripts/Game/content/AssetRef.h"
#include "Scripts/Game/level/Challenge.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/parts/StateGatedPart.h"
#include "Scripts/Game/scenery/AmbientBehaviours.h"
#include "Scripts/Game/scenery/BobbingMotion.h"
#include "Scripts/Game/screens/PresentationBehaviours.h"
#include "Scripts/Game/screens/BusySpinner.h"
#include "Scripts/Game/screens/CollectionCompleteDisplay.h"
#include "Scripts/Game/screens/CollisionFeedback.h"
#include "Scripts/Game/rewards/ConnectivityProbe.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/scenery/ColorSequencePlayer.h"
#include "Scripts/Game/screens/FlyOffRider.h"
#include "Scripts/Game/screens/InputParticleBurst.h"
#include "Scripts/Game/screens/OffscreenIndicator.h"
#include "Scripts/Game/scene/IndicatorTarget.h"
#include "Scripts/Game/rewards/RewardVisuals.h"
#include "Scripts/Game/common/ContainerBehaviour.h"
#include "Scripts/Game/dialogs/ClosePanelButton.h"
#include "Scripts/Game/menus/MenuPrefabSpawner.h"
#include "Scripts/Game/sprites/TiledSpriteMesh.h"
#include "Scripts/Game/ads/LevelAdPlacement.h"
#include "Scripts/Game/ads/AdContentSlot.h"
#include "Scripts/Game/screens/AdBanner.h"
#include "Scripts/Game/screens/Cooldown.h"
#include "Scripts/Game/creatures/CreatureAnimator.h"
#include "Scripts/Game/creatures/CreatureFeedingGame.h"
#include "Scripts/Game/common/ConditionRegistry.h"
#include "Scripts/Game/screens/ExperienceBar.h"
#include "Scripts/Game/screens/BoostOfferPanel.h"
#include "Scripts/Game/credits/CreditsRoll.h"
#include "Scripts/Game/credits/StorySlideshow.h"
#include "Scripts/Game/credits/CreditsSection.h"
#include "Scripts/Game/screens/DataDrivenActivation.h"
#include "Scripts/Game/screens/DragLever.h"
#include "Scripts/Game/scenery/FallingDebris.h"
#include "Scripts/Game/screens/FrameLayout.h"
#include "Scripts/Game/screens/MenuPanelLayout.h"
#include "Scripts/Game/screens/ModelPreview.h"
#include "Scripts/Game/screens/GoalIcon.h"
#include "Scripts/Game/screens/ObjectivesPanel.h"
#include "Scripts/Game/common/SharedResources.h"
#include "Scripts/Game/dialogs/PopupController.h"
#include "Scripts/Game/ui/CellGridLayout.h"
#include "Scripts/Game/levelselect/LevelGrid.h"
#include "Scripts/Game/levelselect/PageDot.h"
#include "Scripts/Game/levelselect/PageScroller.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Game/scenery/HorizontalDrifter.h"
#include "Scripts/Game/scenery/ParallaxBackground.h"
#include "Scripts/Game/scenery/RandomIdleAnimator.h"
#include "Scripts/Game/credits/ScrollingPanel.h"
#include "Scripts/Game/screens/ProgressRevealPlate.h"
#include "Scripts/Game/screens/RisingPopup.h"
#include "Scripts/Game/screens/SceneBehaviours.h"
#include "Scripts/Game/collectibles/LevelPickup.h"
#include "Scripts/Game/screens/SmallUtilities.h"
#include "Scripts/Game/screens/TargetMarkers.h"
#include "Scripts/Game/screens/TapToCollect.h"
#include "Scripts/Game/screens/TriggerZone.h"
#include "Scripts/Game/screens/OfferCard.h"
#include "Scripts/Game/screens/WebViewBridge.h"
#include "Scripts/Game/dialogs/NamedPanel.h"
#include "Scripts/Game/ui/CountdownLabel.h"
#include "Scripts/Game/menus/InventoryItemButton.h"
#include "Scripts/Game/dialogs/ItemInfoDialog.h"
#include "Scripts/Game/screens/SceneTools.h"
#include "Scripts/Game/screens/OverlayPresenter.h"

// The arguments are the C++ type, the assembly, the namespace and the runtime name, with an
// optional setting at the end. A slash in the name marks a nested type: this one is ChangedHandler
// inside WebViewBridge, although in C++ it is a separate class with a longer name. The string and
// not the C++ name is what the runtime gets, so renaming a class in C++ leaves its runtime name
// alone. Six entries end in .serializable(); keep that mark with its entry when moving one.
DO2RUR_DEFINE(Cobblecart::WebViewChangedHandler, "Cobblecart.dll", "Cobblecart", "WebViewBridge/ChangedHandler")
DO2RUR_DEFINE(Cobblecart::WebViewBridge, "Cobblecart.dll", "Cobblecart", "WebViewBridge")
DO2RUR_DEFINE(Cobblecart::CreditsSection, "Cobblecart.dll", "Cobblecart", "CreditsSection")
DO2RUR_DEFINE(Cobblecart::DragSample, "Cobblecart.dll", "Cobblecart", "DragSample")
DO2RUR_DEFINE(Cobblecart::CreditsRoll, "Cobblecart.dll", "Cobblecart", "CreditsRoll")
DO2RUR_DEFINE(Cobblecart::SlideEntry, "Cobblecart.dll", "Cobblecart", "SlideEntry", .serializable())
DO2RUR_DEFINE(Cobblecart::TimedSoundCue, "Cobblecart.dll", "Cobblecart", "TimedSoundCue", .serializable())
DO2RUR_DEFINE(Cobblecart::StorySlideshow, "Cobblecart.dll", "Cobblecart", "StorySlideshow")
DO2RUR_DEFINE(Cobblecart::TriggerZone::ValueA, "Cobblecart.dll", "Cobblecart", "TriggerZone/ValueA")
DO2RUR_DEFINE(Cobblecart::TriggerZone::ValueB, "Cobblecart.dll", "Cobblecart", "TriggerZone/ValueB")
DO2RUR_DEFINE(Cobblecart::TriggerZone, "Cobblecart.dll", "Cobblecart", "TriggerZone")
DO2RUR_DEFINE(Cobblecart::CollisionFeedback, "Cobblecart.dll", "Cobblecart", "CollisionFeedback")
DO2RUR_DEFINE(Cobblecart::FallingDebris, "Cobblecart.dll", "Cobblecart", "FallingDebris")
DO2RUR_DEFINE(Cobblecart::DiscMeshBuilder, "Cobblecart.dll", "Cobblecart", "DiscMeshBuilder")
DO2RUR_DEFINE(Cobblecart::BusySpinner, "Cobblecart.dll", "Cobblecart", "BusySpinner")
DO2RUR_DEFINE(Cobblecart::TapToCollect, "Cobblecart.dll", "Cobblecart", "TapToCollect")
DO2RUR_DEFINE(Cobblecart::RandomIdleAnimation, "Cobblecart.dll", "Cobblecart", "RandomIdleAnimation")
DO2RUR_DEFINE(Cobblecart::RandomVariantSelector, "Cobblecart.dll", "Cobblecart", "RandomVariantSelector")
DO2RUR_DEFINE(Cobblecart::RandomSpinner, "Cobblecart.dll", "Cobblecart", "RandomSpinner")
DO2RUR_DEFINE(Cobblecart::GizmoBox, "Cobblecart.dll", "Cobblecart", "GizmoBox")
DO2RUR_DEFINE(Cobblecart::DestroyWhenSilent, "Cobblecart.dll", "Cobblecart", "DestroyWhenSilent")
DO2RUR_DEFINE(Cobblecart::DestroyWhenAllSet, "Cobblecart.dll", "Cobblecart", "DestroyWhenAllSet")
DO2RUR_DEFINE(Cobblecart::DeactivateSelf, "Cobblecart.dll", "Cobblecart", "DeactivateSelf")
DO2RUR_DEFINE(Cobblecart::HideOnAnimationEnd, "Cobblecart.dll", "Cobblecart", "HideOnAnimationEnd")
DO2RUR_DEFINE(Cobblecart::ExclusivePartPreview, "Cobblecart.dll", "Cobblecart", "ExclusivePartPreview")
DO2RUR_DEFINE(Cobblecart::SimplePanel, "Cobblecart.dll", "Cobblecart", "SimplePanel")
DO2RUR_DEFINE(Cobblecart::ExclusivePart, "Cobblecart.dll", "Cobblecart", "ExclusivePart")
DO2RUR_DEFINE(Cobblecart::BobbingMotion, "Cobblecart.dll", "Cobblecart", "BobbingMotion")
DO2RUR_DEFINE(Cobblecart::PausedParticleEmitter, "Cobblecart.dll", "Cobblecart", "PausedParticleEmitter")
DO2RUR_DEFINE(Cobblecart::SharedRenderQueue, "Cobblecart.dll", "Cobblecart", "SharedRenderQueue")
DO2RUR_DEFINE(Cobblecart::RenderQueueSetter, "Cobblecart.dll", "Cobblecart", "RenderQueueSetter")
DO2RUR_DEFINE(Cobblecart::PrefabReplacer, "Cobblecart.dll", "Cobblecart", "PrefabReplacer")
DO2RUR_DEFINE(Cobblecart::DataDrivenActivation, "Cobblecart.dll", "Cobblecart", "DataDrivenActivation")
DO2RUR_DEFINE(Cobblecart::RealtimeDeadline, "Cobblecart.dll", "Cobblecart", "RealtimeDeadline")
DO2RUR_DEFINE(Cobblecart::ColorKey, "Cobblecart.dll", "Cobblecart", "ColorKey", .serializable())
DO2RUR_DEFINE(Cobblecart::ColorSequencePlayer, "Cobblecart.dll", "Cobblecart", "ColorSequencePlayer")
DO2RUR_DEFINE(Cobblecart::NamedPanel, "Cobblecart.dll", "Cobblecart", "NamedPanel")
DO2RUR_DEFINE(Cobblecart::Cooldown, "Cobblecart.dll", "Cobblecart", "Cooldown")
DO2RUR_DEFINE(Cobblecart::CooldownIndicator, "Cobblecart.dll", "Cobblecart", "CooldownIndicator")
DO2RUR_DEFINE(Cobblecart::CreatureAnimator, "Cobblecart.dll", "Cobblecart", "CreatureAnimator")
DO2RUR_DEFINE(Cobblecart::FeedingItem, "Cobblecart.dll", "Cobblecart", "FeedingItem")
DO2RUR_DEFINE(Cobblecart::FeedingItemSource, "Cobblecart.dll", "Cobblecart", "FeedingItemSource")
DO2RUR_DEFINE(Cobblecart::FeedingItemButton, "Cobblecart.dll", "Cobblecart", "FeedingItemButton")
DO2RUR_DEFINE(Cobblecart::FeedingMouth, "Cobblecart.dll", "Cobblecart", "FeedingMouth")
DO2RUR_DEFINE(Cobblecart::HeldItem, "Cobblecart.dll", "Cobblecart", "HeldItem")
DO2RUR_DEFINE(Cobblecart::RewardEntry, "Cobblecart.dll", "Cobblecart", "RewardEntry", .serializable())
DO2RUR_DEFINE(Cobblecart::FeedingSoundSet, "Cobblecart.dll", "Cobblecart", "FeedingSoundSet", .serializable())
DO2RUR_DEFINE(Cobblecart::CreatureFeedingGame, "Cobblecart.dll", "Cobblecart", "CreatureFeedingGame")
DO2RUR_DEFINE(Cobblecart::SlotPanel, "Cobblecart.dll", "Cobblecart", "SlotPanel")
DO2RUR_DEFINE(Cobblecart::SlotEntry, "Cobblecart.dll", "Cobblecart", "SlotEntry")
DO2RUR_DEFINE(Cobblecart::SlotState, "Cobblecart.dll", "Cobblecart", "SlotState")
DO2RUR_DEFINE(Cobblecart::ConditionChannel, "Cobblecart.dll", "Cobblecart", "ConditionChannel", .serializable())
DO2RUR_DEFINE(Cobblecart::SlotStateBinder, "Cobblecart.dll", "Cobblecart", "SlotStateBinder")
DO2RUR_DEFINE(Cobblecart::ConditionRegistry, "Cobblecart.dll", "Cobblecart", "ConditionRegistry")
DO2RUR_DEFINE(Cobblecart::ExperienceBar, "Cobblecart.dll", "Cobblecart", "ExperienceBar")
DO2RUR_DEFINE(Cobblecart::BonusFlags, "Cobblecart.dll", "Cobblecart", "BonusFlags")
DO2RUR_DEFINE(Cobblecart::BoostOfferPanel, "Cobblecart.dll", "Cobblecart", "BoostOfferPanel")
DO2RUR_DEFINE(Cobblecart::FrameLayout, "Cobblecart.dll", "Cobblecart", "FrameLayout")
DO2RUR_DEFINE(Cobblecart::RandomIdleAnimator, "Cobblecart.dll", "Cobblecart", "RandomIdleAnimator")
DO2RUR_DEFINE(Cobblecart::AudioSourceBehaviour, "Cobblecart.dll", "Cobblecart", "AudioSourceBehaviour")
DO2RUR_DEFINE(Cobblecart::RandomPitch, "Cobblecart.dll", "Cobblecart", "RandomPitch")
DO2RUR_DEFINE(Cobblecart::SoundCue, "Cobblecart.dll", "Cobblecart", "SoundCue")
DO2RUR_DEFINE(Cobblecart::StateGatedPart, "Cobblecart.dll", "Cobblecart", "StateGatedPart")
DO2RUR_DEFINE(Cobblecart::DragLever::Pair, "Cobblecart.dll", "Cobblecart", "DragLever/Pair")
DO2RUR_DEFINE(Cobblecart::DragLever, "Cobblecart.dll", "Cobblecart", "DragLever")
DO2RUR_DEFINE(Cobblecart::ModelPreview, "Cobblecart.dll", "Cobblecart", "ModelPreview")
DO2RUR_DEFINE(Cobblecart::SharedResources, "Cobblecart.dll", "Cobblecart", "SharedResources")
DO2RUR_DEFINE(Cobblecart::GoalIcon, "Cobblecart.dll", "Cobblecart", "GoalIcon")
DO2RUR_DEFINE(Cobblecart::ObjectivesPanel, "Cobblecart.dll", "Cobblecart", "ObjectivesPanel")
DO2RUR_DEFINE(Cobblecart::PopupController, "Cobblecart.dll", "Cobblecart", "PopupController")
DO2RUR_DEFINE(Cobblecart::PageDot, "Cobblecart.dll", "Cobblecart", "PageDot")
DO2RUR_DEFINE(Cobblecart::PageScroller, "Cobblecart.dll", "Cobblecart", "PageScroller")
DO2RUR_DEFINE(Cobblecart::LevelGrid, "Cobblecart.dll", "Cobblecart", "LevelGrid")
DO2RUR_DEFINE(Cobblecart::CellGridLayout, "Cobblecart.dll", "Cobblecart", "CellGridLayout")
DO2RUR_DEFINE(Cobblecart::MenuPanelLayout, "Cobblecart.dll", "Cobblecart", "MenuPanelLayout")
DO2RUR_DEFINE(Cobblecart::SkeletonReveal, "Cobblecart.dll", "Cobblecart", "SkeletonReveal")
DO2RUR_DEFINE(Cobblecart::CollectionCompleteDisplay, "Cobblecart.dll", "Cobblecart", "CollectionCompleteDisplay")
DO2RUR_DEFINE(Cobblecart::ScrollingPanel, "Cobblecart.dll", "Cobblecart", "ScrollingPanel")
DO2RUR_DEFINE(Cobblecart::HorizontalDrifter, "Cobblecart.dll", "Cobblecart", "HorizontalDrifter")
DO2RUR_DEFINE(Cobblecart::ParallaxBasePosition, "Cobblecart.dll", "Cobblecart", "ParallaxBasePosition")
DO2RUR_DEFINE(Cobblecart::ParallaxCustomLayer, "Cobblecart.dll", "Cobblecart", "ParallaxCustomLayer")
DO2RUR_DEFINE(Cobblecart::ParallaxBackground, "Cobblecart.dll", "Cobblecart", "ParallaxBackground")
DO2RUR_DEFINE(Cobblecart::TripleAnimationTrigger, "Cobblecart.dll", "Cobblecart", "TripleAnimationTrigger")
DO2RUR_DEFINE(Cobblecart::ChildHider, "Cobblecart.dll", "Cobblecart", "ChildHider")
DO2RUR_DEFINE(Cobblecart::HideFlagsClearer, "Cobblecart.dll", "Cobblecart", "HideFlagsClearer")
DO2RUR_DEFINE(Cobblecart::RealtimeAnimation, "Cobblecart.dll", "Cobblecart", "RealtimeAnimation")
DO2RUR_DEFINE(Cobblecart::RealtimeParticles, "Cobblecart.dll", "Cobblecart", "RealtimeParticles")
DO2RUR_DEFINE(Cobblecart::TuningComponent, "Cobblecart.dll", "Cobblecart", "TuningComponent")
DO2RUR_DEFINE(Cobblecart::SceneMessageBroadcaster, "Cobblecart.dll", "Cobblecart", "SceneMessageBroadcaster")
DO2RUR_DEFINE(Cobblecart::ConditionalRemover, "Cobblecart.dll", "Cobblecart", "ConditionalRemover")
DO2RUR_DEFINE(Cobblecart::GuiTextureAspect, "Cobblecart.dll", "Cobblecart", "GuiTextureAspect")
DO2RUR_DEFINE(Cobblecart::ValuePairAsset, "Cobblecart.dll", "Cobblecart", "ValuePairAsset")
DO2RUR_DEFINE(Cobblecart::NamedEntry, "Cobblecart.dll", "Cobblecart", "NamedEntry")
DO2RUR_DEFINE(Cobblecart::TargetMarker, "Cobblecart.dll", "Cobblecart", "TargetMarker")
DO2RUR_DEFINE(Cobblecart::TargetMarkerSpawner, "Cobblecart.dll", "Cobblecart", "TargetMarkerSpawner")
DO2RUR_DEFINE(Cobblecart::OffScreenPointer, "Cobblecart.dll", "Cobblecart", "OffScreenPointer")
DO2RUR_DEFINE(Cobblecart::RisingPopup, "Cobblecart.dll", "Cobblecart", "RisingPopup")
DO2RUR_DEFINE(Cobblecart::PromoToggleActions, "Cobblecart.dll", "Cobblecart", "PromoToggleActions")
DO2RUR_DEFINE(Cobblecart::TwoValueHolder, "Cobblecart.dll", "Cobblecart", "TwoValueHolder")
DO2RUR_DEFINE(Cobblecart::CollectionHolder, "Cobblecart.dll", "Cobblecart", "CollectionHolder")
DO2RUR_DEFINE(Cobblecart::ProgressRevealPlate, "Cobblecart.dll", "Cobblecart", "ProgressRevealPlate")
DO2RUR_DEFINE(Cobblecart::LimitedAppearance, "Cobblecart.dll", "Cobblecart", "LimitedAppearance")
DO2RUR_DEFINE(Cobblecart::ShopDeferredObject, "Cobblecart.dll", "Cobblecart", "ShopDeferredObject")
DO2RUR_DEFINE(Cobblecart::OwnedItemRenderer, "Cobblecart.dll", "Cobblecart", "OwnedItemRenderer")
DO2RUR_DEFINE(Cobblecart::CounterThreshold, "Cobblecart.dll", "Cobblecart", "CounterThreshold")
DO2RUR_DEFINE(Cobblecart::OfferCard, "Cobblecart.dll", "Cobblecart", "OfferCard")
DO2RUR_DEFINE(Cobblecart::OfferPriceConfirm, "Cobblecart.dll", "Cobblecart", "OfferPriceConfirm")

DO2RUR_DEFINE(Cobblecart::InputParticleBurst, "Cobblecart.dll", "Cobblecart", "InputParticleBurst")
DO2RUR_DEFINE(Cobblecart::ContainerBehaviour, "Cobblecart.dll", "Cobblecart", "ContainerBehaviour")
DO2RUR_DEFINE(Cobblecart::MenuPrefabSpawner, "Cobblecart.dll", "Cobblecart", "MenuPrefabSpawner")
DO2RUR_DEFINE(Cobblecart::ClosePanelButton, "Cobblecart.dll", "Cobblecart", "ClosePanelButton")
DO2RUR_DEFINE(Cobblecart::FlyOffRider, "Cobblecart.dll", "Cobblecart", "FlyOffRider")
DO2RUR_DEFINE(Cobblecart::FlyOffRiderTimed, "Cobblecart.dll", "Cobblecart", "FlyOffRiderTimed")
DO2RUR_DEFINE(Cobblecart::IndicatorTarget, "Cobblecart.dll", "Cobblecart", "IndicatorTarget")
DO2RUR_DEFINE(Cobblecart::RewardVisuals, "Cobblecart.dll", "Cobblecart", "RewardVisuals")
DO2RUR_DEFINE(Cobblecart::OffscreenIndicator, "Cobblecart.dll", "Cobblecart", "OffscreenIndicator")
DO2RUR_DEFINE(Cobblecart::OffscreenIndicatorManager, "Cobblecart.dll", "Cobblecart", "OffscreenIndicatorManager")
DO2RUR_DEFINE(Cobblecart::TiledSpriteMesh, "Cobblecart.dll", "Cobblecart", "TiledSpriteMesh")
DO2RUR_DEFINE(Cobblecart::LevelAdPlacement, "Cobblecart.dll", "Cobblecart", "LevelAdPlacement")
DO2RUR_DEFINE(Cobblecart::AdContentSlot, "Cobblecart.dll", "Cobblecart", "AdContentSlot")
DO2RUR_DEFINE(Cobblecart::AdBanner, "Cobblecart.dll", "Cobblecart", "AdBanner")
DO2RUR_DEFINE(Cobblecart::CountdownLabel, "Cobblecart.dll", "Cobblecart", "CountdownLabel")
DO2RUR_DEFINE(Cobblecart::InventoryItemButton, "Cobblecart.dll", "Cobblecart", "InventoryItemButton")
DO2RUR_DEFINE(Cobblecart::ItemInfoDialog, "Cobblecart.dll", "Cobblecart", "ItemInfoDialog")
DO2RUR_DEFINE(Cobblecart::FeedbackPlayer, "Cobblecart.dll", "Cobblecart", "FeedbackPlayer")
DO2RUR_DEFINE(Cobblecart::SequenceItem, "Cobblecart.dll", "Cobblecart", "SequenceItem")
DO2RUR_DEFINE(Cobblecart::SequenceFrame, "Cobblecart.dll", "Cobblecart", "SequenceFrame")
DO2RUR_DEFINE(Cobblecart::FrameSequencer, "Cobblecart.dll", "Cobblecart", "FrameSequencer")
DO2RUR_DEFINE(Cobblecart::ChildTemplateCloner, "Cobblecart.dll", "Cobblecart", "ChildTemplateCloner")
DO2RUR_DEFINE(Cobblecart::MultiTextLabel, "Cobblecart.dll", "Cobblecart", "MultiTextLabel")
DO2RUR_DEFINE(Cobblecart::DebugScreenButton, "Cobblecart.dll", "Cobblecart", "DebugScreenButton")
DO2RUR_DEFINE(Cobblecart::MenuState, "Cobblecart.dll", "Cobblecart", "MenuState")
DO2RUR_DEFINE(Cobblecart::DebugMenu, "Cobblecart.dll", "Cobblecart", "DebugMenu")
DO2RUR_DEFINE(Cobblecart::AnalyticsBootstrap, "Cobblecart.dll", "Cobblecart", "AnalyticsBootstrap")
DO2RUR_DEFINE(Cobblecart::OverlayPresenter, "Cobblecart.dll", "Cobblecart", "OverlayPresenter")

void RegisterPresentationClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    // Reg is given only the type, since the names were set in its definition above. It can be
    // chained, so the split into statements is for reading and only the order of the calls carries
    // over to the builder. The using directive lets these lines drop the Cobblecart prefix that
    // the definitions, standing outside the namespace, have to spell out.
    a.Reg<WebViewChangedHandler>().Reg<WebViewBridge>();
    // DragSample has no slash in its runtime name, so it is a top-level class of its own and not a
    // part of either credits class beside it.
    a.Reg<CreditsSection>().Reg<DragSample>().Reg<CreditsRoll>();
    // SlideEntry and TimedSoundCue are defined as serializable and StorySlideshow is not. The Reg
    // calls look alike for both kinds, so that setting can be changed only in the definitions.
    a.Reg<SlideEntry>().Reg<TimedSoundCue>().Reg<StorySlideshow>();
    // ValueA and ValueB are nested in TriggerZone in C++ as well as in their runtime names, so
    // they need the TriggerZone prefix even with the using directive. Both are registered ahead of
    // the class that encloses them.
    a.Reg<TriggerZone::ValueA>().Reg<TriggerZone::ValueB>().Reg<TriggerZone>().Reg<CollisionFeedback>();
    a.Reg<FallingDebris>().Reg<DiscMeshBuilder>().Reg<BusySpinner>().Reg<TapToCollect>();
    // RandomIdleAnimation is not the RandomIdleAnimator registered further down. The two differ
    // only in their endings and each has its own definition, so check the ending when editing
    // either.
    a.Reg<RandomIdleAnimation>().Reg<RandomVariantSelector>().Reg<RandomSpinner>();
    // SimplePanel comes before ExclusivePartPreview here but after it in the definitions. The two
    // lists don't run in step, so look a class up by name in both and don't rely on its place.
    a.Reg<GizmoBox>().Reg<DestroyWhenSilent>().Reg<DestroyWhenAllSet>().Reg<DeactivateSelf>().Reg<HideOnAnimationEnd>().Reg<SimplePanel>().Reg<ExclusivePartPreview>().Reg<ExclusivePart>();
    // The definitions put the four classes of the next statement between BobbingMotion and
    // DataDrivenActivation, while here they follow RealtimeDeadline.
    a.Reg<BobbingMotion>().Reg<DataDrivenActivation>().Reg<RealtimeDeadline>();
    // Three of these derive directly from NuboBehaviour. SharedRenderQueue derives from
    // CachedBehaviour and inherits the get_renderer it uses. Neither base has a Reg call in this
    // function, so a change of base class in the header needs no change here.
    a.Reg<PausedParticleEmitter>().Reg<SharedRenderQueue>().Reg<RenderQueueSetter>().Reg<PrefabReplacer>();
    // Of these three only ColorKey is defined as serializable.
    a.Reg<ColorKey>().Reg<ColorSequencePlayer>().Reg<NamedPanel>();
    // Registering Cooldown does not bring in CooldownIndicator: each Reg call names one type, so
    // classes that look like a pair still need a call each.
    a.Reg<Cooldown>().Reg<CooldownIndicator>();
    // None of these six is marked serializable, in contrast to the first two classes of the next
    // statement.
    a.Reg<CreatureAnimator>().Reg<FeedingItem>().Reg<FeedingItemSource>().Reg<FeedingItemButton>().Reg<FeedingMouth>().Reg<HeldItem>();
    // RewardEntry and FeedingSoundSet carry the serializable mark in their definitions;
    // CreatureFeedingGame does not.
    a.Reg<RewardEntry>().Reg<FeedingSoundSet>().Reg<CreatureFeedingGame>();
    // SlotState goes first here, although its definition comes after those of SlotPanel and
    // SlotEntry. ConditionChannel is the only one of the seven defined as serializable.
    a.Reg<SlotState>().Reg<SlotPanel>().Reg<SlotEntry>().Reg<ConditionChannel>().Reg<SlotStateBinder>().Reg<ConditionRegistry>().Reg<ExperienceBar>();
    a.Reg<BonusFlags>().Reg<BoostOfferPanel>();
    a.Reg<FrameLayout>();
    // These six are defined below the blank line near the end of the definitions, not next to
    // FrameLayout, so look for their entries there.
    a.Reg<InputParticleBurst>().Reg<ContainerBehaviour>().Reg<MenuPrefabSpawner>().Reg<ClosePanelButton>().Reg<FlyOffRider>().Reg<FlyOffRiderTimed>();
    // OffscreenIndicator and its manager are written with a small s, while OffScreenPointer
    // further down has a capital one. The runtime names are plain strings that the compiler
    // doesn't check against the C++ names, so a slip in the case there would still build.
    a.Reg<IndicatorTarget>().Reg<RewardVisuals>().Reg<OffscreenIndicator>().Reg<OffscreenIndicatorManager>().Reg<TiledSpriteMesh>().Reg<LevelAdPlacement>().Reg<AdContentSlot>().Reg<AdBanner>();
    // RandomIdleAnimator is the second of the two similar names; RandomIdleAnimation was
    // registered above.
    a.Reg<RandomIdleAnimator>().Reg<AudioSourceBehaviour>().Reg<RandomPitch>().Reg<SoundCue>().Reg<StateGatedPart>();
    // Pair is nested, and its runtime name DragLever/Pair keeps it apart from a Pair in another
    // class. As with TriggerZone, the inner type is registered before the outer one.
    a.Reg<DragLever::Pair>().Reg<DragLever>();
    // The definitions have ModelPreview between DragLever and SharedResources; its Reg call comes
    // two statements later.
    a.Reg<SharedResources>().Reg<GoalIcon>().Reg<ObjectivesPanel>().Reg<PopupController>();
    a.Reg<PageDot>().Reg<PageScroller>().Reg<LevelGrid>().Reg<CellGridLayout>();
    // ModelPreview joins the layout and display classes here, away from its neighbours in the
    // definitions.
    a.Reg<ModelPreview>().Reg<MenuPanelLayout>().Reg<SkeletonReveal>().Reg<CollectionCompleteDisplay>();
    // The last three belong together. ParallaxBackground adds a ParallaxBasePosition to each
    // object it moves and keeps ParallaxCustomLayer values in its customLayers list, so both types
    // must stay registered as long as the background is. ParallaxCustomLayer is filled in by
    // AddCustomLayer and is defined without the serializable mark.
    a.Reg<ScrollingPanel>().Reg<HorizontalDrifter>().Reg<ParallaxBasePosition>().Reg<ParallaxCustomLayer>().Reg<ParallaxBackground>();
    // RealtimeParticles is a separate class from the PausedParticleEmitter registered above, with
    // its own definition and runtime name.
    a.Reg<TripleAnimationTrigger>().Reg<ChildHider>().Reg<HideFlagsClearer>().Reg<RealtimeAnimation>().Reg<RealtimeParticles>().Reg<TuningComponent>();
    // NamedEntry here and NamedPanel above are separate classes that share only the start of their
    // names.
    a.Reg<SceneMessageBroadcaster>().Reg<ConditionalRemover>().Reg<GuiTextureAspect>().Reg<ValuePairAsset>().Reg<NamedEntry>();
    // OffScreenPointer has a capital S in both its C++ and its runtime name; keep the two alike
    // when editing.
    a.Reg<TargetMarker>().Reg<TargetMarkerSpawner>().Reg<OffScreenPointer>();
    // These nine follow the order of their definitions, which makes this stretch easy to check
    // against the list above.
    a.Reg<RisingPopup>().Reg<PromoToggleActions>().Reg<TwoValueHolder>().Reg<CollectionHolder>().Reg<ProgressRevealPlate>().Reg<LimitedAppearance>().Reg<ShopDeferredObject>().Reg<OwnedItemRenderer>().Reg<CounterThreshold>();
    // The blank line in the definitions comes right after these two. The classes defined below it
    // are registered partly in the middle of this function and partly in the statements that
    // follow.
    a.Reg<OfferCard>().Reg<OfferPriceConfirm>();
    a.Reg<CountdownLabel>().Reg<InventoryItemButton>().Reg<ItemInfoDialog>();
    // DebugMenu, DebugScreenButton and AnalyticsBootstrap are registered like the rest. No build
    // switch surrounds their definitions or these calls, so a build that compiles this code has
    // them too.
    a.Reg<FeedbackPlayer>().Reg<SequenceItem>().Reg<SequenceFrame>().Reg<FrameSequencer>().Reg<ChildTemplateCloner>().Reg<MultiTextLabel>().Reg<DebugScreenButton>().Reg<MenuState>().Reg<DebugMenu>().Reg<AnalyticsBootstrap>();
    // The last entry in both lists. OverlayPresenter derives from MenuScreen, which has no Reg
    // call in this function. In its header only OnDestroy is listed with DO2RUR_METHOD, while
    // Present, Close and the others are declared as plain C++ methods.
    a.Reg<OverlayPresenter>();
}
