#pragma once

namespace Manifest
{
// The two-page selection carousel: the child that scrolls, the child with the flip animation
// and its state, the object a press may not start on, its escape event, the one-shot notice flag
// and its three saved settings.
namespace Carousel
{
inline constexpr const char* kContainerChild = "Items";
inline constexpr const char* kFlipChild = "Flip";
inline constexpr const char* kFlipState = "PageFlip";
inline constexpr const char* kPressBlocker = "CarouselBlocker";
inline constexpr const char* kBackEvent = "carousel_back";
inline constexpr const char* kNoticeFlag = "cobblecart.carouselNotice";
inline constexpr const char* kPageOneSelectionKey = "cobblecart.carousel.selection";
inline constexpr const char* kPageTwoIndexKey = "cobblecart.carousel.pageTwoIndex";
inline constexpr const char* kPageTwoKey = "cobblecart.carousel.pageTwo";
}
} // namespace Manifest
