#pragma once

namespace Manifest
{
// The timed boost's rewarded video: its data table entries (with the values used while the
// table holds none), the saved time of the last reward and the countdown's texts.
namespace Boost
{
inline constexpr const char* kTable = "boost";
inline constexpr const char* kCooldownKey = "cooldownSeconds";
inline constexpr const char* kRewardKey = "rewardAmount";
inline constexpr int kDefaultCooldownSeconds = 14400;
inline constexpr int kDefaultRewardAmount = 25;
inline constexpr const char* kLastRewardKey = "cobblecart.boost.lastReward";
inline constexpr const char* kObjectName = "Cooldown";
}
} // namespace Manifest
