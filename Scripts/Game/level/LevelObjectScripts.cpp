/*
 * Gives a set of script classes their names for the script runtime and adds them to an assembly
 * that is being built. A definition line ties a C++ type to an assembly, a namespace and a class
 * name, with an option for some types. RegisterLevelObjectClasses then names the same types, once
 * each, on the builder its caller passes in. The two lists are kept in step by hand, since neither
 * is derived from the other. No state is kept here beyond what the definitions set up, and the
 * builder stays the caller's.
 */
#include "Scripts/Game/level/LevelObjectScripts.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/collectibles/CollectiblePlace.h"
#include "Scripts/Game/menus/ItemLayouts.h"
#include "Scripts/Game/leveldata/PathRecordSet.h"
#include "Scripts/Game/scene/PrefabSpawners.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/leveldata/ObjectTextReader.h"
#include "Scripts/Game/common/SeededOptionPool.h"
#include "Scripts/Game/creatures/CarrierCreature.h"
#include "Scripts/Game/scene/PlankBridge.h"
#include "Scripts/Game/scene/HingedFlap.h"
#include "Scripts/Game/level/LevelConditions.h"
#include "Scripts/Game/text/InlineSpriteText.h"
#include "Scripts/Game/sprites/MaterialTable.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/sprites/SmallRecords.h"
#include "Scripts/Game/sprites/SpriteFrameTable.h"

// The class name is a string beside the C++ type, so renaming the type alone leaves the old name
// in the string. A nested type is written with a slash in its string, as in
// "ModePrefabLoader/Bounds" for ModePrefabLoader::Bounds. The small records SpriteFrame,
// SpriteAnimation, MaterialTableEntry and SpriteToken carry the serializable option; a type
// without a fourth argument gets no option here. The types are fully qualified because these lines
// stand outside the Cobblecart namespace. Each type has to be declared by an include above its
// line, which is why a second block of includes precedes the second block of definitions.
DO2RUR_DEFINE(Cobblecart::StandardGameMode, "Cobblecart.dll", "Cobblecart", "StandardGameMode")
DO2RUR_DEFINE(Cobblecart::CollectiblePlace, "Cobblecart.dll", "Cobblecart", "CollectiblePlace")
DO2RUR_DEFINE(Cobblecart::LocalizedTextTable, "Cobblecart.dll", "Cobblecart", "LocalizedTextTable")
DO2RUR_DEFINE(Cobblecart::MeshSprite, "Cobblecart.dll", "Cobblecart", "MeshSprite")
DO2RUR_DEFINE(Cobblecart::PathRecordB, "Cobblecart.dll", "Cobblecart", "PathRecordB")
DO2RUR_DEFINE(Cobblecart::CollectionRecord, "Cobblecart.dll", "Cobblecart", "CollectionRecord")
DO2RUR_DEFINE(Cobblecart::PathRecordSet, "Cobblecart.dll", "Cobblecart", "PathRecordSet")
DO2RUR_DEFINE(Cobblecart::ModePrefabLoader::Bounds, "Cobblecart.dll", "Cobblecart", "ModePrefabLoader/Bounds")
DO2RUR_DEFINE(Cobblecart::ModePrefabLoader, "Cobblecart.dll", "Cobblecart", "ModePrefabLoader")
DO2RUR_DEFINE(Cobblecart::PrefabSpawner, "Cobblecart.dll", "Cobblecart", "PrefabSpawner")
DO2RUR_DEFINE(Cobblecart::ItemGrid, "Cobblecart.dll", "Cobblecart", "ItemGrid")
DO2RUR_DEFINE(Cobblecart::FittedItemRow, "Cobblecart.dll", "Cobblecart", "FittedItemRow")
DO2RUR_DEFINE(Cobblecart::SpriteFrame, "Cobblecart.dll", "Cobblecart", "SpriteFrame", .serializable())
DO2RUR_DEFINE(Cobblecart::SpriteAnimation, "Cobblecart.dll", "Cobblecart", "SpriteAnimation", .serializable())
DO2RUR_DEFINE(Cobblecart::MeshSpriteSelector, "Cobblecart.dll", "Cobblecart", "MeshSpriteSelector")
DO2RUR_DEFINE(Cobblecart::SpriteFrameTable, "Cobblecart.dll", "Cobblecart", "SpriteFrameTable")
DO2RUR_DEFINE(Cobblecart::MaterialTableEntry, "Cobblecart.dll", "Cobblecart", "MaterialTableEntry", .serializable())
DO2RUR_DEFINE(Cobblecart::TextureGroup, "Cobblecart.dll", "Cobblecart", "TextureGroup")
DO2RUR_DEFINE(Cobblecart::MaterialTable, "Cobblecart.dll", "Cobblecart", "MaterialTable")
DO2RUR_DEFINE(Cobblecart::SpriteToken, "Cobblecart.dll", "Cobblecart", "SpriteToken", .serializable())
DO2RUR_DEFINE(Cobblecart::SpriteTokenRegistry, "Cobblecart.dll", "Cobblecart", "SpriteTokenRegistry")
DO2RUR_DEFINE(Cobblecart::InlineSpriteText, "Cobblecart.dll", "Cobblecart", "InlineSpriteText")
DO2RUR_DEFINE(Cobblecart::HingeNode, "Cobblecart.dll", "Cobblecart", "HingeNode")
DO2RUR_DEFINE(Cobblecart::PlankBridge, "Cobblecart.dll", "Cobblecart", "PlankBridge")
DO2RUR_DEFINE(Cobblecart::ObjectTextStream, "Cobblecart.dll", "Cobblecart", "ObjectTextStream")
DO2RUR_DEFINE(Cobblecart::ObjectTextEntry, "Cobblecart.dll", "Cobblecart", "ObjectTextEntry")
DO2RUR_DEFINE(Cobblecart::ObjectTextReader, "Cobblecart.dll", "Cobblecart", "ObjectTextReader")
DO2RUR_DEFINE(Cobblecart::OptionPair, "Cobblecart.dll", "Cobblecart", "OptionPair")
DO2RUR_DEFINE(Cobblecart::SeededOptionPool, "Cobblecart.dll", "Cobblecart", "SeededOptionPool")
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/scene/BreakableObject.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/creatures/EyeController.h"
#include "Scripts/Game/level/PartGoal.h"
#include "Scripts/Game/results/RatePrompt.h"
#include "Scripts/Game/ads/AdOfferFlow.h"
#include "Scripts/Game/achievements/CollisionAchievement.h"
#include "Scripts/Game/scene/TetheredFloater.h"
#include "Scripts/Game/creatures/StateEffects.h"
#include "Scripts/Game/hanging/ReleasingPart.h"
#include "Scripts/Game/creatures/Wren.h"
#include "Scripts/Game/creatures/WrenIndicator.h"
#include "Scripts/Game/creatures/WrenLauncher.h"
#include "Scripts/Game/audio/SoundLevel.h"
#include "Scripts/Game/collectibles/LevelItemTable.h"

