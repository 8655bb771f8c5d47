#pragma once

#include <cstddef>

// The program's common strings (the serialized type and field names) as one constant block of
// NUL-terminated texts, pooled so that an equal text elsewhere maps to the block's own copy.
// Built once at start-up and only read afterwards.
namespace CommonStringPool
{
// Indexes every string of the block; a second build replaces the first.
void Build(const char* block, size_t size);
void Destroy();
// The block's copy of the text; a pointer already in the block as it is; null for null or for
// a text the block lacks (or before Build).
const char* Find(const char* text);
// The pointer lies in the block (the block stays known after Destroy).
bool Contains(const char* pointer);
}
