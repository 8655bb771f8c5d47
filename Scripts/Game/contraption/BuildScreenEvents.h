#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"

// What the build screen announces on the game's event channel, and the commands it takes.
namespace Cobblecart
{
// A keyed counter changed: the key and the new value (the tray sends a part type and its
// remaining allowance).
struct IntPairEvent
{
    IntPairEvent(std::int32_t first, std::int32_t second)
        : first(first), second(second)
    {
    }
    std::int32_t first;
    std::int32_t second;
};

// A tray entry was selected: the part type of its part.
struct PartSelectedEvent
{
    std::int32_t partType;
};

// A part placed on the grid: its type, its variant index and where it stands in the world.
struct PartCellEvent
{
    PartCellEvent(std::int32_t partType, std::int32_t partValue, float x, float y, float z)
        : partType(partType), partValue(partValue), position {x, y, z}
    {
    }
    std::int32_t partType;
    std::int32_t partValue;
    ZizavEngine::Vector3 position;
};

// A part taken off the grid: its type and where it stood.
struct PartPositionEvent
{
    PartPositionEvent(std::int32_t partType, float x, float y, float z)
        : partType(partType), position {x, y, z} {}
    std::int32_t partType;
    ZizavEngine::Vector3 position;
};

struct PartPickedEvent
{
    std::int32_t partType;
};

struct PartDraggedEvent
{
    std::int32_t partType;
    ZizavEngine::Vector3 position;
};

// Commands of the build screen: the swipe it sends, and the arrows that shift the machine.
struct ScreenCommand
{
    std::int32_t code;
};
inline constexpr std::int32_t kSwipeCommand = 6;
inline constexpr std::int32_t kShiftLeftCommand = 22;
inline constexpr std::int32_t kShiftRightCommand = 23;
inline constexpr std::int32_t kShiftUpCommand = 24;
inline constexpr std::int32_t kShiftDownCommand = 25;

// Confirms a pick-up from the grid: the build screen puts the part of this type back.
struct PickUpConfirmedEvent
{
    std::int32_t partType;
};

// What breaks off a drag in progress: the run starting, and the level pausing (the flag is
// true on the way into the pause, false on the way out).
struct RunStartingEvent
{
    bool starting;
};

struct LevelPausedEvent
{
    bool paused;
};

struct HintEvent
{
    std::int32_t id;
    bool flag;
};
inline constexpr std::int32_t kIdleHint = 26;
}
