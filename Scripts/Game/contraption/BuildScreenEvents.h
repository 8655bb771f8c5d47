#pragma once

#include <cstdint>

#include "Scripts/Engine/MathTypes.h"

// What the build screen announces on the game's event channel, and the commands it takes.
namespace Cobblecart
{
// The remaining allowance of a part type changed.
struct PartCountEvent
{
    std::int32_t partType;
    std::int32_t remaining;
};

struct PartPlacedEvent
{
    std::int32_t partType;
    std::int32_t customPartIndex;
    ZizavEngine::Vector3 position;
};

struct PartRemovedEvent
{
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
