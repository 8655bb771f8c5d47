#pragma once

#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// 16 bytes, seen as four little-endian 32-bit words.
struct UUID
{
    uint32_t words[4];
};

// A random (version 4) UUID from the system's random source.
UUID GenerateUUID();

// 32 lower-case hexadecimal digits: each word from its least to its most significant nibble.
EngineString UUIDToString(const UUID& uuid);

// XOR of the four words.
uint32_t UUIDHash(const UUID& uuid);

void ClearUUID(UUID& uuid);

// 32 lower-case hexadecimal digits, byte by byte in memory order.
EngineString Hash128ToString(const uint8_t* bytes16);
