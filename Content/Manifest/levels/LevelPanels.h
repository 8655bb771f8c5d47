#pragma once

namespace Manifest
{
// The level's result panel, waiting inactive under the level camera: a plate with the coin count
// (text and shadow), the continue button with the lock marker shown while the level cannot be
// continued, a menu and a retry button, and a pulsing banner.
namespace LevelPanels
{
inline constexpr const char* kResultPanel = "LevelResultPanel";
inline constexpr const char* kContinueButton = "ResultContinue";
inline constexpr const char* kContinueMarker = "ContinueLocked";
inline constexpr const char* kCountLabel = "ResultCount";
inline constexpr const char* kCountShadow = "ResultCountShadow";
inline constexpr const char* kMenuButton = "ResultMenu";
inline constexpr const char* kRetryButton = "ResultRetry";
inline constexpr const char* kBanner = "ResultBanner";
inline constexpr const char* kBannerClip = "ResultBannerIntro";
inline constexpr float kBannerClipLength = 0.6f;
// What the count labels show before a count is written.
inline constexpr const char* kCountPlaceholder = "-";
// Under the level camera, just before its overlay's depth.
inline constexpr float kAt[2] = {0.0f, 0.4f};
inline constexpr float kDepthBeforeOverlay = 0.5f;
inline constexpr float kPlateSize[2] = {6.4f, 4.4f};
inline constexpr float kCharacterSize = 0.14f;
inline constexpr unsigned char kTextColour[4] = {255, 250, 230, 255};
inline constexpr unsigned char kShadowColour[4] = {50, 36, 24, 210};
}

// The count info dialog, also waiting under the level camera: a title picture of the sprite
// sheet by mode (the coin for mode 0, the gear for mode 1), the line and the count twice.
namespace CountDialog
{
inline constexpr const char* kObject = "CountInfoDialog";
inline constexpr const char* kTitle = "CountTitle";
inline constexpr const char* kLine = "CountLine";
inline constexpr const char* kCountA = "CountA";
inline constexpr const char* kCountB = "CountB";
inline constexpr float kAt[2] = {0.0f, 0.6f};
inline constexpr float kPlateSize[2] = {5.2f, 3.6f};
inline constexpr float kTitleScale = 2.0f;
}

// The reward amount dialog under the level camera: a plate, five pictures (coin, gem, key, star,
// box), one shown by the variant name, and the amount.
namespace AmountDialog
{
inline constexpr const char* kObject = "RewardAmountDialog";
inline constexpr const char* kVariants[5] = {"AmountCoin", "AmountGem", "AmountKey", "AmountStar", "AmountBox"};
inline constexpr const char* kAmountRoot = "AmountTexts";
inline constexpr const char* kAmount = "Amount";
inline constexpr const char* kAmountShadow = "AmountShadow";
inline constexpr float kAt[2] = {0.0f, 0.6f};
inline constexpr float kPlateSize[2] = {4.6f, 3.6f};
inline constexpr float kPictureSize = 1.4f;
}

// The price dialog of the locked entry buttons under the level camera: a padlock over the price.
namespace UnlockDialog
{
inline constexpr const char* kObject = "UnlockDialog";
inline constexpr const char* kLock = "UnlockLock";
inline constexpr const char* kText = "UnlockText";
inline constexpr const char* kLabel = "UnlockPrice";
inline constexpr float kAt[2] = {0.0f, 0.6f};
inline constexpr float kPlateSize[2] = {4.6f, 3.4f};
}
} // namespace Manifest
