#pragma once

namespace Manifest
{
// The feeding game's scene: its saved values, data table entries, tags, child names and the
// fixed texts of its reports.
namespace Feeding
{
inline constexpr const char* kSizeKey = "cobblecart.feeding.size";
inline constexpr const char* kFedKey = "cobblecart.feeding.fed";
inline constexpr const char* kTable = "feeding";
inline constexpr const char* kChanceKey = "rewardChance";
inline constexpr const char* kWeightTable = "feedingWeights";
inline constexpr const char* kCoinsMinKey = "coinsMin";
inline constexpr const char* kCoinsMaxKey = "coinsMax";
inline constexpr const char* kGemsMinKey = "gemsMin";
inline constexpr const char* kGemsMaxKey = "gemsMax";
// The creature's body (hit by thrown items), the heads-up spot rewards fly from, the camera.
inline constexpr const char* kCreatureTag = "Player";
inline constexpr const char* kHudTag = "GameController";
inline constexpr const char* kCameraTag = "MainCamera";
inline constexpr const char* kMouthChild = "Mouth";
inline constexpr const char* kRewardChild = "RewardSpot";
inline constexpr const char* kCountChild = "Count";
// The item buttons' row: a centred row (the layout's direction 4) of this spacing.
inline constexpr const char* kButtonRow = "ButtonRow";
inline constexpr int kButtonRowDirection = 4;
inline constexpr float kButtonSpacing = 2.2f;
// Only this item gives a reward by itself.
inline constexpr const char* kRewardItem = "GoldenLeaf";
inline constexpr const char* kSource = "feeding";
inline constexpr const char* kFedAchievement = "creature_fed";
inline constexpr const char* kRewardAchievement = "creature_reward";
inline constexpr int kFedAchievementThreshold = 50;
inline constexpr const char* kFeedEvent = "CreatureFed";
inline constexpr const char* kFeedEventEntries[5][2] = {{"screen", "Items"}, {"game", "feeding"}, {"action", "feed"}, {"amount", "1"}, {"source", "button"}};
inline constexpr const char* kGainEvent = "CreatureGain";
inline constexpr const char* kAmountEvent = "CreatureAmount";
inline constexpr const char* kTypeNames[10] = {"Nothing", "Spit", "CounterA", "CounterB", "CounterC", "CounterE", "Visual", "CounterD", "CurrencyA", "CurrencyB"};
// The item codes the counter kinds 2 to 7 log, by kind (0 where a kind logs none).
inline constexpr int kItemCodes[8] = {0, 0, 44, 45, 46, 43, 0, 47};
// The screen's coin counter, which the rewards' coins fly to: its holder moves the counter's
// usual place down, clear of the experience bar.
inline constexpr const char* kCoinCounterHolder = "FeedCoins";
inline constexpr float kCoinCounterOffset[2] = {0.0f, -0.9f};
}
} // namespace Manifest
