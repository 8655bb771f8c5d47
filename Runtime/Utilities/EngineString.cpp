/*
 * Keeps text in one of three states told apart by two fields: a null m_Heap means the inline
 * buffer, a non-null m_Heap with non-zero m_Capacity an owned block, and a non-null m_Heap with
 * zero m_Capacity borrowed text. When the current storage cannot take a change, the writers fill a
 * new block, call deallocate() and only then install pointer, capacity and size. assign(),
 * reserve() and resize() grow to the exact length asked for, while append() at least doubles.
 * Blocks are freed under m_Label, so assignment and swap hand a block over only between equal
 * labels.
 */
#include "Runtime/Utilities/EngineString.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>
#include <utility>

namespace
{
// Capacities count characters without the terminator, so the extra byte is added here and nowhere
// else: a capacity of 16 requests 17 bytes.
char* AllocateText(size_t capacity, MemLabelId label)
{
    return static_cast<char*>(MemAlloc(capacity + 1, 16, label, kAllocateOptionNone, __FILE__, __LINE__));
}
}

EngineString::EngineString(const char* text, MemLabelId label)
    : EngineString(label)
{
    // Null text leaves the empty string that the delegated constructor has already set up.
    if (text)
        assign(text, std::strlen(text));
}

EngineString::EngineString(const char* text, size_t length, MemLabelId label)
    : EngineString(label)
{
    assign(text, length);
}

EngineString::EngineString(const char* begin, const char* end, MemLabelId label)
    : EngineString(label)
{
    assign(begin, size_t(end - begin));
}

EngineString::EngineString(size_t count, char fill, MemLabelId label)
    : EngineString(label)
{
    append(count, fill);
}

EngineString::EngineString(const EngineString& other)
    : EngineString(other.m_Label)
{
    assign(other);
}

EngineString::EngineString(const EngineString& other, MemLabelId label)
    : EngineString(label)
{
    assign(other);
}

// Taking the label of the source lets a heap block move without a label check, unlike in move
// assignment.
EngineString::EngineString(EngineString&& other) noexcept
    : m_Label(other.m_Label)
{
    m_Inline[0] = '\0';
    if (other.m_Heap)
    {
        // Heap and borrowed text change hands; the label travels with the heap block.
        m_Heap = std::exchange(other.m_Heap, nullptr);
        m_Capacity = std::exchange(other.m_Capacity, 0);
        m_Size = std::exchange(other.m_Size, 0);
        other.m_Inline[0] = '\0';
        return;
    }
    // Inline characters live inside the object and have to be copied; the extra byte brings the
    // terminator along. The source keeps its text in this case.
    std::memcpy(m_Inline, other.m_Inline, other.m_Size + 1);
    m_Size = other.m_Size;
}

EngineString& EngineString::operator=(const EngineString& other)
{
    return assign(other);
}

EngineString& EngineString::operator=(EngineString&& other) noexcept
{
    if (this == &other)
        return *this;
    // A block must later be freed under the label it was allocated with, so it is taken over only
    // when the labels match. Inline, borrowed and differently labelled text goes through assign(),
    // which leaves the source unchanged.
    if (other.OwnsHeap() && other.m_Label == m_Label)
    {
        deallocate();
        m_Heap = std::exchange(other.m_Heap, nullptr);
        m_Capacity = std::exchange(other.m_Capacity, 0);
        m_Size = std::exchange(other.m_Size, 0);
        other.m_Inline[0] = '\0';
        return *this;
    }
    return assign(other);
}

EngineString& EngineString::assign(const EngineString& other)
{
    if (this == &other)
        return *this;
    if (other.is_external())
        return assign_external(other.m_Heap, other.m_Size);
    return assign(other.data(), other.size());
}

EngineString& EngineString::assign(const char* text, size_t length)
{
    // Borrowed text is excluded even when the new text would fit, because its characters must not
    // be written. memmove is needed since the source may overlap the target, as in assigning
    // data() + 2 to the same string.
    if (!is_external() && length <= capacity())
    {
        char* target = m_Heap ? m_Heap : m_Inline;
        std::memmove(target, text, length);
        target[length] = '\0';
        m_Size = length;
        return *this;
    }
    if (!OwnsHeap() && length <= kInlineCapacity)
    {
        // A borrowed text is replaced by a short one: the inline buffer holds it.
        std::memmove(m_Inline, text, length);
        m_Inline[length] = '\0';
        m_Heap = nullptr;
        m_Size = length;
        return *this;
    }
    // The new block is filled before the old text is released, so text may point into it.
    char* block = AllocateText(length, m_Label);
    std::memcpy(block, text, length);
    block[length] = '\0';
    deallocate();
    m_Heap = block;
    m_Capacity = length;
    m_Size = length;
    return *this;
}

