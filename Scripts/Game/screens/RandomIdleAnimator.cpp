/*
 * Keeps two separate countdowns that restart with a random delay each time they run out: one plays
 * the animations of two child parts, the other selects the idle sprite on partA. Start finds the
 * parts and draws the first delays, and Update feeds the frame time to Tick. A missing part or
 * component drops its own effect and leaves the timers running.
 */
#include "Scripts/Game/scenery/RandomIdleAnimator.h"

#include "Content/Manifest/levels/IdleCharacter.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/sprites/MeshSprite.h"

namespace Cobblecart
{
namespace
{
ZizavEngine::GameObject* ChildNamed(ZizavEngine::Transform* parent, const char* name)
{
    ZizavEngine::Transform* child = parent->Find(System::String::New(name));
    return IsAlive(child) ? child->get_gameObject() : nullptr;
}

ZizavEngine::Animation* AnimationOf(ZizavEngine::GameObject* part)
{
    return IsAlive(part) ? GetComponentOf<ZizavEngine::Animation>(part) : nullptr;
}

void PlayOf(ZizavEngine::GameObject* part)
{
    if (ZizavEngine::Animation* animation = AnimationOf(part); IsAlive(animation))
        animation->Play();
}

void SetStateTime(ZizavEngine::GameObject* part, const char* clip, float t)
{
    // A missing part, animation or clip leaves the state null, and the call then does nothing.
    ZizavEngine::Animation* animation = AnimationOf(part);
    ZizavEngine::AnimationState* state = IsAlive(animation) ? animation->get_Item(System::String::New(clip)) : nullptr;
    if (state != nullptr)
        state->set_time(t);
}
}

void RandomIdleAnimator::Start()
{
    animTimer = ZizavEngine::Random::Range(animDelayMin, animDelayMax);
    spriteTimer = ZizavEngine::Random::Range(spriteDelayMin, spriteDelayMax);
    partA = ChildNamed(get_transform(), Manifest::IdleCharacter::IdlePartAName);
    partB = ChildNamed(get_transform(), Manifest::IdleCharacter::IdlePartBName);
    // The selector is looked for on partA alone; without it the sprite timer runs with no effect.
    spriteSelector = IsAlive(partA) ? GetComponentOf<MeshSpriteSelector>(partA) : nullptr;
}

void RandomIdleAnimator::Update()
{
    Tick(ZizavEngine::Time::get_deltaTime());
}

void RandomIdleAnimator::Tick(float seconds)
{
    animTimer -= seconds;
    spriteTimer -= seconds;
    // Fires at most once a tick. The new delay replaces the timer, so overshoot is dropped: 0.1 s
    // left and a tick of 0.5 s gives one play, then a full new delay.
    if (animTimer <= 0.0f)
    {
        PlayAnimations();
        animTimer = ZizavEngine::Random::Range(animDelayMin, animDelayMax);
    }
    if (spriteTimer <= 0.0f)
    {
        spriteTimer = ZizavEngine::Random::Range(spriteDelayMin, spriteDelayMax);
        if (IsAlive(spriteSelector))
            spriteSelector->SelectByName(System::String::New(Manifest::IdleCharacter::IdleSpriteName));
    }
}

void RandomIdleAnimator::SetAnimationTime(float t)
{
    SetStateTime(partB, Manifest::IdleCharacter::IdleClipB, t);
    SetStateTime(partA, Manifest::IdleCharacter::IdleClipA, t);
}

void RandomIdleAnimator::PlayAnimations()
{
    PlayOf(partB);
    PlayOf(partA);
}
}
