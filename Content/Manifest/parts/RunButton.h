#pragma once

namespace Manifest
{
// The build screen's run button: a sprite under the level's widget root (Level::kWidgetRoot),
// drawn where its tap area is (Level::kRunButton), as wide as the area.
namespace RunButton
{
inline constexpr const char* kName = "RunButton";
inline constexpr const char* kTexture = "RunButtonPlate";
inline constexpr int kSize = 48;
inline constexpr float kWorldSize = 1.2f;
inline constexpr float kCornerRadius = 9.0f;
inline constexpr float kOutline = 2.5f;
inline constexpr unsigned char kPlateColour[3] = {60, 170, 70};
inline constexpr unsigned char kOutlineColour[3] = {20, 60, 25};
inline constexpr unsigned char kMarkColour[3] = {250, 250, 240};
}
} // namespace Manifest
