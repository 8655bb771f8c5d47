#pragma once

#include "Content/Manifest/parts/PartTypes.h"

#include <iterator>

namespace Manifest
{
// The first playable level, scene 2 ("level2"): the level object carries the level's data and
// builds the ground, the goal zone, the machine and the build screen from it when it starts.
namespace Level
{
inline constexpr const char* kSceneName = "Meadow";
// The layout assembly's rig (a scene object found by name), the part delivery's box holder and
// flying part, and the box's clips.
inline constexpr const char* kAssemblyRig = "AssemblyRig";
inline constexpr const char* kDeliveryBox = "DeliveryBox";
inline constexpr const char* kDeliveredPart = "DeliveredPart";
inline constexpr const char* kBoxOpenClip = "BoxOpen";
inline constexpr const char* kBoxCloseClip = "BoxClose";
// The box's prefab in the level catalogue, and the clip a delivered part plays as it leaves it.
inline constexpr const char* kDeliveryBoxPrefab = "DeliveryBoxPrefab";
inline constexpr const char* kDeliveryClip = "PartDelivered";
// The custom level whose stars the available-levels milestone does not ask for.
inline constexpr const char* kExcusedCustomLevel = "Sandbox";
inline constexpr int kSceneIndex = 2;
inline constexpr const char* kLevelObject = "Level";
// Beside the level object: tells the game the flow's state at the level's start, then goes.
inline constexpr const char* kFlowAnnouncerObject = "FlowStateAnnouncer";
// Beside the level object: puts the current level's prefab into the scene as it starts, then goes.
inline constexpr const char* kLevelPrefabSpawnerObject = "LevelPrefabSpawner";
inline constexpr const char* kSoundManagerObject = "Sounds";
inline constexpr const char* kCamera = "Main Camera";
// What the level object builds.
inline constexpr const char* kGround = "Ground";
inline constexpr const char* kGoal = "Goal";
// A capture zone past the goal, with the effect copy it shows and its sound.
inline constexpr const char* kCaptureZone = "Capture Zone";
inline constexpr const char* kCaptureEffect = "CaptureEffect";
inline constexpr const char* kCaptureSound = "CaptureSound";
inline constexpr float kCaptureCenter[] = {30.0f, 2.0f, 0.0f};
inline constexpr float kCaptureSize[] = {3.0f, 6.0f, 4.0f};
// A pickup on the way to the goal, at the height of the machine's middle row.
inline constexpr const char* kPickup = "Pickup";
// The edge pointer from the running machine towards the goal while the goal is out of view.
inline constexpr const char* kOffScreenPointer = "OffScreenPointer";
inline constexpr const char* kCollectSound = "CollectSound";
// The game mode's command sounds: the run starting from the build, the objective view opening
// and closing.
inline constexpr const char* kPlaySound = "PlaySound";
inline constexpr const char* kObjectiveOpenSound = "ObjectiveOpenSound";
inline constexpr const char* kObjectiveCloseSound = "ObjectiveCloseSound";
inline constexpr float kPlaySoundPitch = 880.0f;
inline constexpr float kObjectiveOpenPitch = 1175.0f;
inline constexpr float kObjectiveClosePitch = 988.0f;
inline constexpr float kPickupPosition[] = {8.0f, 1.5f, 0.0f};
inline constexpr float kPickupSize = 0.6f;
// Hidden items: the progress key's suffix after the scene name, the separators of its stored
// text, and the analytics report of a found item.
inline constexpr const char* kHiddenItemSuffix = "_hiddenItems";
inline constexpr char kHiddenItemEntrySeparator = ';';
inline constexpr char kHiddenItemPairSeparator = ':';
inline constexpr const char* kFoundItemEvent = "item_found";
inline constexpr const char* kFoundItemSource = "hidden";
inline constexpr const char* kItemKey = "item";
inline constexpr const char* kItemSourceKey = "source";
inline constexpr const char* kItemCountKey = "count";
// The hidden items a level may hide: their prefabs' names and item keys, and their size.
inline constexpr const char* kHiddenItemPrefabs[] = {"HiddenGem"};
inline constexpr const char* kHiddenItemKeys[] = {"gem"};
inline constexpr float kHiddenItemSize = 0.5f;
inline constexpr const char* kContraption = "Contraption";
// The object the game mode makes the machine at.
inline constexpr const char* kStartMarker = "StartMarker";
inline constexpr const char* kBuildScreen = "BuildScreen";
// The root of the scenery the level loader builds from the level-data file.
inline constexpr const char* kScenery = "Scenery";
// What the camera shows of the ground and the goal zone the level object builds: objects of the
// same places and sizes, with no colliders, whose children hold their pictures (LevelArt).
inline constexpr const char* kGroundView = "Ground View";
inline constexpr const char* kGoalView = "Goal View";
// The part prefabs wait inactive in the scene, one per part type of kPrefabTypes.
// Each part prefab is drawn with a sprite of its own, named like the prefab, one unit across.
inline constexpr int kPartSpriteSize = 64;
inline constexpr const char* kPartSpriteMaterial = "PartSprites";
inline constexpr const char* kPrefabNames[] = {"FrameBoxPart", "WheelPart", "CorePart", "MotorWheelPart", "BalloonPart", "SwitchPart", "WingPart", "ExplosivePart", "ForcePulsePart", "ConnectorPart", "SpringLinkPart", "SpringPusherPart", "GearboxPart", "ImpactExplosivePart", "RocketPart", "RopePart", "HangingWeightPart",
    "PropellerPart", "RotorPart", "LauncherPart", "DetacherPart",
    "DriveWheelPart", "EffectTogglePart", "PulseThrusterPart",
    "CanopyPart", "PulsingSpherePart", "SparklerPart", "PassengerPart", "StickyLauncherPart", "RollingPart", "RaceFlagPart"};
inline constexpr int kPrefabTypes[] = {PartTypes::kFrameBox, PartTypes::kWheel, PartTypes::kCore, PartTypes::kMotorWheel, PartTypes::kBalloon, PartTypes::kSwitch, PartTypes::kWing, PartTypes::kExplosive, PartTypes::kForcePulse, PartTypes::kConnector, PartTypes::kSpringLink, PartTypes::kPusher, PartTypes::kGearbox, PartTypes::kImpactExplosive, PartTypes::kRocket, PartTypes::kRope, PartTypes::kHangingWeight,
    PartTypes::kPropeller, PartTypes::kRotor, PartTypes::kLauncher, PartTypes::kDetacher,
    PartTypes::kDriveWheel, PartTypes::kEffectToggle, PartTypes::kPulseThruster,
    PartTypes::kCanopy, PartTypes::kPulsingSphere, PartTypes::kSparkler, PartTypes::kPassenger, PartTypes::kStickyLauncher, PartTypes::kRolling, PartTypes::kRaceFlag};
// The sound prefabs: an audio source each, with a generated clip of its own pitch.
inline constexpr const char* kPlaceSound = "PlaceSound";
inline constexpr const char* kRefuseSound = "RefuseSound";
inline constexpr const char* kRotateSound = "RotateSound";
inline constexpr const char* kPickUpSound = "PickUpSound";
inline constexpr const char* kFinishSound = "FinishSound";
inline constexpr const char* kToggleSound = "ToggleSound";
inline constexpr const char* kExplosionSound = "ExplosionSound";
inline constexpr const char* kPopSound = "PopSound";
// The balloons that pop with a random sound draw it from these; every pop shows the pop effect
// (a prefab waiting inactive in the scene).
inline constexpr const char* kPopSounds[] = {"PopSoundHigh", "PopSoundLow"};
inline constexpr float kPopSoundPitches[] = {1500.0f, 950.0f};
inline constexpr const char* kPopEffect = "PopEffect";
inline constexpr const char* kRaceFinishSound = "RaceFinish";
inline constexpr float kRaceFinishPitch = 880.0f;
inline constexpr const char* kRaceDirectionMarker = "RaceDirectionMarker";
inline constexpr const char* kPulseSound = "PulseSound";
// A pulse part carrying one of these part tags also sounds a set of its own: the chime set on
// top of the usual pulse, the thump set in its place.
inline constexpr const char* kPulseChimeTag = "PulseChime";
inline constexpr const char* kPulseThumpTag = "PulseThump";
inline constexpr const char* kPulseChimeSounds[] = {"PulseChimeSound"};
inline constexpr float kPulseChimePitches[] = {1320.0f};
inline constexpr const char* kPulseThumpSounds[] = {"PulseThumpSound"};
inline constexpr float kPulseThumpPitches[] = {150.0f};
inline constexpr const char* kDisplaySound = "DisplaySound";
// The power boost: its sound, the visual each power source shows while it lasts (a prefab
// waiting inactive in the scene), and its factor on the sources' power.
// The two machine options: the core part's accessory, a prefab among the project's resources
// that hangs under the core's mount child while the core's face (its visual switch) hides, and
// the core component (an object attractor with its marker, a prefab waiting inactive in the
// scene); each sounds when it is switched on.
inline constexpr const char* kAccessoryResource = "Accessories/Goggles";
inline constexpr const char* kAccessoryName = "Goggles";
inline constexpr const char* kAccessoryMount = "Mount";
inline constexpr const char* kCoreFace = "Face";
inline constexpr const char* kAccessorySound = "AccessorySound";
inline constexpr const char* kOptionSound = "OptionSound";
inline constexpr const char* kAttractorMarker = "AttractorMarker";
inline constexpr const char* kBoostSound = "BoostSound";
inline constexpr const char* kBoostVisual = "BoostVisual";
inline constexpr float kBoostFactor = 2.0f;
// The explosive part's visual child, and the explosives' blast and smoke effects (prefabs
// waiting inactive in the scene).
inline constexpr const char* kExplosiveVisual = "ExplosiveVisual";
inline constexpr const char* kExplosionEffect = "ExplosionEffect";
inline constexpr const char* kExplosionSmoke = "ExplosionSmoke";
// The impact explosive's side indicators: left, right, up and down.
inline constexpr const char* kIndicatorNames[] = {"IndicatorLeft", "IndicatorRight", "IndicatorUp", "IndicatorDown"};
inline constexpr float kIndicatorOffsets[][2] = {{-0.4f, 0.0f}, {0.4f, 0.0f}, {0.0f, 0.4f}, {0.0f, -0.4f}};
// The free anchor body a spring link hangs on when nothing is joined on its side (a prefab
// waiting inactive in the scene).
inline constexpr const char* kSpringAnchor = "SpringAnchor";
// The spring pusher's piston body (a prefab waiting inactive in the scene).
inline constexpr const char* kPusherPiston = "Piston";
// The connector display's two connector objects, waiting inactive in the scene.
inline constexpr const char* kConnectorA = "ConnectorA";
inline constexpr const char* kConnectorB = "ConnectorB";
// The build screen's cell markers (a prefab waiting inactive in the scene) under their root,
// and the copy of a dragged part's look.
inline constexpr const char* kCellMarker = "CellMarker";
inline constexpr const char* kMarkerRoot = "Markers";
inline constexpr const char* kDragVisual = "DraggedPart";
// The build screen's widgets under their root: the group of the four arrows that shift the
// machine by a cell, left, right, up and down, each a drawn box with a trigger beside the grid.
inline constexpr const char* kWidgetRoot = "BuildWidgets";
inline constexpr const char* kArrowGroup = "Arrows";
// The build screen's two side widgets, beside the build area under the widget root.
inline constexpr const char* kLeftWidget = "LeftWidget";
inline constexpr const char* kRightWidget = "RightWidget";
inline constexpr float kSideWidgetSize = 0.5f;
inline constexpr float kSideWidgetDepth = -2.0f;
inline constexpr const char* kArrowNames[] = {"ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown"};
inline constexpr float kArrowPositions[][3] = {{-1.5f, 1.5f, -2.0f}, {5.5f, 1.5f, -2.0f}, {2.0f, 4.0f, -2.0f}, {2.0f, -1.0f, -2.0f}};
inline constexpr float kArrowSize = 0.6f;
// The saved bonus counters of extra parts: this prefix, then the part prefab's name, or the
// scene's name, kSceneObjectSeparator and the prefab's name.
inline constexpr const char* kPartBonusKeyPrefix = "cobblecart.bonus.";
// The tray's view, a child of the build screen, with one slot per entry and a label under
// each that holds the entry's remaining count.
inline constexpr const char* kTrayView = "PartToolbox";
inline constexpr const char* kTraySlot = "TraySlot";
inline constexpr const char* kTrayLabel = "Label";
// The toolbox: a locked part's button with the missing progress on its child label, the badge of
// a part that has just become available (and the per-level flag under which it was shown), the
// price per missing point in the keyed price table, the unlock dialog's text, the shop page a
// short player is sent to, and the purchase's analytics parameters with their fixed values.
inline constexpr const char* kToolboxLockedSlot = "LockedSlot";
// The toolbox's scrolling tray, a child of the tray's view, with its page arrows.
inline constexpr const char* PanelChildName = "ButtonPanel";
inline constexpr const char* kTrayArrowNames[2] = {"TrayArrowLeft", "TrayArrowRight"};
inline constexpr const char* kTrayBackground = "TrayBackground";
// The catalogue's display order of the part types: the prefabs' names, one a line.
inline constexpr const char* kDisplayOrderAsset = "PartDisplayOrder";
// The catalogue's part-value table: a header line, then a line per part type of kPrefabTypes:
// its prefab's name without the closing "Part" and its two values, written with a '.' point.
inline constexpr const char* kPartValueAsset = "PartValues";
inline constexpr const char* kPartValueHeader = "part first second";
inline constexpr float kPartValues[][2] = {{1.0f, 0.5f}, {0.8f, 0.25f}, {2.0f, 1.0f}, {1.2f, 0.75f}, {0.3f, 1.5f}, {0.5f, 0.25f}, {0.6f, 1.25f}, {1.5f, 2.0f}, {1.1f, 1.75f},
    {0.4f, 0.5f}, {0.7f, 1.0f}, {0.9f, 1.25f}, {1.3f, 0.75f}, {1.5f, 2.25f}, {1.0f, 2.5f}, {0.2f, 0.5f}, {1.8f, 0.75f}, {0.9f, 1.5f}, {0.9f, 1.75f}, {1.4f, 2.0f},
    {0.6f, 1.0f}, {1.2f, 1.0f}, {0.5f, 0.75f}, {1.0f, 2.0f}, {0.7f, 1.5f}, {0.8f, 1.25f}, {0.4f, 1.0f}, {0.6f, 0.75f}, {1.1f, 1.5f}, {0.9f, 1.0f}, {0.5f, 0.5f}};
static_assert(std::size(kPartValues) == std::size(kPrefabTypes), "one part value line per prefab type");
inline constexpr const char* LockedCountLabelName = "LockedCount";
inline constexpr const char* kToolboxNewMarker = "NewMarker";
inline constexpr const char* kToolboxNewFlagPrefix = "toolboxNew.";
inline constexpr const char* UnlockPriceKey = "PartUnlockPrice";
inline constexpr const char* UnlockPriceFormat = "Unlock for {0}";
inline constexpr const char* ShopPanelKey = "Coins";
inline constexpr const char* PurchaseParam1 = "item_kind";
inline constexpr const char* PurchaseParam2 = "item_name";
inline constexpr const char* PurchaseParam3 = "cost";
inline constexpr const char* PurchaseParam4 = "currency";
inline constexpr const char* PurchaseParam5 = "placement";
inline constexpr const char* PurchaseParam6 = "level";
inline constexpr const char* PurchaseParam7 = "amount";
inline constexpr const char* kToolboxPurchaseParams[7] = {PurchaseParam1, PurchaseParam2, PurchaseParam3, PurchaseParam4, PurchaseParam5, PurchaseParam6, PurchaseParam7};
inline constexpr const char* kToolboxPurchaseFixed[4] = {"progress", "part_unlock", "coins", "toolbox"};
inline constexpr float kToolboxNewMarkerAt[3] = {0.0f, 0.6f, -1.0f};
// How many times the build screen's idle hint was shown.
inline constexpr const char* kIdleHintKey = "cobblecart.idleHintCount";
// The object of the flow between levels.
inline constexpr const char* kLevelFlowObject = "LevelFlow";
// The object that keeps the achievement progress the game reports, and its record.
inline constexpr const char* kAchievementsObject = "Achievements";
// An achievement tracker with this target name watches every object under the target root.
inline constexpr const char* kEveryTargetMarker = "*";
inline constexpr const char* kTargetRoot = "AchievementTargets";
// Joins a scene's name and an object's into the key of the object's saved progress.
inline constexpr const char* kSceneObjectSeparator = ".";
// How many balloons were popped in played levels.
inline constexpr const char* kPopCountKey = "cobblecart.balloonPops";
// Balloons pop on objects with this tag (of kTags).
inline constexpr const char* kHazardTag = "Hazard";
// A balloon's looks: pegged down by a sandbag while building, trailing its string in the run.
inline constexpr const char* kBalloonBuildLook = "BalloonSandbag";
inline constexpr const char* kBalloonFlightLook = "BalloonString";
inline constexpr const char* kSoundResourceFile = "sharedassets2.resource";
// The game's sound library, and the resource path of the sound prefabs it names: this prefix
// and the prefab's name.
inline constexpr const char* kSoundLibrary = "SoundLibrary";
inline constexpr const char* kSoundResourcePrefix = "Sounds/";
// The user layers of kLayers the game uses: the machine's parts and the level's ground.
inline constexpr int kPartLayer = 9;
inline constexpr int kGroundLayer = 10;
// Parts on this layer of kLayers take no taps in the run; the machine finds it by its name.
inline constexpr int kNoTapLayer = 11;
inline constexpr const char* kNoTapLayerName = "NoTap";
// The run's start puts a core part that carries a partner on this layer of kLayers, when the
// level asks for it.
inline constexpr int kCarriedCoreLayer = 12;
// A part shown over a dialog sits on this layer of kLayers, named as the dialogs' backdrop's
// sorting layer; given its rigid body it moves, with its direct children, to the next one.
inline constexpr int kOverlayLayer = 13;
inline constexpr int kOverlayMachineLayer = 14;
// The run's start tags every part of the machine and its direct children with this tag (of
// kTags).
inline constexpr const char* kMachinePartTag = "MachinePart";
// What a run leaves behind carries this tag (of kTags): clearing the run's machine destroys it.
inline constexpr const char* kRunLeftoverTag = "RunLeftover";
// What the part base reacts to when its parts touch the level: contacts on layer and tag A
// stamp the machine's contact time, tag B starts the rolling sound and leaving layer B ends
// it, impacts on tag C raise the impact effect. The level has one surface, its ground, for
// all three.
inline constexpr const char* kGroundTag = "Ground";
// The running view keeps the objects of this tag (of kTags) in its framing: the pickup.
inline constexpr const char* kFrameTargetTag = "FrameTarget";
inline constexpr int kContactLayerA = kGroundLayer;
inline constexpr int kContactLayerB = kGroundLayer;
// The same two layers by name, as the parts resolve them when they wake.
inline constexpr const char* kContactLayerNameA = "Ground";
inline constexpr const char* kContactLayerNameB = "Ground";
// The layer the building grid is set down on when it is moved to fit the terrain.
inline constexpr const char* kPlaceOnGroundLayer = "Ground";
inline constexpr const char* kContactTagA = kGroundTag;
inline constexpr const char* kRollingSurfaceTag = kGroundTag;
inline constexpr const char* kImpactEffectTag = kGroundTag;
// The parts' impact sounds: a soft and a hard set per sound kind 1 and 2, the plain wheels'
// own set, the rolling set and a break set per sound kind; one sound prefab each, with the
// pitches of their generated clips.
inline constexpr const char* kImpactSounds[] = {"SoftImpactSound1", "HardImpactSound1", "SoftImpactSound2", "HardImpactSound2", "WheelImpactSound"};
inline constexpr float kImpactSoundPitches[] = {240.0f, 160.0f, 420.0f, 300.0f, 520.0f};
inline constexpr const char* kContactRollSound = "ContactRollSound";
inline constexpr const char* kBreakSounds[] = {"BreakSound1", "BreakSound2"};
inline constexpr float kBreakSoundPitches[] = {130.0f, 210.0f};
// The impact effect, and the break effects: one for connector and core parts, one for the rest
// (prefabs waiting inactive in the scene).
inline constexpr const char* kImpactEffect = "ImpactEffect";
inline constexpr const char* kBreakEffect = "BreakEffect";
inline constexpr const char* kCoreBreakEffect = "CoreBreakEffect";
// How many parts broke loose in played levels.
inline constexpr const char* kBreakCountKey = "cobblecart.partBreaks";
// A part whose tags hold this name, on a level, with its collider enabled, is special.
inline constexpr const char* kSpecialPartTag = "Special";
// A part whose tags hold this name sparkles: the level's decoration goes on it as it is placed.
inline constexpr const char* kDecorationTag = "Sparkle";
inline constexpr const char* kPartDecoration = "PartSparkle";
inline constexpr const char* kMuteKey = "cobblecart.muted";
inline constexpr const char* kSoundCopyPrefix = "Sound ";
// Looping copies are named after their clip: an object's own looping copy, and the one audible
// copy of a looping sound pool.
inline constexpr const char* kLoopingCopyPrefix = "Loop ";
inline constexpr const char* kPooledCopyPrefix = "Pooled ";
// The looping sound pools measure distances from the object with this tag (the level's camera).
inline constexpr const char* kListenerTag = "MainCamera";
inline constexpr int kListenerTagValue = 5;
// The motor wheels' looping rolling sound, played through one pool.
inline constexpr const char* kRollSound = "RollSound";
// The rolling parts' three looping sounds, one per kind of rolling part.
inline constexpr const char* kRollingSounds[] = {"WheelRollSound", "GritRollSound", "DrumRollSound"};
inline constexpr float kRollingSoundPitches[] = {150.0f, 200.0f, 90.0f};

// The level's data.
inline constexpr float kGroundCenter[] = {20.0f, -0.5f, 0.0f};
inline constexpr float kGroundSize[] = {60.0f, 1.0f, 4.0f};
inline constexpr float kGoalCenter[] = {14.0f, 2.0f, 0.0f};
inline constexpr float kGoalSize[] = {2.0f, 6.0f, 4.0f};
// Cell (0, 0) of the machine; the wheels of row 0 stand just above the ground.
inline constexpr float kContraptionOrigin[] = {0.0f, 0.5f, 0.0f};
// The buildable cells: columns 0 to 4 of rows 0 to 2.
inline constexpr int kBuildFirstColumn = 0;
inline constexpr int kBuildLastColumn = 4;
inline constexpr int kBuildHeight = 3;
// The grid is centred on column 0 (its first column is (1 - width) / 2), so a width of 9 spans
// columns -4 to 4 and the buildable columns are bits 4 to 8 of each row's mask.
inline constexpr int kGridWidth = 9;
inline constexpr int kGridRowMask = ((1 << (kBuildLastColumn - kBuildFirstColumn + 1)) - 1) << (kBuildFirstColumn - (1 - kGridWidth) / 2);
static_assert((kGridRowMask >> (kGridWidth - 1)) == 1, "the highest buildable column sets the grid's width");
// One mask per row, top row first.
inline constexpr int kGridRowMasks[kBuildHeight] = {kGridRowMask, kGridRowMask, kGridRowMask};
// The orthographic view the build screen maps the pointer through.
inline constexpr float kViewCenter[] = {4.0f, 2.0f, -10.0f};
inline constexpr float kViewHalfHeight = 6.0f;
// The tray's slots, left to right, and the run button, in world units in front of the level.
inline constexpr float kTrayOrigin[] = {-1.0f, -2.5f, -2.0f};
inline constexpr float kTraySpacing = 1.5f;
// The scrolling tray: its pivot (the toolbox raises it by half a unit, and the slots' row stands
// half a slot below it, on the row above), the cell before the toolbox's 1.5 item scale, the
// width between its arrows' outer edges and an arrow's width; its slots are centred on it.
// Five slots (a race's four parts and its flag) fit the view unscrolled: a scrolled tray starts
// with its last slot past the right arrow, under the run button's label.
inline constexpr float kTrayItemScale = 1.5f;
inline constexpr float kTrayPosition[] = {3.0f, kTrayOrigin[1] + 0.65f - 0.5f, kTrayOrigin[2]};
inline constexpr float kTrayCellSize = 1.3f;
inline constexpr float kTrayVisibleWidth = 10.0f;
inline constexpr float kTrayArrowWidth = 0.8f;
static_assert(kTrayCellSize * kTrayItemScale * 5.0f <= kTrayVisibleWidth, "five slots fit the tray's view");
// Where a tray of that many slots, unscrolled, shows its slot.
inline constexpr float TraySlotX(int index, int count)
{
    return kTrayPosition[0] + kTrayCellSize * kTrayItemScale * (static_cast<float>(index) - static_cast<float>(count - 1) * 0.5f);
}
inline constexpr float kRunButton[] = {9.0f, -2.5f, -2.0f};
// The run button's label, and the character size of the build screen's labels (the tray's
// counts too).
inline constexpr const char* kRunButtonLabel = "RunLabel";
inline constexpr const char* kRunButtonText = "RUN";
// The label stands under the button, clear of its play mark.
inline constexpr float kRunButtonLabelDrop = 0.75f;
inline constexpr float kLabelCharacterSize = 0.15f;
// Where a tray slot's count stands, from the slot's centre.
inline constexpr float kTrayLabelOffset[] = {0.45f, -0.45f, -0.5f};
inline constexpr int kTrayTypes[] = {PartTypes::kFrameBox, PartTypes::kMotorWheel, PartTypes::kWheel, PartTypes::kConnector};
// The episode's fourth level, the first with a wing in its tray, and that tray in slot order
// (a tray shows a level's parts in the order of the part prefabs).
inline constexpr const char* kWingLevelName = "Ridge";
inline constexpr int kWingLevelTrayTypes[] = {PartTypes::kMotorWheel, PartTypes::kWheel, PartTypes::kWing};
inline constexpr int kTrayCounts[] = {2, 2, 2, 2};
// Break force per joint strength class 0..4.
inline constexpr float kJointStrengths[] = {400.0f, 800.0f, 1600.0f, 3200.0f, 6400.0f};
// The machine the level starts with, stored as its "ContraptionDataset" text: the core part on
// a row of three frame boxes. Units: x, y, part type, custom part index, rotation, flipped.
struct LayoutUnit
{
    int x, y, partType, customPartIndex, rot;
    bool flipped;
};
inline constexpr LayoutUnit kDefaultLayout[] = {
    {0, 1, PartTypes::kFrameBox, 0, 0, false},
    {1, 1, PartTypes::kFrameBox, 0, 0, false},
    {2, 1, PartTypes::kFrameBox, 0, 0, false},
    {1, 2, PartTypes::kCore, 0, 0, false},
};
// The shop pages the level opens for the offers of choices 43 to 47 (a power-up without stock).
inline constexpr int kFirstOfferChoice = 43;
inline constexpr const char* kOfferPanelNames[] = {"NightVisionOffer", "MagnetOffer", "SuperGlueOffer", "TurboChargeOffer", "BlueprintOffer"};
// The goal object's tag: the engine's built-in "Finish" tag.
inline constexpr const char* kGoalObjectTag = "Finish";
inline constexpr int kGoalObjectTagValue = 2;
// The scene objects that pick the level's music, in the order they are looked for, and the
// entry of the catalogue's level music each gives (1 to 7).
inline constexpr const char* kMusicMarkers[] = {"MusicMeadow", "MusicOrchard", "MusicWorkshop", "MusicHarbour", "MusicQuarry", "MusicMarket", "MusicNight", "MusicNightAlt"};
inline constexpr int kMusicMarkerEntries[] = {1, 2, 3, 4, 5, 6, 7, 7};
}
} // namespace Manifest
