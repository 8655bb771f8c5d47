#pragma once

namespace Manifest
{
// The level helper behaviours: the sprite the random ticker picks again and again.
namespace LevelHelpers
{
inline constexpr const char* kTickerSprite = "Tick";
// Where the level shows them, on its goal: a sleeping wren perched on the goal's top that opens
// its eyes a moment ("Tick": awake, then asleep again) now and then, and the flash over it that
// lights up from black as the level starts and goes.
inline constexpr const char* kPerchedWren = "PerchedWren";
inline constexpr const char* kPerchedWrenRest = "Rest";
inline constexpr float kPerchedWrenAwakeSeconds = 0.35f;
inline constexpr float kPerchedWrenAsleepSeconds = 0.1f;
inline constexpr float kPerchedWrenScale = 0.35f;
inline constexpr float kPerchedWrenMinInterval = 2.0f;
inline constexpr float kPerchedWrenMaxInterval = 5.0f;
inline constexpr const char* kStartFlash = "StartFlash";
inline constexpr float kStartFlashSize = 1.2f;
inline constexpr float kStartFlashColour[4] = {1.0f, 0.86f, 0.35f, 1.0f};
// Above the goal's top, in world units.
inline constexpr float kPerchedWrenRise = 0.3f;
inline constexpr float kStartFlashRise = 0.9f;
// The level scene's one-shot trigger, on an object of its own beside the level object (firing
// it removes its object).
inline constexpr const char* kOneShotTrigger = "OneShotTrigger";
// The ridge's wing indicator above its sign: the wing's picture, lit with its shaking glow while
// the machine carries a wing.
inline constexpr const char* kWingIndicator = "WingIndicator";
inline constexpr float kWingIndicatorColour[4] = {0.95f, 0.9f, 0.75f, 1.0f};
inline constexpr float kWingIndicatorGlow[4] = {1.0f, 0.86f, 0.35f, 1.0f};
inline constexpr float kWingIndicatorAt[3] = {-3.0f, 2.4f, 0.9f};
}
} // namespace Manifest

namespace Manifest
{
// The small scene behaviours.
namespace SceneBehaviours
{
// The icon the editor draws at a marker.
inline constexpr const char* kMarkerIcon = "SceneMarker.png";
// The message a curve effect's trigger sends to what enters it.
inline constexpr const char* kCurveEffectMessage = "OnCurveEffectReached";
} // namespace SceneBehaviours
} // namespace Manifest
