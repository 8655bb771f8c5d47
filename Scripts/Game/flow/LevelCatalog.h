#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/Object.h"

// The level catalogue asset: the part prefabs every level builds with, the episodes with their
// level records, the custom levels and the level sequence. One level record is one level: its
// packed level-data file (the scenery the level loader builds), the ground and goal, the tray's
// allowances and the layout the level starts with, if any. The one level scene builds
// whichever record the level flow names.
namespace ZizavEngine
{
class TextAsset;
class AudioSource;
class AnimationClip;
}

namespace Cobblecart
{
class AssetRef;
class BasePart;
class CakeRaceTrackSet;
class CollectionRecord;
class LevelCatalogue;
class SoundLibrary;
class VariantSet;

class LevelRecord : public System::Object
{
    DO2RUR_CLASS(LevelRecord, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, System::String*, title)
    DO2RUR_FIELD(Public, System::String*, assetPath)
    // The packed level-data file.
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::uint8_t>*, levelData)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, groundCenter)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, groundSize)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, goalCenter)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, goalSize)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, pickupPosition)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, trayPartTypes)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, trayCounts)
    // The stored layout, as its "ContraptionDataset" text; empty for none.
    DO2RUR_FIELD(Public, System::String*, defaultLayout)
    // The second challenge: the goal reached within this many seconds of run time.
    DO2RUR_FIELD(Public, float, targetTime)
    // The part type this level brings in; 0 for none.
    DO2RUR_FIELD(Public, std::int32_t, newPartType)
    // The seconds the level gives; 0 for no limit.
    DO2RUR_FIELD(Public, float, timeLimit)
    // The level shows its alternative view on the player's switch.
    DO2RUR_FIELD(Public, bool, hasLevelExtension)
    // The stars a custom level offers, which its set's button counts as available.
    DO2RUR_FIELD(Public, std::int32_t, availableStars)
    // The key of the level's saved stars and best time, derived from its scene path once.
    DO2RUR_FIELD(Private, System::String*, baseName)

    // The text after the path's last "/" (the name when there is no path), cut at its last "_".
    System::String* get_BaseName();
    // What the level plays on, taken from another record: its scene and data, ground, goal and
    // pickup, tray, stored layout and target time; its name, title and the rest stay its own.
    void TakePlayFrom(const LevelRecord& level)
    {
        assetPath = level.assetPath;
        levelData = level.levelData;
        groundCenter = level.groundCenter;
        groundSize = level.groundSize;
        goalCenter = level.goalCenter;
        goalSize = level.goalSize;
        pickupPosition = level.pickupPosition;
        trayPartTypes = level.trayPartTypes;
        trayCounts = level.trayCounts;
        defaultLayout = level.defaultLayout;
        targetTime = level.targetTime;
    }
    DO2RUR_END
};

// A record of the level sequence: a level record whose name is its key.
using PathRecordA = LevelRecord;

