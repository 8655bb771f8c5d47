/*
 * Moves a piece of debris along a launch velocity, spins it and destroys its object when its time
 * runs out. Launch stores the motion, arms the piece and plays a sound at its position; until then
 * UpdateDebris does nothing.
 */
#include "Scripts/Game/scenery/FallingDebris.h"

#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"

namespace Cobblecart
{
void FallingDebris::Launch(ZizavEngine::Vector3 launchVelocity, float spin, float seconds)
{
    velocity = launchVelocity;
    spinSpeed = spin;
    lifetime = seconds;
    active = true;
    // The level's sound library holds the debris sound; outside a level it stays silent.
    LevelManager* level = get_sceneRef3();
    SoundLibrary* sounds = IsAlive(level) ? SoundLibrary::Shared() : nullptr;
    ZizavEngine::AudioSource* sound = sounds != nullptr ? sounds->GetSound(SoundLibrary::kDebrisSound) : nullptr;
    GameSoundManager* manager = GenericSingleton<GameSoundManager>::GetInstance();
    // A missing level, library, sound or manager only skips the sound, as the piece is already
    // armed.
    if (IsAlive(sound) && IsAlive(manager))
        manager->PlaySoundAt(sound, get_transform()->get_position());
}

void FallingDebris::UpdateDebris()
{
    if (!active)
        return;
    const float dt = ZizavEngine::Time::get_deltaTime();
    // The launch speed never changes: gravity only adds a per-frame sink proportional to dt².
    const ZizavEngine::Vector3 step = velocity + ZizavEngine::Vector3 {0.0f, -1.0f, 0.0f} * (dt * 9.81f);
    ZizavEngine::Transform* transform = get_transform();
    transform->set_position(transform->get_position() + step * dt);
    // Multiplied on the right, so the spin is about the piece's own z axis.
    transform->set_rotation(transform->get_rotation() * ZizavEngine::QuaternionMath::AngleAxis(dt * spinSpeed, ZizavEngine::Vector3 {0.0f, 0.0f, 1.0f}));
    lifetime -= dt;
    // Checked after the move, so a lifetime of 0 still gets one step.
    if (lifetime <= 0.0f)
        ZizavEngine::Object::Destroy(get_gameObject());
}
}
