#pragma once

namespace Manifest
{
// The main menu's region button bar: its buttons are prefabs under a resource folder; one set
// for the region's language (or the configuration's flag), another elsewhere; each calls a
// method of the main menu.
namespace RegionBar
{
inline constexpr const char* kObject = "RegionBar";
inline constexpr const char* kResourcePrefix = "RegionButtons/";
inline constexpr const char* kLanguageCode = "zh";
// Children of the bar with names that start so are its buttons.
inline constexpr const char* kButtonPrefix = "Region";
inline constexpr const char* kButtonA = "RegionShop";
inline constexpr const char* kButtonB = "RegionMore";
inline constexpr const char* kButtonC = "RegionSound";
inline constexpr const char* kButtonD = "RegionCredits";
inline constexpr const char* kMethodA = "OpenShop";
inline constexpr const char* kMethodB = "OpenCredits";
inline constexpr const char* kMethodC = "ToggleSound";
inline constexpr const char* kMethodD = "OpenCredits";
inline constexpr const char* kMethodE = "OpenSettings";
// What the buttons call: the main menu's behaviour on its object.
inline constexpr const char* kTargetObject = "MainMenu";
inline constexpr const char* kTargetComponent = "MainMenu";
// The menu whose pose is reset after a rebuild.
inline constexpr const char* kMenuObject = "MainPanel";
inline constexpr float kAt[2] = {-5.0f, -4.9f};
inline constexpr float kButtonSize = 1.3f;
inline constexpr float kSpacing = 1.6f;
}
}
