#pragma once

namespace Manifest
{
// The background groups a parallax camera moves, by tag (of kTags): four far groups, the one
// fixed to the camera (5) and the near one (6).
namespace Parallax
{
inline constexpr const char* GroupTag1 = "ParallaxFar1";
inline constexpr const char* GroupTag2 = "ParallaxFar2";
inline constexpr const char* GroupTag3 = "ParallaxFar3";
inline constexpr const char* GroupTag4 = "ParallaxFar4";
inline constexpr const char* GroupTag5 = "ParallaxFixed";
inline constexpr const char* GroupTag6 = "ParallaxNear";
}
} // namespace Manifest