class EpisodeData : public System::Object
{
    DO2RUR_CLASS(EpisodeData, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, selectionSceneName)
    DO2RUR_FIELD(Public, System::String*, episodeName)
    DO2RUR_FIELD(Public, System::String*, analyticsName)
    // Reported as the episode's last level is finished, all its levels hold three stars, and all
    // its bonus levels do; unset for none.
    DO2RUR_FIELD(Public, System::String*, achievementA)
    DO2RUR_FIELD(Public, System::String*, achievementB)
    DO2RUR_FIELD(Public, System::String*, achievementC)
    // The episode's own music for the level (A) and its second music (B), where it brings them.
    DO2RUR_FIELD(Public, bool, hasMusicB)
    DO2RUR_FIELD(Public, AssetRef*, musicB)
    DO2RUR_FIELD(Public, bool, hasMusicA)
    DO2RUR_FIELD(Public, AssetRef*, musicA)
    DO2RUR_FIELD(Public, std::int32_t, levelCount)
    DO2RUR_FIELD(Public, bool, usesAlternateScene)
    DO2RUR_FIELD(Public, plat::do2rur::Array<LevelRecord*>*, levels)
    // One per group of five levels: the stars its four regular levels must hold together to
    // open its bonus level.
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, starRequirements)
    DO2RUR_FIELD(Public, System::String*, introSceneName)
    DO2RUR_FIELD(Public, System::String*, midSceneName)
    DO2RUR_FIELD(Public, System::String*, outroSceneName)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    System::String* get_SelectionSceneName() { return selectionSceneName; }
    System::String* get_EpisodeName() { return episodeName; }
    System::String* get_AnalyticsName() { return analyticsName; }
    System::String* get_AchievementA() { return achievementA; }
    System::String* get_AchievementB() { return achievementB; }
    System::String* get_AchievementC() { return achievementC; }
    bool get_HasMusicA() { return hasMusicA; }
    bool get_HasMusicB() { return hasMusicB; }
    // The music's track, or null for a reference that names none.
    ZizavEngine::AudioSource* GetMusicA();
    ZizavEngine::AudioSource* GetMusicB();
    // The levels the episode has in all, which its list may not yet hold every one of.
    std::int32_t get_LevelCount() { return levelCount; }
    // The levels its list holds.
    std::int32_t ListedLevelCount() { return levels != nullptr ? levels->Length() : 0; }
    plat::do2rur::Array<LevelRecord*>* get_Levels() { return levels; }
    plat::do2rur::Array<std::int32_t>* get_StarRequirements() { return starRequirements; }
    LevelRecord* GetLevel(std::int32_t index);
    DO2RUR_END
};

// A group of star milestones: while its key's flag is set, reaching a threshold of total stars
// pays the reward beside it.
class MilestoneGroup : public System::Object
{
    DO2RUR_CLASS(MilestoneGroup, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, key)
    DO2RUR_FIELD(Public, System::String*, title)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, thresholds)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, rewards)
    DO2RUR_END
};

// One page of a page selector, under the key the selection state names it by.
class PageEntry : public System::Object
{
    DO2RUR_CLASS(PageEntry, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, key)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, page)
    DO2RUR_END
};

// One scene of the scene table: its name and the scene the data set loads for it; an empty
// value lists a scene this data set does not carry.
class SceneEntry : public System::Object
{
    DO2RUR_CLASS(SceneEntry, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, System::String*, value)
    DO2RUR_END
};

// What a level sets beyond its record, by the level's name: thresholds of progress by key, and
// the progress each listed part type needs before the toolbox offers it (pairwise).
class ExtraRecord : public System::Object
{
    DO2RUR_CLASS(ExtraRecord, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, thresholdKeys)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, thresholds)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, requiredProgress)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, requiredPartTypes)

    // The progress the part type needs, or -1 when it is not listed.
    std::int32_t RequiredProgress(std::int32_t partType);
    DO2RUR_END
};

// The two numbers the part-value table gives a part type.
class PartValues : public System::Object
{
    DO2RUR_CLASS(PartValues, System::Object)
public:
    DO2RUR_FIELD(Public, float, first)
    DO2RUR_FIELD(Public, float, second)
    void Ctor(float a, float b)
    {
        first = a;
        second = b;
    }
    DO2RUR_END
};

