/*
 * Picks a looping track for a level from the marker objects in its scene, and starts or stops it
 * through the sound manager. Start turns a marker into a one-based entry, and the entry into a
 * track of the catalog's levelMusic array. It returns the playing object without storing it;
 * get_MusicSource only reads the level's own field, and Stop takes the object whose sound is to
 * end.
 */
#include "Scripts/Game/audio/LevelMusic.h"

#include "Content/Manifest/levels/Level.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelManager.h"

#include <iterator>

namespace Cobblecart
{
ZizavEngine::GameObject* LevelMusic::Start(LevelManager& level)
{
    namespace Names = Manifest::Level;
    // 0 means no marker found yet and keeps the loop going; the first hit ends it, so earlier
    // markers outrank later ones.
    std::int32_t entry = 0;
    for (std::size_t i = 0; i < std::size(Names::kMusicMarkers) && entry == 0; ++i)
    {
        // The extension's levels take the third entry once the first two markers are absent.
        if (i == 2 && level.hasLevelExtension)
            entry = Names::kMusicMarkerEntries[i];
        else if (IsAlive(ZizavEngine::GameObject::Find(System::String::New(Names::kMusicMarkers[i]))))
            entry = Names::kMusicMarkerEntries[i];
    }
    LevelCatalog* catalog = CachedBehaviour::get_sceneRef4();
    plat::do2rur::Array<ZizavEngine::AudioSource*>* music = catalog != nullptr ? catalog->levelMusic : nullptr;
    // Entries count from 1: with 3 tracks, entry 3 reads index 2, while entry 4 gives null.
    if (entry == 0 || music == nullptr || entry > music->Length())
        return nullptr;
    ZizavEngine::AudioSource* track = (*music)[entry - 1];
    GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance();
    return IsAlive(track) && sounds != nullptr ? sounds->PlayLoopingSound(track, level.get_transform()) : nullptr;
}

void LevelMusic::Stop(ZizavEngine::GameObject* source)
{
    GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance();
    if (IsAlive(source) && sounds != nullptr)
        sounds->StopLoopingSound(GetComponentOf<ZizavEngine::AudioSource>(source));
}

ZizavEngine::GameObject* LevelMusic::get_MusicSource(LevelManager& level)
{
    return level.musicSource;
}
}
