#pragma once

namespace Manifest
{
// The showcase of saved machines driving by: the tag of the camera its director moves (one of
// kTags) and the resource folder of the saved machines it shows.
namespace Showcase
{
inline constexpr const char* ShowcaseCameraTag = "ShowcaseCamera";
inline constexpr const char* ShowcaseDatasetFolder = "showcase";
// The saved machines in that folder: the first levels' solutions.
inline constexpr const char* kDatasetNames[] = {"Meadow", "Ridge"};

// The main menu's background. It stands far behind the menu's camera, which never sees it nor
// casts its taps at it; its own camera draws it first, with the sky, and the menu over it.
inline constexpr const char* kCameraObject = "Showcase Camera";
inline constexpr const char* kDirectorObject = "Showcase";
inline constexpr const char* kTemplateObject = "ShowcaseMachine";
inline constexpr const char* kRoadObject = "ShowcaseRoad";
inline constexpr const char* kRoadLook = "ShowcaseRoadLook";
inline constexpr const char* kSliderObject = "ShowcaseSlider";
inline constexpr float kDirectorAt[3] = {0.0f, 3.0f, -2000.0f};
inline constexpr float kCameraAt[3] = {0.0f, 10.0f, -2010.0f};
// Deep enough for the showcase, far short of the menu.
inline constexpr float kCameraFar = 100.0f;
// Below the menu camera's 0: drawn first.
inline constexpr float kCameraDepth = -1.0f;
// The sky behind the showcase: the menu's backdrop, grown from the menu's half height of 6 to
// the showcase's widest 15.
inline constexpr float kBackdropDistance = 50.0f;
inline constexpr float kBackdropScale = 2.5f;
// The road the machines drive on: its top at y 0, from the left of the view far to the right.
inline constexpr float kRoadAt[3] = {70.0f, -0.5f, -2000.0f};
inline constexpr float kRoadSize[3] = {400.0f, 1.0f, 20.0f};
// The slider's cloud drifting back and forth high over the road.
inline constexpr float kSliderAt[3] = {0.0f, 21.0f, -1999.0f};
inline constexpr float kSliderWidth = 3.0f;
} // namespace Showcase
} // namespace Manifest
