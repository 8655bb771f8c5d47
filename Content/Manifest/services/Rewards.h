#pragma once

namespace Manifest
{
// The reward boxes, their slots and the prize wheel: progress keys, the remote configuration's
// keys, the data-table keys and the texts of the feature.
namespace Rewards
{
// The box types 0 to 6, by name (saved and logged by name).
inline constexpr const char* kBoxTypeNames[] = {"Wooden", "Iron", "Golden", "Small", "Medium", "Large", "Ad"};
inline constexpr int kBoxTypeCount = 7;
// The remote configuration: the value that holds the contents table, and the table's keys.
inline constexpr const char* kConfigPath = "rewards";
inline constexpr const char* kConfigValue = "boxContents";
inline constexpr const char* kEntriesKey = "entries";
// The configuration section (under the path above; a sealed copy ships in the data set) that
// holds the table.
inline constexpr const char* kBoxContentsSection = "rewards.data";
inline constexpr const char* kPartWeightKey = "partWeight";
inline constexpr const char* kPowerUpWeightKey = "powerUpWeight";
inline constexpr const char* kCollectibleWeightKey = "collectibleWeight";
inline constexpr const char* kCurrencyAWeightKey = "gemWeight";
inline constexpr const char* kCurrencyBWeightKey = "coinWeight";
inline constexpr const char* kSpecialWeightKey = "specialWeight";
inline constexpr const char* kSpreadKey = "gemSpread";
inline constexpr const char* kMaskKey = "boxMask";
inline constexpr const char* kPartsKey = "parts";
inline constexpr const char* kPowerUpsKey = "powerUps";
inline constexpr const char* kCollectiblesKey = "collectibles";
inline constexpr const char* kCurrencyAKey = "gems";
inline constexpr const char* kCurrencyBKey = "coins";
// Each weighted item of a list: its key and weight.
inline constexpr const char* kItemKey = "key";
inline constexpr const char* kItemWeight = "weight";
// Progress keys (local store).
inline constexpr const char* kCollectiblesUnlockedKey = "cobblecart.rewards.collectiblesUnlocked";
inline constexpr const char* kCurrencyAKeyName = "gems";
inline constexpr const char* kItemCountFormat = "cobblecart.items.{0}";
inline constexpr const char* kPartFlagFormat = "cobblecart.partUnlocked.{0}";
inline constexpr const char* kUnopenedFormat = "cobblecart.rewards.unopened.{0}";
inline constexpr const char* kOpenedSuffix = ".opened";
inline constexpr const char* kOpenedPrefix = "cobblecart.rewards.";
inline constexpr const char* kDuplicateCountKey = "cobblecart.rewards.duplicates";
inline constexpr const char* kPartCountKey = "cobblecart.rewards.parts";
inline constexpr const char* kSlotKeyFormat = "cobblecart.rewards.slot{0}";
inline constexpr const char* kUnlockingSlotKey = "cobblecart.rewards.unlockingSlot";
inline constexpr const char* kReceivedCountKey = "cobblecart.rewards.received";
inline constexpr const char* kUnlockedCountKey = "cobblecart.rewards.unlocked";
inline constexpr const char* kNewBoxMarker = "new";
inline constexpr const char* kSlotNameFormat = "RewardSlot{0}";
// The data table of the slots: unlock seconds and the open-now rate per hour, by box name.
inline constexpr const char* kSlotTable = "rewardSlots";
inline constexpr const char* kUnlockSecondsPrefix = "unlockSeconds.";
inline constexpr const char* kOpenNowRatePrefix = "openNowRate.";
// The data table of the parts a duplicate converts into currency A, by part type name.
inline constexpr const char* kDuplicateTable = "rewardDuplicates";
inline constexpr const char* kDuplicateKeyPrefix = "gems.";
// Source texts and labels.
inline constexpr const char* kSourceSlot = "slot";
inline constexpr const char* kSourceFullDialog = "fullDialog";
inline constexpr const char* kSourceLevel = "level";
inline constexpr const char* kSourceBox = "rewardBox";
inline constexpr const char* kUnlockLabelSuffix = " box";
inline constexpr const char* kLabelFormat = "x{0}";
inline constexpr const char* kCostFormat = "{0}";
// The slot's timer texts: hours and minutes, hours, seconds, minutes, minutes and seconds.
inline constexpr const char* kTimeHoursMinutes = "{0}h {1}m";
inline constexpr const char* kTimeHours = "{0}h";
inline constexpr const char* kTimeSeconds = "{0}s";
inline constexpr const char* kTimeMinutes = "{0}m";
inline constexpr const char* kTimeMinutesSeconds = "{0}m {1}s";
// Localization keys of the slot.
inline constexpr const char* kUnlockingTextKey = "REWARD_SLOT_UNLOCKING";
inline constexpr const char* kNotificationTitleKey = "REWARD_SLOT_READY_TITLE";
inline constexpr const char* kNotificationBodyKey = "REWARD_SLOT_READY_BODY";
inline constexpr int kNotificationKind = 7;
// The wheel: its spin texts.
inline constexpr const char* kWheelCostFormat = "Spin {0}";
inline constexpr const char* kWheelFreeText = "Free spin";
// Analytics event names.
inline constexpr const char* kOpenedEvent = "reward_box_opened";
inline constexpr const char* kOpenedTotalsEvent = "reward_box_totals";
inline constexpr const char* kReceivedEvent = "reward_box_received";
inline constexpr const char* kUnlockedEvent = "reward_box_unlocked";
inline constexpr const char* kWheelSpinEvent = "loot_wheel_spin";
// The wheel spin's remote target parameter and the names its reward kinds 1 to 4 are logged by.
inline constexpr const char* kWheelTargetKey = "target";
inline constexpr const char* kWheelKindNames[4] = {"Collectibles", "Gems", "PowerUp", "Part"};
// The generic screen codes of the reward screen showing and hiding.
// The opening stage: its slot anchors ({0} the slot from 1, {1} empty or 2 for the
// decoration's), the frame's text child, its animations.
inline constexpr const char* kStageSlotFormat = "StageSlot{0}{1}";
inline constexpr const char* kFrameTextChild = "Text";
inline constexpr const char* kStageIntro = "intro";
inline constexpr const char* kStageIdle = "idle";
inline constexpr const char* kScreenClosing = "closing";
// The first reward box picked up in a level: its marker and its achievement.
inline constexpr const char* kFirstPickupMarker = "firstRewardBox";
inline constexpr const char* kFirstPickupAchievement = "cobblecart.achievement.firstRewardBox";
// The slot's children looked up by name under its occupied visuals.
inline constexpr const char* kSlotUnlockingPanel = "Unlocking";
inline constexpr const char* kSlotWaitingPanel = "Waiting";
inline constexpr const char* kSlotBoxHolder = "BoxHolder";
inline constexpr const char* kSlotLockedMarker = "LockedMarker";
inline constexpr const char* kSlotUnlockingMarker = "UnlockingMarker";
inline constexpr const char* kSlotTimeText = "TimeText";
inline constexpr const char* kSlotCostText = "CostText";
inline constexpr const char* kSlotStatusText = "StatusText";
// The wheel's data table (its prices' values A, B and C), its children and the label its parts
// are unlocked with.
inline constexpr const char* kWheelTable = "lootWheel";
inline constexpr const char* kWheelValueA = "priceBase";
inline constexpr const char* kWheelValueB = "priceRise";
inline constexpr const char* kWheelValueC = "priceFactor";
// The wheel's prize tables: an amount and a multiplier per prize key, in the same key order; the
// nine prize keys of the wheel's slots; the tuning table; a part already owned pays gems, as
// many as the owned table gives under the part's name.
inline constexpr const char* kWheelAmountTable = "lootWheelAmounts";
inline constexpr const char* kWheelMultiplierTable = "lootWheelMultipliers";
inline constexpr const char* kWheelSlotKeys[9] = {"collectibles1", "collectibles2", "collectibles3", "gems1", "gems2", "powerUp", "part1", "part2", "part3"};
inline constexpr const char* kWheelTuningTable = "lootWheelTuning";
inline constexpr const char* kWheelTuningA = "tuningA";
inline constexpr const char* kWheelTuningB = "tuningB";
inline constexpr const char* kWheelOwnedPartTable = "lootWheelOwnedParts";
struct WheelTableRow
{
    const char* key;
    const char* amount;
    const char* multiplier;
};
// What the game ships: worths 20, 60, 120, 40, 200, 100, 200, 400, 800.
inline constexpr WheelTableRow kWheelTableRows[9] = {{"collectibles1", "2", "10"}, {"collectibles2", "5", "12"}, {"collectibles3", "8", "15"}, {"gems1", "40", "1"},
    {"gems2", "100", "2"}, {"powerUp", "1", "100"}, {"part1", "1", "200"}, {"part2", "1", "400"}, {"part3", "1", "800"}};
inline constexpr const char* kWheelTuningValues[2] = {"0", "0"};
inline constexpr const char* kWheelShownChild = "Shown";
inline constexpr const char* kWheelHighlightChild = "Highlight";
// The prize anchor's child holding a gem prize's amount, and the sorting layer of prizes.
inline constexpr const char* kWheelAnchorTextChild = "AmountText";
inline constexpr const char* kWheelPrizeSortingLayer = "Default";
inline constexpr const char* kWheelUnlockLabel = "wheel";
// The drawn prize wheel among the resources: its disc of six sectors, the pointer above it and
// the segments' prizes.
inline constexpr const char* kPrizeWheelPrefab = "PrizeWheel";
inline constexpr const char* kPrizeWheelResource = "Rewards/PrizeWheel";
inline constexpr const char* kPrizeWheelDisc = "Disc";
inline constexpr const char* kPrizeWheelPointer = "Pointer";
// The pointer's picture on its own among the resources, for content that names it.
inline constexpr const char* kPrizeWheelPointerTexture = "Rewards/PrizeWheelPointerFace";
inline constexpr int kPrizeWheelSectors = 6;
inline constexpr float kPrizeWheelRadius = 2.0f;
// The power-up sector's label on the disc, and the catalogue's five power-up labels by the
// wheel's power-up number 1 to 5 (the counters B, A, C, E and D its prize adds to), each with
// the localization key of the power-up's name.
inline constexpr const char* kWheelPowerUpLabel = "PowerUpLabel";
inline constexpr const char* kWheelPowerUpKey = "WHEEL_POWERUP";
inline constexpr const char* kPowerUpLabelNames[5] = {"PowerUpLabelSuperGlue", "PowerUpLabelMagnet", "PowerUpLabelTurboCharge", "PowerUpLabelNightVision", "PowerUpLabelBlueprint"};
inline constexpr const char* kPowerUpLabelKeys[5] = {"POWERUP_SUPERGLUE", "POWERUP_MAGNET", "POWERUP_TURBOCHARGE", "POWERUP_NIGHTVISION", "POWERUP_BLUEPRINT"};
// Beside the wheel: three prize displays, each in its holder with a highlight ring and its
// prize's anchor; a display's shown burst carries the skeleton of its prize animation.
inline constexpr const char* kPrizeWheelDisplayHolders[3] = {"PrizeDisplayTop", "PrizeDisplayMiddle", "PrizeDisplayBottom"};
inline constexpr const char* kPrizeWheelDisplay = "Display";
inline constexpr const char* kPrizeWheelAnchor = "PrizeAnchor";
inline constexpr const char* kPrizeWheelGemIcon = "GemIcon";
inline constexpr const char* kWheelPrizeShowAnimation = "prizeShow";
inline constexpr float kWheelPrizeShowSeconds = 0.4f;
// The prize wheel's dialog: a plate framing its own wheel, the two state ribbons, the label pair,
// the reward reveal popup with a frame per reward kind, and the figure that cheers a prize.
inline constexpr const char* kPrizeWheelDialogPrefab = "PrizeWheelDialog";
inline constexpr const char* kPrizeWheelDialogResource = "Rewards/PrizeWheelDialog";
inline constexpr const char* kWheelDialogPlate = "Plate";
inline constexpr const char* kWheelDialogLabels = "Labels";
inline constexpr const char* kWheelDialogLabelOn = "LabelOn";
inline constexpr const char* kWheelDialogLabelOff = "LabelOff";
inline constexpr const char* kWheelDialogStateOn = "StateOn";
inline constexpr const char* kWheelDialogStateOff = "StateOff";
inline constexpr const char* kWheelDialogLabelOnText = "Spin again!";
inline constexpr const char* kWheelDialogLabelOffText = "Come back tomorrow";
inline constexpr const char* kWheelReveal = "RewardReveal";
inline constexpr const char* kWheelRevealItems = "Items";
inline constexpr const char* kWheelRevealFrames[4] = {"CollectibleFrame", "GemFrame", "PowerUpFrame", "PartFrame"};
inline constexpr const char* kWheelCheer = "CheerFigure";
inline constexpr const char* kWheelCheerAnimation = "cheer";
inline constexpr float kWheelCheerSeconds = 0.6f;
inline constexpr float kWheelDialogSize[2] = {6.4f, 6.8f};
// The data set's reward pieces: their holder under the flow object, the box models' name
// prefix, the slot, the collectibles a box grants (the last the special one), the hint's text.
inline constexpr const char* kPrefabHolder = "RewardPrefabs";
inline constexpr const char* kBoxModelPrefix = "RewardBox";
inline constexpr const char* kSlotPrefab = "RewardSlot";
inline constexpr const char* kCollectibleNames[] = {"Acorn", "Pinecone", "GoldenLeaf"};
inline constexpr const char* kContinueText = "Tap to continue";
// The stage's box stands this high over its middle; a square of this side around it takes the taps.
inline constexpr float kStageBoxY = 1.6f;
inline constexpr float kStageTapSize = 3.0f;
// The opening screen shows over every screen it opens on: its veil, frames and box draw from
// this sorting order up (all content shares one sorting layer), a placed icon one above its frame.
inline constexpr int kScreenSortingOrder = 100;
inline constexpr int kScreenShownCode = 49;
inline constexpr int kScreenHiddenCode = 50;
// The orchard's reward box, high between its two bumps for a machine that leaves the ground:
// the box it opens, how many, its size, and the saved mark of a box taken (the level and the
// box's name follow it).
inline constexpr const char* kLevelBoxPrefab = "RewardBoxPickup";
inline constexpr const char* kLevelBoxLevel = "Orchard";
inline constexpr float kLevelBoxAt[3] = {14.0f, 4.6f, 0.0f};
inline constexpr float kLevelBoxSize = 0.9f;
inline constexpr int kLevelBoxType = 1;
inline constexpr int kLevelBoxCount = 1;
inline constexpr const char* kLevelBoxTakenPrefix = "cobblecart.levelBoxTaken.";
}
} // namespace Manifest
