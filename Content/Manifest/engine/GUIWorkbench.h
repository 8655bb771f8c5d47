#pragma once

namespace Manifest
{
// The GUI workbench of the engine's test scene: a script-drawn window of automatic-layout
// controls over the camera's frame, switched off until a test or its preference switches it on.
namespace GUIWorkbench
{
inline constexpr const char* kObject = "GUIWorkbench";
// The preference that switches it on as the scene wakes, when set to 1.
inline constexpr const char* kSwitchKey = "guiWorkbench";
inline constexpr const char* kTitle = "Workbench";
inline constexpr const char* kAddLabel = "Add";
inline constexpr const char* kHoldLabel = "Hold";
// The entries the scroll area lists, more than its height shows.
inline constexpr const char* kEntries[] = {"Crates", "Rover", "Goal", "Monitor", "Badge", "Probes", "Lamp", "Speaker"};
// The window's column: its left and top edges (spaces before it), its fixed width, the scroll
// area's height and the slider's least width (its style stretches it), in GUI points.
inline constexpr float kLeft = 40.0f;
inline constexpr float kTop = 30.0f;
inline constexpr float kWidth = 320.0f;
inline constexpr float kScrollHeight = 90.0f;
inline constexpr float kSliderWidth = 200.0f;
inline constexpr float kSliderMax = 100.0f;
// The text field at the right of the title row, its width and the name it starts with.
inline constexpr float kFieldWidth = 90.0f;
inline constexpr const char* kFieldText = "Cart";
// The title's style the data set gives the workbench: its name and paddings, left, right, top,
// bottom.
inline constexpr const char* kTitleStyleName = "workbenchTitle";
inline constexpr int kTitlePadding[4] = {6, 6, 5, 5};
inline constexpr int kTitleMargin[4] = {4, 4, 2, 2};
// Its text colour in the normal state, r, g, b, a.
inline constexpr float kTitleTextColour[4] = {0.875f, 0.75f, 0.25f, 1.0f};
// The modal dialog a test opens over the window's right side, and its close button.
inline constexpr int kDialogID = 77;
inline constexpr const char* kDialogTitle = "Dialog";
inline constexpr const char* kDialogCloseLabel = "Close";
inline constexpr float kDialogX = 120.0f;
inline constexpr float kDialogY = 70.0f;
inline constexpr float kDialogWidth = 150.0f;
inline constexpr float kDialogHeight = 90.0f;
}
}
