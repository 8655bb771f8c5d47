#pragma once

namespace Manifest
{
// The generated video clip: colour bars with the frame number below them and a stereo tone,
// MPEG-4 and AAC in MP4, after a header of its own in a resource file of the data folder.
namespace Videos
{
inline constexpr const char* kResourceFile = "video0.resource";
inline constexpr const char* kResourceHeader = "cobblecart video resource";
inline constexpr unsigned kClipOffset = 64;
inline constexpr int kWidth = 320;
inline constexpr int kHeight = 240;
inline constexpr int kFramesPerSecond = 25;
inline constexpr int kFrameCount = 50;
inline constexpr int kAudioChannels = 2;
inline constexpr int kSampleRate = 48000;
inline constexpr float kToneFrequency = 660.0f;
inline constexpr float kToneAmplitude = 0.5f;
}
} // namespace Manifest
