#pragma once

namespace Manifest
{
// The reward views, the ad offers, the leagues, the social login and the items screen.
namespace Offers
{
inline constexpr const char* kAppearAnimationA = "appear";
inline constexpr const char* kAppearAnimationB = "appearBig";
inline constexpr const char* kEffectEnterAnimation = "effectIn";
inline constexpr const char* kEffectExitAnimation = "effectOut";
inline constexpr const char* kConversionAnimation = "convert";
// The remote tables of the offers: the ad box's kind, the video's coins and its cool-down.
inline constexpr const char* kOfferTable = "offers";
inline constexpr const char* kAdBoxKindKey = "adBoxKind";
inline constexpr const char* kVideoRewardKey = "videoReward";
inline constexpr const char* kVideoCooldownKey = "videoCooldown";
inline constexpr float kDefaultVideoCooldown = 240.0f;
inline constexpr int kDefaultAdBoxKind = 3;
inline constexpr const char* kNoVideoPromptKey = "No video right now. Try again later!";
inline constexpr const char* kAdBoxLabel = "Video reward";
inline constexpr const char* kVideoLabelFormat = "+{0}";
inline constexpr const char* kVideoRewardEvent = "VideoReward";
inline constexpr const char* kWatchMethod = "Watch";
inline constexpr const char* kWaitingDots[3] = {".", "..", "..."};
inline constexpr float kDotInterval = 0.6f;
inline constexpr float kRecheckSeconds = 10.0f;
// The main menu's rewards panel: the slot bar and the ad box.
inline constexpr const char* kRewardsButton = "RewardsButton";
inline constexpr const char* kRewardsText = "Rewards";
inline constexpr const char* kRewardsPanel = "RewardsPanel";
inline constexpr const char* kSlotBarObject = "RewardSlotBar";
inline constexpr const char* kSlotsFullText = "All slots full";
inline constexpr const char* kAdBoxObject = "AdRewardBox";
// The box's prompt for a tap while no video is ready, and its text's size.
inline constexpr const char* kAdBoxPrompt = "NoVideoPrompt";
inline constexpr float kAdBoxPromptSize = 0.45f;
// The rewards button's mark for a box ready in a slot: the box's icons at its right end, shrunk
// to the button, and a word that shows with them.
inline constexpr const char* kSlotMarkObject = "RewardSlotMark";
inline constexpr float kSlotMarkAt[3] = {1.7f, 0.35f, -0.3f};
inline constexpr float kSlotMarkScale = 0.4f;
inline constexpr const char* kSlotMarkBadge = "ReadyBadge";
inline constexpr const char* kSlotMarkText = "Ready!";
inline constexpr int kSlotCount = 4;
// The box offered once while online: its claimed flag and the achievement of the social one.
inline constexpr const char* kOnlineClaimedFlag = "cobblecart.rewards.onlineClaimed";
inline constexpr const char* kOnlineAchievementPrefix = "cobblecart.rewards.social.";
inline constexpr const char* kOnlineAchievement = "cobblecart.achievement.social";
// Its badge on the main panel, left of the settings row: a wrapped box the player taps to claim
// it, drawn only while the internet answers and the box is unclaimed.
inline constexpr const char* kOnlineBadgeObject = "OnlineReward";
inline constexpr float kOnlineBadgeAt[3] = {-7.2f, -1.8f, -0.2f};
inline constexpr float kOnlineBadgeSize = 1.2f;
inline constexpr int kOnlineBadgeBoxKind = 1;
inline constexpr const char* kOnlineBadgeMethod = "Claim";
}
} // namespace Manifest
