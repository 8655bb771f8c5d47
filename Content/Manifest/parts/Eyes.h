#pragma once

namespace Manifest
{
// The cameras a pointer-following pair of eyes looks through: the first tag's, else the second's.
namespace Eyes
{
inline constexpr const char* kCameraTag = "MainCamera";
inline constexpr const char* kFallbackCameraTag = "GameController";
}
} // namespace Manifest
