#pragma once

namespace Manifest
{
// The sleeping wren of some levels: its animation states, the children it finds, the tags of its
// launchers and of what spoils a clean flight, the layer it rests on, its jump clip, its two
// achievements with their saved flags, and its off-screen indicator's names. A kind's name
// followed by a suffix names its icon among the sprite sheet's entries.
namespace Wren
{
inline constexpr const char* kSleepState = "Sleep";
inline constexpr const char* kStirState = "Stir";
inline constexpr const char* kAwakeState = "Awake";
inline constexpr const char* kJumpState = "Jump";
inline constexpr const char* kFlyState = "Fly";
inline constexpr const char* kHitState = "Hit";
inline constexpr const char* kEyesParent = "Head";
inline constexpr const char* kEyes = "Eyes";
inline constexpr const char* kAlertMark = "AlertMark";
inline constexpr const char* kLauncherTag = "WrenLauncher";
inline constexpr const char* kSpoilerTag = "Ground";
inline constexpr const char* kRestLayer = "NoTap";
inline constexpr const char* kJumpClip = "WrenJump";
inline constexpr const char* kWakeSound = "WrenWakeSound";
inline constexpr const char* kLaunchSound = "WrenLaunchSound";
inline constexpr const char* kHitAchievement = "cobblecart.wren_hit";
inline constexpr const char* kHitKey = "WrenHitReported";
inline constexpr const char* kCleanAchievement = "cobblecart.wren_clean_landing";
inline constexpr const char* kCleanKey = "WrenCleanLandingReported";
inline constexpr const char* kKindNames[] = {"Wren"};
inline constexpr const char* kAnchorTag = "WrenAnchor";
inline constexpr const char* kFrameChild = "Frame";
inline constexpr const char* kRingChild = "WakeRing";
inline constexpr const char* kAsleepFrame = "IndicatorAsleep";
inline constexpr const char* kAwakeFrame = "IndicatorAwake";
inline constexpr const char* kAsleepSuffix = "Asleep";
inline constexpr const char* kAwakeSuffix = "Awake";
// The drawn prefabs among the resources: the wren (its sphere's radius and its mass), its launcher
// and the indicator (with its margin past the view's edge).
inline constexpr const char* kPrefab = "Wren";
inline constexpr const char* kResource = "Creatures/Wren";
inline constexpr float kRadius = 0.5f;
inline constexpr float kMass = 1.0f;
inline constexpr const char* kLauncherPrefab = "WrenLauncher";
inline constexpr const char* kLauncherResource = "Creatures/WrenLauncher";
inline constexpr const char* kIndicatorPrefab = "WrenIndicator";
inline constexpr const char* kIndicatorResource = "Creatures/WrenIndicator";
inline constexpr float kIndicatorMargin = -1.2f;
// The summit's wren asleep beside its launcher past the goal, the level's indicator manager,
// and the anchor under the level's camera that the indicators stand around.
inline constexpr const char* kLevelName = "Summit";
inline constexpr float kLevelWrenAt[3] = {37.5f, 0.5f, 0.0f};
inline constexpr float kLevelLauncherAt[3] = {35.5f, 0.0f, 0.5f};
inline constexpr const char* kIndicatorManagerPrefab = "WrenIndicators";
inline constexpr const char* kAnchorObject = "WrenAnchor";
// The indicators stand in front of a camera of their own under the level's camera: a view of
// orthographic size 10 about the anchor, drawn over the level and seeing only the indicators'
// layer (the level's camera, nearer the level, never sees them behind it).
inline constexpr const char* kIndicatorLayer = "Indicators";
inline constexpr const char* kIndicatorCamera = "WrenIndicatorCamera";
inline constexpr float kIndicatorCameraZ = -100.0f;
inline constexpr float kIndicatorViewHalfHeight = 10.0f;
inline constexpr float kIndicatorCameraDepth = 1.0f;
inline constexpr float kRingWidth = 0.12f;
// The machine's rolling loop is its noise: a sleeping wren hears it through this sound level
// (its factor times the loop's volume), so a wheeled machine driving near wakes it.
inline constexpr float kRollNoiseFactor = 8.0f;
inline constexpr float kRollNoiseDivisor = 1.0f;
}
} // namespace Manifest
