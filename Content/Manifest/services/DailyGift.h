#pragma once

namespace Manifest
{
// The daily gift dialog: its texts' keys, the day cells' filler, the count prefix and number
// formats, the language codes that size its cells and title, and the resources of its strip.
namespace DailyGift
{
inline constexpr const char* kDialogResource = "DailyGift/Dialog";
inline constexpr const char* kItemResource = "DailyGift/Item";
inline constexpr const char* kSeveralResource = "DailyGift/Several";
inline constexpr const char* kGiftResources[5] = {"DailyGift/Gift0", "DailyGift/Gift1", "DailyGift/Gift2", "DailyGift/Gift3", "DailyGift/Gift4"};
inline constexpr const char* kTitleKeys[5] = {"DAILY_GIFT_TITLE_0", "DAILY_GIFT_TITLE_1", "DAILY_GIFT_TITLE_2", "DAILY_GIFT_TITLE_3", "DAILY_GIFT_TITLE_4"};
inline constexpr const char* kSeveralKey = "DAILY_GIFT_TITLE_SEVERAL";
inline constexpr const char* kDayKey = "DAILY_GIFT_DAY";
inline constexpr const char* kTodayKey = "DAILY_GIFT_TODAY";
inline constexpr const char* kComeBackKey = "DAILY_GIFT_COME_BACK";
inline constexpr const char* kReadyKey = "DAILY_GIFT_READY";
inline constexpr const char* kFailedKey = "DAILY_GIFT_NO_CONNECTION";
inline constexpr const char* kClaimKey = "DAILY_GIFT_CLAIM";
inline constexpr const char* kWaitKey = "DAILY_GIFT_WAIT";
inline constexpr const char* kFiller = "-";
inline constexpr const char* kCountPrefix = "x";
// The day's number loses these spaces where the language writes it straight after its word.
inline constexpr const char* kAsianDropped = " ";
inline constexpr const char* kScaleCodes[3] = {"de", "ru", "zh"};
inline constexpr const char* kNarrowTitleCode = "ja";
// The items' children and the dialog's.
inline constexpr const char* kItemAnchor = "Anchor";
inline constexpr const char* kItemLabel = "Count";
inline constexpr const char* kItemClaimed = "ClaimedMark";
inline constexpr const char* kItemIdle = "IdleMark";
inline constexpr const char* kItemSelected = "SelectedMark";
inline constexpr const char* kStrip = "Strip";
inline constexpr const char* kCloseButton = "Close";
inline constexpr const char* kClaimButton = "Claim";
inline constexpr const char* kLoading = "Loading";
inline constexpr const char* kTitle = "Title";
inline constexpr const char* kCountdown = "Countdown";
inline constexpr const char* kError = "Error";
inline constexpr const char* kPanel = "Panel";
inline constexpr const char* kFirstDayMarker = "FirstDay";
inline constexpr const char* kDayCellPrefix = "DayCell";
inline constexpr int kDayCellCount = 3;
inline constexpr float kAdvanceDuration = 0.8f;
}
} // namespace Manifest
