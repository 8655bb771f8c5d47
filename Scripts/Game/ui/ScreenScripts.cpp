/*
 * Describes screen, dialog, text, achievement and collectible classes to the script runtime in two
 * steps. The DO2RUR_DEFINE lines give each C++ type its assembly, namespace and class name, with
 * optional traits, and RegisterScreenClasses then hands the same types to an assembly builder. No
 * game object is created and no game logic runs here. A new class needs its header included, a
 * definition and a Reg call. Both lists hold the same types, but they start at different points,
 * so compare them by name and not by position.
 */
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/achievements/AchievementStore.h"
#include "Scripts/Game/collectibles/Collectible.h"
#include "Scripts/Game/scene/AnchoredMotion.h"
#include "Scripts/Game/collectibles/ConeCollectible.h"
#include "Scripts/Game/collectibles/Dessert.h"
#include "Scripts/Game/collectibles/LevelCollectible.h"
#include "Scripts/Game/collectibles/PartCollectible.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/results/LevelCompleteScreen.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/content/TextureSetManager.h"
#include "Scripts/Game/ui/AnimatedToggle.h"
#include "Scripts/Game/ui/TwoStateView.h"
#include "Scripts/Game/ui/ObjectiveView.h"
#include "Scripts/Game/ui/DoublerButton.h"
#include "Scripts/Game/dialogs/BackgroundOverlay.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/dialogs/MessageDialog.h"
#include "Scripts/Game/dialogs/CountInfoDialog.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/tutorial/GestureHints.h"
#include "Scripts/Game/dialogs/CostDialog.h"
#include "Scripts/Game/dialogs/ConnectOfferDialog.h"
#include "Scripts/Game/dialogs/RewardAmountDialog.h"
#include "Scripts/Game/ui/HudLabels.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Game/text/LocalizedTextMesh.h"
#include "Scripts/Game/sprites/MaterialFlash.h"
#include "Scripts/Game/text/LocalizedMeshSprite.h"
#include "Scripts/Game/dialogs/QuitPanel.h"
#include "Scripts/Game/dialogs/FacebookConnectDialog.h"
#include "Scripts/Game/levelselect/LevelButtonGate.h"
#include "Scripts/Game/ui/BonusPercentLabel.h"
#include "Scripts/Game/creatures/AnimatedCharacters.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/scene/OutlineCollider.h"
#include "Scripts/Game/contraption/BindingUtilities.h"
#include "Scripts/Game/ui/MenuScripts.h"
#include "Scripts/Game/sprites/SmallRecords.h"

