#pragma once

#include <cstddef>
#include <cstdint>

// The names every serialized file may refer to by offset (bit 31 set) instead of storing them:
// one constant buffer that is part of the file format.
constexpr size_t kCommonStringTableSize = 1094;
const char* GetCommonStringTable();

// The offset of name in the table, or -1. A pointer into the table is its own answer.
int32_t CommonStringLookup(const char* name);
