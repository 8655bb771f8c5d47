#pragma once

#include <cstddef>
#include <cstdint>

// Bytes of a file mapped private and writable in pages of their own: reads see the file's cached
// pages without a copy, a write copies the page it touches for this process alone and never
// reaches the file. The holder releases them.
struct MappedBytes
{
    void* base = nullptr;
    size_t length = 0;
    uint8_t* data = nullptr;
};

// Unmaps the pages and clears the record; nothing for an empty one.
void ReleaseMappedBytes(MappedBytes& bytes);
