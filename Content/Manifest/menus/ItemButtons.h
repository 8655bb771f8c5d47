#pragma once

namespace Manifest
{
// The item buttons of item lists: their children, texts, the owned marker of the inventory, the
// offer table with its used mark, and the drawn shelf among the resources that holds one button
// and the offer's time label.
namespace ItemButtons
{
inline constexpr const char* OwnedMarkerKey = "Owned";
inline constexpr const char* IconChildName = "Icon";
inline constexpr const char* FrameChildName = "Frame";
inline constexpr const char* CountLabelName = "Count";
inline constexpr const char* OfferLabelName = "OfferTime";
inline constexpr const char* CountPrefix = "x";
inline constexpr const char* OfferTableName = "item_offers";
inline constexpr const char* UsedOfferSuffix = ".used";
inline constexpr const char* HoursOnlyPrefix = "Hours left: ";
// Days, then hours.
inline constexpr const char* DaysHoursFormat = "%dd %dh left";
inline constexpr const char* kShelfPrefabPath = "Items/ItemShelf";
inline constexpr const char* kShelfObject = "ItemShelf";
inline constexpr const char* kRowObject = "Row";
inline constexpr const char* kButtonObject = "ItemButton";
inline constexpr const char* kIconSprite = "GearIcon";
inline constexpr const char* kFrameSprite = "IndicatorAwake";
}
} // namespace Manifest

namespace Manifest
{
// The item information dialog among the resources: its texts' prefixes, its parts and the
// shelf's item that it shows.
namespace ItemInfo
{
inline constexpr const char* CountPrefix2 = "You have ";
inline constexpr const char* PricePrefix = "Price: ";
inline constexpr const char* kPrefabPath = "Items/ItemInfoDialog";
inline constexpr const char* kObject = "ItemInfoDialog";
inline constexpr const char* kIcon = "Icon";
inline constexpr const char* kNameRoot = "Name";
inline constexpr const char* kDescriptionRoot = "Description";
inline constexpr const char* kCountRoot = "Count";
inline constexpr const char* kPriceRoot = "Price";
inline constexpr const char* kOption = "BuyOption";
inline constexpr const char* kConfirmButton = "Buy";
inline constexpr const char* kConfirmText = "Buy";
// The icon sizes by sprite: the gear a little larger than the default.
inline constexpr const char* kSizedSprite = "GearIcon";
inline constexpr float kSizedScale[2] = {1.25f, 1.25f};
}
} // namespace Manifest
