#pragma once

// The texts of the store manager: its product identifiers (prefix, platform part, one suffix
// per product type), the message dialog's texts, the property keys of a product's amount and
// its analytics names.
namespace Manifest
{
namespace StoreCatalogue
{
inline constexpr const char* kIdPrefix = "com.cobblecart.";
inline constexpr const char* kPlatformPart = "ios";
inline constexpr const char* kPlatformSuffixHd = "hd";
// Platform code 1, for the two configurations named here.
inline constexpr const char* kText2Match = "amazon";
inline constexpr const char* kText1Match = "kindle";
inline constexpr const char* kSuffixPlain = ".free";
inline constexpr const char* kSuffixBoth = ".freehd";
// Outside the editor, for the configuration named here, the identifiers of types 56 and 58.
inline constexpr const char* kLoadText2Match = "china";
inline constexpr const char* kLoadPlatformMatch = "ios";
inline constexpr const char* kLoadSuffix = ".cn";

// The types of the catalogue, in order, with the suffix of each identifier: its keyed entry's
// name (what follows the identifier's last dot).
struct Product
{
    int type;
    const char* suffix;
};
inline constexpr Product kProducts[] = {
    {43, "gears_single"},
    {3, "gears_small"},
    {4, "gears_medium"},
    {5, "gears_large"},
    {6, "gears_huge"},
    {44, "bolts_single"},
    {8, "bolts_small"},
    {9, "bolts_medium"},
    {10, "bolts_large"},
    {11, "bolts_huge"},
    {45, "springs_single"},
    {13, "springs_small"},
    {14, "springs_medium"},
    {15, "springs_large"},
    {16, "springs_huge"},
    {46, "wheels_single"},
    {18, "wheels_small"},
    {19, "wheels_medium"},
    {20, "wheels_large"},
    {21, "wheels_huge"},
    {47, "fans_single"},
    {31, "fans_small"},
    {32, "fans_medium"},
    {33, "fans_large"},
    {34, "fans_huge"},
    {36, "coins_pouch"},
    {37, "coins_bag"},
    {38, "coins_sack"},
    {39, "coins_chest"},
    {40, "coins_vault"},
    {55, "coins_pouch2"},
    {56, "coins_bag2"},
    {57, "coins_sack2"},
    {58, "coins_chest2"},
    {59, "coins_vault2"},
    {24, "bundle_starter"},
    {25, "bundle_builder"},
    {26, "bundle_master"},
    {41, "bundle_mega"},
    {48, "offer_daily"},
    {49, "offer_coins"},
    {50, "offer_chest"},
    {51, "offer_weekly"},
    {52, "offer_coins2"},
    {53, "offer_chest2"},
    {54, "offer_special"},
};
// Added only when the configuration's eighth flag is set.
inline constexpr Product kFlag8Products[] = {{27, "level_bonus"}, {30, "level_bonus2"}, {28, "level_bonus3"}, {29, "level_marks"}};

// The kind of a product's amount in its properties (the eighth flag picks the second key).
inline constexpr const char* kAmountKey = "amount";
inline constexpr const char* kAmountKeyB = "amount_b";

inline constexpr const char* kNotStartedMessage = "The store is not available right now.";
inline constexpr const char* kFailedMessage = "The purchase did not go through.";
inline constexpr const char* kTimedOutMessage = "The store did not answer in time.";
inline constexpr const char* kNoticeMessage = "The store has a message for you.";
inline constexpr const char* kCannotLoadMessage = "The store cannot list its products.";

// The place event's kind of a currency pack.
inline constexpr const char* kCurrencyPlaceKind = "store_coins";
inline constexpr const char* kPurchaseStartEvent = "store_purchase_start";
inline constexpr const char* kPurchaseCompleteEvent = "store_purchase_complete";
inline constexpr const char* kLevelKey = "level";
inline constexpr const char* kConfigKey = "config";
inline constexpr const char* kAmountParameter = "amount";
inline constexpr const char* kProductKey = "product";
inline constexpr const char* kStatusKey = "status";
// The item event.
inline constexpr const char* kItemKindKey = "item_kind";
inline constexpr const char* kItemLabelKey = "item";
inline constexpr const char* kItemLabel = "store_item";
inline constexpr const char* kItemAmountKey = "item_amount";
inline constexpr const char* kItemDetailKey = "detail";
inline constexpr const char* kItemDetailDefault = "store";
inline constexpr const char* kOutsideLevel = "menu";
inline constexpr const char* kItemKindTexts[] = {"", "gears", "bolts", "springs", "wheels", "fans"};
// The currency purchase's event: three fixed pairs, then the price, the product and the level.
inline constexpr const char* kCurrencyPairs[3][2] = {{"source", "store"}, {"currency", "coins"}, {"kind", "spend"}};
inline constexpr const char* kPriceKey = "price";

// The offers: each type's keyed entry holding its number, and the popup it shows.
struct Offer
{
    int type;
    const char* entry;
    int style;
    int mode;
};
inline constexpr Offer kOffers[] = {{48, "offer_daily_reward", 0, 1}, {51, "offer_weekly_reward", 0, 1}, {49, "offer_coins_reward", 1, 1},
    {52, "offer_coins2_reward", 1, 1}, {50, "offer_chest_reward", 2, 1}, {53, "offer_chest2_reward", 2, 1}, {54, "offer_special_reward", 2, 3}};
inline constexpr const char* kRewardPopupTitle = "Your reward";
// The store manager's shop pop-up: its pop-up child, and the waiting indicator under it.
inline constexpr const char* kShopPopupChild = "Popup";
inline constexpr const char* kShopWaitingChild = "Waiting";
// The shipped game's store manager (its prefab waits under the flow) and its shop pop-up's prefab.
inline constexpr const char* kManagerObject = "StoreManager";
inline constexpr const char* kShopPanelObject = "StoreShopPanel";
inline constexpr const char* kShopPanelTitle = "Title";
inline constexpr const char* kShopPanelTitleText = "Shop";
// The pop-up's plate, its three item packs' buy buttons (types 3, 4 and 5, by the panel's
// methods) and its close button.
inline constexpr const char* kShopPanelPlate = "Plate";
inline constexpr const char* kShopPanelPackButtons[3] = {"Pack3", "Pack4", "Pack5"};
inline constexpr const char* kShopPanelPackMethods[3] = {"BuyPack3", "BuyPack4", "BuyPack5"};
inline constexpr const char* kShopPanelPackTexts[3] = {"Few gears", "More gears", "Many gears"};
// What each pack costs in coins and how many gears it adds: the catalogue's entries of types
// 3, 4 and 5 (named by their identifiers' suffixes).
inline constexpr const char* kShopPanelPackEntries[3] = {"gears_small", "gears_medium", "gears_large"};
inline constexpr int kShopPanelPackPrices[3] = {100, 250, 500};
inline constexpr int kShopPanelPackAmounts[3] = {3, 8, 20};
inline constexpr const char* kShopPanelCloseButton = "Close";
inline constexpr const char* kShopPanelCloseText = "Close";
inline constexpr const char* kShopWaitingLabel = "WaitingLabel";
inline constexpr const char* kShopWaitingText = "Please wait...";
inline constexpr const char* kMessageDialogObject = "StoreMessage";
inline constexpr const char* kMessageText = "Text";
// The store manager's shop screen, which shows the game's shop panel, and its busy overlay shown
// while a purchase runs (its opener comes back as the screen is disabled).
inline constexpr const char* kShopScreenObject = "StoreShopScreen";
inline constexpr const char* kShopScreenBusyChild = "Busy";
// The level bonuses: what types 27 and 30, and type 28, add to the level value.
inline constexpr int kLevelBonus = 10;
inline constexpr int kLevelBonusLarge = 100;
// The random marks: the fixed entry (marked 2), then this many random part entries (marked 1),
// each logged as a place event of this kind.
inline constexpr const char* kFixedMarkEntry = "store_marks";
inline constexpr int kRandomMarkCount = 8;
inline constexpr const char* kMarkPlaceKind = "store_mark";
}
}
