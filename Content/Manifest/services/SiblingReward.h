#pragma once

namespace Manifest
{
// The reward a sibling app left: the two progress keys of the pending reward, the prefab that
// shows and celebrates it, its children, the placeholder its thanks line drops, its clip and the
// amount's format.
namespace SiblingReward
{
inline constexpr const char* kKindKey = "cobblecart.siblingReward.kind";
inline constexpr const char* kAmountKey = "cobblecart.siblingReward.amount";
inline constexpr const char* kResource = "Rewards/SiblingAppReward";
inline constexpr const char* kObject = "SiblingAppReward";
inline constexpr const char* kIconPrefix = "SiblingRewardIcon";
inline constexpr const char* kAmountLabel = "SiblingRewardAmount";
inline constexpr const char* kCelebration = "SiblingRewardCelebration";
inline constexpr const char* kCelebrationText = "SiblingRewardThanks";
inline constexpr const char* kPlaceholder = "{gift}";
inline constexpr const char* kThanksText = "Thanks for playing{gift}!";
inline constexpr const char* kClip = "SiblingRewardBurst";
inline constexpr float kClipSeconds = 0.6f;
inline constexpr const char* kAmountFormat = "x{0}";
inline constexpr int kKindCount = 5;
}
} // namespace Manifest
