#pragma once

// The canvas board of the test scene: one screen-space overlay canvas, inactive until a test
// shows it, with images in each draw mode and one with a shadow. Places and sizes are in canvas
// pixels from the screen's centre.
namespace Manifest::UIElements
{
inline constexpr const char* kBoard = "UIElementsBoard";
inline constexpr const char* kSimple = "SimpleImage";
inline constexpr const char* kSliced = "SlicedFrame";
inline constexpr const char* kTiled = "TiledStrip";
inline constexpr const char* kFilled = "FilledDial";
inline constexpr const char* kShadowed = "ShadowedBadge";

// A 64 x 32 bar, drawn into a 100 x 100 rect keeping its aspect.
inline constexpr const char* kBarSprite = "UIBar";
inline constexpr int kBarPixels[2] = {64, 32};
inline constexpr float kSimplePlace[2] = {-200, 120};
inline constexpr float kSimpleSize[2] = {100, 100};
// A 32 x 32 frame with 8-pixel borders; the frame is drawn without its centre.
inline constexpr const char* kFrameSprite = "UIFrame";
inline constexpr int kFramePixels = 32;
inline constexpr float kFrameBorder = 8;
inline constexpr float kSlicedPlace[2] = {0, 120};
inline constexpr float kSlicedSize[2] = {120, 80};
// A 32 x 32 tile, repeated over a 100 x 40 strip.
inline constexpr const char* kTileSprite = "UITile";
inline constexpr int kTilePixels = 32;
inline constexpr float kTiledPlace[2] = {200, 120};
inline constexpr float kTiledSize[2] = {100, 40};
// A dial filled radially a quarter of the way round, clockwise from the bottom.
inline constexpr float kFilledPlace[2] = {-200, -100};
inline constexpr float kFilledSize[2] = {100, 100};
inline constexpr float kFilledAmount = 0.25f;
// A plain white badge with a black shadow.
inline constexpr float kShadowedPlace[2] = {150, -100};
inline constexpr float kShadowedSize[2] = {60, 60};
inline constexpr float kShadowDistance[2] = {8, -8};
// A label in the built-in font, centred in its rect.
inline constexpr const char* kLabel = "BoardLabel";
inline constexpr const char* kLabelText = "Cobblecart canvas";
inline constexpr float kLabelPlace[2] = {0, 20};
inline constexpr float kLabelSize[2] = {320, 40};
inline constexpr int kLabelFontSize = 24;
// Middle centre.
inline constexpr int kLabelAlignment = 4;
inline constexpr float kLabelColour[4] = {1.0f, 0.9f, 0.2f, 1.0f};
// The board's event system: the standalone module first, then the touch module.
inline constexpr const char* kEventSystem = "UIEventSystem";
// Sprite pixels per unit: one sprite pixel to one canvas pixel at the canvas's reference 100.
inline constexpr float kPixelsPerUnit = 100;
}
