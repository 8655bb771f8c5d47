/*
 * Grows and shrinks an area effect's visuals, together with the trigger spheres that detect what
 * is inside it, along a show or a hide curve. Initialize needs the visual in place; it sets the
 * resting depth and finds or builds a child object holding the spheres and a relay that counts
 * colliders. SetActive then flips the shared active flag and starts a coroutine, which resizes
 * visuals and spheres frame by frame, settles them at exact end values and calls the matching done
 * handler.
 */
#include "Scripts/Game/effects/CurveEffect.h"

#include "Content/Manifest/parts/AreaEffects.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/effects/EffectVisualBatcher.h"

#include <string>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;
namespace CurveEffectNames = Manifest::AreaEffects;

void SetEffectDepth(ZizavEngine::Transform* transform, float z)
{
    if (!IsAlive(transform))
        return;
    const Vector3 at = transform->get_localPosition();
    transform->set_localPosition(Vector3 {at.x, at.y, z});
}

// The z scale is set to zero, so the visual is flat whatever its scale was before.
void SetEffectScale(ZizavEngine::Transform* transform, float x, float y)
{
    if (IsAlive(transform))
        transform->set_localScale(Vector3 {x, y, 0.0f});
}

std::int32_t EffectLayerIndex()
{
    return ZizavEngine::LayerMask::NameToLayer(System::String::New(CurveEffectNames::EffectLayerName));
}

// The time of the curve's last key: the length of a transition along it.
float EffectCurveLength(ZizavEngine::AnimationCurve* curve)
{
    // Without keys there is no last one to read; the length of zero makes a transition skip its
    // frames and go straight to its end state.
    if (curve == nullptr || curve->get_length() == 0)
        return 0.0f;
    return curve->get_Item(curve->get_length() - 1).get_time();
}
}

// Entries count only while the owner is active, but exits are taken at any time. The floor of zero
// in OnTriggerExit keeps an uncounted entry's exit from making the count negative.
void EffectTriggerRelay::OnTriggerEnter(ZizavEngine::Collider* other)
{
    if (IsAlive(other) && IsAlive(owner) && owner->IsActive())
        ++insideCount;
}

void EffectTriggerRelay::OnTriggerExit(ZizavEngine::Collider* other)
{
    if (IsAlive(other) && insideCount > 0)
        --insideCount;
}

void CurveEffect::Ctor()
{
    range = 1.0f;
    borderWidth = 0.3f;
    angle = 45.0f;
    coneFactor = 0.5f;
    resolution = 100;
    innerSize = 0.5f;
    // By default showing runs from 0 to 1 in 0.3 seconds and hiding runs back from 1 to 0 in the
    // same time.
    showCurve = ZizavEngine::AnimationCurve::Linear(0.0f, 0.0f, 0.3f, 1.0f);
    hideCurve = ZizavEngine::AnimationCurve::Linear(0.0f, 1.0f, 0.3f, 0.0f);
    inactiveRadius = 0.2f;
    animate = true;
}

void CurveEffect::Awake()
{
    // A curve that is missing or has no keys falls back to the constructor's line, so that the
    // transition has a length and values to follow.
    if (showCurve == nullptr || showCurve->get_length() == 0)
        showCurve = ZizavEngine::AnimationCurve::Linear(0.0f, 0.0f, 0.3f, 1.0f);
    if (hideCurve == nullptr || hideCurve->get_length() == 0)
        hideCurve = ZizavEngine::AnimationCurve::Linear(0.0f, 1.0f, 0.3f, 0.0f);
    RequestBatchRebuild();
}

float CurveEffect::get_ShowDuration()
{
    return EffectCurveLength(showCurve);
}

void CurveEffect::RequestBatchRebuild()
{
    if (EffectBatchHost* host = EffectBatchHost::get_Instance(); IsAlive(host) && host->get_isActiveAndEnabled())
        host->RequestRebuild(true);
}

