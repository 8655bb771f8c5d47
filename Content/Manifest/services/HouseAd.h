#pragma once

namespace Manifest
{
// The house-ad popup: its close button's child, the objects it covers by level-flow state (the
// main menu, the episode screen, then the first present of three level screens), the drawn popup
// among the resources and the warnings it logs.
namespace HouseAd
{
inline constexpr const char* kCloseChild = "CloseButton";
inline constexpr const char* kImageChild = "AdImage";
inline constexpr const char* kCoveredInMenu = "MainPanel";
inline constexpr const char* kCoveredInEpisodes = "EpisodePanel";
inline constexpr const char* kCoveredInScreensFirst = "LevelSelection";
inline constexpr const char* kCoveredInScreensSecond = "ResultPanel";
inline constexpr const char* kCoveredInScreensThird = "LevelPanel";
inline constexpr const char* kPopupPrefab = "HouseAdPopup";
inline constexpr const char* kPopupResource = "Ads/HouseAdPopup";
// The game-wide codes of the popup's showing and closing.
inline constexpr int kShownCode = 52;
inline constexpr int kClosedCode = 53;
inline constexpr const char* kLogAwake = "House ad: awake";
inline constexpr const char* kLogNoImage = "House ad: no image yet";
inline constexpr const char* kLogImage = "House ad: image set";
inline constexpr const char* kLogEndOfFrame = "House ad: showing after the frame";
inline constexpr const char* kLogShowNow = "House ad: asked to show";
inline constexpr const char* kLogShown = "House ad: shown";
}
}
