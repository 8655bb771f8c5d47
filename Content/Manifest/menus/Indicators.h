#pragma once

namespace Manifest
{
// The off-screen indicators: the child of an indicator that draws its distance ring.
namespace Indicators
{
inline constexpr const char* kRingChildName = "DistanceRing";
}
} // namespace Manifest
