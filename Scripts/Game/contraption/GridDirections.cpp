/*
 * Does the integer arithmetic behind part orientation on the grid. A stored connection kind goes
 * through EffectiveKind, which applies rotation and then mirror, and KindJoinsToward tests the
 * result against one direction. RotationForSide works the other way, finding the turn that a
 * wanted side needs. Nothing here keeps state, and several functions answer unknown input with a
 * fixed value.
 */
#include "Scripts/Game/contraption/GridDirections.h"

namespace Cobblecart
{
std::int32_t CellKey(std::int32_t x, std::int32_t y)
{
    return x + kCellKeyRowStride * y;
}

std::int32_t Opposite(std::int32_t direction)
{
    switch (direction)
    {
    case kRight: return kLeft;
    case kUp: return kDown;
    case kLeft: return kRight;
    case kDown: return kUp;
    // This fallback equals kRight, so the result alone does not reveal an unknown direction.
    default: return 0;
    }
}

std::int32_t SideToDirection(std::int32_t side)
{
    return side - 1;
}

bool IsSingleSideKind(std::int32_t kind)
{
    return kind >= 1 && kind <= 4;
}

std::int32_t RotateDirection(std::int32_t value, std::int32_t steps)
{
    // The remainder takes the sign of the sum, so the sum must not be negative if the result is to
    // stay in 0..3.
    return (value + steps) % 4;
}

std::int32_t RotateEighth(std::int32_t value, std::int32_t steps)
{
    return (value + steps) % 8;
}

ZizavEngine::Vector3 DirectionVector(std::int32_t direction)
{
    switch (direction)
    {
    case kRight: return ZizavEngine::Vector3 {1, 0, 0};
    case kLeft: return ZizavEngine::Vector3 {-1, 0, 0};
    case kDown: return ZizavEngine::Vector3 {0, -1, 0};
    default: return ZizavEngine::Vector3 {0, 1, 0};
    }
}

std::int32_t TypeGroup(std::int32_t partType)
{
    if (partType == 2 || partType == 3)
        return 1;
    if (partType == 11 || partType == 12)
        return 9;
    return partType;
}

float AngleOf(std::int32_t rotation)
{
    static constexpr float kAngles[] = {0.0f, 90.0f, 180.0f, 270.0f, 45.0f, 135.0f, 225.0f, 315.0f};
    if (rotation < 0 || rotation > 7)
        return 0.0f;
    return kAngles[rotation];
}

std::int32_t EffectiveKind(std::int32_t kind, std::int32_t rotation, bool flipped)
{
    std::int32_t effective = kind;
    if (kind == kKindHorizontal || kind == kKindVertical)
    {
        // Only the odd quarter turns swap the two axes; indexes 4..7 leave them as they are.
        if (rotation == 1 || rotation == 3)
            effective = kind == kKindHorizontal ? kKindVertical : kKindHorizontal;
    }
    else if (IsSingleSideKind(kind))
    {
        // Wraps zero-based, then returns to 1..4: kind 4 with rotation 1 gives 4 % 4 = 0, hence 1.
        // Adding 4 covers negative rotations.
        effective = ((kind + rotation - 1) % 4 + 4) % 4 + 1;
    }
    if (flipped)
    {
        if (effective == 1)
            effective = 3;
        else if (effective == 3)
            effective = 1;
    }
    return effective;
}

bool KindJoinsToward(std::int32_t kind, std::int32_t direction)
{
    switch (kind)
    {
    case kKindAll: return true;
    case 1:
    case 2:
    case 3:
    case 4: return direction == kind - 1;
    case kKindHorizontal: return direction == kRight || direction == kLeft;
    case kKindVertical: return direction == kUp || direction == kDown;
    default: return false;
    }
}

std::int32_t RotationForSide(std::int32_t kind, std::int32_t side)
{
    if (side == 0 || side == 7 || kind == kKindAll || kind == kKindNone)
        return 0;
    if (kind == kKindVertical)
        return side == 1 || side == 3 || side == 5 ? 1 : 0;
    if (kind == kKindHorizontal)
        return side == 2 || side == 4 || side == 6 ? 1 : 0;
    // Undoes EffectiveKind for sides 1..4: kind 3 toward side 1 gives rotation 2, and kind 3
    // turned by 2 is 1.
    if (IsSingleSideKind(kind))
        return ((side - kind + 4) % 4 + 4) % 4;
    return 0;
}

std::int32_t RotateStep(std::int32_t rotation, bool inEighths)
{
    if (rotation >= 0 && rotation <= 3)
    {
        // Indexes are not in angle order: 45 degrees back from index 1 (90) is index 4 (45), hence
        // the +3.
        if (inEighths)
            return rotation == 0 ? 7 : rotation + 3;
        return rotation == 0 ? 3 : rotation - 1;
    }
    if (rotation >= 4 && rotation <= 7)
        return rotation - 4;
    return rotation;
}
}
