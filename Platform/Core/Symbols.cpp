/*
 * Answers lookups by name from a small fixed table of function addresses. A name outside the table
 * and a name marked absent both give null, so callers can be run as if the system lacked the
 * function.
 */
#include "Platform/Core/Symbols.h"

#include "Platform/Core/ThreadCreation.h"
#include "Platform/Core/ThreadNaming.h"

#include <atomic>
#include <cstring>

namespace plat
{
namespace
{
int SetNameOfCallingThread(const char* name)
{
    return SetCurrentThreadName(name);
}

struct Entry
{
    const char* name;
    void* function;
    // Atomic because lookups take no lock and may run while another thread changes the mark.
    std::atomic<bool> absent;
};

Entry s_Entries[] = {
    {"pthread_setname_np", reinterpret_cast<void*>(&SetNameOfCallingThread), {false}},
    {"pthread_attr_set_qos_class_np", reinterpret_cast<void*>(&ThreadAttrSetQosClass), {false}},
};

Entry* Find(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (Entry& entry : s_Entries)
    {
        if (strcmp(entry.name, name) == 0)
            return &entry;
    }
    return nullptr;
}
}

void* LookupSymbol(const char* name)
{
    Entry* entry = Find(name);
    if (entry == nullptr || entry->absent.load())
        return nullptr;
    return entry->function;
}

// A name outside the table is ignored.
void SetSymbolAbsent(const char* name, bool absent)
{
    if (Entry* entry = Find(name))
        entry->absent.store(absent);
}
}
