#pragma once
// The level's reward display: its two child groups, the path under the second group to the
// display's root and the two objects beside it, and the suffix of the materials it draws with.
namespace Manifest
{
namespace LevelReward
{
inline constexpr const char* kGroupA = "GroupA";
inline constexpr const char* kGroupB = "GroupB";
inline constexpr const char* kDisplayParent = "Display";
inline constexpr const char* kDisplayRoot = "Root";
inline constexpr const char* kHideOnAnimation = "Cover";
inline constexpr const char* kBurstObject = "Burst";
inline constexpr const char* kMaterialSuffix = "_reveal";
}
}
