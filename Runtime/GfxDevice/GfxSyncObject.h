#pragma once

#include <atomic>
#include <cstdint>

// A device fence shared by reference count; the last reference frees it.
class GfxSyncObject
{
public:
    GfxSyncObject() = default;
    ~GfxSyncObject() = default;
    GfxSyncObject(const GfxSyncObject&) = delete;
    GfxSyncObject& operator=(const GfxSyncObject&) = delete;

    // A new object starts with one reference.
    static GfxSyncObject* Create();
    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_acq_rel); }
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

private:
    std::atomic<int32_t> m_RefCount {1};
};
