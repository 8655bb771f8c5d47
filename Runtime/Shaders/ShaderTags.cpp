#include "Runtime/Shaders/ShaderTags.h"

#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Shaders/ReadWriteSpinLock.h"

#include <map>
#include <mutex>
#include <string>

namespace ShaderLab
{
int LightModeTagIDs[kLightModeCount];

namespace
{
const char* const kRegisteredTagNames[] = {"LIGHTMODE", "SHADOWCASTER", "SHADOWCOLLECTOR", "Vertex", "VertexLM",
    "VertexLMRGBM", "true", "QUEUE", "REQUIREOPTIONS", "FORCENOSHADOWCASTING", "IGNOREPROJECTOR", "SHADOWSUPPORT",
    "PASSFLAGS", "RenderType", "DisableBatching", "LodFading", "RenderPipeline"};
const char* const kLightModeNames[kLightModeCount] = {"ALWAYS", "VERTEX", "VERTEXLM", "VERTEXLMRGBM", "FORWARDBASE",
    "FORWARDADD", "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR", "DEFERRED", "META",
    "MOTIONVECTORS", "NEVEREXECUTED", "SRPDEFAULTUNLIT"};

// ASCII letters compare without case; every other byte as it is.
struct CaseInsensitiveLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        const size_t common = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < common; ++i)
        {
            unsigned char x = static_cast<unsigned char>(a[i]);
            unsigned char y = static_cast<unsigned char>(b[i]);
            if (x >= 'A' && x <= 'Z')
                x = static_cast<unsigned char>(x + 32);
            if (y >= 'A' && y <= 'Z')
                y = static_cast<unsigned char>(y + 32);
            if (x != y)
                return x < y;
        }
        return a.size() < b.size();
    }
};

struct TagTable
{
    ReadWriteSpinLock lock;
    std::map<std::string, int, CaseInsensitiveLess> ids;
};

TagTable* g_TagTable = nullptr;

int AddTag(TagTable& table, const char* name)
{
    return table.ids.emplace(name, int(table.ids.size())).first->second;
}

TagTable& Table()
{
    static std::once_flag s_Once;
    std::call_once(s_Once, [] {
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
    TagTable& table = Table();
    {
        ReadLockScope read(table.lock);
        auto found = table.ids.find(name);
        if (found != table.ids.end())
            return found->second;
    }
    std::string copy(name);
    WriteLockScope write(table.lock);
    return table.ids.emplace(std::move(copy), int(table.ids.size())).first->second;
}

int GetShaderTagID(const EngineString& name)
{
    return GetShaderTagID(name.c_str());
}

EngineString GetShaderTagName(int id)
{
    if (id == 0)
        return EngineString();
    TagTable& table = Table();
    ReadLockScope read(table.lock);
    for (const auto& entry : table.ids)
        if (entry.second == id)
            return EngineString(entry.first.c_str(), entry.first.size());
    return EngineString("<unknown tag>");
}

void InitShaderTags()
{
    delete g_TagTable;
    g_TagTable = new TagTable();
    AddTag(*g_TagTable, "<invalid>");
    for (const char* name : kRegisteredTagNames)
        AddTag(*g_TagTable, name);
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
