#pragma once

namespace Manifest
{
// The small scene behaviours: the sprite animations a one-text label's icon shows, and the
// event the analytics start-up component reports.
namespace SceneTools
{
inline constexpr const char* kHighlightedSpriteName = "highlighted";
inline constexpr const char* kNormalSpriteName = "normal";
inline constexpr const char* kStartupEventName = "session_bootstrap";
}
}
