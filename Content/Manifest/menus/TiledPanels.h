#pragma once

namespace Manifest
{
// The atlas of the stretchable panels: its prefab among the resources and its sprites, each drawn
// in three by three parts (corners, borders and a centre that repeat along a panel).
namespace TiledPanels
{
inline constexpr const char* AtlasPrefabPath = "Sprites/PanelAtlas";
inline constexpr const char* kAtlasObjectName = "PanelAtlas";
inline constexpr int kTextureSize = 192;
inline constexpr const char* kWoodPanel = "WoodPanel";
}
} // namespace Manifest
