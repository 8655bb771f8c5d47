#pragma once

namespace Manifest
{
// The name ending of a collection's reveal animation.
namespace CollectionDisplay
{
inline constexpr const char* RevealNameSuffix = "Reveal";
}
} // namespace Manifest
