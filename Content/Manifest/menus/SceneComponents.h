#pragma once

namespace Manifest
{
// The outline collider's child, depth and layer; the renderer switch's two children; the
// collectible order's table in the game data.
namespace SceneComponents
{
inline constexpr const char* kOutlineColliderChild = "OutlineCollider";
inline constexpr float kOutlineColliderDepth = 2.0f;
inline constexpr const char* kOutlineColliderLayer = "Ground";
inline constexpr const char* kSwitchChildA = "SwitchA";
inline constexpr const char* kSwitchChildB = "SwitchB";
inline constexpr const char* kCollectibleOrderTable = "collectible_order";
}
} // namespace Manifest

namespace Manifest
{
// The shop's bonus ribbon: the offer it stands on, its object and its text's key.
namespace BonusLabel
{
inline constexpr int kOfferCode = 37;
inline constexpr const char* kObject = "BonusRibbon";
inline constexpr const char* kTextKey = "SHOP_BONUS_PERCENT";
}
} // namespace Manifest

namespace Manifest
{
// The animated characters: the hint creature's seen flag, the intro's flag format and the
// command code that calls the creature.
namespace AnimatedCharacters
{
inline constexpr const char* kHintSeenKey = "cobblecart.hintCreature.seen";
inline constexpr const char* kIntroKeyFormat = "cobblecart.intro.{0}";
inline constexpr int kHintCommandCode = 46;
}
} // namespace Manifest

namespace Manifest
{
// The level's greeter: a drawn beetle past the goal that waves once (per object name), then
// breathes in its idle loop.
namespace Greeter
{
inline constexpr const char* kObject = "Greeter";
inline constexpr float kPosition[] = {17.5f, 0.75f, 1.0f};
inline constexpr const char* kWaveClip = "wave";
inline constexpr float kWaveLength = 1.0f;
inline constexpr const char* kIdleClip = "idle";
inline constexpr float kIdleLength = 2.0f;
// Its 2D physics: a kinematic body with a bounding box about the picture, and a rig of two
// antennae, dynamic bodies of their own (roots beside it) hinged to the head that sway within
// their limits.
inline constexpr float kBoundsOffset[] = {0.0f, 0.65f};
inline constexpr float kBoundsSize[] = {1.6f, 1.3f};
inline constexpr const char* kAntennae[] = {"AntennaFront", "AntennaBack"};
inline constexpr float kAntennaBases[][2] = {{0.62f, 0.82f}, {0.5f, 0.84f}};
inline constexpr float kAntennaTilts[] = {-20.0f, 15.0f};
inline constexpr float kAntennaLength = 0.45f;
inline constexpr float kAntennaSwing = 30.0f;
// Its chirp beside it, played once as the first run sets off.
inline constexpr const char* kChirp = "GreeterChirp";
inline constexpr float kChirpOffset[] = {0.9f, 0.9f, 0.0f};
}
} // namespace Manifest

namespace Manifest
{
// The level's hint creature: a drawn snail beside the start that shows itself once every
// collectible is found, in its plain then its golden shell.
namespace HintSnail
{
inline constexpr const char* kObject = "HintSnail";
inline constexpr float kPosition[] = {-2.5f, 0.45f, 1.0f};
inline constexpr const char* kPlainSkin = "plain";
inline constexpr const char* kGoldSkin = "gold";
inline constexpr const char* kAppearClip = "appear";
inline constexpr float kAppearLength = 0.8f;
inline constexpr const char* kReactClip = "react";
inline constexpr float kReactLength = 1.2f;
// The golden glints about it from its activation until its reaction.
inline constexpr const char* kSparkleEffect = "PartSparkle";
}
} // namespace Manifest
