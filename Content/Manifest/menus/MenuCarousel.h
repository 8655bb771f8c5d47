#pragma once

namespace Manifest
{
// The menu strip of pages: its screen, the child that holds the page instances, the escape
// event, the one-shot flag of the pending notice and the page names.
namespace MenuCarousel
{
inline constexpr const char* kScene = "Showroom";
inline constexpr const char* kScreen = "ShowroomScreen";
inline constexpr const char* kContainerChild = "Pages";
inline constexpr const char* kBackEvent = "showroom_back";
inline constexpr const char* kPendingFlag = "cobblecart.showroomNotice";
inline constexpr const char* kTitleText = "Showroom";
// Four pages: with wrapping, an even count closes the ring without a gap.
inline constexpr const char* kPageTitles[] = {"Workshop", "Meadow", "Garage", "Quarry"};
inline constexpr float kPageSize[2] = {2.5f, 3.6f};
// The main menu's way there.
inline constexpr const char* kButton = "ShowroomButton";
inline constexpr const char* kButtonText = "Showroom";
inline constexpr float kButtonAt[2] = {-5.4f, 3.2f};
// Pages farther than this from the centre shrink and cannot be pressed.
inline constexpr float kFalloffDistance = 2.0f;
}
} // namespace Manifest
