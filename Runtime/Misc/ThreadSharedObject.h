#pragma once

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

// A reference-counted object that frees itself: it keeps the memory label it was allocated
// under and a count that starts at 1; the release that takes the count to 0 runs the
// destructor and frees the memory under that label. With kThreadSafe the count changes
// atomically (full barriers).
template<class T, bool kThreadSafe>
class SharedObject
{
public:
    explicit SharedObject(MemLabelId label)
        : m_Label(label), m_ReferenceCount(1) {}
    virtual ~SharedObject() = default;

    SharedObject(const SharedObject&) = delete;
    SharedObject& operator=(const SharedObject&) = delete;

    void Retain() { ++m_ReferenceCount; }
    void Release()
    {
        if (--m_ReferenceCount == 0)
        {
            const MemLabelId label = m_Label;
            void* memory = dynamic_cast<void*>(this);
            this->~SharedObject();
            LabelledFree(memory, label);
        }
    }

    int32_t GetReferenceCount() const { return m_ReferenceCount; }
    MemLabelId GetMemoryLabel() const { return m_Label; }

private:
    MemLabelId m_Label;
    std::conditional_t<kThreadSafe, std::atomic<int32_t>, int32_t> m_ReferenceCount;
};

template<class T>
class ThreadSharedObject : public SharedObject<T, true>
{
public:
    explicit ThreadSharedObject(MemLabelId label)
        : SharedObject<T, true>(label) {}
};

// Allocates T under the label (aligned 16) and constructs it with the label first.
template<class T, class... Arguments>
T* NewSharedObject(MemLabelId label, Arguments&&... arguments)
{
    void* memory = LabelledAlloc(sizeof(T), 16, label, __FILE__, __LINE__);
    return new (memory) T(label, std::forward<Arguments>(arguments)...);
}

// The shared record behind weak pointers (of audio clips and sound channels).
class WeakPtrSharedData : public ThreadSharedObject<WeakPtrSharedData>
{
public:
    explicit WeakPtrSharedData(MemLabelId label)
        : ThreadSharedObject<WeakPtrSharedData>(label) {}
};
