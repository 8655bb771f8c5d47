/*
 * Gives a rolling part its drag and a looping sound that follows its speed. OnEnterSimulation sets
 * the drag and finds or starts the loop at volume zero; Update then moves the volume toward its
 * target each frame. The audio source itself holds the current volume between frames, so without a
 * living source Update does nothing.
 */
#include "Scripts/Game/parts/RollingPart.h"

#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"

namespace Cobblecart
{
float RollingPart::TargetVolume(bool running, float speed)
{
    return running ? ZizavEngine::Mathf::Clamp01(speed) : 0.0f;
}

float RollingPart::NextVolume(float volume, float target, float dt)
{
    // The step is a share of the remaining gap, and Lerp holds that share to at most 1, so a frame
    // over 0.2 s cannot overshoot.
    return ZizavEngine::Mathf::Lerp(volume, target, dt * kVolumeRate);
}

void RollingPart::OnEnterSimulation()
{
    if (ZizavEngine::Rigidbody* own = GetBody(); IsAlive(own))
    {
        own->set_drag(kDrag);
        own->set_angularDrag(kAngularDrag);
    }
    // Entering again with a living source keeps its volume and adds no second loop.
    if (IsAlive(rollingSound))
        return;
    ZizavEngine::AudioSource* prefab = SoundLibrary::SharedResult(&SoundLibrary::get_RollSound);
    if (!IsAlive(prefab))
        return;
    // The sound manager hands back the copy already under the part when there is one.
    ZizavEngine::GameObject* loop = GameSoundManager::PlayLoopingSoundIfRunning(prefab, get_transform());
    rollingSound = GetComponentOf<ZizavEngine::AudioSource>(loop);
    if (!IsAlive(rollingSound))
        return;
    // Starts from silence, so that Update fades the sound in.
    rollingSound->set_volume(0.0f);
    if (!rollingSound->get_isPlaying())
        rollingSound->Play();
}

void RollingPart::Update()
{
    if (!IsAlive(rollingSound))
        return;
    ContraptionController* owner = get_Contraption();
    const bool running = IsAlive(owner) && owner->get_IsPhysicsActive();
    ZizavEngine::Rigidbody* own = GetBody();
    // A part with no living body counts as standing still, which fades its sound out.
    const float speed = IsAlive(own) ? ZizavEngine::Magnitude(own->get_velocity()) : 0.0f;
    rollingSound->set_volume(NextVolume(rollingSound->get_volume(), TargetVolume(running, speed), ZizavEngine::Time::get_deltaTime()));
}
}
