#pragma once

namespace Manifest
{
// A level's hidden collectible of the first kind: the drawn acorn token the machine touches and
// the notice badge shown in front of the camera once it is collected.
namespace LevelItems
{
inline constexpr const char* kPrefab = "LevelAcorn";
inline constexpr const char* kNotice = "LevelAcornNotice";
inline constexpr const char* kEffect = "LevelAcornBurst";
inline constexpr float kSize = 0.7f;
}
}
