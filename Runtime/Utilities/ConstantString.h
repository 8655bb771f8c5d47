#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstdint>

// A shared, immutable text. Copies share one reference-counted block (reference count, label,
// characters, terminating zero); the empty text is static and never counted.
class ConstantString
{
public:
    ConstantString();
    ConstantString(const char* text, MemLabelId label);
    ConstantString(const ConstantString& other);
    ~ConstantString();

    ConstantString& operator=(const ConstantString& other);

    void Assign(const char* text, MemLabelId label);
    // Lets go of the text (freeing it with its last holder) and holds the empty text.
    void Clear() { Release(); }
    const char* c_str() const { return m_Text; }
    bool empty() const { return m_Text[0] == '\0'; }
    // Whether this string and the other share one text.
    bool SharesTextWith(const ConstantString& other) const { return m_Text == other.m_Text; }

private:
    void Release();

    const char* m_Text;
};
