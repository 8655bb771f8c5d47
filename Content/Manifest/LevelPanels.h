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
inline constexpr const char* kCoinLabel = "ResultCoins";
inline constexpr const char* kCoinShadow = "ResultCoinsShadow";
inline constexpr const char* kMenuButton = "ResultMenu";
inline constexpr const char* kRetryButton = "ResultRetry";
inline constexpr const char* kBanner = "ResultBanner";
inline constexpr const char* kBannerClip = "ResultBannerIntro";
inline constexpr float kBannerClipLength = 0.6f;
// What the coin labels show before a count is written.
inline constexpr const char* kCoinPlaceholder = "-";
// Under the level camera, just before its overlay's depth.
inline constexpr float kAt[2] = {0.0f, 0.4f};
inline constexpr float kDepthBeforeOverlay = 0.5f;
inline constexpr float kPlateSize[2] = {6.4f, 4.4f};
inline constexpr float kCharacterSize = 0.14f;
inline constexpr unsigned char kTextColour[4] = {255, 250, 230, 255};
inline constexpr unsigned char kShadowColour[4] = {50, 36, 24, 210};
}
} // namespace Manifest
