/*
 * Ties Game Center to the engine: one call registers everything and hooks the callback pump into
 * the frame, the other unhooks and resets it.
 */
#include "Modules/GameCenter/GameCenterModule.h"

#include "Modules/GameCenter/GameCenter.h"
#include "Modules/GameCenter/GameCenterBindings.h"
#include "Modules/GameCenter/GameCenterScriptClasses.h"
#include "Platform/GameKit/GameKitClasses.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
// Second to last in the frame.
constexpr int kGameCenterPlayerLoopSlot = 110;
}

void InitializeGameCenterModule(void (*setPlayerFocus)(bool))
{
    plat::gamekit::RegisterGameKitClasses();
    RegisterGameCenterInternalCalls();
    GameCenter::SetPlayerFocusFunction(setPlayerFocus);
    gPlayerLoopCallbacks.entries[kGameCenterPlayerLoopSlot] = &GameCenter::PumpCallbacks;
}

void CleanupGameCenterModule()
{
    // The slot goes first, so that no frame pumps callbacks once the state is gone.
    gPlayerLoopCallbacks.entries[kGameCenterPlayerLoopSlot] = nullptr;
    GameCenter::ResetGameCenterState();
    GameCenter::SetPlayerFocusFunction(nullptr);
    CleanupGameCenterScriptClasses();
}
