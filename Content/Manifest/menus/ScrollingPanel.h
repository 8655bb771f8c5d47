#pragma once

namespace Manifest
{
// The self-scrolling panel: the camera it maps the finger through, its scroll axis and the
// ending of the saved flag that the panel was shown in a scene.
namespace ScrollingPanel
{
inline constexpr const char* kCameraTag = "MainCamera";
inline constexpr const char* kScrollAxisName = "Mouse ScrollWheel";
inline constexpr const char* kSeenSuffix = ".panelSeen";
}
} // namespace Manifest
