#pragma once

#include <atomic>
#include <type_traits>

// A block shared by counted references. It starts with one; the release that takes the count
// below 1 calls DestroyData, which frees what the block holds and the block itself.
class RefcountedData
{
public:
    RefcountedData() = default;
    RefcountedData(const RefcountedData&) = delete;
    RefcountedData& operator=(const RefcountedData&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }
    // One reference fewer; true when none is left.
    bool DropRef() { return m_RefCount.fetch_sub(1, std::memory_order_acq_rel) - 1 < 1; }
    virtual void DestroyData() = 0;

protected:
    virtual ~RefcountedData() = default;

private:
    std::atomic<int> m_RefCount {1};
};

// Drops a set reference (the last one destroys the block) and clears it.
template<class T>
void ReleaseRefcountedData(T*& reference)
{
    static_assert(std::is_base_of_v<RefcountedData, T>, "a RefcountedData reference");
    if (reference == nullptr)
        return;
    RefcountedData* data = reference;
    reference = nullptr;
    if (data->DropRef())
        data->DestroyData();
}
