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
// The online services' stored texts: the backend player (a player preference), the cloud
// session's refresh token (in the secure storage; once a player preference) and the backend
// player's key in the cloud player's private data.
inline constexpr const char* kBackendPlayerKey = "cobble.backend.player";
inline constexpr const char* kRefreshTokenKey = "cobble.cloud.refresh";
inline constexpr const char* kBackendPrivateKey = "backendPlayer";
}
} // namespace Manifest
