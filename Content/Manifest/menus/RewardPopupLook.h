#pragma once

// The reward popup's drawn form in the main menu: its object, its texts' children and the
// colours a test reads back.
namespace Manifest
{
namespace RewardPopupLook
{
inline constexpr const char* kObject = "RewardPopup";
inline constexpr const char* kPlate = "Plate";
inline constexpr const char* kTitleChild = "Title";
inline constexpr const char* kValueChild = "Value";
inline constexpr const char* kPlateSprite = "RewardPopupPlate";
inline constexpr float kPlateWidth = 6.4f;
inline constexpr float kPlateHeight = 3.6f;
// The plate's gold at its middle, shaded darker to its foot.
inline constexpr unsigned char kPlateTop[3] = {255, 226, 120};
inline constexpr unsigned char kPlateFoot[3] = {222, 150, 40};
inline constexpr unsigned char kOutline[3] = {95, 55, 15};
// In front of the menu's panels and the shop's dialogs.
inline constexpr int kOrderBase = 70;
}
}
