#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/CorlibThreading.h"

// ZizavEngine.ZizavSynchronizationContext: the main thread's context. Any attached thread posts
// work; the engine runs it on the main thread from its player loop through "ExecuteTasks".
namespace ZizavEngine
{
class ZizavSynchronizationContext : public System::Threading::SynchronizationContext
{
    DO2RUR_CLASS(ZizavSynchronizationContext, System::Threading::SynchronizationContext)
public:
    struct WorkRequest
    {
        DO2RUR_STRUCT(WorkRequest)
        // Calls the callback with the state, then sets the wait handle when there is one.
        void Invoke();
        DO2RUR_FIELD(Private, System::Threading::SendOrPostCallback*, m_DelegateCallback)
        DO2RUR_FIELD(Private, System::Object*, m_DelegateState)
        DO2RUR_FIELD(Private, System::Threading::ManualResetEvent*, m_WaitHandle)
        DO2RUR_END
    };
    using WorkQueue = System::Collections::Generic::Queue<WorkRequest>;
    static constexpr std::int32_t kInitialCapacity = 20;

    void Ctor();
    DO2RUR_METHOD(Ctor)
    // Queues the work and returns at once.
    void Post(System::Threading::SendOrPostCallback* callback, System::Object* state) override;
    // Runs the queued work oldest first, holding the queue's lock, until the queue is empty; work
    // posted meanwhile from this thread runs too. A callback's exception leaves with the rest
    // still queued.
    void Exec();
    DO2RUR_METHOD(Exec)
    static void InitializeSynchronizationContext();
    DO2RUR_METHOD(InitializeSynchronizationContext)
    static void ExecuteTasks();
    DO2RUR_METHOD(ExecuteTasks)

    DO2RUR_FIELD(Private, WorkQueue*, m_AsyncWorkQueue)
    DO2RUR_END
};
}
