#pragma once

namespace Manifest
{
// A level's hidden collectible of the first kind: the drawn acorn token the machine touches and
// the notice badge shown in front of the camera once it is collected.
namespace LevelItems
{
inline constexpr const char* kPrefab = "LevelAcorn";
inline constexpr const char* kNotice = "LevelAcornNotice";
// The notice's plate and the count of collected acorns on it, below the badge.
inline constexpr const char* kNoticePlate = "LevelAcornNoticePlate";
inline constexpr float kNoticePlateSize[2] = {2.6f, 2.4f};
inline constexpr float kNoticeCountAt[3] = {0.0f, -0.85f, -0.2f};
inline constexpr float kNoticeCountSize = 0.12f;
inline constexpr const char* kEffect = "LevelAcornBurst";
inline constexpr float kSize = 0.7f;
// The warning a level object logs when hiding it switches its rigid body: the prefix, the
// object's name, the middle and the kinematic value.
inline constexpr const char* HiddenWarningPrefix = "Hiding ";
inline constexpr const char* HiddenWarningMiddle = ": rigid body kinematic ";
// A taken level object of a tracked kind: the text in its material's name whose position picks
// its collected look among the shared materials, and the child it no longer shows.
inline constexpr const char* CollectedMaterialMarker = "~taken";
inline constexpr const char* CollectedMarkerChildName = "CollectedMarker";
}

// The second kind: a drawn lantern lit by a part's area effect, its spark and its notice.
namespace ConeItems
{
inline constexpr const char* kPrefab = "LevelLantern";
inline constexpr const char* kNotice = "LevelLanternNotice";
// The notice's plate and the count of lit lanterns on it, below the badge.
inline constexpr const char* kNoticePlate = "LevelLanternNoticePlate";
inline constexpr float kNoticePlateSize[2] = {2.6f, 2.4f};
inline constexpr float kNoticeCountAt[3] = {0.0f, -0.85f, -0.2f};
inline constexpr float kNoticeCountSize = 0.12f;
inline constexpr const char* kEffect = "LevelLanternSpark";
inline constexpr float kSize = 0.8f;
}
}
