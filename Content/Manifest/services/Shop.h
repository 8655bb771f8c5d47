#pragma once

namespace Manifest
{
// The start-up bootstrap, the purchase manager and the shop screen of the main menu.
namespace Shop
{
// The boot scene's bootstrap and the persistent managers it makes from their prefabs.
inline constexpr const char* kBootstrapObject = "Startup";
inline constexpr const char* kPanelHostObject = "PurchaseManager";
// The shop panel's objects.
inline constexpr const char* kPanelObject = "ShopScreen";
inline constexpr const char* kTabsList = "Tabs";
inline constexpr const char* kCounterLabel = "Count";
inline constexpr float kRaisedTabY = 0.4f;
inline constexpr const char* kPagesObject = "Pages";
inline constexpr const char* kPriceAnchor = "PriceAnchor";
inline constexpr const char* kMarkerChild = "Marker";
inline constexpr const char* kPriceLabel = "Price";
inline constexpr const char* kUnavailableLabel = "Unavailable";
inline constexpr const char* kOwnedLabel = "Owned";
// Shown where no price is known: the store offers nothing now (offline, say) or the item has no
// price.
inline constexpr const char* kUnavailableText = "Unavailable";
inline constexpr const char* kOwnedText = "Owned";
inline constexpr const char* kOverlayObject = "PurchaseOverlay";
inline constexpr const char* kOverlayText = "Buying...";
inline constexpr const char* kBadgeRootObject = "Badges";
inline constexpr const char* kCloseButton = "ShopClose";
inline constexpr const char* kCloseText = "Back";
inline constexpr const char* kDefaultPage = "Default";
inline constexpr const char* kPageKey = "cobblecart.shop.page";
inline constexpr const char* kCoinPriceFormat = "%d coins";
inline constexpr const char* kOwnedKeyPrefix = "cobblecart.owned.";
// Items are codes 0 to 59; the badge kinds 0 none, 1 "new", 2 "sale".
inline constexpr int kLastItemCode = 59;
inline constexpr int kLastBadgeKind = 2;
inline constexpr const char* kBadgeTable = "shop_badges";
inline constexpr const char* kBadgeWord = "badge";
inline constexpr const char* kBadgeSeparator = "_";
inline constexpr const char* kBadgeAnchorPrefix = "BadgeAt_";
inline constexpr const char* kBadgeNameA = "NewBadge";
inline constexpr const char* kBadgeNameB = "SaleBadge";
inline constexpr const char* kBadgeTextA = "New";
inline constexpr const char* kBadgeTextB = "Sale";
inline constexpr const char* kCategoryTexts[7] = {"Rockets", "Ropes", "Springs", "Wheels", "Boosts", "Themes", "Bundles"};
// The five resources whose tabs show a counter: the coin balance and the progress counters A, B,
// C and D.
inline constexpr int kCoinBalance = -1;
struct Resource
{
    const char* name;
    int counter;
};
inline constexpr Resource kResources[5] = {{"Coins", kCoinBalance}, {"Rockets", 0}, {"Ropes", 1}, {"Springs", 2}, {"Boosts", 3}};
// The simulated store's catalogue: virtual and store names, the localized price, the item
// code each is sold under and the coins it grants.
struct StoreProduct
{
    const char* virtualName;
    const char* storeName;
    const char* price;
    long long priceMicros;
    bool permanent;
    int itemCode;
    int coins;
    const char* title;
};
inline constexpr StoreProduct kStoreProducts[4] = {
    {"coins_small", "cobblecart.coins.small", "$0.99", 990000, false, 36, 500, "A pouch of coins"},
    {"coins_large", "cobblecart.coins.large", "$4.99", 4990000, false, 37, 3000, "A chest of coins"},
    {"no_ads", "cobblecart.noads", "$2.99", 2990000, true, 23, 0, "No adverts"},
    {"starter_pack", "cobblecart.starter", "$1.99", 1990000, true, 42, 1000, "Starter pack"},
};
// The backend's seed file in the data set: the catalog's documents for these products (the
// local backend takes it with --documents).
inline constexpr const char* kCatalogDocumentsFile = "Backend/documents.json";
// The special product: bought once through a dialog of its own, which names what it brings.
inline constexpr int kSpecialItemCode = 42;
inline constexpr const char* kSpecialObject = "SpecialOffer";
inline constexpr const char* kSpecialTextChild = "Offer";
inline constexpr const char* kSpecialTextFormat = "{0} coins, once only!";
inline constexpr const char* kSpecialPriceChild = "Price";
inline constexpr const char* kSpecialTitle = "Starter pack";
// Items bought with coins: the cost and what they add to which counter.
struct CoinItem
{
    int itemCode;
    int cost;
    int counter;
    int amount;
    const char* title;
};
inline constexpr CoinItem kCoinItems[3] = {
    {3, 120, 0, 3, "Three rockets"},
    {8, 200, 1, 5, "Five ropes"},
    {13, 2147483647, 2, 1, "A golden spring"},
};
// The pages in tab order, and their products (item codes).
inline constexpr const char* kPageNames[2] = {"Coins", "Rockets"};
// The page that sells coins, where a purchase the player cannot afford leads; the purchase
// confirmation waiting inactive in the panel, with its texts.
inline constexpr const char* kCurrencyPage = "Coins";
inline constexpr const char* kConfirmObject = "PurchaseConfirm";
inline constexpr const char* kConfirmQuestion = "Buy this?";
inline constexpr const char* kConfirmYes = "Buy";
inline constexpr const char* kConfirmNo = "Cancel";
inline constexpr int kPageItems[2][3] = {{36, 37, 23}, {3, 8, 13}};
// Each card's burst of gold flakes when its purchase is delivered: where it stands on the card,
// the holder of its inactive effect prefab under the panel, and the flakes' sorting order above
// the cards.
inline constexpr const char* kPurchaseBurst = "PurchaseBurst";
inline constexpr float kPurchaseBurstAt[] = {0.0f, 0.2f, -0.3f};
inline constexpr const char* kPurchaseBurstPrefabs = "PurchaseBurstPrefabs";
inline constexpr int kPurchaseBurstOrder = 40;
// The shop's content: the stage of deals with its four idle characters and its waving host,
// opened by the panel's button of the same name; its deals and the second product whose
// price each shows.
inline constexpr const char* kContentObject = "Specials";
inline constexpr const char* kContentButton = "SpecialsButton";
inline constexpr const char* kContentTitle = "Today's deals";
inline constexpr const char* kContentCloseButton = "SpecialsClose";
inline constexpr const char* kContentBadge = "DealBadge";
inline constexpr const char* kContentBadgeText = "Deal!";
inline constexpr const char* kContentHint = "StageHint";
inline constexpr const char* kContentHintText = "Opening...";
inline constexpr const char* kContentCharacterNames[4] = {"Hopper", "Spinner", "Nodder", "Stretcher"};
inline constexpr const char* kContentHost = "Host";
struct ContentDeal
{
    int itemCode;
    int secondItemCode;
};
inline constexpr ContentDeal kContentDeals[3] = {{36, 37}, {23, 0}, {42, 0}};
inline constexpr const char* kProductButtonFormat = "Product{0}";
inline constexpr const char* kKeepOwnedProperty = "keep_owned";
inline constexpr const char* kUnknownProductMessage = "The store does not sell this product";
inline constexpr const char* kStoreDisabledMessage = "The store is not available";
inline constexpr const char* kRestoreFailedPrefix = "Restore failed: ";
inline constexpr const char* kRestoreFailedDefault = "unknown error";
// The timed events: their table, the seen-flag suffix, the reminder keys, the date formats,
// the texts and the analytics event of a closed reminder.
inline constexpr const char* kEventTable = "shop_events";
inline constexpr const char* kEventNames[5] = {"spring_sale", "summer_sale", "coin_week", "part_week", "anniversary"};
inline constexpr const char* kEventSeenSuffix = ".seen";
inline constexpr const char* kHalfDayReminderKey = "cobblecart.shop.reminderTime";
inline constexpr const char* kDayReminderKey = "cobblecart.shop.reminderDay";
inline constexpr const char* kEventDateFormats[8] = {"%Y%m%d", "%Y%m%d%H%M", "%Y%m%d%H%M%S", "%Y/%m/%d", "%d.%m.%Y", "%Y/%m/%d %H:%M", "%d.%m.%Y %H:%M", "%m/%d/%Y"};
inline constexpr const char* kEventTitleKeys[2] = {"SHOP_EVENT_SALE_TITLE", "SHOP_EVENT_ANNIVERSARY_TITLE"};
inline constexpr const char* kEventBodyKeys[3] = {"SHOP_EVENT_SPRING_BODY", "SHOP_EVENT_SUMMER_BODY", "SHOP_EVENT_ANNIVERSARY_BODY"};
inline constexpr const char* kReminderTextChild = "ReminderText";
// The shop's free-coins offer: its button and its dialog of a rewarded video, with the three
// views' texts.
inline constexpr const char* kFreeCoinsButton = "FreeCoinsButton";
inline constexpr const char* kFreeCoinsText = "Free coins";
inline constexpr const char* kRewardedAdObject = "FreeCoinsDialog";
inline constexpr const char* kRewardedAdTitle = "Watch a video for coins";
inline constexpr const char* kRewardedAdAmount = "Amount";
inline constexpr const char* kRewardedAdChecking = "Checking";
inline constexpr const char* kRewardedAdCheckingText = "Looking for a video...";
inline constexpr const char* kRewardedAdUnavailable = "Unavailable";
inline constexpr const char* kRewardedAdUnavailableText = "No video right now. Try again later.";
inline constexpr const char* kRewardedAdReady = "Ready";
inline constexpr const char* kRewardedAdWatch = "Watch";
inline constexpr const char* kRewardedAdWatchText = "Watch";
inline constexpr const char* kRewardedAdClose = "Close";
inline constexpr const char* kRewardedAdCloseText = "Close";
// The two reminder pop-ups: the sale reminder and the week reminder, with their buttons.
inline constexpr const char* kSaleReminderObject = "SaleReminder";
inline constexpr const char* kWeekReminderObject = "WeekReminder";
inline constexpr const char* kSaleReminderTitle = "Sale on now!";
inline constexpr const char* kWeekReminderTitle = "This week in the shop";
inline constexpr const char* kWeekReminderText = "Extra coins and parts all week long.";
inline constexpr const char* kReminderActionButton = "ReminderGo";
inline constexpr const char* kReminderActionText = "Show me";
inline constexpr const char* kReminderCloseButton = "ReminderLater";
inline constexpr const char* kReminderCloseText = "Later";
inline constexpr const char* kReminderTextKeys[2] = {"SHOP_REMINDER_SPRING", "SHOP_REMINDER_SUMMER"};
inline constexpr const char* kReminderActions[2] = {"closed", "opened"};
inline constexpr const char* kReminderAnalyticsEvent = "shop_event_reminder";
inline constexpr const char* kReminderEventKey = "event";
inline constexpr const char* kReminderActionKey = "action";
}
} // namespace Manifest
