#pragma once

namespace Manifest
{
// The main menu's coin counter: a coin and the balance in the panel's upper left corner, the
// coin that flies into it, and its arrival and launch chimes among the project's resources.
namespace Counters
{
inline constexpr const char* kCoinCounter = "CoinCounter";
inline constexpr const char* kCoinIcon = "CoinIcon";
inline constexpr const char* kCoinNumber = "CoinNumber";
inline constexpr const char* kFlyingCoin = "FlyingCoin";
// The sparks about the coin as each flying coin lands.
inline constexpr const char* kCoinSparks = "CoinSparks";
inline constexpr float kCounterPosition[2] = {-5.6f, 4.6f};
// The balance's left edge right of the coin's centre, and its text anchor (middle left).
inline constexpr float kNumberLeft = 0.6f;
inline constexpr int kNumberAnchor = 3;
inline constexpr const char* kArrivalSound = "Sounds/CoinArrival";
inline constexpr const char* kLaunchSound = "Sounds/CoinLaunch";
// Each copy of a chime rings at a pitch drawn from this range.
inline constexpr float kChimePitch[2] = {0.9f, 1.12f};
// The daily button's level gate: the level it opens at unless the remote tuning has the key's.
inline constexpr const char* kDailyGate = "DailyGate";
inline constexpr const char* kDailyLocked = "DailyLocked";
inline constexpr const char* kDailyLockedLevel = "Level";
inline constexpr const char* kDailyGateKey = "daily_unlock_level";
inline constexpr int kDailyGateLevel = 1;
}
} // namespace Manifest
