#pragma once

namespace Manifest
{
// The scrolling button shelf: a prefab among the resources with its two arrows, its frame and
// its cell template, and the item buttons a screen adds to it.
namespace Shelf
{
inline constexpr const char* kPrefab = "Shelf/ItemShelf";
inline constexpr const char* kObject = "ItemShelf";
inline constexpr const char* kLeftArrow = "ShelfLeft";
inline constexpr const char* kRightArrow = "ShelfRight";
// The child of each arrow that carries its hit box and its on-screen size.
inline constexpr const char* kArrowChild = "ArrowHit";
inline constexpr const char* kFrame = "ShelfFrame";
inline constexpr const char* kBoard = "ShelfBoard";
inline constexpr const char* kLeftWing = "ShelfLeftEnd";
inline constexpr const char* kRightWing = "ShelfRightEnd";
inline constexpr const char* kCellTemplate = "ShelfCell";
inline constexpr const char* kItemPrefix = "Shelf/Item";
inline constexpr int kItemKinds = 4;
inline constexpr const char* kItemNames[kItemKinds] = {"ShelfGear", "ShelfWheel", "ShelfCrate", "ShelfBalloon"};
// Sizes in world units (the on-screen sizes are whole pixels of the 768-high reference): a cell,
// a button, the arrow plate; the board spans the middle 4:3 of the menu's view, 12 units high.
inline constexpr float kCellSize = 2.0f;
inline constexpr float kItemSize = 1.5625f;
inline constexpr float kArrowWidth = 0.78125f;
inline constexpr float kArrowHeight = 1.5625f;
inline constexpr float kFrameWidth = 16.0f;
inline constexpr float kFrameHeight = 2.0f;
// The board's ends past the arrows reach beyond the widest screens.
inline constexpr float kWingWidth = 12.0f;
}
}
