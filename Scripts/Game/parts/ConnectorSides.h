#pragma once

#include <cstdint>

// The side bits of the connector display: 1 left (x - 1), 2 right (x + 1), 4 up (y + 1),
// 8 down (y - 1), and which neighbour a connector part can be joined to from a side.
namespace Cobblecart
{
inline constexpr std::int32_t kSideLeft = 1;
inline constexpr std::int32_t kSideRight = 2;
inline constexpr std::int32_t kSideUp = 4;
inline constexpr std::int32_t kSideDown = 8;

// The side bits of the direction indices.
struct DirectionBits
{
    // Direction index to side bit: 0 -> 1, 1 -> 8, 2 -> 2, 3 -> 4, any other value -> 4.
    static std::int32_t FromIndex(std::int32_t index);
    // 1 and 2 swap, 4 gives 8, any other value gives 4.
    static std::int32_t Opposite(std::int32_t side);
};
// Whether a neighbour of the effective connection kind and joining rule faces the side with a
// joinable face.
bool IsJoinableFromSide(std::int32_t kind, std::int32_t connectionRule, std::int32_t side);
}
