#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"

// What the machine's character hears on the game's event channel, and what it tells.
namespace Cobblecart
{
// Something worth a look at the point.
struct CharacterLookEvent
{
    ZizavEngine::Vector3 point;
};

// Something happened at the point; the level's reaction table says what the id does to the
// character's moods.
struct CharacterReactionEvent
{
    std::int32_t reactionId;
    ZizavEngine::Vector3 point;
};

// The danger of a reaction has passed: its moods are taken back.
struct CharacterReliefEvent
{
    std::int32_t reactionId;
};

struct CharacterCheerEvent
{
    std::int32_t unused;
};

// The machine moved on: the stillness watch starts again.
struct CharacterStillResetEvent
{
    std::int32_t unused;
};

// The character draws its stare distance again.
struct CharacterRerollEvent
{
    std::int32_t unused;
};

// The machine has stood still too long (still true), or its stillness watch was reset.
struct MachineStillEvent
{
    std::int32_t value;
    bool still;
};

// The character is outside the level's area; sent every frame it stays out.
struct MachineOutOfBoundsEvent
{
    std::int32_t unused;
};
}
