#pragma once

namespace Manifest
{
// The sorting layer of a model preview's copy.
namespace ModelPreview
{
inline constexpr const char* PreviewSortingLayer = "Default";
}
} // namespace Manifest
