#pragma once

#include "Content/Manifest/parts/Character.h"

namespace Manifest
{
// The passenger part: a character riding in the machine. Its head holds the eyes, whose own
// children are the face (a sprite selector of the same name) and the pupils; the face sprites
// of its expression codes (codes without a name keep the face).
namespace Passenger
{
inline constexpr const char* kHeadChild = "Head";
inline constexpr const char* kEyesChild = "Eyes";
inline constexpr const char* kPupilsChild = "Pupils";
// The pupil the eye controller turns, under the pupils the blink moves.
inline constexpr const char* kPupilChild = "Pupil";
inline constexpr int kExpressionCodes = 13;
inline constexpr const char* kFaceNames[kExpressionCodes] = {"PassengerRest", "PassengerCheer", nullptr, "PassengerScared", nullptr, "PassengerHit", "PassengerBlink", nullptr,
    "PassengerSquint", "PassengerWide", "PassengerSleepy", "PassengerDizzy", "PassengerProud"};
// The machine character's dust, frightened dust and shock sparks.
inline constexpr const char* kImpactEffect = Character::kImpactEffect;
inline constexpr const char* kScaredImpactEffect = Character::kScaredImpactEffect;
inline constexpr const char* kHitEffect = Character::kShockEffect;
}
} // namespace Manifest
