#pragma once

#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// A named profiler marker with static storage. Constructing one links it at the head of the
// process-wide marker list; its name refers to the static text without copying it.
class ProfilerMarker
{
public:
    ProfilerMarker(const char* name, uint16_t category, uint16_t flags = 0);

    ProfilerMarker(const ProfilerMarker&) = delete;
    ProfilerMarker& operator=(const ProfilerMarker&) = delete;

    const EngineString& GetName() const { return m_Name; }
    uint16_t GetCategory() const { return m_Category; }
    uint16_t GetFlags() const { return m_Flags; }
    const ProfilerMarker* GetNext() const { return m_Next; }

    // The most recently constructed marker, or null.
    static const ProfilerMarker* GetFirst();

private:
    uint16_t m_Flags;
    uint16_t m_Category;
    EngineString m_Name;
    ProfilerMarker* m_Next;
};
