#pragma once

#include <cstdint>

namespace Cobblecart
{
// The level's game states; the numbers are the ones its game modes and screens exchange. The
// enumerators live in a namespace of their own so that their short names stay out of the game's,
// and convert to the integers the game's events carry.
namespace GameStates
{
enum GameState : std::int32_t
{
    None = 0,
    Building = 1,
    Intro = 2,
    IntroTransition = 3,
    OverviewWhileBuilding = 4,
    OverviewWhileRunning = 5,
    Running = 6,
    // A request only: the game mode enters the goal state or the run.
    ResumeRunning = 7,
    GoalReached = 8,
    PausedWhileRunning = 9,
    PausedWhileBuilding = 10,
    BlueprintAssembly = 12,
    // The objective view the results screen opens; the state before it is kept to return to.
    ObjectiveView = 13,
    PartDelivery = 14,
    // The side view the level opens on command 28; game time stands still in it.
    SideView = 16,
    StoredLayoutAssembly = 19,
    // The build screen's variant panel is open: building waits until it closes.
    PartVariants = 20,
    // The reward-box screen is open over the level.
    PausedForReward = 21,
    // What the finish sequence requests; the standard game mode turns both into the level's end.
    FinishRequested = 22,
    FinishShown = 23,
};
}
using GameStates::GameState;

// Sent on its channel whenever the level's game state changes.
struct GameStateChangedEvent
{
    std::int32_t newState;
    std::int32_t oldState;
};
}
