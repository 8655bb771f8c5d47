#pragma once

namespace Manifest
{
// The small scene behaviours: the sprite animations a one-text label's icon shows, the event the
// analytics start-up component reports, and the debug screen button.
namespace SceneTools
{
inline constexpr const char* HighlightedSpriteName = "highlighted";
inline constexpr const char* NormalSpriteName = "normal";
inline constexpr const char* StartupEventName = "session_bootstrap";
// The debug screen button: its label, and its rectangle in GUI pixels (x, y, width, height).
inline constexpr const char* DebugButtonLabel = "Debug";
inline constexpr float kDebugButtonRect[4] = {0.0f, 80.0f, 120.0f, 100.0f};
}
}