// The strings carry the script-side name, so renaming a C++ class leaves that name alone until its
// string is changed too. These lines stand outside the namespace, which is why the types are
// written in full. A trailing argument adds a trait to that one type. For the generic definitions
// the string differs from the C++ name: the backtick and 1 are the .NET notation for one type
// parameter, and the slash in ValueCopier`1/CopyFunc marks a type nested in ValueCopier`1.
DO2RUR_DEFINE(Cobblecart::TextureSetManager, "Cobblecart.dll", "Cobblecart", "TextureSetManager")
DO2RUR_DEFINE(Cobblecart::MaterialInstance, "Cobblecart.dll", "Cobblecart", "MaterialInstance")
DO2RUR_DEFINE(Cobblecart::TextureBinding, "Cobblecart.dll", "Cobblecart", "TextureBinding", .serializable())
DO2RUR_DEFINE(Cobblecart::DeferredTextureBinder, "Cobblecart.dll", "Cobblecart", "DeferredTextureBinder")
DO2RUR_DEFINE(Cobblecart::BackgroundData, "Cobblecart.dll", "Cobblecart", "BackgroundData")
DO2RUR_DEFINE(Cobblecart::BackgroundOverlay, "Cobblecart.dll", "Cobblecart", "BackgroundOverlay")
DO2RUR_DEFINE(Cobblecart::BackgroundRequester, "Cobblecart.dll", "Cobblecart", "BackgroundRequester")
DO2RUR_DEFINE(Cobblecart::MaterialFlash, "Cobblecart.dll", "Cobblecart", "MaterialFlash")
DO2RUR_DEFINE(Cobblecart::LocalizedMeshSprite, "Cobblecart.dll", "Cobblecart", "LocalizedMeshSprite")
DO2RUR_DEFINE(Cobblecart::QuitPanel, "Cobblecart.dll", "Cobblecart", "QuitPanel")
DO2RUR_DEFINE(Cobblecart::FacebookConnectDialog, "Cobblecart.dll", "Cobblecart", "FacebookConnectDialog")
DO2RUR_DEFINE(Cobblecart::LevelButtonGate, "Cobblecart.dll", "Cobblecart", "LevelButtonGate")
DO2RUR_DEFINE(Cobblecart::BonusPercentLabel, "Cobblecart.dll", "Cobblecart", "BonusPercentLabel")
DO2RUR_DEFINE(Cobblecart::HintCreature, "Cobblecart.dll", "Cobblecart", "HintCreature")
DO2RUR_DEFINE(Cobblecart::IntroCharacter, "Cobblecart.dll", "Cobblecart", "IntroCharacter")
DO2RUR_DEFINE(Cobblecart::IdleAnimationTimer, "Cobblecart.dll", "Cobblecart", "IdleAnimationTimer")
DO2RUR_DEFINE(Cobblecart::OutlineCollider, "Cobblecart.dll", "Cobblecart", "OutlineCollider")
DO2RUR_DEFINE(Cobblecart::PointGizmos, "Cobblecart.dll", "Cobblecart", "PointGizmos")
DO2RUR_DEFINE(Cobblecart::RendererSwitch, "Cobblecart.dll", "Cobblecart", "RendererSwitch")
DO2RUR_DEFINE(Cobblecart::CallbackBundleDefinition, "Cobblecart.dll", "Cobblecart", "CallbackBundle`1", .generic_definition())
DO2RUR_DEFINE(Cobblecart::ValueCopierDefinition, "Cobblecart.dll", "Cobblecart", "ValueCopier`1", .generic_definition())
DO2RUR_DEFINE(Cobblecart::CopyFuncDefinition, "Cobblecart.dll", "Cobblecart", "ValueCopier`1/CopyFunc", .generic_definition())
DO2RUR_DEFINE(Cobblecart::TextEntry, "Cobblecart.dll", "Cobblecart", "TextEntry")
DO2RUR_DEFINE(Cobblecart::Localization, "Cobblecart.dll", "Cobblecart", "Localization")
DO2RUR_DEFINE(Cobblecart::LocalizedText, "Cobblecart.dll", "Cobblecart", "LocalizedText")
DO2RUR_DEFINE(Cobblecart::LocalizedTextMesh, "Cobblecart.dll", "Cobblecart", "LocalizedTextMesh", .finalizable())
DO2RUR_DEFINE(Cobblecart::LocalizedFormatText, "Cobblecart.dll", "Cobblecart", "LocalizedFormatText")
DO2RUR_DEFINE(Cobblecart::WrappedText, "Cobblecart.dll", "Cobblecart", "WrappedText")
DO2RUR_DEFINE(Cobblecart::TextShaderOverride, "Cobblecart.dll", "Cobblecart", "TextShaderOverride")
DO2RUR_DEFINE(Cobblecart::TextKeyVector, "Cobblecart.dll", "Cobblecart", "TextKeyVector", .serializable())
DO2RUR_DEFINE(Cobblecart::GameTimer, "Cobblecart.dll", "Cobblecart", "GameTimer")
DO2RUR_DEFINE(Cobblecart::ScheduledCall, "Cobblecart.dll", "Cobblecart", "ScheduledCall")
DO2RUR_DEFINE(Cobblecart::ServerClock, "Cobblecart.dll", "Cobblecart", "ServerClock")
DO2RUR_DEFINE(Cobblecart::TextKeyPair, "Cobblecart.dll", "Cobblecart", "TextKeyPair", .serializable())
DO2RUR_DEFINE(Cobblecart::LanguageText, "Cobblecart.dll", "Cobblecart", "LanguageText", .serializable())
DO2RUR_DEFINE(Cobblecart::Dialog, "Cobblecart.dll", "Cobblecart", "Dialog")
DO2RUR_DEFINE(Cobblecart::MessageDialog, "Cobblecart.dll", "Cobblecart", "MessageDialog")
DO2RUR_DEFINE(Cobblecart::CountInfoDialog, "Cobblecart.dll", "Cobblecart", "CountInfoDialog")
DO2RUR_DEFINE(Cobblecart::RewardAmountDialog, "Cobblecart.dll", "Cobblecart", "RewardAmountDialog")
DO2RUR_DEFINE(Cobblecart::CostDialog, "Cobblecart.dll", "Cobblecart", "CostDialog")
DO2RUR_DEFINE(Cobblecart::ConnectOfferDialog, "Cobblecart.dll", "Cobblecart", "ConnectOfferDialog")
DO2RUR_DEFINE(Cobblecart::AnimatedToggleBase, "Cobblecart.dll", "Cobblecart", "AnimatedToggleBase")
DO2RUR_DEFINE(Cobblecart::AnimatedToggle, "Cobblecart.dll", "Cobblecart", "AnimatedToggle")
DO2RUR_DEFINE(Cobblecart::TwoStateView, "Cobblecart.dll", "Cobblecart", "TwoStateView")
DO2RUR_DEFINE(Cobblecart::ObjectiveView, "Cobblecart.dll", "Cobblecart", "ObjectiveView")
DO2RUR_DEFINE(Cobblecart::DoublerButton, "Cobblecart.dll", "Cobblecart", "DoublerButton")
DO2RUR_DEFINE(Cobblecart::AchievementDefinition, "Cobblecart.dll", "Cobblecart", "AchievementDefinition", .serializable())
DO2RUR_DEFINE(Cobblecart::AchievementStore, "Cobblecart.dll", "Cobblecart", "AchievementStore")
DO2RUR_DEFINE(Cobblecart::AchievementBanner, "Cobblecart.dll", "Cobblecart", "AchievementBanner")
DO2RUR_DEFINE(Cobblecart::IntermediateBehaviour, "Cobblecart.dll", "Cobblecart", "IntermediateBehaviour")
DO2RUR_DEFINE(Cobblecart::Collectible, "Cobblecart.dll", "Cobblecart", "Collectible")
DO2RUR_DEFINE(Cobblecart::CollectedCounter, "Cobblecart.dll", "Cobblecart", "CollectedCounter")
DO2RUR_DEFINE(Cobblecart::PartCollectible, "Cobblecart.dll", "Cobblecart", "PartCollectible")
DO2RUR_DEFINE(Cobblecart::LevelCollectible, "Cobblecart.dll", "Cobblecart", "LevelCollectible")
DO2RUR_DEFINE(Cobblecart::ConeCollectible, "Cobblecart.dll", "Cobblecart", "ConeCollectible")
DO2RUR_DEFINE(Cobblecart::Dessert, "Cobblecart.dll", "Cobblecart", "Dessert")
DO2RUR_DEFINE(Cobblecart::TapBurstPickup, "Cobblecart.dll", "Cobblecart", "TapBurstPickup")
DO2RUR_DEFINE(Cobblecart::LevelCounterDisplay, "Cobblecart.dll", "Cobblecart", "LevelCounterDisplay")
DO2RUR_DEFINE(Cobblecart::AnchoredMotion, "Cobblecart.dll", "Cobblecart", "AnchoredMotion")
DO2RUR_DEFINE(Cobblecart::SpriteSheetRecord, "Cobblecart.dll", "Cobblecart", "SpriteSheetRecord")
DO2RUR_DEFINE(Cobblecart::NamedList, "Cobblecart.dll", "Cobblecart", "NamedList")
DO2RUR_DEFINE(Cobblecart::RectCorners, "Cobblecart.dll", "Cobblecart", "RectCorners")
DO2RUR_DEFINE(Cobblecart::ContinueOnTap, "Cobblecart.dll", "Cobblecart", "ContinueOnTap")
DO2RUR_DEFINE(Cobblecart::ProgressNumberLabel, "Cobblecart.dll", "Cobblecart", "ProgressNumberLabel")

void RegisterScreenClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    // Chained calls run from left to right, so the types reach the builder in reading order. From
    // here down to ProgressNumberLabel that order is the one of the definitions, starting at
    // TextEntry. Reg is given just the type: that LocalizedTextMesh is finalizable and
    // TextKeyVector serializable is said in their definitions. A type that is defined but left out
    // of these chains is not passed to the builder by this function.
    a.Reg<TextEntry>().Reg<Localization>().Reg<LocalizedText>().Reg<LocalizedTextMesh>().Reg<LocalizedFormatText>().Reg<WrappedText>().Reg<TextShaderOverride>().Reg<TextKeyVector>();
    // These three have no trait in their definitions, so a change such as making one serializable
    // belongs there and not in this chain.
    a.Reg<GameTimer>().Reg<ScheduledCall>().Reg<ServerClock>();
    // TextKeyPair and LanguageText are defined as serializable, the dialogs after them are not.
    // Dialog reaches the builder ahead of the other dialogs on this line and the next.
    a.Reg<TextKeyPair>().Reg<LanguageText>().Reg<Dialog>().Reg<MessageDialog>().Reg<CountInfoDialog>().Reg<RewardAmountDialog>();
    // Each statement starts again from the same builder, so a type can be added in a statement of
    // its own as well as at the end of a chain.
    a.Reg<CostDialog>().Reg<ConnectOfferDialog>();
    // AnimatedToggleBase goes in before AnimatedToggle, as it does in the definitions.
    a.Reg<AnimatedToggleBase>().Reg<AnimatedToggle>().Reg<TwoStateView>().Reg<ObjectiveView>().Reg<DoublerButton>();
    // Of these three, AchievementDefinition alone is defined as serializable.
    a.Reg<AchievementDefinition>().Reg<AchievementStore>().Reg<AchievementBanner>();
    // IntermediateBehaviour goes in before Collectible and the collectibles on the following
    // lines, again in the order of the definitions.
    a.Reg<IntermediateBehaviour>().Reg<Collectible>().Reg<CollectedCounter>();
    a.Reg<PartCollectible>().Reg<LevelCollectible>().Reg<ConeCollectible>();
    a.Reg<Dessert>().Reg<TapBurstPickup>().Reg<LevelCounterDisplay>().Reg<AnchoredMotion>();
    a.Reg<SpriteSheetRecord>().Reg<NamedList>().Reg<RectCorners>();
    // This ends the run that matches the lower part of the definition list. The statements below
    // go back to the top of that list, to TextureSetManager.
    a.Reg<ContinueOnTap>().Reg<ProgressNumberLabel>();
    // TextureBinding is the serializable type in this group.
    a.Reg<TextureSetManager>().Reg<MaterialInstance>().Reg<TextureBinding>().Reg<DeferredTextureBinder>();
    a.Reg<BackgroundData>().Reg<BackgroundOverlay>().Reg<BackgroundRequester>();
    a.Reg<MaterialFlash>().Reg<LocalizedMeshSprite>().Reg<QuitPanel>();
    // In the definitions HintCreature, IntroCharacter and IdleAnimationTimer stand between
    // BonusPercentLabel and OutlineCollider. Here they follow in the next statement, so they are
    // not left out.
    a.Reg<FacebookConnectDialog>().Reg<LevelButtonGate>().Reg<BonusPercentLabel>().Reg<OutlineCollider>().Reg<PointGizmos>().Reg<RendererSwitch>();
    a.Reg<HintCreature>().Reg<IntroCharacter>().Reg<IdleAnimationTimer>();
    // These are the open generic classes themselves, registered under their backtick names. No
    // version with a concrete type argument is registered by this function.
    a.Reg<CallbackBundleDefinition>().Reg<ValueCopierDefinition>().Reg<CopyFuncDefinition>();
}
