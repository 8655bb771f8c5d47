#pragma once

// The canvas board of the test scene's controls and layout: one screen-space overlay canvas with
// a canvas scaler, inactive until a test shows it. Places and sizes are in canvas pixels from
// the screen's centre (or, for children of a group, what the group starts them with).
namespace Manifest::UIControls
{
inline constexpr const char* kBoard = "UIControlsBoard";

// A row of three cells with 10 between them; each cell asks minimum 50 and preferred 80.
inline constexpr const char* kRow = "LayoutRow";
inline constexpr float kRowPlace[2] = {-150, 150};
inline constexpr float kRowSize[2] = {300, 40};
inline constexpr float kRowSpacing = 10;
inline constexpr int kRowCells = 3;
// Cells are named by a prefix and their index from 0.
inline constexpr const char* kRowCell = "RowCell";
inline constexpr float kCellMin = 50;
inline constexpr float kCellPreferred = 80;
// A column padded 10 on each side with one cell of preferred width 120.
inline constexpr const char* kColumn = "LayoutColumn";
inline constexpr float kColumnPlace[2] = {170, 130};
inline constexpr float kColumnSize[2] = {200, 80};
inline constexpr int kColumnPadding = 10;
inline constexpr float kColumnCellPreferredWidth = 120;
inline constexpr const char* kColumnCell = "ColumnCell";
// Seven cells of 100 x 50, three to a row, 10 and 5 apart.
inline constexpr const char* kGrid = "LayoutGrid";
inline constexpr float kGridPlace[2] = {-100, 0};
inline constexpr float kGridSize[2] = {330, 160};
inline constexpr int kGridCells = 7;
inline constexpr const char* kGridCell = "GridCell";
inline constexpr float kGridCellSize[2] = {100, 50};
inline constexpr float kGridSpacing[2] = {10, 5};
inline constexpr int kGridColumns = 3;
// A frame of 200 x 100 with a box that keeps a square inside it.
inline constexpr const char* kAspectFrame = "AspectFrame";
inline constexpr const char* kAspectBox = "AspectBox";
inline constexpr float kAspectFramePlace[2] = {170, 10};
inline constexpr float kAspectFrameSize[2] = {200, 100};
// A label whose width follows its text.
inline constexpr const char* kFittedLabel = "FittedLabel";
inline constexpr const char* kFittedText = "Fit";
inline constexpr float kFittedPlace[2] = {170, -60};
inline constexpr float kFittedSize[2] = {10, 30};
inline constexpr int kFittedFontSize = 20;
}
