#pragma once

namespace Manifest
{
// The level's ad-reward screen: the ad's image, the three reward markers and the title whose
// text is set smaller in one language.
namespace AdReward
{
inline constexpr const char* kImage = "AdRewardImage";
inline constexpr const char* kMarkers[3] = {"RewardMarkerA", "RewardMarkerB", "RewardMarkerC"};
inline constexpr const char* kTitle = "AdRewardTitle";
inline constexpr const char* kTitleText = "A gift for you!";
inline constexpr const char* kSmallTitleLanguage = "ru";
inline constexpr float kSmallTitleSize = 0.8f;
inline constexpr const char* kRewardSource = "ad_reward";
}
} // namespace Manifest
