#pragma once

namespace Manifest
{
// The level helper behaviours: the sprite the random ticker picks again and again.
namespace LevelHelpers
{
inline constexpr const char* kTickerSprite = "Tick";
// The flash on the level's goal that lights up from black as the level starts and goes.
inline constexpr const char* kStartFlash = "StartFlash";
inline constexpr float kStartFlashSize = 1.2f;
inline constexpr float kStartFlashColour[4] = {1.0f, 0.86f, 0.35f, 1.0f};
// Above the goal's top, in world units.
inline constexpr float kStartFlashRise = 0.9f;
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
