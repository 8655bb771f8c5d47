#pragma once

namespace Manifest
{
// The project's resource assets, by the path scripts load them with.
namespace Resources
{
inline constexpr const char* kTrackSettings = "Tracks/Garage";
inline constexpr const char* kTrackName = "Garage loop";
inline constexpr float kTrackLength = 36.0f;
}
} // namespace Manifest
