#pragma once

namespace Manifest
{
// The tokens texts may hold for inline pictures: the registry's prefab among the resources, its
// tokens with their sheet entries, the inline-image tag's parts, the edge put before and after a
// text with pictures, and the mark authors write where such a text wants the edge inside.
namespace SpriteTokens
{
inline constexpr const char* kResourcePath = "Sprites/SpriteTokenRegistry";
inline constexpr const char* kObjectName = "SpriteTokenRegistry";
inline constexpr const char* kTokens[2] = {"[coin]", "[gear]"};
inline constexpr const char* kTokenSprites[2] = {"CoinIcon", "GearIcon"};
inline constexpr float kTokenScales[2] = {1.0f, 0.8f};
inline constexpr const char* kTagOpen = "<quad size=";
inline constexpr const char* kTagX = " x=";
inline constexpr const char* kTagY = " y=";
inline constexpr const char* kTagWidth = " width=";
inline constexpr const char* kTagHeight = " height=";
inline constexpr const char* kTagMaterial = " material=";
inline constexpr const char* kTagClose = ">";
inline constexpr const char* kEdge = " ";
inline constexpr const char* kHardSpace = "~";
}
} // namespace Manifest
