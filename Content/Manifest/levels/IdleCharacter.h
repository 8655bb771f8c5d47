#pragma once

namespace Manifest
{
// A two-part idle character's children, the sprite it changes to and the clips whose time is set.
namespace IdleCharacter
{
inline constexpr const char* IdlePartAName = "IdlePartA";
inline constexpr const char* IdlePartBName = "IdlePartB";
inline constexpr const char* IdleSpriteName = "Blink";
inline constexpr const char* IdleClipA = "IdleA";
inline constexpr const char* IdleClipB = "IdleB";
}
} // namespace Manifest
