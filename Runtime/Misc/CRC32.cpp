/*
 * Computes CRC-32 one byte at a time from a table built at compile time, and hashes UTF-16
 * property names with it. The state carries over between updates, so bytes fed singly or in one
 * block give the same result.
 */
#include "Runtime/Misc/CRC32.h"

#include "Runtime/Misc/StringUtility.h"
#include "Runtime/Misc/UTF8.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
struct CRC32Table
{
    uint32_t entries[256];

    constexpr CRC32Table()
        : entries()
    {
        for (uint32_t i = 0; i < 256; ++i)
        {
            // Each entry is the effect of eight single-bit steps on one byte value, which lets
            // CRC32Update replace those steps with one lookup.
            uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1u) ? (0xEDB88320u ^ (value >> 1)) : (value >> 1);
            entries[i] = value;
        }
    }
};

constexpr CRC32Table kTable;
static_assert(kTable.entries[1] == 0x77073096u);
}

uint32_t CRC32Update(uint32_t state, const void* bytes, size_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < length; ++i)
        state = kTable.entries[(state ^ p[i]) & 0xFFu] ^ (state >> 8);
    return state;
}

int32_t PropertyNameFromString(const uint16_t* characters, size_t count)
{
    uint32_t state = CRC32Begin();
    if (IsAscii(characters, count))
    {
        for (size_t i = 0; i < count; ++i)
        {
            uint8_t low = static_cast<uint8_t>(characters[i]);
            state = CRC32Update(state, &low, 1);
        }
    }
    else
    {
        // Four bytes per unit is enough: a single unit needs at most three, and a surrogate pair
        // needs four for its two units.
        dynamic_array<char> utf8(count * 4, kMemTempAlloc);
        size_t written = 0;
        ConvertUTF16ToUTF8(characters, count, utf8.data(), written);
        state = CRC32Update(state, utf8.data(), written);
    }
    return static_cast<int32_t>(CRC32End(state));
}
