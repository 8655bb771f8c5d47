#pragma once

namespace Manifest
{
// The colour keys an episode's "New" badge blends through, over and over: its own white, then
// a warm gold (red, green, blue, alpha, and seconds each).
namespace BadgePulse
{
inline constexpr float kKeys[2][5] = {{1.0f, 1.0f, 1.0f, 1.0f, 0.6f}, {1.0f, 0.8f, 0.4f, 1.0f, 0.6f}};
}
} // namespace Manifest
