#pragma once

#include <algorithm>
#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/Time.h"

// Drives one tween record at a time as a coroutine on a component. A record T offers
// ValidTarget(), get_duration(), get_ignoreTimeScale() and TweenValue(percentage), which applies
// the interpolated value at that progress to its target.
namespace ZizavEngine::UI
{
// One step per MoveNext: the first applies progress delta / duration at once; the step that
// reaches the duration applies 1 and yields once more; the next applies 1 again and ends.
template<class T>
class TweenCoroutine : public System::Object, public System::Collections::IEnumerator, public System::IDisposable
{
    DO2RUR_CLASS(TweenCoroutine, System::Object)
public:
    void Ctor(T tweenInfo) { tween = tweenInfo; }

    bool MoveNext() override
    {
        const std::int32_t s = state;
        state = -1;
        if (s == 0)
        {
            if (!tween.ValidTarget())
                return false;
            elapsed = 0.0f;
        }
        else if (s != 1)
            return false;
        const float duration = tween.get_duration();
        if (elapsed < duration)
        {
            elapsed += tween.get_ignoreTimeScale() ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
            percentage = std::clamp(elapsed / duration, 0.0f, 1.0f);
            tween.TweenValue(percentage);
            current = nullptr;
            if (!disposing)
                state = 1;
            return true;
        }
        tween.TweenValue(1.0f);
        state = -1;
        return false;
    }
    System::Object* get_Current() override { return current; }
    void Dispose() override
    {
        disposing = true;
        state = -1;
    }
    void Reset() override { plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "NotSupportedException", "A tween cannot be reset.")); }

    DO2RUR_FIELD(Public, T, tween)
    DO2RUR_FIELD(Public, float, elapsed)
    DO2RUR_FIELD(Public, float, percentage)
    DO2RUR_FIELD(Public, System::Object*, current)
    DO2RUR_FIELD(Public, bool, disposing)
    DO2RUR_FIELD(Public, std::int32_t, state)
    DO2RUR_END
};

template<class T>
class TweenRunner : public System::Object
{
    DO2RUR_CLASS(TweenRunner, System::Object)
public:
    using Routine = TweenCoroutine<T>;

    void SetHost(NuboBehaviour* host) { m_Host = host; }

    // A new coroutine holding a copy of the record; nothing runs yet.
    static Routine* Start(T tweenInfo) { return plat::do2rur::New<Routine>(tweenInfo); }

    void StartTween(T info)
    {
        if (m_Host == nullptr || m_Host->GetCachedPtr() == nullptr)
        {
            Debug::LogWarning(System::String::New("The tween runner has no host to run its coroutine on: call SetHost first."));
            return;
        }
        StopTween();
        if (!plat::do2rur::Ref<GameObject>(m_Host->get_gameObject())->get_activeInHierarchy())
        {
            info.TweenValue(1.0f);
            return;
        }
        m_Running = Start(info);
        m_Host->StartCoroutine(static_cast<System::Collections::IEnumerator*>(m_Running));
    }

    // The target keeps the last value applied.
    void StopTween()
    {
        if (m_Running == nullptr)
            return;
        plat::do2rur::Ref<NuboBehaviour>(m_Host)->StopCoroutine(static_cast<System::Collections::IEnumerator*>(m_Running));
        m_Running = nullptr;
    }

    DO2RUR_FIELD(Protected, NuboBehaviour*, m_Host)
    DO2RUR_FIELD(Private, Routine*, m_Running)
    DO2RUR_END
};
}
