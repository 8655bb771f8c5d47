#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"

// The grid's directions and the parts' connection kinds.
// Directions: 0 right (+x), 1 up (+y), 2 left (-x), 3 down (-y). Sides 1..4 are the same
// directions plus one. Connection kinds: 0 every side, 1..4 one side, 5 left and right,
// 6 top and bottom, 7 none.
namespace Cobblecart
{
inline constexpr std::int32_t kRight = 0;
inline constexpr std::int32_t kUp = 1;
inline constexpr std::int32_t kLeft = 2;
inline constexpr std::int32_t kDown = 3;

inline constexpr std::int32_t kKindAll = 0;
inline constexpr std::int32_t kKindHorizontal = 5;
inline constexpr std::int32_t kKindVertical = 6;
inline constexpr std::int32_t kKindNone = 7;

// One map key per cell; unique while the columns in use span fewer than this many cells.
inline constexpr std::int32_t kCellKeyRowStride = 1000;
std::int32_t CellKey(std::int32_t x, std::int32_t y);

std::int32_t Opposite(std::int32_t direction);
std::int32_t SideToDirection(std::int32_t side);
bool IsSingleSideKind(std::int32_t kind);
std::int32_t RotateDirection(std::int32_t value, std::int32_t steps);
// The same over the eight rotation indexes.
std::int32_t RotateEighth(std::int32_t value, std::int32_t steps);
// The unit vector of a direction; any value but right, left and down points up.
ZizavEngine::Vector3 DirectionVector(std::int32_t direction);
// The group a part type counts in: the two wheel types as one, the two types 11 and 12 as 9.
std::int32_t TypeGroup(std::int32_t partType);
// Degrees about the view axis of a rotation index 0..7; 0 for any other index.
float AngleOf(std::int32_t rotation);
// The kind after the part's rotation, then its mirror.
std::int32_t EffectiveKind(std::int32_t kind, std::int32_t rotation, bool flipped);
// Whether an effective kind joins on the side that faces the direction.
bool KindJoinsToward(std::int32_t kind, std::int32_t direction);
// The rotation that turns an unrotated kind toward a side (1..6 as the contraption passes them).
std::int32_t RotationForSide(std::int32_t kind, std::int32_t side);
// One step back in angle: -90 degrees, or -45 with eighths; other indexes stay.
std::int32_t RotateStep(std::int32_t rotation, bool inEighths);
}
