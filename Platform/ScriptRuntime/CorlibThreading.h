#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

// The core library's threading classes script code needs: object locks, the callback of posted
// work, a manual-reset event and the per-thread synchronization context.
namespace System::Threading
{

// Exit of a lock the calling thread does not hold.
class SynchronizationLockException : public SystemException
{
    DO2RUR_CLASS(SynchronizationLockException, SystemException)
    DO2RUR_END
};

// The lock of any object, re-entrant on the thread that holds it. Each Enter pairs with an Exit
// on the same thread; script code takes it through plat::do2rur::Lock.
class Monitor : public Object
{
    DO2RUR_CLASS(Monitor, Object)
public:
    // Null raises ArgumentNullException; Exit of a lock the thread does not hold raises
    // SynchronizationLockException.
    static void Enter(Object* obj);
    DO2RUR_METHOD(Enter)
    static void Exit(Object* obj);
    DO2RUR_METHOD(Exit)
    DO2RUR_END
};

// A callable of one state object: a static function.
class SendOrPostCallback : public MulticastDelegate
{
    DO2RUR_CLASS(SendOrPostCallback, MulticastDelegate)
public:
    using Function = void (*)(Object* state);

    static SendOrPostCallback* Bind(Function function);
    void Invoke(Object* state);
    DO2RUR_METHOD(Invoke)

    DO2RUR_FIELD(Private, IntPtr, m_Function)
    DO2RUR_END
};

// Once set, stays set until reset; WaitOne returns once it is set.
class ManualResetEvent : public Object
{
    DO2RUR_CLASS(ManualResetEvent, Object)
public:
    void Ctor(bool initialState) { m_Set = initialState; }
    bool Set();
    DO2RUR_METHOD(Set)
    bool Reset();
    DO2RUR_METHOD(Reset)
    bool WaitOne();
    DO2RUR_METHOD(WaitOne)
    bool IsSet();

    DO2RUR_FIELD(Private, bool, m_Set)
    DO2RUR_END
};

// Where work posted for a thread runs. The base runs posted work at once on the posting thread
// (there is no thread pool); subclasses queue it.
class SynchronizationContext : public Object
{
    DO2RUR_CLASS(SynchronizationContext, Object)
public:
    void Ctor() {}
    DO2RUR_METHOD(Ctor)
    virtual void Post(SendOrPostCallback* d, Object* state);
    DO2RUR_METHOD(Post)

    // The calling thread's context; null when it has none or is not attached.
    static SynchronizationContext* get_Current();
    DO2RUR_METHOD(get_Current)
    // Replaces the calling thread's context (null removes it); the thread keeps it alive.
    static void SetSynchronizationContext(SynchronizationContext* syncContext);
    DO2RUR_METHOD(SetSynchronizationContext)
    DO2RUR_END
};

} // namespace System::Threading

namespace plat::do2rur
{
// Holds an object's lock for its scope; the lock is released also when a script exception
// unwinds through it.
class Lock
{
public:
    explicit Lock(System::Object* object)
        : m_Object(object)
    {
        System::Threading::Monitor::Enter(object);
    }
    ~Lock() { System::Threading::Monitor::Exit(m_Object); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    System::Object* m_Object;
};
} // namespace plat::do2rur
