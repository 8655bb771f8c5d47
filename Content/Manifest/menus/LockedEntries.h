#pragma once

namespace Manifest
{
// The locked entry buttons: the entries priced by tier (five, five and one), the two entries of
// their own (A opens the unlock dialog even when the text switch is set, B leads to the shop),
// the remote prices of the tiers, the progress keys, the children the buttons look for, and the
// unlock sound among the resources.
namespace LockedEntries
{
inline constexpr const char* kTier1Keys[5] = {"Episode2", "Episode3", "Episode4", "Episode5", "Episode6"};
inline constexpr const char* kTier2Keys[5] = {"Sandbox1", "Sandbox2", "Sandbox3", "Sandbox4", "Sandbox5"};
inline constexpr const char* kTier3Key = "BonusGroup";
inline constexpr const char* kTierPriceKeys[3] = {"unlock_price_tier1", "unlock_price_tier2", "unlock_price_tier3"};
inline constexpr const char* kKeyA = "BonusGroup";
inline constexpr const char* kKeyB = "ShopGroup";
// The second value of an entry: 0 until its unlock was shown.
inline constexpr const char* kShownPrefix = "entryShown.";
inline constexpr const char* kBadgeChild = "Badge";
inline constexpr const char* kShopHintObject = "ShopHint";
inline constexpr const char* kPriceTextsChild = "PriceTexts";
inline constexpr const char* kMarkerChild = "UnlockMarker";
inline constexpr const char* kLockIconChild = "LockIcon";
inline constexpr const char* kOpenIconChild = "OpenIcon";
// The collected count of an entry without a record is kept under this name.
inline constexpr const char* kDefaultCollectedKey = "entry";
// The count-gated prices per missing item, for counter H and for the others.
inline constexpr const char* kCountPriceKeyH = "unlock_price_per_key";
inline constexpr const char* kCountPriceKeyG = "unlock_price_per_star";
inline constexpr int kDefaultCountPrice = 50;
inline constexpr const char* kUnlockSoundResource = "Sounds/EntryUnlock";
// The plain entry button: the progress flag that opens its feature, and the child it hides then.
inline constexpr const char* kFeatureOpenKey = "entryFeatureOpen";
inline constexpr const char* kFeatureLockChild = "LockIcon";
}
} // namespace Manifest