// Both handlers share one target, and a new call replaces the earlier pair. A null handler is
// stored as zero, which the transition reads as nothing to call.
void CurveEffect::SetHandlers(System::Object* target, EffectDoneHandler shown, EffectDoneHandler hidden)
{
    handlerTarget = target;
    onShown = reinterpret_cast<std::intptr_t>(shown);
    onHidden = reinterpret_cast<std::intptr_t>(hidden);
}

void CurveEffect::add_Started(ZizavEngine::Events::ZizavAction<>* handler)
{
    started = ZizavEngine::Events::ZizavAction<>::Combine(started, handler);
}

void CurveEffect::remove_Started(ZizavEngine::Events::ZizavAction<>* handler)
{
    started = ZizavEngine::Events::ZizavAction<>::Remove(started, handler);
}

void CurveEffect::add_Stopped(ZizavEngine::Events::ZizavAction<>* handler)
{
    stopped = ZizavEngine::Events::ZizavAction<>::Combine(stopped, handler);
}

void CurveEffect::remove_Stopped(ZizavEngine::Events::ZizavAction<>* handler)
{
    stopped = ZizavEngine::Events::ZizavAction<>::Remove(stopped, handler);
}

void CurveEffect::SetActive(bool value)
{
    // The flag is set before the transition starts because the routine picks its curve from it.
    // The started or stopped listeners are called here without waiting for the transition's end,
    // even when there is no visual to animate; the handlers from SetHandlers wait for the end.
    active = value;
    if (value)
        MoveToEffectLayer();
    PlayTransition();
    if (ZizavEngine::Events::ZizavAction<>* handlers = value ? started : stopped)
        handlers->Invoke();
}

void CurveEffect::MoveToEffectLayer()
{
    // The spheres sit on one object, so moving the first one's object moves them all.
    if (IsAlive(triggerA))
        triggerA->get_gameObject()->set_layer(EffectLayerIndex());
}

void CurveEffect::PlayTransition()
{
    if (IsAlive(visual))
        StartCoroutine(TransitionRoutine());
}

void CurveEffect::SetTriggerRadius(ZizavEngine::SphereCollider* trigger, float radius)
{
    if (IsAlive(trigger))
        trigger->set_radius(radius);
}

// Sets the resting radii for on or off. Kind 1 has three spheres: with a range of 4 and an
// innerSize of 0.5, the second gets radius 2 and the third 1 when on, and all get inactiveRadius
// when off. Kind 0 has just the first sphere, and other kinds are left alone.
void CurveEffect::ApplyColliderState(bool on)
{
    if (!useTriggers)
        return;
    if (kind == 1)
    {
        SetTriggerRadius(triggerA, on ? activeRadius : inactiveRadius);
        SetTriggerRadius(triggerB, on ? range * 0.5f : inactiveRadius);
        SetTriggerRadius(triggerC, on ? innerSize + 0.5f : inactiveRadius);
        if (!keepCollidersEnabled)
            for (ZizavEngine::SphereCollider* trigger : {triggerA, triggerB, triggerC})
                if (IsAlive(trigger))
                    trigger->set_enabled(on);
    }
    else if (kind == 0)
        SetTriggerRadius(triggerA, on ? activeRadius : inactiveRadius);
}

// All three spheres must exist here. The second one's centre lies half the range up the local y
// axis with half the range as radius, so for a range of 4 it reaches from y 0 to y 4. fullCentre
// keeps the x and z of colliderCenter, which are otherwise zero.
void CurveEffect::SetUpConeTriggers(bool fullCentre)
{
    for (ZizavEngine::SphereCollider* trigger : {triggerA, triggerB, triggerC})
        trigger->set_isTrigger(true);
    triggerA->set_radius(active ? activeRadius : inactiveRadius);
    triggerA->set_center(fullCentre ? colliderCenter : Vector3 {0.0f, colliderCenter.y, 0.0f});
    triggerB->set_radius(active ? range * 0.5f : inactiveRadius);
    triggerB->set_center(Vector3 {0.0f, range * 0.5f, 0.0f});
    triggerC->set_radius(active ? innerSize + 0.5f : inactiveRadius);
    triggerC->set_center(Vector3 {0.0f, 0.0f, 0.0f});
}

