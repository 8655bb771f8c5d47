#pragma once

#include <cstdint>

namespace Cobblecart
{
class Challenge;
class LevelManager;

// The level's optional objectives (its challenges) as the level start makes them, their lookup,
// and what the timers and pickups of the run came to. A view over the level, made where it is
// used.
class LevelObjectives
{
public:
    explicit LevelObjectives(LevelManager& level)
        : m_Level(level) {}

    // The level's two challenges: the pickup on its way, and the goal within the level's time.
    void BuildObjectives() const;
    // The objective of the identifier, or null.
    Challenge* FindObjective(std::int32_t identifier) const;
    std::int32_t GetObjectiveCount() const;
    // The last time bonus given.
    float get_TimeBonus() const;
    std::int32_t get_PickupCount() const;

private:
    LevelManager& m_Level;
};
}
