#pragma once

namespace Manifest
{
// How the level scene looks (Tools/DataGen/art/LevelArt.cpp): the sky behind everything as a child
// of the level's camera, hills and the ground's picture under the ground's view, the goal's
// picture under the goal's view, the tray's panel under the widget root and a backing behind
// each tray slot. Depths are world z; the parts stand at 0, the build screen at -2.
namespace LevelArt
{
inline constexpr const char* kSky = "Sky";
inline constexpr const char* kClouds[] = {"CloudA", "CloudB", "CloudC"};
// The clouds' places from the camera, clear of the column the look test probes (the view's
// centre).
inline constexpr float kCloudOffsets[][2] = {{-7.0f, 4.2f}, {6.5f, 3.6f}, {-2.8f, 5.2f}};
inline constexpr const char* kHills = "Hills";
inline constexpr const char* kGroundPicture = "GroundPicture";
inline constexpr const char* kGoalPicture = "GoalPicture";
inline constexpr const char* kTrayPanel = "TrayPanel";
inline constexpr const char* kTraySlotBack = "TraySlotBack";
// A slot's backing: its size, and how far behind the slot's part it stands.
inline constexpr float kTraySlotSize = 1.3f;
inline constexpr float kTraySlotBackDepth = 0.05f;
inline constexpr float kSkyDepth = 20.0f;
inline constexpr float kHillsDepth = 10.0f;
inline constexpr float kGroundDepth = 0.5f;
inline constexpr float kGoalDepth = 0.3f;
// The sky's size, centred on the camera, and how far below the view's centre its horizon is.
inline constexpr float kSkySize[] = {48.0f, 16.0f};
inline constexpr float kHorizonBelowCentre = 2.0f;
// How far the ground's picture reaches down from the ground's top.
inline constexpr float kGroundPictureDepth = 8.0f;
// The sky's colour at its top and at the horizon, and the grass's at the ground's top edge.
inline constexpr unsigned char kSkyZenith[3] = {58, 118, 204};
inline constexpr unsigned char kSkyHaze[3] = {196, 226, 246};
inline constexpr unsigned char kGrassEdge[3] = {150, 214, 92};
// The tray's panel: its centre and size, behind the slots, the run button and its label.
inline constexpr float kTrayPanelCenter[] = {4.0f, -2.65f, -1.9f};
inline constexpr float kTrayPanelSize[] = {12.4f, 2.0f};
}
} // namespace Manifest
