/*
 * Resolves a key to a sound through the shared SoundLibrary and plays it through GameSoundManager,
 * giving null as soon as one link is missing.
 */
#include "Scripts/Game/audio/SoundCue.h"

#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/AssetRef.h"
#include "Scripts/Game/level/LevelManager.h"

namespace Cobblecart
{
ZizavEngine::AudioSource* SoundCue::Play()
{
    LevelManager* level = get_sceneRef3();
    // The library is asked for only while the cue has a live level, so outside one the cue stays
    // silent.
    SoundLibrary* sounds = IsAlive(level) ? SoundLibrary::Shared() : nullptr;
    if (!IsAlive(sounds) || soundKey == nullptr || soundKey->get_Key() == nullptr)
        return nullptr;
    ZizavEngine::AudioSource* sound = sounds->FindSound(soundKey);
    GameSoundManager* manager = GenericSingleton<GameSoundManager>::GetInstance();
    if (!IsAlive(sound) || !IsAlive(manager))
        return nullptr;
    return manager->PlaySound(sound);
}
}
