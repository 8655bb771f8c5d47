/*
 * Runs a part's switchable effect: two particle systems, a looping sound and a shaking child.
 * SetOn changes the state and the particles at once, while Update notices the change and starts or
 * releases the loop. Parts are counted on the machine as they enter the simulation and counted out
 * when they break, and that count sets the pitch of a new loop.
 */
#include "Scripts/Game/parts/SwitchableEffectPart.h"

#include "Content/Manifest/parts/PartTypes.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"

namespace Cobblecart
{
float SwitchableEffectPart::LoopPitch(std::int32_t running)
{
    // One running part gives 0.9 and two give 1.0; the clamp holds larger counts at 1.0.
    return ZizavEngine::Mathf::Clamp(0.8f + 0.1f * static_cast<float>(running), 0.0f, 1.0f);
}

std::int32_t SwitchableEffectPart::LoopSound(std::int32_t type, bool alternate)
{
    if (type == Manifest::PartTypes::kSwitch)
        return 0;
    if (type == Manifest::PartTypes::kRocket)
        return 1;
    if (type == Manifest::PartTypes::kSparkler)
        return alternate ? 3 : 2;
    // Awake takes a negative entry as no loop, so loopClip stays null and Update never asks the
    // pool for a source.
    return -1;
}

void SwitchableEffectPart::Awake()
{
    BasePart::Awake();
    soundPool = GenericSingleton<GameSoundManager>::GetInstance();
    loopClip = nullptr;
    LevelManager* level = LevelManager::Current();
    const std::int32_t entry = LoopSound(partType, HasTag(kAlternateSoundTag));
    plat::do2rur::Array<ZizavEngine::AudioSource*>* loops = SoundLibrary::SharedResult(&SoundLibrary::get_SwitchableLoops);
    if (level != nullptr && loops != nullptr && entry >= 0 && entry < loops->Length())
        loopClip = (*loops)[entry];
}

void SwitchableEffectPart::OnEnterSimulation()
{
    if (IsAlive(get_Contraption()))
        get_Contraption()->AddRunningSwitchable(1);
    ZizavEngine::Transform* own = get_transform();
    // The rest position is taken before any shaking, as Update places the child relative to it.
    shakeChild = own->get_childCount() > 0 ? own->GetChild(0) : nullptr;
    if (IsAlive(shakeChild))
        restPosition = shakeChild->get_localPosition();
}

void SwitchableEffectPart::Break(float breakForce, bool withEffects)
{
    // Once only: a part already off the machine is not counted out again.
    if (!broken)
    {
        broken = true;
        if (isOn)
            SetOn(false);
        if (IsAlive(get_Contraption()))
            get_Contraption()->AddRunningSwitchable(-1);
        // The loop ends here at once instead of waiting for the next Update.
        ReleaseLoop();
    }
    BasePart::Break(breakForce, withEffects);
}

void SwitchableEffectPart::OnActivated()
{
    // A component with a power source of its own is switched by it, not by a tap.
    ContraptionController* owner = get_Contraption();
    if (IsAlive(owner) && owner->ComponentHasSourcePart(get_ConnectedComponentIndex()))
        return;
    SetOn(!isOn);
}

void SwitchableEffectPart::SetOn(bool on)
{
    // A broken part can still be switched off but never on again.
    isOn = on && !broken;
    for (ZizavEngine::ParticleSystem* system : {particlesA, particlesB})
    {
        if (!IsAlive(system))
            continue;
        if (isOn)
            system->Play(true);
        else
            system->Stop(true, 1);
    }
}

void SwitchableEffectPart::ReleaseLoop()
{
    if (IsAlive(loopSource) && IsAlive(soundPool))
        soundPool->RemoveLoopingSource(loopClip, loopSource);
    // Update reads null as no loop playing, so clearing this lets the next switch-on start a new
    // one.
    loopSource = nullptr;
}

void SwitchableEffectPart::Update()
{
    if (isOn && loopSource == nullptr && IsAlive(soundPool) && IsAlive(loopClip))
    {
        loopSource = soundPool->AddLoopingSource(loopClip, get_transform());
        if (auto* source = GetComponentOf<ZizavEngine::AudioSource>(loopSource); IsAlive(source))
        {
            // The pitch is fixed when the loop starts; later changes in the count do not alter a
            // loop already playing.
            const std::int32_t running = IsAlive(get_Contraption()) ? get_Contraption()->get_RunningSwitchableCount() : 0;
            source->set_pitch(LoopPitch(running));
        }
    }
    else if (!isOn && loopSource != nullptr)
        ReleaseLoop();
    // A paused frame leaves the shaken child where it is.
    if (isOn && IsAlive(shakeChild) && ZizavEngine::Time::get_deltaTime() > 0.0f)
    {
        // Each offset is added to the rest position, not the current one, so the child stays
        // within kShakeDistance of it and does not drift.
        const ZizavEngine::Vector2 offset = ZizavEngine::Random::get_insideUnitCircle();
        shakeChild->set_localPosition(ZizavEngine::Vector3 {restPosition.x + offset.x * kShakeDistance, restPosition.y + offset.y * kShakeDistance, restPosition.z});
    }
}
}
