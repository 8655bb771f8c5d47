/*
 * Switches the particles and animations that belong to named states, keeps an animation's place
 * while its object is disabled, and plays a curve effect that ends by destroying its object. With
 * a sprite selector, a state change takes two steps: the request selects the sprite animation, and
 * the state is applied only when the selector reports a start. Without one it is applied at once.
 * Either way, the old state's effects stop before the new one's begin.
 */
#include "Scripts/Game/creatures/StateEffects.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/sprites/MeshSprite.h"

namespace Cobblecart
{
namespace StateEffectHelpers
{
bool SameName(System::String* a, System::String* b)
{
    // A null name matches nothing, not even another null, so a state without a name can never be
    // found.
    return a != nullptr && b != nullptr && a->ToUtf8() == b->ToUtf8();
}

// Whether some entry of the state animates the object.
bool StateAnimates(EffectState* state, ZizavEngine::GameObject* object)
{
    if (state == nullptr || state->animations == nullptr || !IsAlive(object))
        return false;
    for (std::int32_t i = 0; i < state->animations->Length(); ++i)
    {
        AnimationEntry* entry = (*state->animations)[i];
        if (entry != nullptr && IsAlive(entry->target) && entry->target->get_gameObject() == object)
            return true;
    }
    return false;
}
}
using namespace StateEffectHelpers;

EffectState* StateEffectSwitcher::FindState(System::String* name)
{
    // With duplicate names the first entry wins; null entries are skipped.
    for (std::int32_t i = 0; states != nullptr && i < states->Length(); ++i)
        if (EffectState* state = (*states)[i]; state != nullptr && SameName(state->name, name))
            return state;
    return nullptr;
}

void StateEffectSwitcher::SetState(System::String* name)
{
    if (IsAlive(spriteSelector))
    {
        // Subscribed before selecting, so that a start reported during the SelectByName call is
        // not missed.
        spriteSelector->add_animationStarted(this, &StateEffectSwitcher::OnSpriteStarted);
        spriteSelector->SelectByName(name);
        return;
    }
    ApplyState(name);
}

void StateEffectSwitcher::OnSpriteStarted(System::Object* target, System::String* animationName)
{
    // The handler has no instance of its own: the switcher arrives as the target, and may have
    // been destroyed since it subscribed.
    if (auto* switcher = plat::do2rur::As<StateEffectSwitcher>(target); IsAlive(switcher))
        switcher->ApplyState(animationName);
}

void StateEffectSwitcher::ApplyState(System::String* name)
{
    // The subscription serves one change only; left in place, later sprite animations would switch
    // states too.
    if (IsAlive(spriteSelector))
        spriteSelector->remove_animationStarted(this, &StateEffectSwitcher::OnSpriteStarted);
    // Looked up before anything stops, because the stopping below depends on it. An unknown name
    // gives null: the old state's effects end, nothing starts, and no state is current.
    EffectState* next = FindState(name);
    if (currentState != nullptr)
    {
        // Unlike animations, particles stop even if the next state lists them too; they are then
        // played again below.
        for (std::int32_t i = 0; currentState->particles != nullptr && i < currentState->particles->Length(); ++i)
            if (ZizavEngine::ParticleSystem* particles = (*currentState->particles)[i]; IsAlive(particles))
                particles->Stop(true, 0);
        // An animation the next state keeps on its object goes on into its cross-fade.
        for (std::int32_t i = 0; currentState->animations != nullptr && i < currentState->animations->Length(); ++i)
        {
            AnimationEntry* entry = (*currentState->animations)[i];
            // If both states animate the same object, stopping it here would leave CrossFade no
            // running clip to blend from.
            if (entry != nullptr && IsAlive(entry->target) && !StateAnimates(next, entry->target->get_gameObject()))
                entry->target->Stop();
        }
    }
    if (next != nullptr)
    {
        for (std::int32_t i = 0; next->particles != nullptr && i < next->particles->Length(); ++i)
            if (ZizavEngine::ParticleSystem* particles = (*next->particles)[i]; IsAlive(particles))
                particles->Play(true);
        for (std::int32_t i = 0; next->animations != nullptr && i < next->animations->Length(); ++i)
        {
            AnimationEntry* entry = (*next->animations)[i];
            if (entry != nullptr && IsAlive(entry->target) && entry->clipName != nullptr)
                entry->target->CrossFade(entry->clipName, entry->fadeLength);
        }
    }
    currentState = next;
}

namespace
{
ZizavEngine::AnimationState* DefaultState(ZizavEngine::Animation* anim)
{
    ZizavEngine::AnimationClip* clip = IsAlive(anim) ? anim->get_clip() : nullptr;
    return IsAlive(clip) ? anim->get_Item(clip->get_name()) : nullptr;
}
}

void AnimationTimeKeeper::OnEnable()
{
    anim = GetComponentOf<ZizavEngine::Animation>(get_gameObject());
    // Zero means there is nothing to resume, as on the first enabling or after being disabled
    // while not playing.
    if (savedTime <= 0.0f)
        return;
    if (ZizavEngine::AnimationState* state = DefaultState(anim))
    {
        state->set_time(savedTime);
        anim->Play();
    }
}

void AnimationTimeKeeper::OnDisable()
{
    if (!IsAlive(anim))
        return;
    ZizavEngine::AnimationState* state = DefaultState(anim);
    // Disabled 1.5 seconds into the default clip, it stores 1.5, and the next OnEnable resumes
    // there.
    savedTime = anim->get_isPlaying() && state != nullptr ? state->get_time() : 0.0f;
}

void CurveEffectRunner::OnFinished(System::Object* target)
{
    // The target is the component that Run handed to SetHandlers, so its whole game object goes.
    if (auto* component = plat::do2rur::As<ZizavEngine::Component>(target); IsAlive(component))
        ZizavEngine::Object::Destroy(component->get_gameObject());
}

plat::do2rur::Iterator CurveEffectRunner::Run(ZizavEngine::Component* target)
{
    if (!IsAlive(target))
        co_return;
    CurveEffect* effect = GetComponentOf<CurveEffect>(target->get_gameObject());
    if (!IsAlive(effect))
        co_return;
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(target->get_gameObject()); IsAlive(renderer))
        renderer->set_enabled(false);
    effect->SetHandlers(target, nullptr, &CurveEffectRunner::OnFinished);
    effect->SetActive(true);
    ZizavEngine::AnimationCurve* curve = effect->showCurve;
    // The last key's time is how long the curve runs: keys at 0, 0.2 and 0.5 give a wait of 0.5
    // seconds. A missing or empty curve gives 0.
    const float last = curve != nullptr && curve->get_length() > 0 ? curve->get_Item(curve->get_length() - 1).get_time() : 0.0f;
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(last);
    // Checked again because the effect may have been destroyed during the wait.
    if (IsAlive(effect))
        effect->SetActive(false);
}
}
