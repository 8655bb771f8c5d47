#pragma once

namespace Manifest
{
// The part goal's tags (two of kTags).
namespace PartGoals
{
inline constexpr const char* kGoalTag = "FrameTarget";
inline constexpr const char* kIgnoredTag = "Cart";
}
} // namespace Manifest
