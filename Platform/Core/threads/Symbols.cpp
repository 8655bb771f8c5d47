/*
 * Answers run-time symbol lookups from a fixed table that maps names to local functions. A lookup
 * passes three gates in turn: the name is in the table, the entry is not marked absent, and its
 * framework bundle, if it has one, is loaded. Any gate that fails gives null.
 */
#include "Platform/Core/threads/Symbols.h"

#include "Platform/Core/storage/Bundle.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/threads/ThreadCreation.h"
#include "Platform/Core/threads/ThreadNaming.h"

#include <atomic>
#include <cstring>

namespace plat
{
namespace
{
// Linux's own pthread_setname_np also takes a thread handle; callers of this entry pass just the
// name.
int SetNameOfCallingThread(const char* name)
{
    return SetCurrentThreadName(name);
}

// Stands for the system's Metal device until a Metal layer provides one.
char s_MetalDevice;

void* CreateSystemDefaultMetalDevice()
{
    // The address serves as a non-null token and is the same on every call; a device profile
    // without the Metal framework gets null.
    return GetDeviceProfile().frameworks.count(kMetalFramework) != 0 ? &s_MetalDevice : nullptr;
}

struct SymbolEntry
{
    const char* name;
    void* function;
    // Atomic because SetSymbolAbsent may flip it on one thread while another looks the name up.
    std::atomic<bool> absent;
    // Found only while this framework's bundle is loaded; null for the system library.
    const char* framework;
};

SymbolEntry s_Entries[] = {
    {"pthread_setname_np", reinterpret_cast<void*>(&SetNameOfCallingThread), {false}, nullptr},
    {"pthread_attr_set_qos_class_np", reinterpret_cast<void*>(&ThreadAttrSetQosClass), {false}, nullptr},
    {"MTLCreateSystemDefaultDevice", reinterpret_cast<void*>(&CreateSystemDefaultMetalDevice), {false}, kMetalFramework},
};

SymbolEntry* Find(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (SymbolEntry& entry : s_Entries)
    {
        if (strcmp(entry.name, name) == 0)
            return &entry;
    }
    return nullptr;
}
}

void* LookupSymbol(const char* name)
{
    SymbolEntry* entry = Find(name);
    if (entry == nullptr || entry->absent.load())
        return nullptr;
    if (entry->framework != nullptr)
    {
        // The bundle is asked on each lookup, so a name that gave null earlier can be found once
        // its framework is loaded.
        Bundle* bundle = Bundle::AtPath(entry->framework);
        if (bundle == nullptr || !bundle->IsLoaded())
            return nullptr;
    }
    return entry->function;
}

void SetSymbolAbsent(const char* name, bool absent)
{
    if (SymbolEntry* entry = Find(name))
        entry->absent.store(absent);
}
}
