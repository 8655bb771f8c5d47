#pragma once

namespace Manifest
{
// The crash reporter's identifiers by build: the device build and its second flavour (the
// configuration's tenth switch), then the other platform's two when its second switch is on;
// the reporter's object name and its prefab among the resources.
namespace CrashReport
{
inline constexpr const char* kAppIds[4] = {"cobblecart-device", "cobblecart-device-beta", "cobblecart-desktop", "cobblecart-desktop-beta"};
inline constexpr const char* kSecondIds[4] = {"cc-device-7f3a", "cc-device-beta-7f3a", "cc-desktop-19c2", "cc-desktop-beta-19c2"};
inline constexpr const char* kObjectName = "CrashReporter";
inline constexpr const char* kPrefabResource = "Services/CrashReporter";
// The boot scene's bootstrap and the reporter's prefab under it.
inline constexpr const char* kBootstrapObject = "CrashReportBootstrap";
inline constexpr const char* kPrefabObject = "CrashReporterPrefab";
}
} // namespace Manifest
