#pragma once

#include <cstddef>
#include <cstdint>

// A byte count as the engine prints it ("512 B", "1.5 KB", "2.0 MB", "1.25 GB", "Unknown" when
// negative), into `out`; for the allocator's reports, which cannot build engine strings.
void FormatByteSize(int64_t size, char* out, size_t capacity);
