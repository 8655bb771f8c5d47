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
// The player preference naming the progress profile the online login opens (none: the default).
inline constexpr const char* kProgressProfileKey = "cobble.progress.profile";
// The settings' social button (left of the sound toggle, where the notification bell stands on
// the right), its connect dialog and its connected-account dialog (templates below the view).
inline constexpr const char* kButtonObject = "SocialButton";
inline constexpr float kButtonAt[2] = {-3.1f, 0.5f};
inline constexpr float kButtonSize = 1.0f;
inline constexpr const char* kConnectDialog = "SocialConnectDialog";
inline constexpr const char* kAccountDialog = "SocialAccountDialog";
inline constexpr float kDialogSize[2] = {9.0f, 5.6f};
inline constexpr float kDialogButtonSize[2] = {2.8f, 0.9f};
inline constexpr float kDialogCloseSize = 0.7f;
inline constexpr const char* kConnectButton = "ConnectButton";
inline constexpr const char* kConnectText = "Connect";
inline constexpr const char* kFailureButton = "FailureButton";
inline constexpr const char* kOkText = "OK";
inline constexpr const char* kDialogCloseButton = "CloseButton";
inline constexpr const char* kDefaultTexts[3] = {"Connect to Facebook", "Keep your progress safe", "and play it on every device"};
inline constexpr const char* kConnectedTexts[3] = {"Connected!", "Your progress is kept", "with your Facebook account"};
inline constexpr const char* kFailedTexts[3] = {"Not connected", "The login did not succeed", "Try again later"};
inline constexpr const char* kAccountTexts[2] = {"Connected to Facebook", "Your progress is kept online"};
}
} // namespace Manifest
