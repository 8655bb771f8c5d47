#include "Scripts/Game/rewards/SkeletonAnimation.h"

#include "Scripts/Game/common/ObjectEvent.h"

#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/clocks/GameClock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Cobblecart
{
void SkeletonAnimation::Update()
{
    UpdateStep(ZizavEngine::Time::get_deltaTime());
}

void SkeletonAnimation::UpdateStep(float seconds)
{
    if (startPending)
    {
        startPending = false;
        RaiseStart();
    }
    // The largest scale runs any animation out in one frame, without an infinite elapsed time.
    const float step = seconds * timeScale;
    Advance(std::isfinite(step) ? step : std::numeric_limits<float>::max());
}

void GameTimeSkeletonAnimation::Update()
{
    // The clock's real frame step: the scaled one stands still while the game is paused.
    UpdateStep(GameTime::get_RealDeltaTime());
}

void SkeletonAnimation::BecameCurrent()
{
    startPending = true;
    if (auto* legacy = GetComponentOf<ZizavEngine::Animation>(get_gameObject()); IsAlive(legacy) && current != nullptr)
        if (legacy->get_Item(current) != nullptr)
        {
            // The legacy wrap modes: 1 once, 2 loop.
            legacy->set_wrapMode(currentLoops ? 2 : 1);
            legacy->Play(current);
        }
}

void SkeletonAnimation::ClearTrack(std::int32_t)
{
    current = nullptr;
    queuedCount = 0;
    elapsed = 0.0f;
    startPending = false;
}

void SkeletonAnimation::add_Start(System::Object* target, SkeletonHandler handler)
{
    onStart.Add(target, handler);
}

void SkeletonAnimation::remove_Start(System::Object* target, SkeletonHandler handler)
{
    onStart.Remove(target, handler);
}

void SkeletonAnimation::RaiseStart()
{
    onStart.Send(this);
}

float SkeletonAnimation::LengthOf(System::String* name)
{
    if (name != nullptr && animationNames != nullptr)
        for (std::int32_t i = 0; i < animationNames->Length(); ++i)
            if ((*animationNames)[i] != nullptr && (*animationNames)[i]->ToUtf8() == name->ToUtf8())
                return animationSeconds != nullptr && i < animationSeconds->Length() ? (*animationSeconds)[i] : 1.0f;
    return 1.0f;
}

void SkeletonAnimation::SetAnimation(std::int32_t, System::String* name, bool loop)
{
    current = name;
    currentLoops = loop;
    elapsed = 0.0f;
    queuedCount = 0;
    BecameCurrent();
}

void SkeletonAnimation::AddAnimation(std::int32_t track, System::String* name, bool loop, float)
{
    if (current == nullptr)
    {
        SetAnimation(track, name, loop);
        return;
    }
    queuedNames = Append(queuedNames, queuedCount, name);
    --queuedCount;
    queuedLoops = AppendValue(queuedLoops, queuedCount, loop ? 1 : 0);
}

void SkeletonAnimation::Advance(float seconds)
{
    if (current == nullptr || seconds <= 0.0f)
        return;
    const float before = elapsed;
    elapsed += seconds;
    RaiseKeyedEvents(before, elapsed);
    if (!IsAlive(this) || current == nullptr)
        return;
    if (currentLoops || elapsed < LengthOf(current))
        return;
    // The end event names the animation that ended; then the queue moves on.
    RaiseEnd();
    if (queuedCount > 0)
    {
        current = (*queuedNames)[0];
        currentLoops = (*queuedLoops)[0] != 0;
        for (std::int32_t i = 1; i < queuedCount; ++i)
        {
            (*queuedNames)[i - 1] = (*queuedNames)[i];
            (*queuedLoops)[i - 1] = (*queuedLoops)[i];
        }
        --queuedCount;
        elapsed = 0.0f;
        BecameCurrent();
    }
    else
        current = nullptr;
}

SkeletonAnimation* SkeletonAnimation::NewSkeletonGameObject(SkeletonAnimation* data, System::String* skinName, ZizavEngine::Transform* parent, bool initialize, bool overwrite, bool playFirst, bool loop)
{
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("SkeletonAnimation"));
    holder->get_transform()->set_parent(parent);
    auto* skeleton = AddComponentTo<SkeletonAnimation>(holder);
    if (IsAlive(data))
    {
        skeleton->animationNames = data->animationNames;
        skeleton->animationSeconds = data->animationSeconds;
    }
    skeleton->skin = skinName;
    if (initialize)
        skeleton->Initialize(overwrite);
    if (playFirst && skeleton->animationNames != nullptr && skeleton->animationNames->Length() > 0)
        skeleton->SetAnimation(0, (*skeleton->animationNames)[0], loop);
    return skeleton;
}

void SkeletonAnimation::Initialize(bool overwrite)
{
    ++initializeCount;
    current = nullptr;
    queuedCount = 0;
    elapsed = 0.0f;
    startPending = false;
    if (valid && !overwrite)
        return;
    const std::string wanted = skin != nullptr ? skin->ToUtf8() : std::string();
    for (std::int32_t i = 0; skinObjects != nullptr && i < skinObjects->Length(); ++i)
        if (ZizavEngine::GameObject* shown = (*skinObjects)[i]; IsAlive(shown))
            shown->SetActive(shown->get_name() != nullptr && shown->get_name()->ToUtf8() == wanted);
    valid = true;
}

std::int32_t SkeletonAnimation::get_EndHandlerCount()
{
    return onEnd.get_Count();
}

std::int32_t SkeletonAnimation::get_EventHandlerCount()
{
    return onEvent.get_Count();
}

void SkeletonAnimation::add_End(System::Object* target, SkeletonHandler handler)
{
    onEnd.Add(target, handler);
}

void SkeletonAnimation::remove_End(System::Object* target, SkeletonHandler handler)
{
    onEnd.Remove(target, handler);
}

void SkeletonAnimation::RaiseEnd()
{
    onEnd.Send(this);
}

void SkeletonAnimation::add_Event(System::Object* target, SkeletonEventHandler handler)
{
    onEvent.Add(target, handler);
}

void SkeletonAnimation::remove_Event(System::Object* target, SkeletonEventHandler handler)
{
    onEvent.Remove(target, handler);
}

void SkeletonAnimation::RaiseEvent(System::String* eventName)
{
    onEvent.Send(this, eventName);
}

void SkeletonAnimation::RaiseKeyedEvents(float from, float to)
{
    if (eventAnimations == nullptr || eventNames == nullptr || eventTimes == nullptr || current == nullptr)
        return;
    const std::int32_t n = std::min({eventAnimations->Length(), eventNames->Length(), eventTimes->Length()});
    System::String* playing = current;
    for (std::int32_t i = 0; i < n; ++i)
    {
        System::String* animation = (*eventAnimations)[i];
        const float at = (*eventTimes)[i];
        if (animation != nullptr && at > from && at <= to && animation->ToUtf8() == playing->ToUtf8())
            RaiseEvent((*eventNames)[i]);
    }
}

SkeletonAnimation* FindSkeletonBelow(ZizavEngine::GameObject* gameObject)
{
    if (!IsAlive(gameObject))
        return nullptr;
    plat::do2rur::Array<ZizavEngine::Component*>* found = gameObject->GetComponentsInChildren(TypeOfClass<SkeletonAnimation>(), true);
    return found != nullptr && found->Length() > 0 ? plat::do2rur::As<SkeletonAnimation>((*found)[0]) : nullptr;
}
}
