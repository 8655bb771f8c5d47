/*
 * Gives an object a rider, watches how fast that object moves once the run has begun, and when it
 * passes a limit cuts it loose and destroys it after a delay. Both classes place and detach
 * through RiderPlacement and share the RunHasBegun and Speed helpers. FlyOffRider steps through
 * its phases from Update, with PlaceRider having to run first because it caches the transform the
 * phases read. FlyOffRiderTimed keeps the same sequence inside one coroutine, so its samples are
 * local variables instead of fields.
 */
#include "Scripts/Game/screens/FlyOffRider.h"

#include "Content/Manifest/parts/Riders.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"

namespace Cobblecart
{
namespace
{
using PrefabList = System::Collections::Generic::List<ZizavEngine::GameObject*>;

// A level group is an episode: its name is the flow's episode name (a fixed one for custom and
// sequence levels).
std::string GroupName(LevelFlowManager* flow)
{
    return Utf8(flow->GetEpisodeName());
}

// The flow plays a level of the named group.
bool FlowPlaysGroup(const char* place)
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    return IsAlive(flow) && flow->get_State() == kFlowPlaying && GroupName(flow) == place;
}

// The run has begun: the level is in its run state (when asked) and its clock has started.
bool RunHasBegun(bool needRunState)
{
    LevelManager* level = CachedBehaviour::get_sceneRef3();
    if (!IsAlive(level) || (needRunState && level->get_GameState() != GameState::Running))
        return false;
    // The comparison is strict, so a clock still at exactly zero counts as not begun.
    return level->get_RunTime() > 0.0f;
}

// Average straight-line speed since the earlier sample. Moving 0.03 units in 0.02 s gives 1.5,
// which is above the default limit of 1.
float Speed(ZizavEngine::Vector3 from, ZizavEngine::Vector3 to, float since)
{
    const float span = ZizavEngine::Time::get_time() - since;
    // No time has passed: nothing can be measured yet.
    return span > 0.0f ? ZizavEngine::Vector3Math::Distance(to, from) / span : 0.0f;
}
}

ZizavEngine::GameObject* RiderPlacement::Place(ZizavEngine::Component* owner, PrefabList* prefabs, const char* place, bool keepAuthoredPosition)
{
    ZizavEngine::Transform* transform = owner->get_transform();
    ZizavEngine::GameObject* rider = nullptr;
    if (transform->get_childCount() >= 1)
        rider = transform->GetChild(0)->get_gameObject();
    // A child that is already there is returned whatever group is playing. Otherwise the result
    // can be null, which is why callers test the rider before using it. The null test has to come
    // before Count.
    if (rider != nullptr || prefabs == nullptr || prefabs->Count() == 0 || !FlowPlaysGroup(place))
        return rider;
    ZizavEngine::GameObject* prefab = (*prefabs)[ZizavEngine::Random::Range(0, prefabs->Count())];
    rider = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab, transform->get_position(), transform->get_rotation()));
    rider->get_transform()->set_parent(transform);
    // The prefab's own position is reused as an offset, so this must follow set_parent: a prefab
    // at height 1.5 ends up 1.5 above the owner in the owner's space. Without the flag the copy
    // stays where it was instantiated, at the owner's position.
    if (keepAuthoredPosition)
        rider->get_transform()->set_localPosition(prefab->get_transform()->get_position());
    return rider;
}

// The rider must be alive, as it is dereferenced at once; both callers check. It stays a child of
// the owner, so the two leave together.
void RiderPlacement::Detach(ZizavEngine::Transform* owner, ZizavEngine::GameObject* rider)
{
    ZizavEngine::Transform* inner = rider->get_transform()->Find(System::String::New(Manifest::Riders::RiderInnerName));
    // Read before the owner is turned, because resetting the owner's rotation also swings
    // everything below it. Writing the saved world rotation back afterwards cancels that swing.
    const ZizavEngine::Quaternion upright = IsAlive(inner) ? inner->get_rotation() : ZizavEngine::QuaternionMath::get_identity();
    owner->set_parent(nullptr);
    // With no parent left, local rotation is world rotation, so this squares the owner to the
    // world axes. Done before unparenting, it would only align the owner with its parent.
    owner->set_localRotation(ZizavEngine::QuaternionMath::get_identity());
    if (IsAlive(inner))
        inner->set_rotation(upright);
    if (ZizavEngine::Animation* clip = GetComponentOf<ZizavEngine::Animation>(rider); IsAlive(clip))
        clip->Play();
}

void FlyOffRider::Ctor()
{
    speedLimit = 1.0f;
    hasPhase = true;
    phase = kPhaseWaiting;
}

