#pragma once

namespace Manifest
{
// A counter label of the tray: the configuration texts of the wide-screen builds that give the
// label a sharper text shader on screens wider than kWideScreenWidth pixels, and the marks in
// an icon material's name that choose its gold or silver variant among the shared materials.
namespace KeyedCounters
{
inline constexpr const char* kConfigTextA = "tablet";
inline constexpr const char* kConfigTextB = "desktop";
inline constexpr const char* kWideScreenShader = "GUI/Text Shader";
inline constexpr int kWideScreenWidth = 1024;
inline constexpr const char* kMaterialMarkA = "Gold";
inline constexpr const char* kMaterialMarkB = "Silver";
}
} // namespace Manifest
