#pragma once

namespace Manifest
{
// A two-part idle character's children, the sprite it changes to and the clips whose time is set.
namespace IdleCharacter
{
inline constexpr const char* kPartAName = "IdlePartA";
inline constexpr const char* kPartBName = "IdlePartB";
inline constexpr const char* kSpriteName = "Blink";
inline constexpr const char* kClipA = "IdleA";
inline constexpr const char* kClipB = "IdleB";
}
} // namespace Manifest
