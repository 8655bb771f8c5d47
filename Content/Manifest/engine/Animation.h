#pragma once

namespace Manifest
{
// The legacy animation clips and the garage objects that play them.
namespace Animation
{
inline constexpr const char* kPanel = "AnimPanel";
inline constexpr const char* kMarker = "AnimMarker";
inline constexpr const char* kPanelOpen = "PanelOpen";
inline constexpr const char* kPanelClose = "PanelClose";
inline constexpr const char* kMarkerBob = "MarkerBob";
inline constexpr const char* kMarkerSpin = "MarkerSpin";
inline constexpr const char* kEventClip = "PanelEvents";
inline constexpr const char* kEventMethod = "OnPanelEvent";
inline constexpr float kPanelLength = 0.5f;
inline constexpr float kPanelClosedScale = 0.2f;
inline constexpr float kPanelRise = 1.5f;
inline constexpr float kMarkerBobLength = 1.0f;
inline constexpr float kMarkerBobHeight = 0.25f;
inline constexpr float kMarkerPosition[3] = {-4.0f, 2.0f, 0.0f};
inline constexpr float kPanelPosition[3] = {-6.0f, 1.0f, 0.0f};
inline constexpr float kEventTimes[2] = {0.1f, 0.35f};
inline constexpr float kEventValues[2] = {1.5f, 2.5f};
// A copy of the garage badge whose tint pulses through its renderer's "_Color".
inline constexpr const char* kLamp = "AnimLamp";
inline constexpr const char* kLampPulse = "LampPulse";
// Behind the garage camera: the scene's pixel probes and draw counts stay as they are.
inline constexpr float kLampPosition[3] = {-6.0f, 1.5f, -20.0f};
inline constexpr float kLampPulseLength = 2.0f;
inline constexpr float kLampDimmest = 0.4f;
// A signal lamp whose sprite steps through three lights: an object-reference curve on its
// sprite renderer's "m_Sprite", looping. Behind the garage camera like the lamp.
inline constexpr const char* kSignal = "AnimSignal";
inline constexpr const char* kSignalSwap = "SignalSwap";
inline constexpr const char* kSignalSprites[3] = {"SignalGreen", "SignalAmber", "SignalRed"};
inline constexpr float kSignalKeyTimes[3] = {0.0f, 0.4f, 0.8f};
inline constexpr float kSignalPosition[3] = {-3.0f, 1.5f, -20.0f};
inline constexpr int kSignalSpriteSize = 48;
}
} // namespace Manifest
