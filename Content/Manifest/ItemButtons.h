#pragma once

namespace Manifest
{
// The item buttons of item lists: their children, texts, the owned marker of the inventory, the
// offer table with its used mark, and the drawn shelf among the resources that holds one button
// and the offer's time label.
namespace ItemButtons
{
inline constexpr const char* kOwnedMarkerKey = "Owned";
inline constexpr const char* kIconChild = "Icon";
inline constexpr const char* kFrameChild = "Frame";
inline constexpr const char* kCountLabel = "Count";
inline constexpr const char* kOfferLabel = "OfferTime";
inline constexpr const char* kCountPrefix = "x";
inline constexpr const char* kOfferTable = "item_offers";
inline constexpr const char* kUsedOfferSuffix = ".used";
inline constexpr const char* kHoursOnlyPrefix = "Hours left: ";
// Days, then hours.
inline constexpr const char* kDaysHoursFormat = "%dd %dh left";
inline constexpr const char* kShelfPrefabPath = "Items/ItemShelf";
inline constexpr const char* kShelfObject = "ItemShelf";
inline constexpr const char* kRowObject = "Row";
inline constexpr const char* kButtonObject = "ItemButton";
inline constexpr const char* kIconSprite = "GearIcon";
inline constexpr const char* kFrameSprite = "IndicatorAwake";
}
} // namespace Manifest
