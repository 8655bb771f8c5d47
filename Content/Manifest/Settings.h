#pragma once

namespace Manifest
{
namespace Settings
{
// The settings store's file under the persistent data folder, and its object in the boot scene.
inline constexpr const char* kFile = "settings.xml";
inline constexpr const char* kObject = "SaveSettings";
}
} // namespace Manifest
