#pragma once

namespace Manifest
{
namespace Social
{
inline constexpr const char* kReadPermission = "public_profile";
inline constexpr const char* kNamesQuery = "/me?fields=first_name,last_name";
inline constexpr const char* kFirstNameKey = "first_name";
inline constexpr const char* kLastNameKey = "last_name";
inline constexpr const char* kLoginEvent = "SocialLogin";
inline constexpr const char* kLogoutEvent = "SocialLogout";
inline constexpr const char* kTargetKey = "target";
// Game Center: the service on the boot flow and the leaderboards whose scores it loads.
inline constexpr const char* kGameCenterObject = "GameCenter";
inline constexpr const char* kStarsLeaderboard = "cobblecart.board.stars";
}
} // namespace Manifest
