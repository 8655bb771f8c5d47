/*
 * Takes a level from building to running and from the goal to its closing state. StartRun checks
 * the machine and sends the play command; ReachGoal then starts a coroutine on the level manager
 * that moves the state to FinishRequested and on to FinishShown. The finishStarted flag lets that
 * sequence begin only once, however many parts touch the goal.
 */
#include "Scripts/Game/level/LevelFinish.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelSceneLayout.h"
#include "Scripts/Game/characters/CharacterEvents.h"
#include "Scripts/Game/parts/PartVariants.h"

namespace Cobblecart
{
using ZizavEngine::Vector3;

LevelManager* LevelFinish::Level()
{
    return GetComponentOf<LevelManager>(get_gameObject());
}

bool LevelFinish::StartRun()
{
    LevelManager* level = Level();
    ContraptionController* contraption = level != nullptr ? level->get_Contraption() : nullptr;
    if (level == nullptr || level->get_GameState() != GameState::Building || contraption == nullptr)
        return false;
    // A machine the layout check refuses stays on the build screen.
    if (!contraption->CheckLayout())
    {
        LevelFeedback::PlaySound(SoundLibrary::SharedResult(&SoundLibrary::get_RefuseSound));
        return false;
    }
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kCommandPlay});
    // Success is read from the state right after sending, so the command has to take effect before
    // Send returns; otherwise this answers false and no run sound plays.
    if (level->get_GameState() != GameState::Running)
        return false;
    LevelFeedback::PlaySound(SoundLibrary::SharedResult(&SoundLibrary::get_RunSound));
    return true;
}

void LevelFinish::ReachGoal()
{
    LevelManager* level = Level();
    // StartFinish comes last because it sets the flag: called earlier, a goal touched outside a
    // run would use up the only start.
    if (level == nullptr || level->get_GameState() != GameState::Running || !StartFinish())
        return;
    if (GameMode* gameMode = level->get_GameMode(); gameMode != nullptr)
        gameMode->OnGoalReached();
    // The level runs the sequence, as it runs the level's other timed steps.
    level->StartCoroutine(FinishSequence(level, IsAlive(SoundLibrary::SharedResult(&SoundLibrary::get_FinishSound))));
}

void LevelFinish::ReachGoalWithPart(std::int32_t partType)
{
    LevelManager* level = Level();
    if (level == nullptr || level->get_GameState() != GameState::Running || get_FinishStarted())
        return;
    // The type is stored before ReachGoal so that it is already set when the game mode hears of
    // the goal. The check above keeps a later part from overwriting it.
    set_GoalPartType(partType);
    ReachGoal();
}

plat::do2rur::Iterator LevelFinish::FinishSequence(LevelManager* level, bool withSound)
{
    LevelSceneLayout* layout = LevelSceneLayout::Of(level);
    if (IsAlive(layout->finishObject))
    {
        ZizavEngine::Transform* moved = layout->finishObject->get_transform();
        const Vector3 from = moved->get_position();
        // The sinking runs as its own coroutine beside this one, which does not wait for it: from
        // a height of 10 the object ends at 6 after 1.5 seconds.
        level->StartCoroutine(MoveOver(moved, from, Vector3 {from.x, from.y - kFinishSink, from.z}, kFinishSinkSeconds));
    }
    // A machine without its pilot still closes the level.
    if (ContraptionController* contraption = level->get_Contraption(); IsAlive(contraption))
        if (auto* pilot = plat::do2rur::As<TypeTenPart>(contraption->FindPartOfType10()); IsAlive(pilot))
            pilot->SetExpression(TypeTenPart::kFinishedExpression);
    // The machine's character cheers at the goal.
    TypedEvent<CharacterCheerEvent>::Send(CharacterCheerEvent {0});
    if (withSound)
        LevelFeedback::PlaySound(SoundLibrary::SharedResult(&SoundLibrary::get_FinishSound));
    // With a sound the level stays in this state for three seconds; without one, FinishShown
    // follows in the same step.
    level->SetGameState(GameState::FinishRequested);
    if (withSound)
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(3.0f);
    level->SetGameState(GameState::FinishShown);
}

plat::do2rur::Iterator LevelFinish::MoveOver(ZizavEngine::Transform* moved, Vector3 from, Vector3 to, float seconds)
{
    for (float elapsed = 0.0f; elapsed < seconds;)
    {
        co_yield nullptr;
        // The object may have been destroyed while the coroutine was suspended, so it is tested
        // after each yield, before it is touched.
        if (!IsAlive(moved))
            co_return;
        elapsed += ZizavEngine::Time::get_deltaTime();
        // The clamp stops the last frame from overshooting: 1.6 of 1.5 seconds still gives 1. Each
        // position is worked out from the start point, so rounding does not add up.
        const float t = ZizavEngine::Mathf::Clamp01(elapsed / seconds);
        moved->set_position(Vector3 {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t});
    }
}
}
