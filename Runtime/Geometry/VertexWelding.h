#pragma once

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// Merges vertices with exactly equal positions, keeping the first occurrence of each in its
// first-seen order. remap gets one entry per input vertex: its new index. Returns true when at
// least one vertex was merged; then positions shrink and every index is remapped (an index
// that names no input vertex is left as it is). Otherwise nothing changes but the identity remap.
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint32_t>& indices, dynamic_array<uint32_t>& remap);
