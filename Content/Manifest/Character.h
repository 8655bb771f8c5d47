#pragma once

namespace Manifest
{
// The machine's character on the core part: its body, face and pupils (the face under the body,
// the pupils under the face), the face sprites of its eight expressions, its saved distances, its
// voices (one set per expression) and its three particle effects.
namespace Character
{
inline constexpr const char* kBodyChild = "Body";
inline constexpr const char* kPupilChild = "Pupil";
inline constexpr const char* kFaceNames[8] = {"FaceNeutral", "FaceGlad", "FaceMoving", "FaceFast", "FaceFalling", "FaceShock", "FaceBlink", "FaceCruising"};
inline constexpr const char* kDistanceLinkedKey = "CharacterDistanceLinked";
inline constexpr const char* kDistanceAloneKey = "CharacterDistanceAlone";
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
