#pragma once

namespace Manifest
{
// The episode selection's ad banner: the picture of the first ad content slot on a quad in the
// screen's free lower right, clear of the back button and the episode's card, hidden until the
// slot's picture is there and then as wide as the picture's aspect makes it at its height.
namespace MenuAdBanner
{
inline constexpr const char* kObject = "AdBanner";
inline constexpr const char* kQuadMesh = "AdBannerQuad";
inline constexpr int kSlot = 0;
inline constexpr float kAt[3] = {3.6f, -4.7f, -0.2f};
inline constexpr float kHeight = 0.9f;
inline constexpr int kSortingOrder = 5;
}
} // namespace Manifest
