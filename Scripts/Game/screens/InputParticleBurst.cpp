/*
 * Listens for input codes from Start until OnDestroy and answers a listed one with particles, a
 * sound and a refresh of the statistics panel.
 */
#include "Scripts/Game/screens/InputParticleBurst.h"

#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/ScreenInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/progress/ProgressCounterPanel.h"

namespace Cobblecart
{
void InputParticleBurst::Start()
{
    auto* instance = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(effectPrefab));
    // The copy goes with the burst: a burst that outlives its scene keeps its effect.
    if (IsAlive(instance))
        instance->get_transform()->SetParent(get_transform());
    // The prefab needs a particle system on its root object, because the handler plays this one.
    effect = GetComponentOf<ZizavEngine::ParticleSystem>(instance);
    // Stopped at once, so nothing is emitted before the first matching code.
    effect->Stop(true, 1);
    ScreenInput::add_OnInput(ScreenInput::InputEventHandler::Bind<&InputParticleBurst::OnScreenInput>(this));
}

void InputParticleBurst::OnDestroy()
{
    // Bound to the same method and object as in Start, so the removal matches; otherwise the event
    // would go on calling a destroyed burst.
    ScreenInput::remove_OnInput(ScreenInput::InputEventHandler::Bind<&InputParticleBurst::OnScreenInput>(this));
}

void InputParticleBurst::OnScreenInput(std::int32_t code)
{
    // The search ends at the first match, and a missing list matches nothing.
    bool listed = false;
    for (std::int32_t i = 0; triggerCodes != nullptr && i < triggerCodes->Length() && !listed; ++i)
        listed = (*triggerCodes)[i] == code;
    if (!listed)
        return;
    // Placed again at each burst, before playing, so the particles start where the component is
    // now.
    effect->get_transform()->set_position(get_transform()->get_position());
    effect->Play(true);
    // The game's sound table is the level's: outside a level the burst is silent.
    LevelManager* level = get_sceneRef3();
    SoundLibrary* sounds = IsAlive(level) ? SoundLibrary::Shared() : nullptr;
    ZizavEngine::AudioSource* sound = sounds != nullptr ? sounds->GetSound(SoundLibrary::kBurstSound) : nullptr;
    GameSoundManager* manager = GenericSingleton<GameSoundManager>::GetInstance();
    if (IsAlive(sound) && IsAlive(manager))
        manager->PlaySoundEffect(sound);
    // Refreshed even when no sound could be played.
    if (IsAlive(statsPanel))
        statsPanel->RefreshAll();
}
}
