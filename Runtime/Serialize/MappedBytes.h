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

// Unmaps the pages and clears the record; nothing for an empty one. Under a hold on the calling
// thread the pages stay mapped for UnmapHeldReleases.
void ReleaseMappedBytes(MappedBytes& bytes);

// While one lives, the mappings this thread releases are kept, to be unmapped together: a
// load's integration drops the pixels of hundreds of textures, each its own mapping, and one
// call per run of adjacent mappings costs far less than one per mapping.
class MappedReleaseHold
{
public:
    MappedReleaseHold();
    ~MappedReleaseHold();
    MappedReleaseHold(const MappedReleaseHold&) = delete;
    MappedReleaseHold& operator=(const MappedReleaseHold&) = delete;
};

// Unmaps what this thread's holds kept, one call per run of adjacent mappings.
void UnmapHeldReleases();
