#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
#include <cstring>

// The engine's string: UTF-8 bytes, always NUL-terminated, under a memory label. Up to 15
// characters live in the inline buffer; longer texts go to a heap block under the label. A string
// may also borrow external NUL-terminated text without owning it; it takes a private copy
// before any change. The label stays with the string for its whole life.
class EngineString
{
public:
    static constexpr size_t npos = size_t(-1);
    static constexpr size_t kInlineCapacity = 15;

    EngineString()
        : EngineString(kMemString) {}
    explicit EngineString(MemLabelId label)
        : m_Label(label) { m_Inline[0] = '\0'; }
    EngineString(const char* text, MemLabelId label = kMemString);
    EngineString(const char* text, size_t length, MemLabelId label = kMemString);
    EngineString(const char* begin, const char* end, MemLabelId label);
    EngineString(size_t count, char fill, MemLabelId label = kMemString);
    EngineString(const EngineString& other);
    EngineString(const EngineString& other, MemLabelId label);
    EngineString(EngineString&& other) noexcept;
    ~EngineString() { deallocate(); }

    EngineString& operator=(const EngineString& other);
    EngineString& operator=(EngineString&& other) noexcept;
    EngineString& operator=(const char* text) { return assign(text); }

    // Copies length characters; the source may lie inside this string.
    EngineString& assign(const char* text, size_t length);
    EngineString& assign(const char* text) { return assign(text, text ? std::strlen(text) : 0); }
    // A deep copy, or, when the other string borrows its text, a second borrower of it.
    EngineString& assign(const EngineString& other);
    // Borrows text[0, length); text[length] must be NUL and outlive the borrow.
    EngineString& assign_external(const char* text, size_t length);
    EngineString& assign_external(const char* text) { return assign_external(text, std::strlen(text)); }

    EngineString& append(const char* text, size_t length);
    EngineString& append(const char* text) { return append(text, std::strlen(text)); }
    EngineString& append(const EngineString& other) { return append(other.data(), other.size()); }
    EngineString& append(size_t count, char c);
    EngineString& operator+=(const EngineString& other) { return append(other); }
    EngineString& operator+=(const char* text) { return append(text); }
    EngineString& operator+=(char c) { return append(&c, 1); }
    void push_back(char c) { append(&c, 1); }

    const char* c_str() const { return data(); }
    const char* data() const { return m_Heap ? m_Heap : m_Inline; }
    // Writable characters; a borrowing string first takes its own copy.
    char* data();
    size_t size() const { return m_Size; }
    size_t length() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t capacity() const;
    bool is_external() const { return m_Heap != nullptr && m_Capacity == 0; }
    MemLabelId get_memory_label() const { return m_Label; }

    const char* begin() const { return data(); }
    const char* end() const { return data() + m_Size; }
    char* begin() { return data(); }
    char* end() { return data() + m_Size; }
    char operator[](size_t index) const { return data()[index]; }
    char& operator[](size_t index) { return data()[index]; }
    char back() const { return data()[m_Size - 1]; }

    // Grows the storage to hold at least capacity characters.
    void reserve(size_t capacity);
    // New characters are fill; growth is exact.
    void resize(size_t length, char fill = '\0');
    void clear();
    // Frees owned heap text and leaves the string empty.
    void deallocate();
    // Removes min(count, size - position) characters at position.
    EngineString& erase(size_t position, size_t count = npos);
    EngineString substr(size_t position, size_t count = npos) const;

    size_t find(const char* text, size_t position, size_t length) const;
    size_t find(const char* text, size_t position = 0) const { return find(text, position, std::strlen(text)); }
    size_t find(const EngineString& text, size_t position = 0) const { return find(text.data(), position, text.size()); }
    size_t find(char c, size_t position = 0) const { return find(&c, position, 1); }
    // The last occurrence starting at or before position.
    size_t rfind(const char* text, size_t position, size_t length) const;
    size_t rfind(const char* text, size_t position = npos) const { return rfind(text, position, std::strlen(text)); }
    size_t rfind(const EngineString& text, size_t position = npos) const { return rfind(text.data(), position, text.size()); }
    size_t rfind(char c, size_t position = npos) const { return rfind(&c, position, 1); }
    size_t find_first_of(const char* set, size_t position = 0) const;
    size_t find_last_not_of(const char* set, size_t position = npos) const;

    // Byte-wise as unsigned values over the common length, then the shorter first.
    int compare(const EngineString& other) const { return compare(other.data(), other.size()); }
    int compare(const char* text) const { return compare(text, std::strlen(text)); }
    int compare(const char* text, size_t length) const;

    // Exchanges buffers when both hold heap text under one label; otherwise copies.
    void swap(EngineString& other);

private:
    bool OwnsHeap() const { return m_Heap != nullptr && m_Capacity != 0; }
    const char* Text() const { return m_Heap ? m_Heap : m_Inline; }
    // Moves the text into storage of its own with room for capacity characters.
    void Reallocate(size_t capacity);

    char* m_Heap = nullptr;
    size_t m_Capacity = 0;
    char m_Inline[kInlineCapacity + 1];
    size_t m_Size = 0;
    MemLabelId m_Label;
};

inline bool operator==(const EngineString& a, const EngineString& b) { return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0; }
inline bool operator==(const EngineString& a, const char* b) { return a.size() == std::strlen(b) && std::memcmp(a.data(), b, a.size()) == 0; }
inline bool operator!=(const EngineString& a, const EngineString& b) { return !(a == b); }
inline bool operator!=(const EngineString& a, const char* b) { return !(a == b); }
inline bool operator<(const EngineString& a, const EngineString& b) { return a.compare(b) < 0; }

// Concatenations take the label of the engine string on the left, or of the only one.
EngineString operator+(const EngineString& left, const EngineString& right);
EngineString operator+(const EngineString& left, const char* right);
EngineString operator+(const char* left, const EngineString& right);
EngineString operator+(const EngineString& left, char right);
