#pragma once

namespace Manifest
{
// The cost dialog, waiting inactive under the level camera: a wooden plate with a title, the
// price (text and shadow) under "Price", the item's name under "Name", a row of content icons
// under "Icons" (four drawn icon prefabs beside it, picked by an entry's category and size),
// two pages and a one-page marker, the confirm button whose "ItemName" child repeats the name,
// and the shopkeeper character whose skin is the item. Its first confirm ends the tap hint.
namespace CostDialog
{
inline constexpr const char* kObject = "CostDialog";
inline constexpr const char* kTitle = "CostTitle";
inline constexpr const char* kTitleText = "Get it now?";
inline constexpr const char* kPriceRoot = "Price";
inline constexpr const char* kPriceText = "PriceText";
inline constexpr const char* kPriceShadow = "PriceShadow";
inline constexpr const char* kNameRoot = "Name";
inline constexpr const char* kNameText = "NameText";
inline constexpr const char* kIconRoot = "Icons";
inline constexpr const char* kIconPrefabs[4] = {"IconSmallPart", "IconBigPart", "IconSmallBoost", "IconBigBoost"};
inline constexpr const char* kPages[3] = {"PageOne", "PageTwo", "PageThree"};
inline constexpr const char* kSinglePage = "SinglePage";
inline constexpr const char* kConfirmButton = "CostConfirm";
inline constexpr const char* kConfirmName = "ItemName";
inline constexpr const char* kCharacter = "Shopkeeper";
inline constexpr const char* kCharacterAnimation = "idle";
// The price as the texts show it.
inline constexpr const char* kPriceFormat = "{0}";
inline constexpr const char* kIconSortingLayer = "Dialog";
inline constexpr const char* kConfirmedOnceKey = "costDialog.confirmedOnce";
inline constexpr const char* kEvent = "cost_dialog";
inline constexpr const char* kActionKey = "action";
inline constexpr const char* kConfirmedValue = "confirmed";
inline constexpr const char* kCancelledValue = "cancelled";
inline constexpr const char* kItemKey = "item";
// The shop page a player short of coins is sent to.
inline constexpr const char* kShopPage = "coins";
inline constexpr float kAt[2] = {0.0f, 0.5f};
inline constexpr float kPlateSize[2] = {6.0f, 4.2f};
inline constexpr float kIconSize = 0.9f;
}

// The items the cost dialog sells: their kinds 1 to 5, the shown names and, per item, its
// contents as (category, size) pairs: category 0 a part, 1 a boost; size 0 small, 1 big.
namespace SaleItems
{
inline constexpr int kItemCount = 5;
inline constexpr const char* kNames[kItemCount] = {"Wheels", "Motors", "Wings", "Rockets", "Springs"};
inline constexpr const char* kSkinNames[kItemCount] = {"wheels", "motors", "wings", "rockets", "springs"};
inline constexpr int kMaxContents = 3;
inline constexpr int kContentCounts[kItemCount] = {2, 1, 3, 2, 1};
inline constexpr int kContents[kItemCount][kMaxContents][2] = {
    {{0, 0}, {0, 0}, {0, 0}},
    {{0, 1}, {0, 0}, {0, 0}},
    {{0, 0}, {0, 1}, {1, 0}},
    {{1, 0}, {1, 1}, {0, 0}},
    {{1, 1}, {0, 0}, {0, 0}},
};
}

// The connect offer dialog under the level camera: a plate, the backend's text and the badge.
namespace ConnectOffer
{
inline constexpr const char* kObject = "ConnectOfferDialog";
inline constexpr const char* kLabel = "ConnectLabel";
inline constexpr const char* kBadge = "ConnectBadge";
inline constexpr float kAt[2] = {0.0f, 0.5f};
inline constexpr float kPlateSize[2] = {5.0f, 3.2f};
}
} // namespace Manifest

namespace Manifest
{
// The growth meter's two saved switches, and the offer badge under the level camera: a drawn
// gift button that shows while either switch is set, with a drawn star marker put on it until
// the offer was seen.
namespace GrowthMeter
{
inline constexpr const char* kSwitchAKey = "growthMeter.switchA";
inline constexpr const char* kSwitchBKey = "growthMeter.switchB";
}
namespace OfferBadge
{
inline constexpr const char* kObject = "OfferBadge";
inline constexpr const char* kMarkerPrefab = "OfferBadgeMarker";
inline constexpr const char* kSeenKey = "offerBadge.seen";
inline constexpr float kMarkerAt[3] = {1.1f, 1.1f, -1.0f};
inline constexpr float kAt[2] = {-3.0f, 2.0f};
inline constexpr float kSize = 1.2f;
}
} // namespace Manifest
