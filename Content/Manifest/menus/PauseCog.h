#pragma once

namespace Manifest
{
// The cog at the left end of the pause dialog's banner: it turns on real time, so it keeps
// turning while the game's clock stands still (degrees a second, the spinner's own speed).
namespace PauseCog
{
inline constexpr const char* kObject = "PauseCog";
inline constexpr float kAt[3] = {-2.45f, 2.35f, -0.08f};
inline constexpr float kSize = 0.9f;
inline constexpr float kDegreesPerSecond = 90.0f;
inline constexpr int kTeeth = 10;
}
} // namespace Manifest
