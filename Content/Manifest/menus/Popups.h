#pragma once

namespace Manifest
{
// The pop-up that rises where something was won: its prefab among the resources, its object and
// picture names and its drawn size in units.
namespace Popups
{
inline constexpr const char* kRisingPopupResource = "Popups/RisingPopup";
inline constexpr const char* kRisingPopupObject = "RisingPopup";
inline constexpr const char* kRisingPopupPicture = "RisingPopupStar";
inline constexpr float kRisingPopupSize = 1.6f;
}
} // namespace Manifest
