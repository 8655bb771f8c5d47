#pragma once

namespace Manifest
{
// The carrier creature: its children, the layer its item search passes through, the level item it
// grabs and keeps, its face animations, its saved knock-out count and achievement, and the drawn
// prefab with the item it carries.
namespace CarrierCreature
{
inline constexpr const char* kHolder = "ItemHolder";
inline constexpr const char* kBody = "Body";
inline constexpr const char* kFace = "Face";
inline constexpr const char* kPupil = "Pupil";
inline constexpr const char* kBurst = "Burst";
inline constexpr const char* kIgnoredLayer = "NoTap";
inline constexpr const char* kDefaultFace = "Open";
inline constexpr const char* kFirstFace = "Blink";
inline constexpr const char* kSecondFace = "Squint";
inline constexpr const char* kKnockOutKey = "CarrierCreatureKnockOuts";
inline constexpr const char* kAchievement = "carrierKnockOut";
// Earned once the knock-outs pass it.
inline constexpr int kAchievementThreshold = 5;
inline constexpr const char* kPrefab = "CarrierCreature";
inline constexpr const char* kResource = "Creatures/CarrierCreature";
inline constexpr const char* kItemPrefab = "CarrierCrate";
inline constexpr float kRadius = 0.5f;
inline constexpr float kItemHalfSize = 0.3f;
// The face: the width its lid sprites span, and the eyes on it (centres from the face's middle,
// radius), in world units.
inline constexpr float kFaceSpan = 0.6f;
inline constexpr float kEyeLeftX = -0.14f;
inline constexpr float kEyeRightX = 0.14f;
inline constexpr float kEyeRadius = 0.12f;
}
}
