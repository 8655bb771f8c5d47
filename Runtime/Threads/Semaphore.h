#pragma once

#include "PlatformDependent/iPhonePlayer/PlatformSemaphore.h"

// The engine's semaphore: owns one platform semaphore for its whole life.
class Semaphore
{
public:
    Semaphore() { m_Semaphore.Create(); }
    ~Semaphore() { m_Semaphore.Destroy(); }
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void WaitForSignal() { m_Semaphore.WaitForSignal(); }
    void Signal() { m_Semaphore.Signal(); }
    // Drops signals not yet consumed.
    void Reset() { m_Semaphore.Reset(); }

    PlatformSemaphore& GetPlatformSemaphore() { return m_Semaphore; }

private:
    PlatformSemaphore m_Semaphore;
};
