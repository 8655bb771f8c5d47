/*
 * Passes requests for sounds and particle effects on to the game's sound manager and the level's
 * effect pool, and finds the shared pop assets in the flow's catalogue. It keeps no state: each
 * call looks up its target afresh, so it may be used before a sound manager or a flow exists. The
 * pop lookups go through GameData, which decides whether there is a catalogue to read.
 */
#include "Scripts/Game/level/LevelFeedback.h"

#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/zones/EffectPool.h"

namespace Cobblecart
{
using ZizavEngine::AudioSource;
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;

void LevelFeedback::PlaySound(AudioSource* sound)
{
    // IsInstantiated is asked first, so GetInstance is reached only when a manager already exists.
    if (IsAlive(sound) && GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetInstance()->PlaySound(sound);
}

void LevelFeedback::PlaySoundAt(AudioSource* sound, Vector3 position)
{
    if (IsAlive(sound) && GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetInstance()->PlaySoundAt(sound, position);
}

AudioSource* LevelFeedback::PlayRandomSoundAt(plat::do2rur::Array<AudioSource*>* sounds, Vector3 position)
{
    // A null set and an empty one are treated alike, so the manager is handed at least one entry
    // to pick from.
    if (sounds == nullptr || sounds->Length() == 0 || !GenericSingleton<GameSoundManager>::IsInstantiated())
        return nullptr;
    return GenericSingleton<GameSoundManager>::GetInstance()->PlayRandomSoundAt(sounds, position);
}

AudioSource* LevelFeedback::PlayRandomSoundUnder(plat::do2rur::Array<AudioSource*>* sounds, ZizavEngine::Transform* parent)
{
    if (sounds == nullptr || sounds->Length() == 0 || !GenericSingleton<GameSoundManager>::IsInstantiated())
        return nullptr;
    return GenericSingleton<GameSoundManager>::GetInstance()->PlayRandomSoundUnder(sounds, parent);
}

ZizavEngine::ParticleSystem* LevelFeedback::PlayEffect(LevelManager& level, GameObject* prefab, Vector3 position, bool force)
{
    // This test must come first, since the prefab's transform is read in the call below.
    if (!IsAlive(prefab))
        return nullptr;
    return ComponentTools::ApplyToComponent(EffectPool::On(level.get_gameObject()), prefab->get_transform(), position.x, position.y, position.z, force);
}

AudioSource* LevelFeedback::PopSound()
{
    LevelCatalog* catalog = GameData();
    return catalog != nullptr ? catalog->SharedSound(&SharedContent::popSound) : nullptr;
}

GameObject* LevelFeedback::PopEffectPrefab()
{
    return CatalogEffect(&LevelCatalog::popEffectPrefab);
}

LevelCatalog* LevelFeedback::GameData()
{
    // The data object is the flow's: without a flow there is none to ask.
    if (GenericSingleton<LevelFlowManager>::GetInstance() == nullptr)
        return nullptr;
    LevelCatalog* catalog = CachedBehaviour::get_sceneRef4();
    // A destroyed catalogue is turned into a plain null here, which is why PopSound and
    // CatalogEffect can test with nullptr alone.
    return IsAlive(catalog) ? catalog : nullptr;
}

// The member pointer names the field to read, so one null check serves different effect prefabs;
// PopEffectPrefab passes popEffectPrefab this way.
GameObject* LevelFeedback::CatalogEffect(GameObject* LevelCatalog::*effect)
{
    LevelCatalog* catalog = GameData();
    return catalog != nullptr ? catalog->*effect : nullptr;
}
}