// What the levels and screens share: the music a level plays where its source brings none (kept
// as references and loaded once the content bundles are ready) and the sounds of the results
// screen and of a pop.
class SharedContent : public System::Object
{
    DO2RUR_CLASS(SharedContent, System::Object)
public:
    DO2RUR_FIELD(Public, AssetRef*, defaultMusicARef)
    DO2RUR_FIELD(Public, AssetRef*, defaultMusicBRef)
    // The results screen's star sounds, one per star shown, and its result clip by stars - 1.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, starSounds)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, resultClips)
    // Played as a tethered floater or a balloon pops.
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, popSound)
    // Played as the results screen's follow-up panel of a bonus level or a new place comes in.
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, unlockPanelSound)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, placePanelSound)
    // The game mode's commands: a run starting from the build, the objective view opening and
    // closing.
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, playSound)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, objectiveOpenSound)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, objectiveCloseSound)
    // The references' tracks, loaded by ResolveReferences; null until then or for a reference
    // that names no track.
    DO2RUR_FIELD(Private, ZizavEngine::AudioSource*, defaultMusicA)
    DO2RUR_FIELD(Private, ZizavEngine::AudioSource*, defaultMusicB)

    ZizavEngine::AudioSource* get_DefaultMusicA() { return defaultMusicA; }
    ZizavEngine::AudioSource* get_DefaultMusicB() { return defaultMusicB; }
    // Loads each reference into its track; a named content bundle must be ready first.
    void ResolveReferences();
    DO2RUR_END
};

