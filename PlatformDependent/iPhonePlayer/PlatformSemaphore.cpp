/*
 * Wraps a platform semaphore handle that Create must fill before a wait or a signal, since both
 * use it without a null check, while releasing is a static call that also takes a null handle.
 */
#include "PlatformDependent/iPhonePlayer/PlatformSemaphore.h"

#include "Platform/Core/threads/Semaphore.h"

void PlatformSemaphore::Create()
{
    plat::Semaphore::Release(m_Semaphore);
    m_Semaphore = plat::Semaphore::Create(0);
}

void PlatformSemaphore::Destroy()
{
    plat::Semaphore::Release(m_Semaphore);
    m_Semaphore = nullptr;
}

void PlatformSemaphore::WaitForSignal()
{
    m_Semaphore->Wait();
}

void PlatformSemaphore::Signal()
{
    m_Semaphore->Signal();
}

void PlatformSemaphore::Reset()
{
    // A pointer taken from Handle() before this no longer names the current semaphore.
    plat::Semaphore::Release(m_Semaphore);
    m_Semaphore = plat::Semaphore::Create(0);
}
