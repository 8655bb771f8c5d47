#pragma once

#include "Content/Manifest.h"
#include "Scripts/Game/level/GameProgress.h"
#include "Scripts/Game/tutorial/GuidedTutorial.h"

// Booted tests that read the first level's pixels or drive it by touches stand where the guided
// tutorial's card and hand would be on a fresh home: they store it as done first, as a second
// start would find it. Call on the main thread (inside a harness step).
namespace Cobblecart::testing
{
inline void StoreGuidedTutorialDone()
{
    GameProgress::SetInt(Manifest::Tutorial::kStageKey, GuidedTutorial::kStoredComplete);
    GameProgress::SetBool(Manifest::Tutorial::kIntroSeenKey, true);
}
}
