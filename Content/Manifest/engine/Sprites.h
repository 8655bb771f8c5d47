#pragma once

namespace Manifest
{
// The scene's sprite: a generated badge (an orange disc with a dark rim on transparent
// ground) drawn by a sprite renderer beside the crates, tinted and flipped.
namespace Sprites
{
inline constexpr const char* kBadgeTexture = "BadgeTexture";
inline constexpr const char* kBadge = "Badge";
inline constexpr int kBadgeSize = 64;
inline constexpr float kBadgePixelsPerUnit = 32.0f;
// The disc's radius and rim width in pixels, around the texture's centre.
inline constexpr float kBadgeRadius = 28.0f;
inline constexpr float kBadgeRim = 4.0f;
inline constexpr unsigned char kBadgeFill[4] = {240, 140, 20, 255};
inline constexpr unsigned char kBadgeRimColour[4] = {60, 30, 10, 255};
}
} // namespace Manifest