void FlyOffRider::PlaceRider()
{
    ownTransform = get_transform();
    rider = RiderPlacement::Place(this, riderPrefabs, Manifest::Riders::RiderPlaceA, true);
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    // Unlike FlowPlaysGroup, this does not look at the flow's state: a flow of the right group
    // that is not playing yet leaves the object in place, possibly without a rider. An empty
    // prefab list removes the object even if a child rider was found.
    if ((IsAlive(flow) && GroupName(flow) != Manifest::Riders::RiderPlaceA) || riderPrefabs == nullptr || riderPrefabs->Count() == 0)
        ZizavEngine::Object::Destroy(get_gameObject());
}

void FlyOffRider::Update()
{
    // FlyOff clears this flag but leaves phase at kPhaseFlyingOff, so without the test each later
    // frame would detach again and start another coroutine.
    if (!hasPhase)
        return;
    switch (phase)
    {
    case kPhaseWaiting:
        WaitForRun();
        break;
    case kPhaseMeasuring:
        Measure();
        break;
    case kPhaseFlyingOff:
        FlyOff();
        break;
    default:
        break;
    }
}

void FlyOffRider::WaitForRun()
{
    if (!RunHasBegun(true))
        return;
    // The first sample is taken when the run begins, so movement before that never counts towards
    // the speed.
    lastPosition = ownTransform->get_position();
    lastTime = ZizavEngine::Time::get_time();
    phase = kPhaseMeasuring;
}

// Compares each frame with the one before, so a short burst is enough. A speed equal to the limit
// does not trigger, and the flying off itself happens on the next Update.
void FlyOffRider::Measure()
{
    const ZizavEngine::Vector3 position = ownTransform->get_position();
    if (Speed(lastPosition, position, lastTime) > speedLimit)
    {
        phase = kPhaseFlyingOff;
        return;
    }
    lastPosition = position;
    lastTime = ZizavEngine::Time::get_time();
}

void FlyOffRider::FlyOff()
{
    // Without a living rider nothing is detached, yet the object is still destroyed after the
    // delay.
    if (IsAlive(rider))
        RiderPlacement::Detach(ownTransform, rider);
    hasPhase = false;
    StartCoroutine(DelayedAction(kVanishDelay, ZizavEngine::Events::ZizavAction<>::Bind<&FlyOffRider::DestroySelf>(this)));
}

// Switches the renderers rather than the object, so the rider itself is not deactivated.
void FlyOffRider::SetRiderVisible(bool visible)
{
    if (!IsAlive(rider))
        return;
    plat::do2rur::Array<ZizavEngine::Component*>* renderers = rider->GetComponentsInChildren(TypeOfClass<ZizavEngine::Renderer>(), true);
    for (std::int32_t i = 0; i < renderers->Length(); ++i)
        plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i])->set_enabled(visible);
}

plat::do2rur::Iterator FlyOffRider::DelayedAction(float seconds, ZizavEngine::Events::ZizavAction<>* action)
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(seconds);
    action->Invoke();
}

void FlyOffRider::DestroySelf()
{
    ZizavEngine::Object::Destroy(get_gameObject());
}

void FlyOffRiderTimed::Start()
{
    // Passing false leaves a new copy at the owner's position. Unlike FlyOffRider, an object with
    // no rider is not destroyed here; it just never starts measuring.
    rider = RiderPlacement::Place(this, riderPrefabs, Manifest::Riders::RiderPlaceB, false);
    LevelManager* level = CachedBehaviour::get_sceneRef3();
    if (IsAlive(rider) && IsAlive(level) && level->get_GameState() == GameState::Running)
        StartCoroutine(MeasureSpeed());
}

plat::do2rur::Iterator FlyOffRiderTimed::MeasureSpeed()
{
    // Start has already checked the run state, so only the clock is awaited, polled once per
    // interval.
    while (!RunHasBegun(false))
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(kMeasureInterval);
    measuring = true;
    ZizavEngine::Transform* own = get_transform();
    ZizavEngine::Vector3 lastPosition = own->get_position();
    float lastTime = ZizavEngine::Time::get_time();
    for (;;)
    {
        // Waiting before sampling spreads each reading over about 0.1 s, so with a limit of 1 the
        // object must cover more than roughly 0.1 units between samples.
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(kMeasureInterval);
        const ZizavEngine::Vector3 position = own->get_position();
        if (Speed(lastPosition, position, lastTime) > speedLimit)
            break;
        lastPosition = position;
        lastTime = ZizavEngine::Time::get_time();
    }
    measuring = false;
    // Tested again because the rider may have been destroyed during the waits since Start.
    if (IsAlive(rider))
        RiderPlacement::Detach(own, rider);
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(FlyOffRider::kVanishDelay);
    ZizavEngine::Object::Destroy(get_gameObject());
}
}
