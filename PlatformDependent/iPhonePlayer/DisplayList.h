#pragma once

#include <cstdint>

// The displays the shell pushed: up to 8 records, index 0 the main display. Sizes are asked of
// the shell lazily, again after a display's surface changed. Main thread only.
struct DisplayRecord
{
    void* handle = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

class DisplayList
{
public:
    enum
    {
        kMaxDisplays = 8
    };
    // The shell's size query for a display handle.
    using SizeQuery = void (*)(void* handle, int32_t* width, int32_t* height);

    // Records whose handle is gone become empty (the count keeps); new handles take the lowest
    // empty record, else are appended while there is room, else dropped.
    void Update(void* const* handles, int count);
    void SurfaceChanged(void* handle);
    // Null for an index outside the list or an empty record.
    const DisplayRecord* GetRecord(int index);
    int GetCount() const { return m_Count; }
    void* GetHandle(int index) const;
    bool TakeDisplaysChanged();
    void SetSizeQuery(SizeQuery query) { m_SizeQuery = query; }
    void Clear();

private:
    DisplayRecord m_Records[kMaxDisplays];
    bool m_SizeKnown[kMaxDisplays] = {};
    int m_Count = 0;
    bool m_DisplaysChanged = false;
    SizeQuery m_SizeQuery = nullptr;
};

DisplayList& GetDisplayList();
const DisplayRecord* GetDisplayRecord(int index);
bool IsMainDisplay(int index);
