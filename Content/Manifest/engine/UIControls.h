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

// The controls, with an event system and a standalone input module on their own object and a
// graphic raycaster on the canvas.
namespace Manifest::UIControls
{
inline constexpr const char* kEventSystem = "BoardEventSystem";
// A white button with the default colour tint.
inline constexpr const char* kButton = "BoardButton";
inline constexpr float kButtonPlace[2] = {-200, 40};
inline constexpr float kButtonSize[2] = {120, 40};
// The button's sprite for its pressed state.
inline constexpr const char* kPressedSprite = "UIControlsPressed";
// Two toggles of one group that does not allow switching off, the first on; each a grey box
// with a checkmark child.
inline constexpr const char* kToggleGroup = "BoardToggles";
inline constexpr const char* kToggleA = "ToggleA";
inline constexpr const char* kToggleB = "ToggleB";
inline constexpr const char* kCheckmark = "Checkmark";
inline constexpr float kToggleAPlace[2] = {-150, -120};
inline constexpr float kToggleBPlace[2] = {-100, -120};
inline constexpr float kToggleSize[2] = {30, 30};
// A slider from 0 to 10 with a fill and a 20-wide handle, left to right.
inline constexpr const char* kSlider = "BoardSlider";
inline constexpr const char* kSliderFill = "SliderFill";
inline constexpr const char* kSliderHandle = "SliderHandle";
inline constexpr float kSliderPlace[2] = {20, -120};
inline constexpr float kSliderSize[2] = {160, 20};
inline constexpr float kSliderMax = 10;
inline constexpr float kHandleWidth = 20;
// A horizontal scrollbar whose handle is a fifth of its track.
inline constexpr const char* kScrollbar = "BoardScrollbar";
inline constexpr const char* kScrollbarHandle = "ScrollbarHandle";
inline constexpr float kScrollbarPlace[2] = {20, -160};
inline constexpr float kScrollbarSize[2] = {160, 20};
// A vertical scroll view of 140 x 80 over a content 240 high, its top on the view's top.
inline constexpr const char* kScrollView = "BoardScrollView";
inline constexpr const char* kScrollContent = "ScrollContent";
inline constexpr float kScrollViewPlace[2] = {230, -130};
inline constexpr float kScrollViewSize[2] = {140, 80};
inline constexpr float kScrollContentHeight = 240;
// A drop-down of three options, the second chosen, whose list template hangs below it.
inline constexpr const char* kDropdown = "BoardDropdown";
inline constexpr const char* kDropdownCaption = "DropdownCaption";
inline constexpr const char* kDropdownTemplate = "DropdownTemplate";
inline constexpr const char* kDropdownItem = "DropdownItem";
inline constexpr const char* kDropdownItemLabel = "DropdownItemLabel";
inline constexpr float kDropdownPlace[2] = {-250, -165};
inline constexpr float kDropdownSize[2] = {120, 30};
inline constexpr float kDropdownItemHeight = 30;
inline constexpr const char* kDropdownOptions[3] = {"Alpha", "Beta", "Gamma"};
inline constexpr int kDropdownValue = 1;
}

// A white button shown by an animator: each of the selectable's four default trigger names is a
// trigger of its controller and the name of the state it leads to from any state; each state's
// clip holds the button at its own scale.
namespace Manifest::UIControls
{
inline constexpr const char* kAnimatedButton = "BoardAnimatedButton";
inline constexpr float kAnimatedPlace[2] = {300, 110};
inline constexpr float kAnimatedSize[2] = {50, 30};
inline constexpr const char* kAnimatedController = "BoardButtonStates";
inline constexpr const char* kAnimatedLayer = "Base";
// In the order normal, highlighted, pressed, disabled.
inline constexpr const char* kAnimatedStates[4] = {"Normal", "Highlighted", "Pressed", "Disabled"};
inline constexpr float kAnimatedScales[4] = {1.0f, 1.2f, 0.8f, 0.6f};
}
