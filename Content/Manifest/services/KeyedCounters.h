#pragma once

namespace Manifest
{
// A counter label of the tray: the configuration texts of the wide-screen builds that give the
// label a sharper text shader on screens wider than kWideScreenWidth pixels, and the marks in
// an icon material's name that choose its gold or silver variant among the shared materials.
namespace KeyedCounters
{
inline constexpr const char* ConfigTextA = "tablet";
inline constexpr const char* ConfigTextB = "desktop";
inline constexpr const char* WideScreenShader = "GUI/Text Shader";
inline constexpr int kWideScreenWidth = 1024;
inline constexpr const char* MaterialMarkA = "Gold";
inline constexpr const char* MaterialMarkB = "Silver";
}
} // namespace Manifest
