#pragma once

namespace Manifest
{
// The game scenes' legacy clips (Tools/DataGen/art/GameAnimationContent.cpp): the goal's marker bobs
// over the goal in every level; the main menu's title glows and beats.
namespace GameAnimation
{
inline constexpr const char* kGoalMarker = "Goal Marker";
inline constexpr const char* kGoalMarkerBob = "GoalMarkerBob";
// World units: the arrow's width, its lowest point's height over the goal's top, the bob.
inline constexpr float kGoalMarkerSize = 0.8f;
inline constexpr float kGoalMarkerLift = 0.9f;
inline constexpr float kGoalMarkerBobHeight = 0.3f;
inline constexpr float kGoalMarkerBobLength = 1.2f;
inline constexpr const char* kTitleGlow = "TitleGlow";
inline constexpr const char* kTitleGleamMethod = "OnTitleGleam";
inline constexpr float kTitleGlowLength = 2.0f;
// The title's colour at the pulse's dimmest, as a fraction of its own.
inline constexpr float kTitleGlowDimmest = 0.8f;
inline constexpr float kTitleGleamTimes[2] = {0.5f, 1.5f};
inline constexpr float kTitleGleamValues[2] = {1.0f, 2.0f};
}
} // namespace Manifest
