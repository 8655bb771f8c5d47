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
}
} // namespace Manifest
