#pragma once

namespace Manifest
{
// The game's multi-mode screen effect: its seven shaders (each mode's, by mode number; modes 4
// and 6 have more passes), the five float properties it sets, and its log texts.
namespace Effects
{
inline constexpr const char* kModeShaders[7] = {"Hidden/ScreenEffect Grey", "Hidden/ScreenEffect Vignette", "Hidden/ScreenEffect Sepia",
    "Hidden/ScreenEffect Invert", "Hidden/ScreenEffect Posterize", "Hidden/ScreenEffect Night", "Hidden/ScreenEffect Blur"};
inline constexpr const char* kMode1Properties[3] = {"_Lift", "_Darken", "_Falloff"};
inline constexpr const char* kMode4Properties[2] = {"_Amount", "_Steps"};
inline constexpr const char* kMissingShader = "Missing shader in ";
inline constexpr const char* kShaderNoticeParts[3] = {"The shader ", " on effect ", " is not supported on this platform!"};
inline constexpr const char* kUncheckedBefore = "The image effect ";
inline constexpr const char* kUncheckedAfter = " checks no resources of its own.";
inline constexpr const char* kDisabledBefore = "The image effect ";
inline constexpr const char* kDisabledAfter = " has been disabled as it's not supported on the current platform.";
// The snapshot flash's shader and its two weights: of the frame, and of the white over it.
inline constexpr const char* kSnapshotFlashShader = "Hidden/SnapshotFlash";
inline constexpr const char* kSnapshotFlashProperties[2] = {"_SceneWeight", "_FlashWeight"};
}
} // namespace Manifest
