#pragma once

#include "Runtime/Allocator/LabelledAlloc.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace plat
{
[[noreturn]] void Abort(const char* reason);
}

// The engine's growable array under a memory label. The top bit of the capacity word marks
// memory the array does not own: it is never freed or reallocated, and the first growth moves
// the elements into a block of the array's own. Appending doubles the capacity (from 1).
template<class T, size_t Align = alignof(T)>
class dynamic_array
{
public:
    using value_type = T;
    using size_type = size_t;
    using iterator = T*;
    using const_iterator = const T*;
    static constexpr size_t kNotOwned = size_t(1) << (sizeof(size_t) * 8 - 1);

    explicit dynamic_array(MemLabelId label = kMemDynamicArray)
        : m_Label(label) {}
    dynamic_array(size_t count, MemLabelId label)
        : m_Label(label) { resize_initialized(count, T(), true); }
    dynamic_array(size_t count, const T& value, MemLabelId label)
        : m_Label(label) { resize_initialized(count, value, true); }
    dynamic_array(std::initializer_list<T> values, MemLabelId label = kMemDynamicArray)
        : m_Label(label) { assign(values.begin(), values.end()); }
    // A memory label is a plain number: braces around one (dynamic_array<int> x {kMemTempAlloc})
    // would make it the only element. This better match refuses them; write the label in
    // parentheses, or cast elements that are meant to be labels.
    template<class Label, std::enable_if_t<std::is_same_v<Label, decltype(kMemDynamicArray)> && std::is_convertible_v<Label, T>, int> = 0>
    dynamic_array(std::initializer_list<Label>) = delete;
    dynamic_array(const dynamic_array& other)
        : m_Label(other.m_Label) { assign(other.begin(), other.end()); }
    // A copy under the given label, holding exactly the source's elements.
    dynamic_array(const dynamic_array& other, MemLabelId label)
        : m_Label(label) { assign(other.begin(), other.end()); }
    dynamic_array(dynamic_array&& other) noexcept
        : m_Data(std::exchange(other.m_Data, nullptr))
        , m_Label(other.m_Label)
        , m_Size(std::exchange(other.m_Size, 0))
        , m_Capacity(std::exchange(other.m_Capacity, 0))
    {
    }
    ~dynamic_array() { clear_dealloc(); }

    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    // Takes the other's block when both share a label; otherwise moves element by element.
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this == &other)
            return *this;
        if (m_Label == other.m_Label)
        {
            clear_dealloc();
            m_Data = std::exchange(other.m_Data, nullptr);
            m_Size = std::exchange(other.m_Size, 0);
            m_Capacity = std::exchange(other.m_Capacity, 0);
            return *this;
        }
        clear();
        reserve(other.size());
        for (T& value : other)
            new (m_Data + m_Size++) T(std::move(value));
        other.clear_dealloc();
        return *this;
    }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    size_t size() const { return m_Size; }
    size_t capacity() const { return m_Capacity & ~kNotOwned; }
    bool empty() const { return m_Size == 0; }
    bool owns_data() const { return (m_Capacity & kNotOwned) == 0; }
    MemLabelId get_memory_label() const { return m_Label; }

    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
    T& front() { return m_Data[0]; }
    const T& front() const { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }
    iterator begin() { return m_Data; }
    iterator end() { return m_Data + m_Size; }
    const_iterator begin() const { return m_Data; }
    const_iterator end() const { return m_Data + m_Size; }

    // Room for exactly count elements when there is less.
    void reserve(size_t count)
    {
        if (count > capacity())
            Reallocate(count);
    }

    // New elements are left as they are: for plain data only. Grows to twice the capacity unless
    // exact; shrinking keeps the capacity.
    void resize_uninitialized(size_t count, bool exact = false)
    {
        static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>, "resize_uninitialized needs plain data");
        Grow(count, exact);
        m_Size = count;
    }

    // New elements become value; the others keep theirs.
    void resize_initialized(size_t count, const T& value = T(), bool exact = false)
    {
        if (count < m_Size)
        {
            DestroyTail(count);
            return;
        }
        if (count > capacity())
        {
            const T copy(value);
            Grow(count, exact);
            std::uninitialized_fill(m_Data + m_Size, m_Data + count, copy);
        }
        else
        {
            std::uninitialized_fill(m_Data + m_Size, m_Data + count, value);
        }
        m_Size = count;
    }

    void resize(size_t count) { resize_initialized(count, T()); }
    void resize(size_t count, const T& value) { resize_initialized(count, value); }

    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    template<class... Args>
    T& emplace_back(Args&&... args)
    {
        if (m_Size == capacity())
        {
            // The arguments may refer to an element that the growth moves.
            T value(std::forward<Args>(args)...);
            Grow(m_Size + 1, false);
            return *new (m_Data + m_Size++) T(std::move(value));
        }
        return *new (m_Data + m_Size++) T(std::forward<Args>(args)...);
    }

    void pop_back() { DestroyTail(m_Size - 1); }

    iterator insert(const_iterator position, const T& value) { return insert(position, &value, &value + 1); }

    template<class It>
    iterator insert(const_iterator position, It first, It last)
    {
        const size_t index = size_t(position - m_Data);
        const size_t count = size_t(std::distance(first, last));
        if (count == 0)
            return m_Data + index;
        // Copy the source out first: it may lie inside this array.
        dynamic_array staged(m_Label);
        staged.assign(first, last);
        Grow(m_Size + count, false);
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            std::memmove(static_cast<void*>(m_Data + index + count), m_Data + index, (m_Size - index) * sizeof(T));
            std::memcpy(static_cast<void*>(m_Data + index), staged.m_Data, count * sizeof(T));
        }
        else
        {
            for (size_t i = m_Size; i-- > index;)
            {
                new (m_Data + i + count) T(std::move(m_Data[i]));
                m_Data[i].~T();
            }
            for (size_t i = 0; i < count; ++i)
                new (m_Data + index + i) T(std::move(staged.m_Data[i]));
        }
        m_Size += count;
        return m_Data + index;
    }

    iterator erase(const_iterator position) { return erase(position, position + 1); }

    // Moves the tail down over the erased elements.
    iterator erase(const_iterator first, const_iterator last)
    {
        const size_t index = size_t(first - m_Data);
        const size_t count = size_t(last - first);
        if (count == 0)
            return m_Data + index;
        if constexpr (std::is_trivially_copyable_v<T>)
            std::memmove(static_cast<void*>(m_Data + index), m_Data + index + count, (m_Size - index - count) * sizeof(T));
        else
            std::move(m_Data + index + count, m_Data + m_Size, m_Data + index);
        DestroyTail(m_Size - count);
        return m_Data + index;
    }

    template<class It>
    void assign(It first, It last)
    {
        clear();
        reserve(size_t(std::distance(first, last)));
        for (; first != last; ++first)
            new (m_Data + m_Size++) T(*first);
    }

    // Views [begin, end) without owning it; owned memory is released first.
    void assign_external(T* begin, T* end)
    {
        clear_dealloc();
        m_Data = begin;
        m_Size = size_t(end - begin);
        m_Capacity = m_Size | kNotOwned;
    }

    // Removes the elements and keeps the memory.
    void clear() { DestroyTail(0); }

    // Removes the elements and frees owned memory.
    void clear_dealloc()
    {
        if (owns_data())
        {
            DestroyTail(0);
            if (m_Data)
                LabelledFree(m_Data, m_Label);
        }
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    void swap(dynamic_array& other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Label, other.m_Label);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }

