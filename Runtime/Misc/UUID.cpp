/*
 * Makes random identifiers and turns 16-byte values into text or a hash. The two text forms differ
 * in digit order, so their results are not interchangeable.
 */
#include "Runtime/Misc/UUID.h"

#include <cstdio>
#include <cstring>
#include <sys/random.h>

UUID GenerateUUID()
{
    uint8_t bytes[16] = {};
    size_t filled = 0;
    // getrandom may deliver fewer bytes than requested; each pass asks only for the remainder.
    while (filled < sizeof(bytes))
    {
        ssize_t got = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (got > 0)
            filled += static_cast<size_t>(got);
    }
    // Version 4, variant 1, as the platform generator makes them.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    UUID uuid;
    memcpy(uuid.words, bytes, sizeof(bytes));
    return uuid;
}

EngineString UUIDToString(const UUID& uuid)
{
    static const char kDigits[] = "0123456789abcdef";
    char text[33];
    // The lowest nibble comes first, so a word of 0x12345678 is written as "87654321".
    for (int word = 0; word < 4; ++word)
        for (int nibble = 0; nibble < 8; ++nibble)
            text[word * 8 + nibble] = kDigits[(uuid.words[word] >> (4 * nibble)) & 0xF];
    text[32] = '\0';
    return EngineString(text);
}

uint32_t UUIDHash(const UUID& uuid)
{
    return uuid.words[0] ^ uuid.words[1] ^ uuid.words[2] ^ uuid.words[3];
}

void ClearUUID(UUID& uuid)
{
    memset(uuid.words, 0, sizeof(uuid.words));
}

EngineString Hash128ToString(const uint8_t* bytes16)
{
    char text[33];
    // Size 3 covers two digits and a terminator, which the next pass overwrites; the last one
    // lands in text[32].
    for (int i = 0; i < 16; ++i)
        snprintf(text + 2 * i, 3, "%02hhx", bytes16[i]);
    return EngineString(text);
}