void CurveEffect::Initialize()
{
    // An effect that is already active starts at depth zero, an inactive one at the parked depth
    // until it is shown.
    const float depth = active ? 0.0f : kParkedDepth;
    // The batcher sets the visual first; without one this fails as a null reference.
    const Vector3 at = plat::do2rur::Ref<ZizavEngine::Transform>(visual)->get_localPosition();
    visual->set_localPosition(Vector3 {at.x, at.y, depth});
    SetEffectDepth(secondaryVisual, depth);
    if (!useTriggers)
        return;
    ZizavEngine::GameObject* self = get_gameObject();
    // An existing relay below the effect marks a trigger object to reuse, so running the set-up
    // again adds no second one.
    relay = plat::do2rur::As<EffectTriggerRelay>(self->GetComponentInChildren(TypeOfClass<EffectTriggerRelay>()));
    if (!IsAlive(relay))
    {
        const std::string name = get_name()->ToUtf8() + CurveEffectNames::TriggerObjectSuffix;
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name.c_str()));
        ZizavEngine::Transform* at = holder->get_transform();
        // With false the holder keeps its local values instead of its world pose; they are then
        // reset, so that the sphere centres are measured from the effect's own origin.
        at->SetParent(get_transform(), false);
        at->set_localPosition(Vector3 {0, 0, 0});
        at->set_localRotation(ZizavEngine::QuaternionMath::get_identity());
        holder->set_layer(EffectLayerIndex());
        // A static effect's triggers need a body of their own to meet static ground.
        if (!IsAlive(GetComponentOf<ZizavEngine::Rigidbody>(holder)) && self->get_isStatic() && useTriggers)
        {
            auto* body = AddComponentTo<ZizavEngine::Rigidbody>(holder);
            // Kinematic and without gravity, the body is not moved by forces and the triggers stay
            // with the effect.
            body->set_isKinematic(true);
            body->set_useGravity(false);
        }
        if (kind == 1)
        {
            triggerA = AddComponentTo<ZizavEngine::SphereCollider>(holder);
            triggerB = AddComponentTo<ZizavEngine::SphereCollider>(holder);
            triggerC = AddComponentTo<ZizavEngine::SphereCollider>(holder);
            SetUpConeTriggers(false);
        }
        else if (kind == 0)
        {
            triggerA = AddComponentTo<ZizavEngine::SphereCollider>(holder);
            triggerA->set_isTrigger(true);
            triggerA->set_radius(active ? activeRadius : inactiveRadius);
        }
        relay = AddComponentTo<EffectTriggerRelay>(holder);
    }
    else
    {
        ZizavEngine::GameObject* holder = relay->get_gameObject();
        if (kind == 1)
        {
            plat::do2rur::Array<ZizavEngine::Component*>* spheres = holder->GetComponents(TypeOfClass<ZizavEngine::SphereCollider>());
            // A reused cone trigger object carries its three spheres; with fewer the set-up stops.
            if (spheres == nullptr || spheres->Length() < 3)
                return;
            // The spheres are told apart only by their order on the object, which has to match the
            // order in which they were added above.
            triggerA = plat::do2rur::As<ZizavEngine::SphereCollider>((*spheres)[0]);
            triggerB = plat::do2rur::As<ZizavEngine::SphereCollider>((*spheres)[1]);
            triggerC = plat::do2rur::As<ZizavEngine::SphereCollider>((*spheres)[2]);
            SetUpConeTriggers(true);
        }
        else if (kind == 0)
        {
            triggerA = GetComponentOf<ZizavEngine::SphereCollider>(holder);
            if (IsAlive(triggerA))
            {
                triggerA->set_radius(active ? activeRadius : inactiveRadius);
                triggerA->set_isTrigger(true);
            }
            holder->set_layer(EffectLayerIndex());
        }
    }
    // The relay counts nothing until it has a living owner.
    relay->set_Owner(this);
    ApplyColliderState(active);
}

