#pragma once

namespace Manifest
{
// The main menu's items and daily gift buttons, and the gift calendar's month of gifts.
namespace MenuExtras
{
inline constexpr const char* kItemsButton = "ItemsButton";
inline constexpr const char* kItemsText = "Items";
// Beside Play, across from the gift.
inline constexpr float kItemsAt[2] = {-5.4f, 1.2f};
inline constexpr const char* kBadge = "NewBadge";
inline constexpr const char* kBadgeText = "New!";
inline constexpr const char* kGiftButton = "GiftButton";
inline constexpr const char* kGiftText = "Gift";
inline constexpr float kGiftAt[2] = {5.4f, 1.2f};
inline constexpr const char* kCalendarObject = "DailyGift";
inline constexpr int kGiftBaseAmount = 10;
inline constexpr int kGiftAmountStep = 5;
}
} // namespace Manifest