class LevelCatalog : public ZizavEngine::ScriptableObject
{
    DO2RUR_CLASS(LevelCatalog, ZizavEngine::ScriptableObject)
public:
    // Spawned where a tethered floater or a balloon pops.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, popEffectPrefab)
    // The parts' effects: a hard landing, and breaking loose (a connector or core part its own).
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, impactEffect)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, breakEffect)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, coreBreakEffect)
    // What a part whose tags ask for it wears from its placing on.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, decorationPrefab)
    // The power boost: the factor on the machine's power sources and the visual each of them
    // shows while it lasts.
    DO2RUR_FIELD(Public, float, boostFactor)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, boostPrefab)
    // The machines' joint strengths of strength classes 0 to 4.
    DO2RUR_FIELD(Public, plat::do2rur::Array<float>*, jointStrengths)
    // The connector display's two connector objects (styles 2 and 3), and the marker the core
    // component shows on the core.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, connectorPrefabA)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, connectorPrefabB)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, attractorMarker)
    // The box a part delivery opens on the build screen; none when null.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, deliveryBoxPrefab)
    // The clip each delivered part plays as it leaves the box.
    DO2RUR_FIELD(Public, ZizavEngine::AnimationClip*, deliveryClip)
    DO2RUR_FIELD(Public, SharedContent*, sharedContent)
    // The game's sound prefabs by reference; the level flow loads them as a level starts.
    DO2RUR_FIELD(Public, SoundLibrary*, soundLibrary)
    // The machine the game mode makes at the level's start marker; without one the level makes
    // a bare machine itself.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, contraptionPrefab)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, partPrefabs)
    // The part types' variants, a set per part type.
    DO2RUR_FIELD(Public, plat::do2rur::Array<VariantSet*>*, partCategories)
    DO2RUR_FIELD(Public, plat::do2rur::Array<EpisodeData*>*, episodes)
    DO2RUR_FIELD(Public, plat::do2rur::Array<LevelRecord*>*, customLevels)
    DO2RUR_FIELD(Public, plat::do2rur::Array<PathRecordA*>*, sequenceLevels)
    // The collections whose items the synced progress carries (none in the shipped data).
    DO2RUR_FIELD(Public, plat::do2rur::Array<CollectionRecord*>*, collectionRecords)
    // The game's levels by name and the records levels set beyond their own.
    DO2RUR_FIELD(Public, LevelCatalogue*, levelCatalogue)
    // The reward boxes' assets: the opening screen and the box library, one box model per box
    // type, the collectibles a box grants (the last one the special one), the parts a box can
    // grant with their categories, and the dialog offering a box that found no free slot.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rewardBoxScreenPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rewardBoxLibraryPrefab)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, rewardBoxModels)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, rewardCollectibles)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, rewardParts)
    // The levels that have a cake race: a level starts in the race mode when the game-mode
    // selector asks for it and this table has an entry for the level.
    DO2RUR_FIELD(Public, CakeRaceTrackSet*, cakeRaceTracks)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, rewardPartCategories)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rewardFullDialogPrefab)
    // The first level's tutorial introduction card.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, tutorialIntroPrefab)
    // The cake race lobby's card of the first visit.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, cakeRaceIntroPrefab)
    // The break forces of a sticky shot's joint, by its strength 0 to 4.
    DO2RUR_FIELD(Public, plat::do2rur::Array<float>*, stickBreakForces)
    // The markers the level's effect pool shows for a moment at a place.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, markerPrefab1)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, markerPrefab2)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, markerPrefab3)
    // The hidden items a level may hide, each carrying its item key, and how many a level hides
    // when it sets no number of its own.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, hiddenItemPrefabs)
    DO2RUR_FIELD(Public, std::int32_t, hiddenItemCount)
    // The object whose hidden-item component names the item the results screen grants.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, hiddenItemHolder)
    // The one-time prompt the flow shows once the player's experience reaches the tuned level.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, promptPrefab)
    // The badge the results screen sets on its lowered third entry; none when null.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, badgePrefab)
    // The level themes' music, entries 1 to 7 in order, which a level scene picks by its marker
    // objects as it starts; a level without a marker plays none of them.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, levelMusic)
    DO2RUR_FIELD(Public, plat::do2rur::Array<MilestoneGroup*>*, milestoneGroups)
    // The dialogs the locked entry buttons open: the price dialog and the count dialog.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, unlockDialogPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, countDialogPrefab)
    // The level select's offers for a locked level group, and the second gate placed the same way.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, gateOfferPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, gateOfferPrefabB)
    // A purchasable level button's overlay, which takes the button's clicks to the unlock dialog;
    // without it level buttons offer no purchase.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, lockOverlayPrefab)
    // The pages of the selection's page selector, by key.
    DO2RUR_FIELD(Public, plat::do2rur::Array<PageEntry*>*, pageTable)
    // The scenes the menus lead to, by name.
    DO2RUR_FIELD(Public, plat::do2rur::Array<SceneEntry*>*, sceneTable)
    // The heads-up slot strip, made on its first use.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, slotPanelPrefab)
    // The counters' sounds: two the labels offer and the change sound of the currency counter.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, labelSounds)
    // The prize wheel's ticks, one drawn at random each time.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, wheelTickSounds)
    // The five power-ups' labels, by the wheel's power-up number 1 to 5: each carries the
    // localization key the wheel's power-up sector shows.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, powerUpLabels)
    // The items screen's details dialog, made on its first use.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, itemDetailsDialogPrefab)
    // The league week's result dialog.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, leagueResultDialogPrefab)
    // The reward reveal's sounds: the reveal, the burst, the crate's (the first plays once it
    // opened) and two lists its animation's cues draw from.
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, revealSound)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, revealBurstSound)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, revealContainerSounds)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, revealChimeSounds)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, revealWhooshSounds)
    // Played when the prize wheel's dialog opens.
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, wheelDialogOpenSound)
    // Played as a book's page turns.
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, pageTurnSound)
    // Played as a purchase paid with coins goes through.
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, purchaseSound)
    // The level's overlay, made by the level as it needs one.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, overlayPrefab)
    // The particles left where a tapped pickup bursts.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, burstEffectPrefab)
    // The dialog asking the player to allow notifications, made anew each time it opens.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, notificationPromptPrefab)
    // The growth meter's sounds (by the meter's own numbering), its looping sound per level, its
    // reward frames per reward kind and the dialog that sells its points.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, meterSounds)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, meterLoopSounds)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, meterRewardPrefabs)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, meterDialogPrefab)
    // The part type names, one a line, in the order the toolbox and the variant panel show them.
    DO2RUR_FIELD(Public, ZizavEngine::TextAsset*, displayOrderText)
    // The variant panel made when the scene has none.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, variantPanelPrefab)
    // What a chosen variant sounds like, by its tags: the first, a random one or the third.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, variantSounds)
    // The particles the first choice of a variant shows on its panel slot, by category: 1, 2, and
    // 3 or 4.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, unlockEffectPrefabs)
    // The race results' sounds: seven its characters' events make, the cheers (the first, and a
    // random one), the looping tunes of a lost and a won race, and the balance marker's.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, raceEventSounds)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, raceCheerSounds)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, raceRandomSounds)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, raceResultLoops)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, raceBalanceSound)
    // The race's finish: its sound, and the marker set beside the view toward the machine.
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, raceFinishSound)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, raceDirectionMarker)
    // The part-value table: a header line, then per line a part type's name and two numbers.
    DO2RUR_FIELD(Public, ZizavEngine::TextAsset*, partValueText)
    // The table as read, by part type; built when the catalogue is enabled.
    DO2RUR_FIELD(Private, System::Collections::Generic::List<std::int32_t>*, partValueTypes)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<PartValues*>*, partValues)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void OnEnable() { ParsePartValues(); }
    DO2RUR_METHOD(OnEnable)
    // Reads the part-value table; a line with fewer than three pieces, a name that is no part
    // type of a prefab here, or a number that does not read adds nothing.
    void ParsePartValues();
    void ParsePartValueText(const std::string& text);
    // The type's two numbers, or null.
    PartValues* GetPartValues(std::int32_t partType);
    // The part type of the first prefab whose part type has the name; 0 when none.
    std::int32_t PartTypeByName(const std::string& name);

    // The shared content's sound, or null when the catalogue has no shared content.
    ZizavEngine::AudioSource* SharedSound(ZizavEngine::AudioSource* SharedContent::*sound) { return sharedContent != nullptr ? sharedContent->*sound : nullptr; }
    std::int32_t get_EpisodeCount() { return episodes != nullptr ? episodes->Length() : 0; }
    EpisodeData* GetEpisode(std::int32_t index);
    // The name of level i of episode e of the flow's catalogue; null for a level it lacks.
    static System::String* GetLevelNameOf(std::int32_t e, std::int32_t i);
    // The part prefab of the type for a custom index below 1; for 1 or more the variant at
    // index - 1 of the type's category; null when there is none.
    ZizavEngine::GameObject* GetPartPrefab(std::int32_t partType, std::int32_t customPartIndex);
    ZizavEngine::GameObject* FindPartPrefab(std::int32_t partType);
    // The first category of the part type, or null; part type 42's only once its key is held.
    VariantSet* FindPartCategory(std::int32_t partType);
    // 0 for the type's own prefab's name, the position + 1 of the category's first variant of the
    // name, -1 when nothing has it: the number a saved unit keeps as its custom part index.
    std::int32_t GetCustomPartIndex(std::int32_t partType, System::String* name);
    // The sequence record with the key, or null.
    PathRecordA* FindSequenceRecord(System::String* key) { return FindByName(sequenceLevels, key); }
    // The custom or sequence record with the name, or null.
    static LevelRecord* FindByName(plat::do2rur::Array<LevelRecord*>* records, System::String* name);
    // The level catalogue held here, or null when there is none (or it is gone).
    LevelCatalogue* get_LevelCatalogue();
    // The level catalogue's record of the name, or null.
    LevelRecord* FindLevel(System::String* name);
    // The page of the key in the page table, or null.
    ZizavEngine::GameObject* FindPage(System::String* key);
    // The scene table's value of the name: null when the table does not list it.
    System::String* FindSceneValue(System::String* name);
    DO2RUR_END
};

// The scene table of the flow's catalogue. Without a flow nothing is available.
class SceneTable
{
public:
    // The selection scene of the episode, or null.
    static System::String* GetEpisodeSceneName(std::int32_t index);
    // The table lists the name with a non-empty value.
    static bool IsAvailable(System::String* sceneName);
};
}
