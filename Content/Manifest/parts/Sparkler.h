#pragma once

namespace Manifest
{
// The sparkler part: its head (the child it shakes while on), its sparks and smoke, and the
// switchable parts' looping sounds with their tones (Hz), in the order the part looks them up.
namespace Sparkler
{
inline constexpr const char* kHeadChild = "SparklerHead";
inline constexpr const char* kSparks = "SparklerSparks";
inline constexpr const char* kSmoke = "SparklerSmoke";
inline constexpr const char* kLoopSounds[4] = {"SwitchLoop", "RocketLoop", "SparklerLoop", "SparklerAltLoop"};
inline constexpr float kLoopTones[4] = {330.0f, 180.0f, 520.0f, 610.0f};
}
} // namespace Manifest
