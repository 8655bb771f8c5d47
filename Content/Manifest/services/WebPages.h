#pragma once

namespace Manifest
{
// The in-game web view's pages: https only, and only on the game's own hosts.
namespace WebPages
{
// The persistent object of the web view bridge, under the level flow; the plugin's messages
// reach it by this name.
inline constexpr const char* kBridgeObject = "WebViewBridge";
inline constexpr const char* kScheme = "https";
inline constexpr const char* kAllowedHosts[] = {"www.cobblecart.example", "help.cobblecart.example"};
// Joined to the bridge's object name as the plugin's receiver; empty so that the plugin's
// messages reach the object itself.
inline constexpr const char* kReceiverSuffix = "";
inline constexpr const char* kRefusedMessage = "WebViewBridge: refused a page outside the game's hosts: ";
}
} // namespace Manifest
