#pragma once

namespace plat
{
class Semaphore;
}

// The innermost layer of the engine's semaphores: a handle of a platform semaphore, null until
// Create. No constructor work, so it may live in static storage used before main.
class PlatformSemaphore
{
public:
    constexpr PlatformSemaphore() = default;
    ~PlatformSemaphore() { Destroy(); }
    PlatformSemaphore(const PlatformSemaphore&) = delete;
    PlatformSemaphore& operator=(const PlatformSemaphore&) = delete;

    // Makes a semaphore with count 0 (releasing one made before).
    void Create();
    // Releases it; the handle becomes null.
    void Destroy();
    void WaitForSignal();
    void Signal();
    // Replaces the semaphore with a new one of count 0: signals not yet consumed are dropped.
    void Reset();

    plat::Semaphore* Handle() const { return m_Semaphore; }

private:
    plat::Semaphore* m_Semaphore = nullptr;
};