// Zero capacity is what marks the text as borrowed, so deallocate() will not free it. The
// const_cast only fits the pointer into m_Heap; the writing methods check is_external() first.
EngineString& EngineString::assign_external(const char* text, size_t length)
{
    deallocate();
    m_Heap = const_cast<char*>(text);
    m_Capacity = 0;
    m_Size = length;
    return *this;
}

EngineString& EngineString::append(const char* text, size_t length)
{
    if (length == 0)
        return *this;
    const size_t newSize = m_Size + length;
    if (!is_external() && newSize <= capacity())
    {
        char* target = m_Heap ? m_Heap : m_Inline;
        std::memmove(target + m_Size, text, length);
        target[newSize] = '\0';
        m_Size = newSize;
        return *this;
    }
    // Doubling keeps repeated small appends from reallocating each time: a full inline string of
    // 15 that gains one character gets room for 30. A larger append wins over the doubling.
    const size_t newCapacity = std::max(newSize, 2 * capacity());
    char* block = AllocateText(newCapacity, m_Label);
    // Both copies come before deallocate(), since text may point into the old block or the inline
    // buffer.
    std::memcpy(block, Text(), m_Size);
    std::memcpy(block + m_Size, text, length);
    block[newSize] = '\0';
    deallocate();
    m_Heap = block;
    m_Capacity = newCapacity;
    m_Size = newSize;
    return *this;
}

EngineString& EngineString::append(size_t count, char c)
{
    if (count == 0)
        return *this;
    const size_t oldSize = m_Size;
    // Size and fill are handled by resize(), so this overload grows to the exact length and does
    // not double.
    resize(oldSize + count, c);
    return *this;
}

// Any non-const access, including begin() and operator[], lands here and ends a borrow, so
// pointers to the borrowed text no longer refer to this string. c_str() is const and keeps the
// borrow.
char* EngineString::data()
{
    if (is_external())
        Reallocate(m_Size);
    return m_Heap ? m_Heap : m_Inline;
}

size_t EngineString::capacity() const
{
    if (!m_Heap)
        return kInlineCapacity;
    // A borrow reports its length as capacity, so callers that intend to write must test
    // is_external() as well.
    return m_Capacity != 0 ? m_Capacity : m_Size;
}

void EngineString::Reallocate(size_t newCapacity)
{
    // Existing text is not cut here: a borrow of 20 characters resized to 3 is first copied whole,
    // then shortened by resize().
    newCapacity = std::max(newCapacity, m_Size);
    if (newCapacity <= kInlineCapacity && !OwnsHeap())
    {
        if (m_Heap)
        {
            const char* text = m_Heap;
            // Clearing m_Heap returns the string to the inline state; m_Capacity is already zero
            // for a borrow.
            m_Heap = nullptr;
            std::memcpy(m_Inline, text, m_Size);
        }
        m_Inline[m_Size] = '\0';
        return;
    }
    char* block = AllocateText(newCapacity, m_Label);
    std::memcpy(block, Text(), m_Size);
    block[m_Size] = '\0';
    // deallocate() resets m_Size, so the length is saved across the call.
    const size_t size = m_Size;
    deallocate();
    m_Heap = block;
    m_Capacity = newCapacity;
    m_Size = size;
}

void EngineString::reserve(size_t newCapacity)
{
    if (newCapacity > capacity() || (is_external() && newCapacity > 0))
        Reallocate(newCapacity);
}

void EngineString::resize(size_t length, char fill)
{
    // The storage must be owned before the fill and the terminator are written, hence the borrow
    // test even when shrinking.
    if (length > capacity() || is_external())
        Reallocate(length);
    char* target = m_Heap ? m_Heap : m_Inline;
    if (length > m_Size)
        std::memset(target + m_Size, fill, length - m_Size);
    target[length] = '\0';
    m_Size = length;
}

// An owned block is kept for reuse, while a borrow is dropped so that the terminator goes to the
// inline buffer and not into foreign text.
void EngineString::clear()
{
    if (is_external())
        m_Heap = nullptr;
    m_Size = 0;
    (m_Heap ? m_Heap : m_Inline)[0] = '\0';
}

