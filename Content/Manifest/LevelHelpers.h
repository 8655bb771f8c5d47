#pragma once

namespace Manifest
{
// The level helper behaviours: the sprite the random ticker picks again and again.
namespace LevelHelpers
{
inline constexpr const char* kTickerSprite = "Tick";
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
