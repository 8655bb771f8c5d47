/*
 * Picks the unit by magnitude and formats straight into the caller's buffer.
 */
#include "Runtime/Allocator/ByteSize.h"

#include <cstdio>

void FormatByteSize(int64_t size, char* out, size_t capacity)
{
    // Each larger unit starts at half of itself: 600 KB prints as "0.6 MB".
    if (size < 0)
        std::snprintf(out, capacity, "Unknown");
    else if (size < 512)
        std::snprintf(out, capacity, "%lld B", static_cast<long long>(size));
    else if (size < 512 * 1024)
        std::snprintf(out, capacity, "%01.1f KB", size / 1024.0);
    else if (size < 512 * 1024 * 1024)
        std::snprintf(out, capacity, "%01.1f MB", (size >> 10) / 1024.0);
    else
        std::snprintf(out, capacity, "%01.2f GB", (size >> 20) / 1024.0);
}
