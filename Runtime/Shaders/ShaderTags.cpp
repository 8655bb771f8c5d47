/*
 * Gives shader tag names small integer IDs, ignoring ASCII case. An ID is the table's size at
 * insertion, so the built-in names, added first and in a fixed order, get the same IDs on each
 * rebuild. Lookups share a read lock, and only a new name takes the write side. The table is
 * created on first use or by the startup callback, and cleanup rebuilds it with just the built-in
 * names.
 */
#include "Runtime/Shaders/ShaderTags.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Shaders/ReadWriteSpinLock.h"

#include <cstring>
#include <map>
#include <mutex>

namespace ShaderLab
{
int LightModeTagIDs[kLightModeCount];

namespace
{
// The order fixes the IDs: after the invalid entry at 0, LIGHTMODE is 1, Vertex 4 and
// RenderPipeline 17. Inserting a name earlier shifts those behind it.
const char* const kRegisteredTagNames[] = {"LIGHTMODE", "SHADOWCASTER", "SHADOWCOLLECTOR", "Vertex", "VertexLM",
    "VertexLMRGBM", "true", "QUEUE", "REQUIREOPTIONS", "FORCENOSHADOWCASTING", "IGNOREPROJECTOR", "SHADOWSUPPORT",
    "PASSFLAGS", "RenderType", "DisableBatching", "LodFading", "RenderPipeline"};
const char* const kLightModeNames[kLightModeCount] = {"ALWAYS", "VERTEX", "VERTEXLM", "VERTEXLMRGBM", "FORWARDBASE",
    "FORWARDADD", "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR", "DEFERRED", "META",
    "MOTIONVECTORS", "NEVEREXECUTED", "SRPDEFAULTUNLIT"};

// ASCII letters compare without case; every other byte as it is.
struct CaseInsensitiveLess
{
    bool operator()(const char* a, const char* b) const
    {
        for (;; ++a, ++b)
        {
            unsigned char x = static_cast<unsigned char>(*a);
            unsigned char y = static_cast<unsigned char>(*b);
            if (x >= 'A' && x <= 'Z')
                x = static_cast<unsigned char>(x + 32);
            if (y >= 'A' && y <= 'Z')
                y = static_cast<unsigned char>(y + 32);
            // Equal strings stop at the shared terminator and return false, as an ordering
            // requires.
            if (x != y || x == 0)
                return x < y;
        }
    }
};

// The name copy a new entry owns, made before the write side is taken.
char* CopyTagName(const char* name)
{
    const size_t size = std::strlen(name) + 1;
    char* copy = static_cast<char*>(LabelledAlloc(size, 16, kMemShader, __FILE__, __LINE__));
    std::memcpy(copy, name, size);
    return copy;
}
}

struct ShaderTagTable
{
    ShaderTagTable() = default;
    ShaderTagTable(const ShaderTagTable&) = delete;
    ShaderTagTable& operator=(const ShaderTagTable&) = delete;
    ~ShaderTagTable()
    {
        // The map holds bare pointers, so the copies are freed here.
        for (auto& entry : ids)
            LabelledFree(const_cast<char*>(entry.first), kMemShader);
    }

    ReadWriteSpinLock lock;
    std::map<const char*, int, CaseInsensitiveLess> ids;
};

namespace
{
ShaderTagTable* g_TagTable = nullptr;

// Copies the name only when it is new; the caller holds the write side (or owns the table).
int AddTag(ShaderTagTable& table, const char* name)
{
    auto present = table.ids.find(name);
    if (present != table.ids.end())
        return present->second;
    return table.ids.emplace(CopyTagName(name), int(table.ids.size())).first->second;
}

ShaderTagTable& Table()
{
    static std::once_flag s_Once;
    std::call_once(s_Once, [] {
        // The startup callback may have built the table already, and rebuilding would drop names
        // added since.
        if (g_TagTable == nullptr)
            InitShaderTags();
    });
    return *g_TagTable;
}

void InitTagsCallback(void*)
{
    if (g_TagTable == nullptr)
        InitShaderTags();
}
void CleanupTagsCallback(void*)
{
    CleanupShaderTags();
}
// After the keyword table.
RegisterRuntimeInitializeAndCleanup s_TagsRegistration(&InitTagsCallback, &CleanupTagsCallback, 1);
}

int GetShaderTagID(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    ShaderTagTable& table = Table();
    {
        ReadLockScope read(table.lock);
        auto found = table.ids.find(name);
        if (found != table.ids.end())
            return found->second;
    }
    char* copy = CopyTagName(name);
    WriteLockScope write(table.lock);
    // Another thread may have added the name between the two locks, so it is looked up again and
    // the spare copy freed.
    auto present = table.ids.find(copy);
    if (present != table.ids.end())
    {
        LabelledFree(copy, kMemShader);
        return present->second;
    }
    return table.ids.emplace(copy, int(table.ids.size())).first->second;
}

int GetShaderTagID(const EngineString& name)
{
    return GetShaderTagID(name.c_str());
}

EngineString GetShaderTagName(int id)
{
    if (id == 0)
        return EngineString();
    ShaderTagTable& table = Table();
    ReadLockScope read(table.lock);
    // The map is sorted by name, so finding an ID means a scan. The spelling registered first is
    // returned: vertex gives ID 4, which reads back as Vertex.
    for (const auto& entry : table.ids)
        if (entry.second == id)
            return EngineString(entry.first);
    return EngineString("<unknown tag>");
}

void InitShaderTags()
{
    // The lock goes with the old table, so no other thread may be using it during a rebuild.
    ZIZAV_DELETE(g_TagTable, kMemShader);
    g_TagTable = ZIZAV_NEW(ShaderTagTable, kMemShader)();
    AddTag(*g_TagTable, "<invalid>");
    for (const char* name : kRegisteredTagNames)
        AddTag(*g_TagTable, name);
    // Names already present keep their ID: VERTEX reuses 4 from Vertex, while ALWAYS is new and
    // gets 18.
    for (int kind = 0; kind < kLightModeCount; ++kind)
        LightModeTagIDs[kind] = AddTag(*g_TagTable, kLightModeNames[kind]);
}

void CleanupShaderTags()
{
    // Registered IDs stay constants; names added since are forgotten.
    if (g_TagTable != nullptr)
        InitShaderTags();
}
}
