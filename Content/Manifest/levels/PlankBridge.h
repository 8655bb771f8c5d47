#pragma once

namespace Manifest
{
// The plank bridge's children (the planks' holder, the end point and the end anchor), the names
// of its planks and connectors, and its achievement.
namespace PlankBridge
{
inline constexpr const char* kPlankRoot = "Planks";
inline constexpr const char* kEndPoint = "EndPoint";
inline constexpr const char* kEndAnchor = "EndAnchor";
inline constexpr const char* kPlankPrefix = "Plank ";
inline constexpr const char* kConnectorPrefix = "PlankConnector ";
inline constexpr const char* kAchievement = "bridgeBreaker";
// The crack of a plank's joint giving way in a run.
inline constexpr const char* kBreakSound = "PlankCrack";
// The footbridge level: a gap in the ground with a bridge of planks over it to the far bank.
inline constexpr const char* kLevelName = "Footbridge";
inline constexpr const char* kPrefab = "PlankBridge";
inline constexpr const char* kPlankPrefab = "BridgePlank";
inline constexpr const char* kBankPrefab = "FarBank";
inline constexpr const char* kBrookPrefab = "Brook";
inline constexpr float kPlankLength = 1.15f;
inline constexpr float kPlankGap = 0.05f;
inline constexpr float kPlankThickness = 0.2f;
inline constexpr float kPlankBreakForce = 4000.0f;
inline constexpr float kPlankBreakTorque = 2500.0f;
inline constexpr float kPlankSwing = 35.0f;
inline constexpr int kPlankCount = 4;
// The near bank ends where the bridge starts; the end point lies a little past the last plank's
// end, so the count is not left to rounding. The bridge leads down at its tilt (degrees) to the
// far bank, which lies a step below its end.
inline constexpr float kBridgeStartX = 8.0f;
inline constexpr float kSpan = float(kPlankCount) * (kPlankLength + kPlankGap) + 0.02f;
inline constexpr float kBridgeTilt = -10.0f;
inline constexpr float kFarBankStep = 0.2f;
inline constexpr float kGoalX = 22.0f;
// The far bank's trigger over its top (units above it), and the achievement of reaching it.
inline constexpr const char* kCrossingTrigger = "CrossingTrigger";
inline constexpr float kCrossingHeight = 3.0f;
inline constexpr const char* kCrossingAchievement = "cobblecart.brook_crossed";
// The planks wait frozen and asleep from the level's intro until the running machine's core
// comes this near the bridge's start (its start on the near bank lies within it); once woken they
// stay awake.
inline constexpr float kWakeRange = 15.0f;
}
} // namespace Manifest
