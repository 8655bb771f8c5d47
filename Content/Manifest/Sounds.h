#pragma once

namespace Manifest
{
// Generated sounds: their bytes are WAV files, one after the other, in the resource file.
namespace Sounds
{
inline constexpr const char* kResourceFile = "sharedassets0.resource";
// One second of a 440 Hz sine at half level, 44,100 Hz mono, 16-bit.
inline constexpr const char* kTone = "Tone440";
inline constexpr float kToneFrequency = 440.0f;
inline constexpr float kToneAmplitude = 0.5f;
inline constexpr int kToneRate = 44100;
}
} // namespace Manifest
