#pragma once

namespace Manifest
{
// The game's shared stores: saved machines, saved settings and the build configuration.
namespace ContraptionFiles
{
// One enciphered file per machine under this folder of the persistent data folder; the key text
// of the cipher is a setting with this default.
inline constexpr const char* kFolder = "contraptions";
inline constexpr const char* kSeparator = "/";
inline constexpr const char* kRemovedText = "-";
inline constexpr const char* kExtension = ".contraption";
inline constexpr const char* kKeyText = "cobblecart-contraptions";
inline constexpr const char* kOverflowMessage = "Arithmetic operation resulted in an overflow.";
}
} // namespace Manifest
