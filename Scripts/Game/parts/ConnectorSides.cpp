/*
 * Maps sides and direction indices to side bits and decides from a neighbour's kind whether it can
 * be joined.
 */
#include "Scripts/Game/parts/ConnectorSides.h"

namespace Cobblecart
{
std::int32_t DirectionBits::Opposite(std::int32_t side)
{
    switch (side)
    {
    case kSideLeft: return kSideRight;
    case kSideRight: return kSideLeft;
    case kSideUp: return kSideDown;
    default: return kSideUp;
    }
}

std::int32_t DirectionBits::FromIndex(std::int32_t index)
{
    switch (index)
    {
    case 0: return kSideLeft;
    case 1: return kSideDown;
    case 2: return kSideRight;
    default: return kSideUp;
    }
}

bool IsJoinableFromSide(std::int32_t kind, std::int32_t connectionRule, std::int32_t side)
{
    // Kinds 1 to 4 have one face each, numbered as the direction index plus one: kind 2 gives
    // index 1, side bit 8, so it joins only for kSideDown.
    if (kind >= 1 && kind <= 4)
        return DirectionBits::FromIndex(kind - 1) == side;
    if (kind == 5)
        return side == kSideLeft || side == kSideRight;
    if (kind == 6)
        return side == kSideUp || side == kSideDown;
    if (kind == 0)
        return connectionRule != 0;
    return false;
}
}
