#pragma once

#include "Scripts/Engine/math/MathTypes.h"

namespace plat::do2rur
{
template<class T>
class Array;
}

namespace ZizavEngine
{
class AudioSource;
class GameObject;
class ParticleSystem;
class Transform;
}

namespace Cobblecart
{
class LevelCatalog;
class LevelManager;

// What the level and its objects give off when something happens in them: sounds through the
// game's sound manager (nothing plays while there is none), effects from the level's effect
// pool, and the flow catalogue's shared pop sound and pop effect.
class LevelFeedback
{
public:
    static void PlaySound(ZizavEngine::AudioSource* sound);
    static void PlaySoundAt(ZizavEngine::AudioSource* sound, ZizavEngine::Vector3 position);
    // A random one of the set; null when nothing played.
    static ZizavEngine::AudioSource* PlayRandomSoundAt(plat::do2rur::Array<ZizavEngine::AudioSource*>* sounds, ZizavEngine::Vector3 position);
    static ZizavEngine::AudioSource* PlayRandomSoundUnder(plat::do2rur::Array<ZizavEngine::AudioSource*>* sounds, ZizavEngine::Transform* parent);
    // Plays the effect prefab's particles at the place from the level's effect pool; without
    // force nothing plays while the pool holds its cap of the effect. Null when nothing played.
    static ZizavEngine::ParticleSystem* PlayEffect(LevelManager& level, ZizavEngine::GameObject* prefab, ZizavEngine::Vector3 position, bool force);
    // The flow's catalogue's pop sound (of its shared content) and pop effect; null without them.
    static ZizavEngine::AudioSource* PopSound();
    static ZizavEngine::GameObject* PopEffectPrefab();
    // The shared game data object (get_sceneRef4), or null without a level flow to hold one.
    static LevelCatalog* GameData();
    // An effect prefab of the shared game data object; null without one.
    static ZizavEngine::GameObject* CatalogEffect(ZizavEngine::GameObject* LevelCatalog::*effect);
};
}
