#pragma once

// The growth meter: its stored values, its data-table entries, the names of its creature's
// animation events and its fixed texts.
namespace Manifest
{
namespace GrowthMeter
{
inline constexpr const char* kPointsKey = "growthMeter.points";
inline constexpr const char* kRewardCounterPrefix = "growthMeter.rewards.";
inline constexpr const char* kHostFlagKey = "growthMeter.hostFlag";
// The table of the three thresholds (under the level names) and of the points' unit price.
inline constexpr const char* kTableKey = "GrowthMeter";
inline constexpr const char* kLevelNames[5] = {"None", "Small", "Medium", "Large", "Top"};
inline constexpr const char* kPriceTable = "GrowthMeterPrices";
inline constexpr const char* kUnitPriceEntry = "PointPrice";
inline constexpr int maxPoints = 3000;
// Seconds between two steps of the counting label.
inline constexpr float kCountInterval = 0.03f;
inline constexpr const char* kPlayAreaChild = "PlayArea";
inline constexpr const char* kPointsFormat = "{0}";
inline constexpr const char* kPriceFormat = "{0}";
// The creature's animation events: two bursts, then four sounds (the last only in the
// alternate mode).
inline constexpr const char* kEventNames[6] = {"burst_a", "burst_b", "chirp", "stomp", "sparkle", "squeak"};
inline constexpr const char* kBuyPlace = "growth_meter";
inline constexpr const char* kBuyEvent = "growth_meter_buy";
inline constexpr const char* kCollectEvent = "growth_meter_collect";
inline constexpr const char* kCollectSummaryKind = "growth_meter";
inline constexpr const char* kAchievement = "cobblecart.growth_meter_top";
// The reveal's layers and sorting layers, before and after it shows.
inline constexpr const char* kRewardParent = "RewardAnchor";
inline constexpr const char* kRevealSortingLayer = "Default";
inline constexpr const char* kRevealedSortingLayer = "Default";
inline constexpr int kRevealLayer = 5;
inline constexpr int kRevealedLayer = 5;
// The data set's meter among the resources: its drawn dial, needle, creature, label, coin and
// panels, and the creature's animations with their lengths.
inline constexpr const char* kResource = "Menus/GrowthMeter";
inline constexpr const char* kPrefab = "GrowthMeter";
inline constexpr const char* kDial = "Dial";
inline constexpr const char* kNeedle = "Needle";
inline constexpr const char* kCreature = "Creature";
inline constexpr const char* kPointsLabel = "Points";
inline constexpr const char* kCoin = "Coin";
inline constexpr const char* kCoinFrom = "CoinFrom";
inline constexpr const char* kCoinTo = "CoinTo";
inline constexpr const char* kRevealPanelName = "RevealPanel";
inline constexpr const char* kPlayButton = "PlayButton";
inline constexpr const char* kAnimations[7] = {"hatch", "close", "feed", "collect", "collect_alt", "level_up", "not_ready"};
inline constexpr float kAnimationSeconds[7] = {0.5f, 0.3f, 0.3f, 0.4f, 0.4f, 0.3f, 0.3f};
inline constexpr const char* kGrowAnimations[4] = {"grow_0", "grow_1", "grow_2", "grow_3"};
inline constexpr const char* kIdleAnimations[4] = {"idle_0", "idle_1", "idle_2", "idle_3"};
inline constexpr float kGrowSeconds = 0.4f;
inline constexpr float kIdleSeconds = 1.0f;
// The meter's own screen, the main menu's way there and the screen's buttons.
inline constexpr const char* kScene = "GrowthMeter";
inline constexpr const char* kScreen = "GrowthMeterScreen";
inline constexpr const char* kHolder = "MeterHolder";
inline constexpr const char* kTitleText = "Growth meter";
inline constexpr const char* kMenuButton = "GrowthMeterButton";
inline constexpr const char* kMenuButtonText = "Meter";
// Right of the daily and rewards buttons, between their rows, small enough to stay inside the
// screen at 4:3 and clear of the gift button above and the news below.
inline constexpr float kMenuButtonAt[2] = {6.6f, -1.8f};
inline constexpr float kMenuButtonScale = 0.55f;
inline constexpr const char* kFeedButton = "FeedButton";
inline constexpr const char* kFeedText = "Feed";
inline constexpr const char* kCollectButton = "CollectButton";
inline constexpr const char* kCollectText = "Collect";
inline constexpr const char* kBackButton = "BackButton";
inline constexpr const char* kBackText = "Back";
inline constexpr const char* kShopButton = "ShopButton";
inline constexpr const char* kShopText = "Shop";
inline constexpr const char* kRevealLabel = "RevealLabel";
inline constexpr const char* kRevealText = "OK";
// The screen's hints, over the feed and collect buttons, hidden until the meter first
// refreshes them.
inline constexpr const char* kFeedHint = "FeedHint";
inline constexpr const char* kCollectHint = "CollectHint";
inline constexpr const char* kHintText = "!";
// The shipped thresholds of the three levels and the coins a point costs.
inline constexpr int kThresholds[3] = {100, 500, 1500};
inline constexpr int kPointPrice = 1;
// The screen's rewards, one a level (kinds 1 to 3).
inline constexpr const char* kRewardNames[3] = {"Bell", "Scarf", "Crown"};
// The dialog that sells missing points: its prefab under the flow, its text and its buttons
// with the dialog's methods they call.
inline constexpr const char* kDialogPrefab = "GrowthMeterPointsDialog";
inline constexpr const char* kDialogTitle = "Points for coins";
inline constexpr const char* kDialogText = "DialogText";
inline constexpr const char* kDialogBuyButton = "BuyButton";
inline constexpr const char* kDialogBuyText = "Buy";
inline constexpr const char* kDialogBuyMethod = "RaiseConfirm";
inline constexpr const char* kDialogCloseButton = "CloseButton";
inline constexpr const char* kDialogCloseText = "Close";
inline constexpr const char* kDialogCloseMethod = "Close";
// The meter's sounds in the level data's list, in the meter's order (the feed button, a feed, a
// collect, too early, collected, the reveal, the level-up, a reset, points bought, the hatch),
// each a chime of its pitch.
inline constexpr const char* kSoundNames[10] = {"MeterFeedButton", "MeterFeed", "MeterCollect", "MeterNotReady", "MeterCollected", "MeterReveal", "MeterLevelUp",
    "MeterReset", "MeterBought", "MeterHatch"};
inline constexpr float kSoundPitches[10] = {880.0f, 660.0f, 784.0f, 220.0f, 1046.0f, 1318.0f, 988.0f, 330.0f, 1175.0f, 523.0f};
}
} // namespace Manifest
