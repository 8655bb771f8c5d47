#pragma once

namespace Manifest
{
// The game's notice: a small dialog among the resources that says why a button could not do
// its work here (a web page with no browser to open it, sharing with nothing to share to), put
// in front of the interface camera of whatever screen asked, with one button that closes it.
namespace Notices
{
inline constexpr const char* kResource = "Notices/Notice";
inline constexpr const char* kObject = "Notice";
inline constexpr const char* kText = "NoticeText";
inline constexpr const char* kButton = "NoticeButton";
inline constexpr const char* kButtonText = "OK";
// How far in front of the interface camera the notice stands.
inline constexpr float kCameraDistance = 2.0f;
inline constexpr const char* kNoBrowserText = "This opens a web page,\nand no browser is available here.";
inline constexpr const char* kNoShareText = "Sharing is not available here.";
}
} // namespace Manifest
