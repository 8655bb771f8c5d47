#pragma once

namespace Manifest
{
// The sound on/off button's two icons under it.
namespace MuteButton
{
inline constexpr const char* kObject = "SoundButton";
inline constexpr const char* kMutedIcon = "SoundOffIcon";
inline constexpr const char* kUnmutedIcon = "SoundOnIcon";
}
} // namespace Manifest
