/*
 * Start looks up the audio source and the manager, then hands over to the PlayLoop coroutine,
 * which pauses and plays in turn until repeat is false.
 */
#include "Scripts/Game/audio/IntervalSoundPlayer.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/DebugCheck.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void IntervalSoundPlayer::Start()
{
    source = GetComponentOf<ZizavEngine::AudioSource>(get_gameObject());
    soundManager = GenericSingleton<GameSoundManager>::GetInstance();
    // A level without a manager stops the editor's play mode here.
    DebugCheck::IsAlive(soundManager);
    // Comes last, since PlayLoop works with the source and soundManager set above.
    StartCoroutine(PlayLoop());
}

plat::do2rur::Iterator IntervalSoundPlayer::PlayLoop()
{
    while (repeat)
    {
        // The pause stays ahead of the manager check, so its continue still waits each round
        // instead of spinning without a yield. repeat is read only at the top: clearing it
        // mid-pause still lets that round play.
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(ZizavEngine::Random::Range(minInterval, maxInterval));
        // Without a manager (the level has none) nothing plays.
        if (!IsAlive(soundManager))
            continue;
        if (followObject)
            soundManager->PlaySoundUnder(source, get_transform());
        else
            soundManager->PlaySound(source);
    }
}
}
