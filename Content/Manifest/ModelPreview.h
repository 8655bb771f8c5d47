#pragma once

namespace Manifest
{
// The sorting layer of a model preview's copy.
namespace ModelPreview
{
inline constexpr const char* kSortingLayer = "Default";
}
} // namespace Manifest
