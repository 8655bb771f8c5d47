/*
 * Keeps a fixed table of display handles whose indices stay put while displays come and go, and
 * learns each size from a supplied query when a record is first read. Update reconciles the table
 * with a pushed handle array and marks the sizes unknown; GetRecord fills a size in and keeps it
 * until Update or SurfaceChanged drops it.
 */
#include "PlatformDependent/iPhonePlayer/DisplayList.h"

#include <algorithm>

void DisplayList::Update(void* const* handles, int count)
{
    // The clamp turns a negative count into an empty range, so a push of (nullptr, 0) matches no
    // handle and empties the records.
    auto given = [&](void* h) { return std::find(handles, handles + std::max(count, 0), h) != handles + std::max(count, 0); };
    for (int i = 0; i < m_Count; ++i)
        if (m_Records[i].handle != nullptr && !given(m_Records[i].handle))
            m_Records[i] = DisplayRecord();
    for (int n = 0; n < count; ++n)
    {
        void* h = handles[n];
        if (h == nullptr || std::any_of(m_Records, m_Records + m_Count, [&](const DisplayRecord& r) { return r.handle == h; }))
            continue;
        // Gone handles were emptied above, so {a, b} followed by {b, c} puts c at index 0 and
        // leaves b at 1.
        DisplayRecord* empty = std::find_if(m_Records, m_Records + m_Count, [](const DisplayRecord& r) { return r.handle == nullptr; });
        if (empty != m_Records + m_Count)
            empty->handle = h;
        else if (m_Count < kMaxDisplays)
            m_Records[m_Count++].handle = h;
    }
    std::fill(m_SizeKnown, m_SizeKnown + m_Count, false);
    m_DisplaysChanged = true;
}

void DisplayList::SurfaceChanged(void* handle)
{
    for (int i = 0; i < m_Count; ++i)
        if (m_Records[i].handle == handle)
            m_SizeKnown[i] = false;
}

const DisplayRecord* DisplayList::GetRecord(int index)
{
    if (index < 0 || index >= m_Count || m_Records[index].handle == nullptr)
        return nullptr;
    DisplayRecord& r = m_Records[index];
    // Without a query the size stays unknown, so one set later is still asked.
    if (!m_SizeKnown[index] && m_SizeQuery != nullptr)
    {
        m_SizeQuery(r.handle, &r.width, &r.height);
        m_SizeKnown[index] = true;
    }
    return &r;
}

void* DisplayList::GetHandle(int index) const
{
    return index >= 0 && index < m_Count ? m_Records[index].handle : nullptr;
}

bool DisplayList::TakeDisplaysChanged()
{
    bool changed = m_DisplaysChanged;
    m_DisplaysChanged = false;
    return changed;
}

void DisplayList::Clear()
{
    *this = DisplayList();
}

DisplayList& GetDisplayList()
{
    static DisplayList list;
    return list;
}

const DisplayRecord* GetDisplayRecord(int index)
{
    return GetDisplayList().GetRecord(index);
}

bool IsMainDisplay(int index)
{
    return index == 0;
}
