#pragma once

namespace Manifest
{
// The selected item's panel on the items screen and its details dialog.
namespace ItemPreview
{
// The reaction the panel's character plays once when the item changes.
inline constexpr const char* kReactionAnimation = "react";
inline constexpr const char* kSortingLayer = "Default";
// The tuned factor the details quote as a percentage above one.
inline constexpr const char* kTable = "items";
inline constexpr const char* kFactorKey = "detailsFactor";
inline constexpr const char* kHost = "SelectedItemHost";
inline constexpr const char* kPanel = "ItemPreviewPanel";
inline constexpr const char* kPreviewRoot = "PreviewRoot";
inline constexpr const char* kReaction = "Reaction";
inline constexpr const char* kDetailsButton = "DetailsButton";
inline constexpr const char* kDetailsButtonText = "Details";
inline constexpr const char* kDialog = "ItemDetailsDialog";
inline constexpr const char* kPreviewAnchor = "PreviewAnchor";
inline constexpr const char* kTextRoot = "Texts";
inline constexpr const char* kFactorLine = "FactorLine";
inline constexpr const char* kFactorText = "Each feed fills {0}% more";
inline constexpr const char* kBackdropPrefix = "ItemBackdrop";
}
} // namespace Manifest
