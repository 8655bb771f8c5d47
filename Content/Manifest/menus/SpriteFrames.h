#pragma once

namespace Manifest
{
// The sprite frame table: its object in the level scene and its two text files among the
// resources (one tab-separated line per frame, and one line per frame's texture rectangle). The
// frames are the game sprite sheet's cells.
namespace SpriteFrames
{
inline constexpr const char* kObjectName = "SpriteFrameTable";
inline constexpr const char* kFrameFileResource = "Sprites/SpriteFrames";
inline constexpr const char* kUvFileResource = "Sprites/SpriteFrameRects";
inline constexpr const char* kFrameFileObject = "SpriteFrames";
inline constexpr const char* kUvFileObject = "SpriteFrameRects";
// The second column of each frame line.
inline constexpr const char* kAtlasColumn = "GameSpriteSheet";
}
} // namespace Manifest