private:
    void Grow(size_t count, bool exact)
    {
        if (count > capacity())
            Reallocate(exact ? count : std::max(count, 2 * capacity()));
    }

    void DestroyTail(size_t count)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
        {
            if (owns_data())
            {
                for (size_t i = count; i < m_Size; ++i)
                    m_Data[i].~T();
            }
        }
        m_Size = count;
    }

    void Reallocate(size_t count)
    {
        if (count > SIZE_MAX / sizeof(T))
            plat::Abort("dynamic_array: size out of range");
        const size_t bytes = count * sizeof(T);
        if (owns_data() && std::is_trivially_copyable_v<T>)
        {
            void* block = LabelledRealloc(m_Data, bytes, Align, m_Label, __FILE__, __LINE__);
            if (!block)
                plat::Abort("dynamic_array: out of memory");
            m_Data = static_cast<T*>(block);
            m_Capacity = count;
            return;
        }
        T* block = static_cast<T*>(LabelledAlloc(bytes, Align, m_Label, __FILE__, __LINE__));
        if (!block)
            plat::Abort("dynamic_array: out of memory");
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            if (m_Size)
                std::memcpy(static_cast<void*>(block), m_Data, m_Size * sizeof(T));
        }
        else
        {
            // Owned elements move; viewed ones are copied and stay with their owner.
            for (size_t i = 0; i < m_Size; ++i)
            {
                if (owns_data())
                    new (block + i) T(std::move(m_Data[i]));
                else
                    new (block + i) T(m_Data[i]);
            }
        }
        if (owns_data())
        {
            const size_t size = m_Size;
            DestroyTail(0);
            m_Size = size;
            if (m_Data)
                LabelledFree(m_Data, m_Label);
        }
        m_Data = block;
        m_Capacity = count;
    }

    T* m_Data = nullptr;
    MemLabelId m_Label;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
};

// Equal sizes and equal elements in order; labels and ownership do not take part.
template<class T, size_t Align>
bool operator==(const dynamic_array<T, Align>& a, const dynamic_array<T, Align>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}
