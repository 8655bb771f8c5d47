/*
 * Links each constructed marker in front of the previous head, so walking from GetFirst through
 * GetNext visits the newest marker first.
 */
#include "Runtime/Misc/ProfilerMarker.h"

#include <cstring>

namespace
{
ProfilerMarker* s_FirstMarker;
}

ProfilerMarker::ProfilerMarker(const char* name, uint16_t category, uint16_t flags)
    : m_Flags(flags)
    , m_Category(category)
    , m_Name(kMemProfiler)
    , m_Next(s_FirstMarker)
{
    m_Name.assign_external(name, strlen(name));
    s_FirstMarker = this;
}

const ProfilerMarker* ProfilerMarker::GetFirst()
{
    return s_FirstMarker;
}