DO2RUR_DEFINE(Cobblecart::HingeJointSnapshot, "Cobblecart.dll", "Cobblecart", "HingeJointSnapshot")
DO2RUR_DEFINE(Cobblecart::BreakableObject, "Cobblecart.dll", "Cobblecart", "BreakableObject")
DO2RUR_DEFINE(Cobblecart::SpringJointSettings, "Cobblecart.dll", "Cobblecart", "SpringJointSettings")
DO2RUR_DEFINE(Cobblecart::TetheredFloater, "Cobblecart.dll", "Cobblecart", "TetheredFloater")
DO2RUR_DEFINE(Cobblecart::ReleasingPartA, "Cobblecart.dll", "Cobblecart", "ReleasingPartA")
DO2RUR_DEFINE(Cobblecart::ReleasingPartB, "Cobblecart.dll", "Cobblecart", "ReleasingPartB")
DO2RUR_DEFINE(Cobblecart::StateSound, "Cobblecart.dll", "Cobblecart", "StateSound")
DO2RUR_DEFINE(Cobblecart::EmptyKeyStyle, "Cobblecart.dll", "Cobblecart", "EmptyKeyStyle")
DO2RUR_DEFINE(Cobblecart::RandomValue, "Cobblecart.dll", "Cobblecart", "RandomValue")
DO2RUR_DEFINE(Cobblecart::PartGoal, "Cobblecart.dll", "Cobblecart", "PartGoal")
DO2RUR_DEFINE(Cobblecart::AnimationEntry, "Cobblecart.dll", "Cobblecart", "AnimationEntry", .serializable())
DO2RUR_DEFINE(Cobblecart::EffectState, "Cobblecart.dll", "Cobblecart", "EffectState", .serializable())
DO2RUR_DEFINE(Cobblecart::EffectStateLabel, "Cobblecart.dll", "Cobblecart", "EffectStateLabel", .serializable())
DO2RUR_DEFINE(Cobblecart::StateEffectSwitcher, "Cobblecart.dll", "Cobblecart", "StateEffectSwitcher")
DO2RUR_DEFINE(Cobblecart::AnimationTimeKeeper, "Cobblecart.dll", "Cobblecart", "AnimationTimeKeeper")
DO2RUR_DEFINE(Cobblecart::CurveEffectRunner, "Cobblecart.dll", "Cobblecart", "CurveEffectRunner")
DO2RUR_DEFINE(Cobblecart::EyeEntry, "Cobblecart.dll", "Cobblecart", "EyeEntry", .serializable())
DO2RUR_DEFINE(Cobblecart::EyeController, "Cobblecart.dll", "Cobblecart", "EyeController")
DO2RUR_DEFINE(Cobblecart::RatePrompt, "Cobblecart.dll", "Cobblecart", "RatePrompt")
DO2RUR_DEFINE(Cobblecart::AchievementTrigger, "Cobblecart.dll", "Cobblecart", "AchievementTrigger")
DO2RUR_DEFINE(Cobblecart::CarrierCreature, "Cobblecart.dll", "Cobblecart", "CarrierCreature")
DO2RUR_DEFINE(Cobblecart::SoundLevel, "Cobblecart.dll", "Cobblecart", "SoundLevel")
DO2RUR_DEFINE(Cobblecart::WrenLauncher, "Cobblecart.dll", "Cobblecart", "WrenLauncher")
DO2RUR_DEFINE(Cobblecart::Wren, "Cobblecart.dll", "Cobblecart", "Wren")
DO2RUR_DEFINE(Cobblecart::WrenIndicator, "Cobblecart.dll", "Cobblecart", "WrenIndicator")
DO2RUR_DEFINE(Cobblecart::WrenIndicatorManager, "Cobblecart.dll", "Cobblecart", "WrenIndicatorManager")
DO2RUR_DEFINE(Cobblecart::CollisionAchievement, "Cobblecart.dll", "Cobblecart", "CollisionAchievement")
DO2RUR_DEFINE(Cobblecart::AdOfferFlow, "Cobblecart.dll", "Cobblecart", "AdOfferFlow", .finalizable())
DO2RUR_DEFINE(Cobblecart::HingedFlap, "Cobblecart.dll", "Cobblecart", "HingedFlap")
DO2RUR_DEFINE(Cobblecart::LevelConditionCheck, "Cobblecart.dll", "Cobblecart", "LevelConditionCheck")
DO2RUR_DEFINE(Cobblecart::SceneValueInjectorA, "Cobblecart.dll", "Cobblecart", "SceneValueInjectorA")
DO2RUR_DEFINE(Cobblecart::SceneValueInjectorB, "Cobblecart.dll", "Cobblecart", "SceneValueInjectorB")
DO2RUR_DEFINE(Cobblecart::MarkerComponent, "Cobblecart.dll", "Cobblecart", "MarkerComponent")
DO2RUR_DEFINE(Cobblecart::TimeLimitCondition, "Cobblecart.dll", "Cobblecart", "TimeLimitCondition")
DO2RUR_DEFINE(Cobblecart::RequiredPartCondition, "Cobblecart.dll", "Cobblecart", "RequiredPartCondition")
DO2RUR_DEFINE(Cobblecart::PersistentSingleton, "Cobblecart.dll", "Cobblecart", "PersistentSingleton")
DO2RUR_DEFINE(Cobblecart::LabelSpawner, "Cobblecart.dll", "Cobblecart", "LabelSpawner")
DO2RUR_DEFINE(Cobblecart::LevelItemEntry, "Cobblecart.dll", "Cobblecart", "LevelItemEntry", .serializable())
DO2RUR_DEFINE(Cobblecart::LevelItemTable, "Cobblecart.dll", "Cobblecart", "LevelItemTable")

void RegisterLevelObjectClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    // Each Reg call is made on the result of the one before it, so within a statement the types
    // are registered from left to right, and the statements follow from top to bottom. The using
    // directive above covers this function only, which is why the types go unqualified here but
    // not in the definitions.
    a.Reg<StandardGameMode>().Reg<CollectiblePlace>();
    // The two serializable records, SpriteFrame and SpriteAnimation, are registered like ordinary
    // classes. Reg takes no options, so a change to how a type is serialized belongs on its
    // definition line.
    a.Reg<LocalizedTextTable>().Reg<MeshSprite>().Reg<SpriteFrame>().Reg<SpriteAnimation>().Reg<MeshSpriteSelector>().Reg<SpriteFrameTable>();
    // These five are defined in another order above, with the path records ahead of ItemGrid. The
    // position of a class in one list says nothing about its position in the other, so look it up
    // by name when adding or removing one.
    a.Reg<ItemGrid>().Reg<FittedItemRow>().Reg<PathRecordB>().Reg<CollectionRecord>().Reg<PathRecordSet>();
    // Bounds is a class of its own to the builder: registering ModePrefabLoader does not name it,
    // so it has its own call. Writing ModePrefabLoader::Bounds also needs the full definition of
    // the outer class, as C++ cannot forward-declare a nested type from outside.
    a.Reg<ModePrefabLoader::Bounds>().Reg<ModePrefabLoader>().Reg<PrefabSpawner>();
    // Of these three only MaterialTableEntry is defined as serializable; TextureGroup and
    // MaterialTable have plain definitions.
    a.Reg<MaterialTableEntry>().Reg<TextureGroup>().Reg<MaterialTable>();
    a.Reg<SpriteToken>().Reg<SpriteTokenRegistry>().Reg<InlineSpriteText>();
    a.Reg<HingeNode>().Reg<PlankBridge>();
    // These types come from the second block of definitions, although the lines around this
    // function mix both blocks. ReleasingPartA and ReleasingPartB are two separate types with a
    // name string each, so a change to one registration leaves the other as it is.
    a.Reg<HingeJointSnapshot>().Reg<BreakableObject>().Reg<SpringJointSettings>().Reg<TetheredFloater>().Reg<ReleasingPartA>().Reg<ReleasingPartB>().Reg<StateSound>().Reg<EmptyKeyStyle>().Reg<RandomValue>().Reg<PartGoal>();
    // AnimationEntry, EffectState and EffectStateLabel are the serializable records of this group.
    // The three classes after them are defined without options.
    a.Reg<AnimationEntry>().Reg<EffectState>().Reg<EffectStateLabel>().Reg<StateEffectSwitcher>().Reg<AnimationTimeKeeper>().Reg<CurveEffectRunner>();
    a.Reg<EyeEntry>().Reg<EyeController>();
    // AdOfferFlow is the one type here defined as finalizable. As with the serializable records,
    // nothing at this call shows it, so check the definition before moving or copying the entry.
    a.Reg<RatePrompt>().Reg<AchievementTrigger>().Reg<AdOfferFlow>().Reg<CollisionAchievement>();
    a.Reg<CarrierCreature>();
    a.Reg<SoundLevel>().Reg<WrenLauncher>().Reg<Wren>().Reg<WrenIndicator>().Reg<WrenIndicatorManager>();
    // The two scene value injectors are distinct types, each with its own definition and call, in
    // the same way as the two releasing parts.
    a.Reg<HingedFlap>().Reg<LevelConditionCheck>().Reg<SceneValueInjectorA>().Reg<SceneValueInjectorB>().Reg<MarkerComponent>();
    a.Reg<TimeLimitCondition>().Reg<RequiredPartCondition>().Reg<PersistentSingleton>().Reg<LabelSpawner>();
    // The object text and option pool classes are registered near the end but defined at the end
    // of the first block, before the second group of includes.
    a.Reg<ObjectTextStream>().Reg<ObjectTextEntry>().Reg<ObjectTextReader>();
    a.Reg<OptionPair>().Reg<SeededOptionPool>();
    // LevelItemEntry is serializable and LevelItemTable is not. A class added to this function
    // needs one definition line and one Reg call, for instance LevelItemTable's line at the end of
    // the second block and its call here.
    a.Reg<LevelItemEntry>().Reg<LevelItemTable>();
}
