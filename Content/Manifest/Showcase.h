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
} // namespace Showcase
} // namespace Manifest
