/*
 * Manages UTF-16 text whose buffer is either allocated here or lent by a caller. m_Owns decides
 * whether Release frees it, and owned buffers end with a zero unit that the length does not count.
 */
#include "Runtime/Misc/Utf16Text.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Misc/UTF8.h"

#include <cstring>

Utf16Text::Utf16Text(const char* utf8, size_t length, MemLabelId label)
    : m_Label(label)
{
    // One unit per input byte is the most the conversion writes; the extra one holds the
    // terminator.
    uint16_t* units = static_cast<uint16_t*>(MemAlloc((length + 1) * sizeof(uint16_t), 16, label, kAllocateOptionNone, __FILE__, __LINE__));
    size_t written = 0;
    ConvertUTF8ToUTF16(utf8, length, units, written);
    units[written] = 0;
    m_Text = units;
    m_Length = written;
    m_Owns = true;
}

Utf16Text::Utf16Text(const Utf16Text& other)
{
    CopyFrom(other.m_Text, other.m_Length, other.m_Label);
}

Utf16Text& Utf16Text::operator=(const Utf16Text& other)
{
    // On self-assignment Release would free the very units that are to be copied.
    if (this != &other)
    {
        Release();
        CopyFrom(other.m_Text, other.m_Length, other.m_Label);
    }
    return *this;
}

Utf16Text::~Utf16Text()
{
    Release();
}

void Utf16Text::Borrow(const uint16_t* units, size_t length)
{
    Release();
    m_Text = units;
    m_Length = length;
    // The lender must keep the units alive while this object refers to them.
    m_Owns = false;
}

void Utf16Text::Release()
{
    if (m_Owns)
        MemFree(const_cast<uint16_t*>(m_Text), m_Label);
    m_Text = nullptr;
    m_Length = 0;
    m_Owns = false;
}

void Utf16Text::CopyFrom(const uint16_t* units, size_t length, MemLabelId label)
{
    m_Label = label;
    uint16_t* copy = static_cast<uint16_t*>(MemAlloc((length + 1) * sizeof(uint16_t), 16, label, kAllocateOptionNone, __FILE__, __LINE__));
    // A default-constructed source has a null pointer and length 0, so memcpy is skipped.
    if (length != 0)
        memcpy(copy, units, length * sizeof(uint16_t));
    copy[length] = 0;
    m_Text = copy;
    m_Length = length;
    m_Owns = true;
}
