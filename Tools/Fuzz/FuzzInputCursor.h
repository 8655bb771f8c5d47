#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Reads fixed-size values from a fuzz input one after another; bytes past its end read as zero.
class FuzzInputCursor
{
public:
    FuzzInputCursor(const uint8_t* data, size_t size)
        : m_Data(data), m_Size(size) {}
    template<class T>
    T Read()
    {
        T value {};
        const size_t n = m_At < m_Size ? std::min(sizeof(T), m_Size - m_At) : 0;
        if (n != 0)
            memcpy(&value, m_Data + m_At, n);
        m_At += sizeof(T);
        return value;
    }
    void ReadBytes(dynamic_array<uint8_t>& out, size_t count)
    {
        out.resize(count, 0);
        for (size_t i = 0; i < count; ++i)
            out[i] = Read<uint8_t>();
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};
