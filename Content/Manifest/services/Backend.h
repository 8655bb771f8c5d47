#pragma once

namespace Manifest
{
// The game backend client's settings asset among the resources, as the data set authors it: the
// application identifier the local backend serves, no server address (the client's default
// stands until one is set), the WWW connection, log levels warning and error.
namespace Backend
{
inline constexpr const char* kSettingsPath = "Backend/ClientSettings";
inline constexpr const char* kSettingsObject = "ClientSettings";
inline constexpr const char* kApplicationId = "cobble-cart";
inline constexpr int kConnectionMode = 0;
inline constexpr int kTimeoutMs = 10000;
inline constexpr bool kKeepAlive = true;
inline constexpr bool kCompressRequests = false;
inline constexpr int kLogLevels = 12;
// The persistent object of the game's backend sign-in: its login manager and event reporter.
inline constexpr const char* kLoginObject = "BackendLogin";
}
} // namespace Manifest
