/*
 * Opens and closes a panel by playing one clip on its own object and another on a partner,
 * forwards to open and backwards to close. Toggle flips isOpen when the animation starts, not when
 * it ends, so Update watches for the end of a closing run before showing the hidden objects again.
 * Start brings rendering, colliders and those objects in line with the initial isOpen.
 */
#include "Scripts/Game/ui/AnimatedToggle.h"

#include "Content/Manifest/menus/Screens.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/LevelManager.h"

namespace Cobblecart
{
namespace Screens = Manifest::Screens;

// Slot 0 is this object's clip and slot 1 the partner's. A missing animation leaves its slot null,
// which PrepareStates skips.
plat::do2rur::Array<ZizavEngine::AnimationState*>* AnimatedToggle::States()
{
    auto* states = plat::do2rur::NewArray<ZizavEngine::AnimationState*>(2);
    if (auto* own = GetComponentOf<ZizavEngine::Animation>(get_gameObject()))
        (*states)[0] = own->get_Item(System::String::New(Screens::kToggleClip));
    if (auto* other = GetComponentOf<ZizavEngine::Animation>(partner))
        (*states)[1] = other->get_Item(System::String::New(Screens::kTogglePartnerClip));
    return states;
}

bool AnimatedToggle::OwnAnimationPlaying()
{
    auto* own = GetComponentOf<ZizavEngine::Animation>(get_gameObject());
    return IsAlive(own) && own->get_isPlaying();
}

void AnimatedToggle::SetHiddenActive(bool active)
{
    for (std::int32_t i = 0; hiddenWhenOpen != nullptr && i < hiddenWhenOpen->Length(); ++i)
        if (IsAlive((*hiddenWhenOpen)[i]))
            (*hiddenWhenOpen)[i]->SetActive(active);
}

void AnimatedToggle::PrepareStates(bool backwards, plat::do2rur::Array<ZizavEngine::AnimationState*>* states)
{
    for (std::int32_t i = 0; states != nullptr && i < states->Length(); ++i)
    {
        ZizavEngine::AnimationState* state = (*states)[i];
        if (state == nullptr || state->GetPtr() == nullptr)
            continue;
        // Playing backwards needs the time at the end as well as a negative speed: a 0.5 second
        // clip closes from 0.5 down to 0 and opens from 0 up.
        state->set_speed(backwards ? -1.0f : 1.0f);
        state->set_time(backwards ? state->get_length() : 0.0f);
    }
}

// Switches renderers and colliders through the whole hierarchy but leaves the objects active.
void AnimatedToggle::SetRendered(ZizavEngine::GameObject* gameObject, bool on)
{
    if (!IsAlive(gameObject))
        return;
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(gameObject))
        renderer->set_enabled(on);
    if (auto* collider = GetComponentOf<ZizavEngine::Collider>(gameObject))
        collider->set_enabled(on);
    ZizavEngine::Transform* transform = gameObject->get_transform();
    for (std::int32_t i = 0; i < transform->get_childCount(); ++i)
        SetRendered(transform->GetChild(i)->get_gameObject(), on);
}

void AnimatedToggle::Start()
{
    PrepareStates(isOpen, States());
    if (IsAlive(partner))
        if (ZizavEngine::Transform* child = partner->get_transform()->Find(System::String::New(Screens::kTogglePartnerChild)); IsAlive(child))
            child->set_rotation(ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
    SetRendered(get_gameObject(), isOpen);
    SetHiddenActive(!isOpen);
    usedBefore = GameProgress::GetBool(Screens::kToggleUsedKey, false);
}

void AnimatedToggle::Toggle()
{
    // A toggle during a running animation is ignored, so the clip is not restarted halfway.
    if (OwnAnimationPlaying())
        return;
    SetRendered(get_gameObject(), true);
    // isOpen still holds the old value here, so an open panel gets the backward setup; flipping it
    // earlier would reverse the direction.
    PrepareStates(isOpen, States());
    if (auto* own = GetComponentOf<ZizavEngine::Animation>(get_gameObject()))
        own->Play(System::String::New(Screens::kToggleClip));
    if (auto* other = GetComponentOf<ZizavEngine::Animation>(partner))
        other->Play(System::String::New(Screens::kTogglePartnerClip));
    isOpen = !isOpen;
    if (isOpen)
        SetHiddenActive(false);
    LevelManager* level = LevelManager::Current();
    // The command goes out at most once in a row for the same level, and not at all if the stored
    // flag was already set at Start.
    if (!usedBefore && IsAlive(level) && s_FlaggedLevel != level)
    {
        s_FlaggedLevel = level;
        TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kFirstToggleCommand});
        pendingReplay = true;
    }
}

// Centres the direct children and resets their rotation and scale, keeping each one's z so their
// depth order survives.
void AnimatedToggle::Reset()
{
    ZizavEngine::Transform* transform = get_transform();
    for (std::int32_t i = 0; i < transform->get_childCount(); ++i)
    {
        ZizavEngine::Transform* child = transform->GetChild(i);
        const ZizavEngine::Vector3 at = child->get_localPosition();
        child->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, at.z});
        child->set_localRotation(ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
        child->set_localScale(ZizavEngine::Vector3 {0.2f, 0.2f, 0.2f});
    }
    isOpen = false;
}

void AnimatedToggle::Update()
{
    const bool playing = OwnAnimationPlaying();
    // True only in the frame where the animation is first seen stopped after a closing run.
    if (!playing && wasPlaying && !isOpen)
        SetHiddenActive(true);
    if (pendingReplay)
    {
        Reset();
        Toggle();
        pendingReplay = false;
    }
    // Sampled again because the replay above may have changed what is playing since the first
    // reading.
    wasPlaying = OwnAnimationPlaying();
}
}
