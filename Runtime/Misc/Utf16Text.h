#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
#include <cstdint>

// UTF-16 text that either owns its units or borrows them (from a script string).
class Utf16Text
{
public:
    Utf16Text() = default;
    // Converted from UTF-8; owns the result.
    Utf16Text(const char* utf8, size_t length, MemLabelId label = kMemString);
    // Owning copy.
    Utf16Text(const Utf16Text& other);
    Utf16Text& operator=(const Utf16Text& other);
    ~Utf16Text();

    // Refers to the given units without owning them.
    void Borrow(const uint16_t* units, size_t length);

    const uint16_t* GetText() const { return m_Text; }
    size_t GetLength() const { return m_Length; }
    bool OwnsMemory() const { return m_Owns; }

private:
    void Release();
    void CopyFrom(const uint16_t* units, size_t length, MemLabelId label);

    const uint16_t* m_Text = nullptr;
    size_t m_Length = 0;
    bool m_Owns = false;
    MemLabelId m_Label = kMemString;
};
