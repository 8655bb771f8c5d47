#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"

// The level's game mode: the level manager asks it which state a requested one leads to. The
// standard mode of the contraption levels turns the finish sequence's two requests into the
// level's end; the challenge mode, a kind of it, wants a part of type 48 in the machine, and
// its build screen leaves the saved global part bonus for later.
namespace Cobblecart
{
class LevelManager;

class GameModeBase : public System::Object
{
    DO2RUR_CLASS(GameModeBase, System::Object)
public:
    DO2RUR_FIELD(Public, LevelManager*, levelManager)
    void Ctor(LevelManager* owner) { levelManager = owner; }
    virtual std::int32_t NextState(std::int32_t requested) { return requested; }
    DO2RUR_END
};

class StandardGameMode : public GameModeBase
{
    DO2RUR_CLASS(StandardGameMode, GameModeBase)
public:
    std::int32_t NextState(std::int32_t requested) override;
    DO2RUR_END
};

class ChallengeGameMode : public StandardGameMode
{
    DO2RUR_CLASS(ChallengeGameMode, StandardGameMode)
public:
    // The part type the machine must hold in this mode.
    static constexpr std::int32_t kDemandedPartType = 48;
    DO2RUR_END
};
}
