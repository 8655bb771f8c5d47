#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// The level's optional objectives: each is kept in the progress store under its identifier, and
// the results screen gives a star for each one completed. Each has the pictures its goal icon
// shows.
namespace Cobblecart
{
// One picture of a goal's items: a copy of the prefab at the local place and size.
class GoalItemPicture : public System::Object
{
    DO2RUR_CLASS(GoalItemPicture, System::Object)
public:
    DO2RUR_FIELD(Public, float, x)
    DO2RUR_FIELD(Public, float, y)
    DO2RUR_FIELD(Public, float, z)
    DO2RUR_FIELD(Public, float, scale)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, prefab)
    DO2RUR_END
};

// The level's main item: its picture, and the value the level tracks when it is chosen.
class GoalItemHolder : public System::Object
{
    DO2RUR_CLASS(GoalItemHolder, System::Object)
public:
    DO2RUR_FIELD(Public, GoalItemPicture*, picture)
    DO2RUR_FIELD(Public, std::int32_t, value)
    DO2RUR_END
};

inline constexpr std::int32_t kChallengeTypeTimed = 1;
inline constexpr std::int32_t kChallengeTypePickup = 2;

class Challenge : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Challenge, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, identifier)
    // What the results screen hands the level when the player picks this objective.
    DO2RUR_FIELD(Public, std::int32_t, value)
    DO2RUR_FIELD(Public, plat::do2rur::Array<GoalItemPicture*>*, itemPictures)

    std::int32_t get_Identifier() { return identifier; }
    std::int32_t get_Value() { return value; }
    virtual std::int32_t get_Type() { return 0; }
    virtual bool IsCompleted() { return false; }
    DO2RUR_END
};

// The goal reached within `time` seconds of run time; a time bonus moves the limit.
class TimedChallenge : public Challenge
{
    DO2RUR_CLASS(TimedChallenge, Challenge)
public:
    DO2RUR_FIELD(Public, float, time)

    std::int32_t get_Type() override { return kChallengeTypeTimed; }
    bool IsCompleted() override;
    // The seconds its goal icon shows.
    virtual float GetTimeLimit() { return time; }
    DO2RUR_END
};

// The level's pickup taken in the run that reached the goal.
class PickupChallenge : public Challenge
{
    DO2RUR_CLASS(PickupChallenge, Challenge)
public:
    std::int32_t get_Type() override { return kChallengeTypePickup; }
    bool IsCompleted() override;
    DO2RUR_END
};
}
