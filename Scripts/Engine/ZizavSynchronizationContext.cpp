/*
 * Keeps posted callbacks in one queue, whose object also serves as the lock that Post and Exec
 * both take. InitializeSynchronizationContext installs the context, and ExecuteTasks drains it,
 * doing nothing when the thread's current context is of another kind or absent.
 */
#include "Scripts/Engine/ZizavSynchronizationContext.h"

namespace ZizavEngine
{
using System::Threading::SynchronizationContext;

void ZizavSynchronizationContext::WorkRequest::Invoke()
{
    plat::do2rur::Ref<System::Threading::SendOrPostCallback>(m_DelegateCallback)->Invoke(m_DelegateState);
    if (m_WaitHandle != nullptr)
        m_WaitHandle->Set();
}

void ZizavSynchronizationContext::Ctor()
{
    m_AsyncWorkQueue = plat::do2rur::New<WorkQueue>(kInitialCapacity);
    SynchronizationContext::Ctor();
}

void ZizavSynchronizationContext::Post(System::Threading::SendOrPostCallback* callback, System::Object* state)
{
    plat::do2rur::Lock lock(m_AsyncWorkQueue);
    WorkRequest request {};
    request.m_DelegateCallback = callback;
    request.m_DelegateState = state;
    m_AsyncWorkQueue->Enqueue(request);
}

void ZizavSynchronizationContext::Exec()
{
    plat::do2rur::Lock lock(m_AsyncWorkQueue);
    // Count is read again after each callback, so work that a callback posts is picked up too.
    // Dequeue removes the request before Invoke runs it, so one that throws is not run again.
    while (m_AsyncWorkQueue->get_Count() > 0)
        m_AsyncWorkQueue->Dequeue().Invoke();
}

void ZizavSynchronizationContext::InitializeSynchronizationContext()
{
    if (SynchronizationContext::get_Current() == nullptr)
        SynchronizationContext::SetSynchronizationContext(plat::do2rur::New<ZizavSynchronizationContext>());
}

void ZizavSynchronizationContext::ExecuteTasks()
{
    if (auto* context = plat::do2rur::As<ZizavSynchronizationContext>(SynchronizationContext::get_Current()))
        context->Exec();
}
}
