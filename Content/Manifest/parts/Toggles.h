#pragma once

namespace Manifest
{
// The switch part: its arms toward the sides it joins (straight one, two, three, the default
// arm; diagonal one to four), found by these names among its children.
namespace Toggles
{
inline constexpr const char* kArmNames[8] = {"ArmLeft", "ArmRight", "ArmUp", "ArmDefault", "DiagonalLeft", "DiagonalDown", "DiagonalUp", "DiagonalRight"};
}
} // namespace Manifest
