#pragma once

#include "Content/Manifest/levels/Level.h"

namespace Manifest
{
// The machine's character on the core part: its body, face and pupils (the face under the body,
// the pupils under the face), the face sprites of its eight expressions, its saved distances, its
// voices (one set per expression) and its three particle effects.
namespace Character
{
inline constexpr const char* BodyChildName = "Body";
// The face lies under the body, as on the machine's core.
inline constexpr const char* FaceChildName = Level::kCoreFace;
inline constexpr const char* PupilChildName = "Pupil";
inline constexpr const char* FaceName0 = "FaceNeutral";
inline constexpr const char* FaceName1 = "FaceGlad";
inline constexpr const char* FaceName2 = "FaceMoving";
inline constexpr const char* FaceName3 = "FaceFast";
inline constexpr const char* FaceName4 = "FaceFalling";
inline constexpr const char* FaceName5 = "FaceShock";
inline constexpr const char* FaceName6 = "FaceBlink";
inline constexpr const char* FaceName7 = "FaceCruising";
inline constexpr const char* FaceNames[8] = {FaceName0, FaceName1, FaceName2, FaceName3, FaceName4, FaceName5, FaceName6, FaceName7};
inline constexpr const char* DistanceLinkedKey = "CharacterDistanceLinked";
inline constexpr const char* DistanceAloneKey = "CharacterDistanceAlone";
inline constexpr const char* kVoiceNames[8] = {"VoiceNeutral", "VoiceGlad", "VoiceMoving", "VoiceFast", "VoiceFalling", "VoiceShock", "VoiceBlink", "VoiceCruising"};
inline constexpr float kVoiceFrequencies[8] = {330.0f, 520.0f, 392.0f, 440.0f, 294.0f, 620.0f, 350.0f, 415.0f};
inline constexpr const char* kImpactEffect = "CharacterImpact";
inline constexpr const char* kDrivenEffect = "CharacterDriven";
inline constexpr const char* kShockEffect = "CharacterShock";
inline constexpr const char* kScaredImpactEffect = "CharacterScaredImpact";
inline constexpr float kFallSpeed = 6.0f;
inline constexpr float kSpeedLow = 2.0f;
inline constexpr float kSpeedHigh = 9.0f;
// The level's reaction table: a pleasant sight (joy only) and a fright (joy and fear).
inline constexpr const char* kReactionTable = "ReactionTable";
inline constexpr int kReactionIds[2] = {1, 2};
inline constexpr float kReactionMoods[2][2] = {{30.0f, 0.0f}, {10.0f, 60.0f}};
}
} // namespace Manifest