void EngineString::deallocate()
{
    if (OwnsHeap())
        MemFree(m_Heap, m_Label);
    m_Heap = nullptr;
    m_Capacity = 0;
    m_Size = 0;
    m_Inline[0] = '\0';
}

EngineString& EngineString::erase(size_t position, size_t count)
{
    if (position >= m_Size)
        return *this;
    // Clamping by subtraction avoids overflow with npos: erasing from 5 in an 11-character string
    // gives a count of 6.
    count = std::min(count, m_Size - position);
    char* text = data();
    // The extra byte moves the terminator down with the tail, so no separate write is needed.
    std::memmove(text + position, text + position + count, m_Size - position - count + 1);
    m_Size -= count;
    return *this;
}

EngineString EngineString::substr(size_t position, size_t count) const
{
    if (position >= m_Size)
        return EngineString(m_Label);
    return EngineString(data() + position, std::min(count, m_Size - position), m_Label);
}

size_t EngineString::find(const char* text, size_t position, size_t length) const
{
    // Testing position first keeps the subtraction from wrapping. An empty text passes both tests
    // and is found at position itself.
    if (position > m_Size || length > m_Size - position)
        return npos;
    const char* haystack = data();
    for (size_t i = position; i + length <= m_Size; ++i)
    {
        if (std::memcmp(haystack + i, text, length) == 0)
            return i;
    }
    return npos;
}

size_t EngineString::rfind(const char* text, size_t position, size_t length) const
{
    if (length > m_Size)
        return npos;
    const char* haystack = data();
    // The minimum is taken before adding 1, so npos cannot wrap to 0. The loop tests i before
    // decrementing it, which visits index 0 and still ends with an unsigned counter.
    for (size_t i = std::min(position, m_Size - length) + 1; i-- > 0;)
    {
        if (std::memcmp(haystack + i, text, length) == 0)
            return i;
    }
    return npos;
}

size_t EngineString::find_first_of(const char* set, size_t position) const
{
    const char* text = data();
    for (size_t i = position; i < m_Size; ++i)
    {
        // strchr also matches the terminator of set, so an embedded NUL is ruled out explicitly.
        if (std::strchr(set, text[i]) && text[i] != '\0')
            return i;
    }
    return npos;
}

size_t EngineString::find_last_not_of(const char* set, size_t position) const
{
    if (m_Size == 0)
        return npos;
    const char* text = data();
    for (size_t i = std::min(position, m_Size - 1) + 1; i-- > 0;)
    {
        // For the same strchr behaviour, an embedded NUL counts as a character outside the set.
        if (text[i] == '\0' || !std::strchr(set, text[i]))
            return i;
    }
    return npos;
}

int EngineString::compare(const char* text, size_t length) const
{
    const int bytes = std::memcmp(data(), text, std::min(m_Size, length));
    if (bytes != 0)
        return bytes;
    return m_Size < length ? -1 : (m_Size > length ? 1 : 0);
}

void EngineString::swap(EngineString& other)
{
    if (this == &other)
        return;
    // Exchanging pointers is valid only if each block can be freed under its new owner's label and
    // neither side uses its inline buffer.
    if (m_Label == other.m_Label && OwnsHeap() && other.OwnsHeap())
    {
        std::swap(m_Heap, other.m_Heap);
        std::swap(m_Capacity, other.m_Capacity);
        std::swap(m_Size, other.m_Size);
        return;
    }
    // The copy preserves this text while assign() overwrites it. Labels stay where they are, and a
    // borrowed text is passed on as a borrow.
    EngineString temporary(*this, m_Label);
    assign(other);
    other.assign(temporary);
}

EngineString operator+(const EngineString& left, const EngineString& right)
{
    EngineString result(left.get_memory_label());
    // Reserving the full length first means at most one allocation, without the doubling in
    // append().
    result.reserve(left.size() + right.size());
    result.append(left).append(right);
    return result;
}

EngineString operator+(const EngineString& left, const char* right)
{
    const size_t length = std::strlen(right);
    EngineString result(left.get_memory_label());
    result.reserve(left.size() + length);
    result.append(left).append(right, length);
    return result;
}

EngineString operator+(const char* left, const EngineString& right)
{
    const size_t length = std::strlen(left);
    EngineString result(right.get_memory_label());
    result.reserve(length + right.size());
    result.append(left, length).append(right);
    return result;
}

EngineString operator+(const EngineString& left, char right)
{
    EngineString result(left.get_memory_label());
    result.reserve(left.size() + 1);
    result.append(left).append(&right, 1);
    return result;
}
