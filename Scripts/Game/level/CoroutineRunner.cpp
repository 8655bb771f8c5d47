/*
 * Keeps one shared runner and builds iterators that measure time or frames by how often they are
 * resumed, yielding null between steps. StartDelayedCall is the only method here that starts its
 * iterator itself. Targets and transforms are held as plain pointers across those yields.
 */
#include "Scripts/Game/level/CoroutineRunner.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/clocks/GameClock.h"

namespace Cobblecart
{
CoroutineRunner* CoroutineRunner::get_Instance()
{
    if (IsAlive(s_Instance))
        return s_Instance;
    // Drops a pointer to a destroyed runner. If it stayed and the search found nothing, the null
    // test below would skip making a new one.
    s_Instance = nullptr;
    if (plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(TypeOfClass<CoroutineRunner>()); found != nullptr && found->Length() > 0)
        s_Instance = plat::do2rur::As<CoroutineRunner>((*found)[0]);
    if (s_Instance == nullptr)
    {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(kRunnerObjectName));
        s_Instance = AddComponentTo<CoroutineRunner>(holder);
    }
    return s_Instance;
}

void CoroutineRunner::RegisterInstance()
{
    GenericSingleton<CoroutineRunner>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    // A second runner that wakes while the first is alive does not replace it here.
    if (!IsAlive(s_Instance))
        s_Instance = this;
}

void CoroutineRunner::StartDelayedCall(System::Object* target, RunnerCallback callback, float seconds, bool useGameClock)
{
    StartCoroutine(DelayedCall(target, callback, seconds, useGameClock));
}

plat::do2rur::Iterator CoroutineRunner::DelayedCall(System::Object* target, RunnerCallback callback, float seconds, bool useGameClock)
{
    // Time is taken off before each yield: 0.05 seconds at 0.02 a frame yields three times, and
    // the callback runs on the fourth resume. Zero or negative seconds call back without yielding.
    float remaining = seconds;
    while (remaining > 0.0f)
    {
        remaining -= useGameClock ? GameTime::get_RealDeltaTime() : ZizavEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    if (callback != nullptr)
        callback(target);
}

plat::do2rur::Iterator CoroutineRunner::FramesDelayedCall(System::Object* target, RunnerCallback callback, std::int32_t frames)
{
    while (frames > 0)
    {
        --frames;
        co_yield nullptr;
    }
    if (callback != nullptr)
        callback(target);
}

plat::do2rur::Iterator CoroutineRunner::MoveOverTime(ZizavEngine::Transform* transform, ZizavEngine::Vector3 end, float duration, bool local)
{
    float elapsed = 0.0f;
    // A duration of zero or less never enters the loop, so this quotient goes unused and the
    // transform is placed at the end at once.
    const float inverse = 1.0f / duration;
    const ZizavEngine::Vector3 start = local ? transform->get_localPosition() : transform->get_position();
    while (elapsed < duration)
    {
        const float t = elapsed * inverse;
        const ZizavEngine::Vector3 at = start + (end - start) * (t < 0.0f ? 0.0f : t > 1.0f ? 1.0f
                                                                                            : t);
        if (local)
            transform->set_localPosition(at);
        else
            transform->set_position(at);
        elapsed += ZizavEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    // The loop stops short of the end: a duration of 1 with steps of 0.3 places the transform at
    // 0, 0.3, 0.6 and 0.9 of the way, so the last step is made here.
    if (local)
        transform->set_localPosition(end);
    else
        transform->set_position(end);
}

plat::do2rur::Iterator CoroutineRunner::CountdownWithProgress(float duration, bool unscaled, System::Object* target, RunnerProgress onStep)
{
    float remaining = duration;
    // Lets one frame pass before time is counted, so a duration of 2 at 0.5 a frame reports 0.75
    // first, then 0.5, 0.25 and 0.
    co_yield nullptr;
    for (;;)
    {
        remaining -= unscaled ? ZizavEngine::Time::get_unscaledDeltaTime() : ZizavEngine::Time::get_deltaTime();
        if (onStep == nullptr)
            co_return;
        // The zero branch also keeps a duration of zero from being divided by.
        onStep(target, remaining <= 0.0f ? 0.0f : remaining / duration);
        if (remaining <= 0.0f)
            co_return;
        co_yield nullptr;
    }
}
}