plat::do2rur::Iterator CurveEffect::TransitionRoutine()
{
    ZizavEngine::AnimationCurve* curve = hideCurve;
    if (active)
    {
        curve = showCurve;
        // Showing brings the visuals forward before they grow; hiding parks them only after the
        // shrinking is done, so both movements happen at the front.
        SetEffectDepth(visual, 0.0f);
        SetEffectDepth(secondaryVisual, 0.0f);
    }
    const float duration = EffectCurveLength(curve);
    // The triggers start from the state being left. For kind 1, unless keepCollidersEnabled is
    // set, this leaves them disabled while the effect grows and enabled while it shrinks, until
    // the last call switches them over.
    ApplyColliderState(!active);
    float elapsed = 0.0f;
    if (useTriggers && !IsAlive(triggerA))
    {
        const std::string message = get_name()->ToUtf8() + CurveEffectNames::MissingTriggerWarning;
        ZizavEngine::Debug::LogWarning(System::String::New(message.c_str()));
    }
    // With animate off or an empty curve the loop is skipped and the end state is applied without
    // waiting a frame. With a length of 0.3 and frames of 0.125 seconds it runs at 0, 0.125 and
    // 0.25, then stops at 0.375.
    while (animate && elapsed < duration)
    {
        const float value = curve->Evaluate(elapsed);
        if (kind != 0)
        {
            // Here the curve value is the visual's scale itself, and the secondary visual takes
            // innerSize of it: a value of 0.5 with an innerSize of 0.5 gives 0.25. Kind 0
            // multiplies by the range instead, so 0.5 with a range of 4 gives 2.
            SetEffectScale(visual, value, value);
            SetEffectScale(secondaryVisual, value * innerSize, value * innerSize);
            SetTriggerRadius(triggerA, value * activeRadius);
            SetTriggerRadius(triggerB, value * (range * 0.5f));
            SetTriggerRadius(triggerC, value * (innerSize + 0.5f));
        }
        else
        {
            SetEffectScale(visual, value * range, value * range);
            SetTriggerRadius(triggerA, value * activeRadius);
        }
        // Setting the position again makes the physics pick up the resized spheres.
        if (IsAlive(relay))
        {
            ZizavEngine::Transform* at = relay->get_transform();
            at->set_position(at->get_position() + Vector3 {0, 0, 0});
        }
        elapsed += ZizavEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    // The last sample usually falls short of the curve's end, so the final scales are set
    // outright. They are the full size after hiding too, where depth rather than scale puts the
    // visual away.
    if (kind != 0)
    {
        SetEffectScale(visual, 1.0f, 1.0f);
        SetEffectScale(secondaryVisual, innerSize, innerSize);
    }
    else
        SetEffectScale(visual, range, range);
    // Replaces the last sampled radii with the resting ones; after hiding that is inactiveRadius,
    // not the near-zero end of the curve. The flag is read again from here on, so the end state
    // follows its present value.
    ApplyColliderState(active);
    // Counted before the handler runs, so the count already includes this transition when the
    // handler is called.
    ++transitionsDone;
    if (active)
    {
        if (onShown != 0)
            reinterpret_cast<EffectDoneHandler>(onShown)(handlerTarget);
    }
    else
    {
        SetEffectDepth(visual, kParkedDepth);
        SetEffectDepth(secondaryVisual, kParkedBaseDepth);
        if (onHidden != 0)
            reinterpret_cast<EffectDoneHandler>(onHidden)(handlerTarget);
    }
}
}
