/*
 * Connects scene objects to GameSoundManager. A trigger zone filters what enters by component and
 * has the manager play or stop its source; the mute button follows the MuteChanged event while
 * enabled and shows one of two icons. The setup base calls the virtual Apply at the moment chosen
 * by applyOn.
 */
#include "Scripts/Game/audio/SoundBehaviours.h"

#include "Content/Manifest/menus/MuteButton.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/DebugCheck.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/collectibles/LevelPickup.h"
#include "Scripts/Game/parts/BasePart.h"

namespace Cobblecart
{
void SoundTriggerZone::Start()
{
    zoneCollider = GetComponentOf<ZizavEngine::Collider>(get_gameObject());
    source = GetComponentOf<ZizavEngine::AudioSource>(get_gameObject());
    // The zone keeps this manager for its lifetime; the trigger handlers test it again because it
    // may be gone by then.
    manager = GenericSingleton<GameSoundManager>::GetInstance();
    DebugCheck::IsAlive(zoneCollider);
    DebugCheck::IsAlive(source);
}

bool SoundTriggerZone::Accepts(ZizavEngine::Collider* other)
{
    if (!IsAlive(other))
        return false;
    ZizavEngine::GameObject* object = other->get_gameObject();
    if (filterMode == kPartsMode)
        return IsAlive(GetComponentOf<BasePart>(object));
    if (filterMode == kPickupsMode)
        return IsAlive(GetComponentOf<LevelPickup>(object));
    return false;
}

void SoundTriggerZone::OnTriggerEnter(ZizavEngine::Collider* other)
{
    // A source that is already playing is not started again, so several objects entering do not
    // stack the sound.
    if (!Accepts(other) || !IsAlive(source) || source->get_isPlaying() || !IsAlive(manager))
        return;
    if (source->get_loop())
        manager->PlayLooping(source);
    else
        manager->PlaySound(source);
}

void SoundTriggerZone::OnTriggerExit(ZizavEngine::Collider* other)
{
    // Only loops are stopped; a single sound plays to its end. The zone does not count who is
    // inside, so the first accepted object to leave ends the loop.
    if (Accepts(other) && IsAlive(source) && source->get_isPlaying() && source->get_loop() && IsAlive(manager))
        manager->StopLoopingSound(source);
}

void MuteToggleButton::Attach()
{
    GameSoundManager::add_MuteChanged(this, &OnMuteChanged);
    ZizavEngine::Transform* own = get_transform();
    ZizavEngine::Transform* muted = own->Find(System::String::New(Manifest::MuteButton::kMutedIcon));
    ZizavEngine::Transform* unmuted = own->Find(System::String::New(Manifest::MuteButton::kUnmutedIcon));
    mutedIcon = IsAlive(muted) ? muted->get_gameObject() : nullptr;
    unmutedIcon = IsAlive(unmuted) ? unmuted->get_gameObject() : nullptr;
    // Both icons are hidden first, so that Refresh starts from a known state whatever the scene
    // had switched on.
    if (IsAlive(mutedIcon))
        mutedIcon->SetActive(false);
    if (IsAlive(unmutedIcon))
        unmutedIcon->SetActive(false);
    Refresh();
}

void MuteToggleButton::Detach()
{
    // Pairs with the subscription in Attach, which runs on every enable; without it the button
    // would stay subscribed while disabled.
    GameSoundManager::remove_MuteChanged(this, &OnMuteChanged);
}

void MuteToggleButton::OnMuteChanged(System::Object* target, const MuteChanged&)
{
    if (auto* button = plat::do2rur::As<MuteToggleButton>(target))
        button->Refresh();
}

void MuteToggleButton::Refresh()
{
    // Without a loaded manager the saved setting is the sound's state: the menus have none.
    const bool muted = GameSoundManager::IsMuteInForce();
    // The wrong icon goes off before the right one comes on: when muted, unmutedIcon is hidden and
    // mutedIcon shown. Either may be missing.
    if (IsAlive(muted ? unmutedIcon : mutedIcon))
        (muted ? unmutedIcon : mutedIcon)->SetActive(false);
    if (IsAlive(muted ? mutedIcon : unmutedIcon))
        (muted ? mutedIcon : unmutedIcon)->SetActive(true);
}

void MuteToggleButton::OnPressed()
{
    if (GameSoundManager* manager = GenericSingleton<GameSoundManager>::GetInstance(); IsAlive(manager))
        manager->ToggleMute();
    Refresh();
}

void AudioSetupBehaviour::Start()
{
    // An applyOn of 0 applies once here and 1 applies on each enable; with another value neither
    // method calls Apply.
    if (applyOn == kApplyOnStart)
        Apply();
}

void AudioSetupBehaviour::OnEnable()
{
    if (applyOn == kApplyOnEnable)
        Apply();
}

bool AudioSetupBehaviour::HasNoAudioSource()
{
    return !IsAlive(GetComponentOf<ZizavEngine::AudioSource>(get_gameObject()));
}
}
