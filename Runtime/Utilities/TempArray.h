/*
 * Provides an array for one scope, choosing in the constructor between a buffer inside the object
 * and a labelled allocation that the destructor frees.
 */
#pragma once

#include "Platform/Core/Process.h"
#include "Runtime/Allocator/LabelledAlloc.h"

#include <cstddef>
#include <type_traits>

// Scratch elements for one scope: requests below kStackBytes sit in the object itself (on the
// caller's stack), larger ones in temporary memory. Plain data only.
template<class T>
class TempArray
{
public:
    // No element is constructed or destroyed by this class, so callers must write an element
    // before reading it.
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>, "TempArray holds plain data");
    static constexpr size_t kStackBytes = 2000;

    explicit TempArray(size_t count)
        : m_Size(count)
    {
        // The limit itself is excluded: with a 4-byte T, 499 elements take 1996 bytes and stay
        // local, while 500 take 2000 and are allocated.
        if (count * sizeof(T) < kStackBytes)
        {
            m_Data = reinterpret_cast<T*>(m_Local);
            return;
        }
        m_Data = static_cast<T*>(LabelledAlloc(count * sizeof(T), alignof(T), kMemTempAlloc, __FILE__, __LINE__));
        if (!m_Data)
            plat::Abort("TempArray: out of memory");
        m_OnHeap = true;
    }
    ~TempArray()
    {
        if (m_OnHeap)
            LabelledFree(m_Data, kMemTempAlloc);
    }
    // A copied m_Data would point into the other object's buffer, or have one block freed twice.
    TempArray(const TempArray&) = delete;
    TempArray& operator=(const TempArray&) = delete;

    T* data() { return m_Data; }
    size_t size() const { return m_Size; }
    T& operator[](size_t index) { return m_Data[index]; }
    bool IsOnStack() const { return !m_OnHeap; }

private:
    alignas(16) unsigned char m_Local[kStackBytes];
    T* m_Data;
    size_t m_Size;
    bool m_OnHeap = false;
};
