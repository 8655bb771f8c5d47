#pragma once

namespace Manifest
{
// A part trigger (the goals among them) of the first tag ignores a touch of an object of the
// second (two of kTags).
namespace PartGoals
{
inline constexpr const char* kGoalTag = "FrameTarget";
inline constexpr const char* kIgnoredTag = "Cart";
}
} // namespace Manifest
