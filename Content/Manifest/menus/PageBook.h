#pragma once

namespace Manifest
{
// The page-turning book: its prefab among the resources, the names of the children the book
// finds, the page child drawn mirrored on a page's back, the back turn's clip, the two saved
// bounds of the pages reached, and the drawn pages.
namespace PageBook
{
inline constexpr const char* kResource = "Books/PageBook";
inline constexpr const char* kBookObject = "PageBook";
inline constexpr const char* kCoverPivot = "CoverPivot";
inline constexpr const char* kCoverInside = "CoverInside";
inline constexpr const char* kCoverOutside = "CoverOutside";
inline constexpr const char* kTurnPivot = "TurnPivot";
inline constexpr const char* kTurningPage = "TurningPage";
inline constexpr const char* kNavigation = "Navigation";
inline constexpr const char* kNextButton = "NextButton";
inline constexpr const char* kPreviousButton = "PreviousButton";
inline constexpr const char* kMirroredChild = "PageFace";
inline constexpr const char* kOpenClip = "BookOpen";
inline constexpr const char* kTurnForwardClip = "PageTurnForward";
inline constexpr const char* kTurnBackClip = "PageTurnBack";
inline constexpr const char* kHighestKey = "cobblecart.book.highestSpread";
inline constexpr const char* kLowestKey = "cobblecart.book.lowestSpread";
inline constexpr const char* kPagePrefix = "BookPage";
inline constexpr const char* kPageNumberChild = "PageNumber";
inline constexpr int kPageCount = 8;
// Page centres lie this far either side of the spine; a page is this wide and high.
inline constexpr float kPageOffset = 2.2f;
inline constexpr float kPageWidth = 4.2f;
inline constexpr float kPageHeight = 5.6f;
inline constexpr float kOpenSeconds = 0.8f;
inline constexpr float kTurnSeconds = 0.6f;
}
} // namespace Manifest
