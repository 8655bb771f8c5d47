/*
 * Carries the play position of an animation's default clip across a disable and enable, through
 * one saved time that Remember writes and Resume reads.
 */
#include "Scripts/Game/effects/AnimationResume.h"

#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
namespace
{
// The state of the animation's default clip; null without an animation, a clip or its state.
ZizavEngine::AnimationState* ResumedClipState(ZizavEngine::Animation* animation)
{
    if (!IsAlive(animation))
        return nullptr;
    ZizavEngine::AnimationClip* clip = animation->get_clip();
    return IsAlive(clip) ? animation->get_Item(clip->get_name()) : nullptr;
}
}

void AnimationResume::Resume()
{
    // The animation is looked up again on every resume, and Remember later uses the one found
    // here.
    animationComponent = GetComponentOf<ZizavEngine::Animation>(get_gameObject());
    if (ZizavEngine::AnimationState* state = ResumedClipState(animationComponent); state != nullptr)
        state->set_time(savedTime);
    if (IsAlive(animationComponent))
        animationComponent->Play();
}

void AnimationResume::Remember()
{
    // A stopped animation leaves savedTime untouched, so the next resume starts from the last
    // position seen while playing.
    if (!IsAlive(animationComponent) || !animationComponent->get_isPlaying())
        return;
    if (ZizavEngine::AnimationState* state = ResumedClipState(animationComponent); state != nullptr)
        savedTime = state->get_time();
}
}
