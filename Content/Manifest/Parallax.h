#pragma once

namespace Manifest
{
// The background groups a parallax camera moves, by tag (of kTags).
namespace Parallax
{
inline constexpr const char* kFarTag1 = "ParallaxFar1";
inline constexpr const char* kFarTag2 = "ParallaxFar2";
inline constexpr const char* kFarTag3 = "ParallaxFar3";
inline constexpr const char* kFarTag4 = "ParallaxFar4";
inline constexpr const char* kFixedTag = "ParallaxFixed";
inline constexpr const char* kNearTag = "ParallaxNear";
}
} // namespace Manifest
