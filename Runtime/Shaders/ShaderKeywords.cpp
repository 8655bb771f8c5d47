/*
 * Keyword names are interned here into small indices, and sets of those indices are turned from
 * and into text. Lookups go through Table(), which makes the table on first need, and search under
 * the read lock; the write lock is taken just to add a name. Parsing sends its tokens through the
 * same lookup, so reading a string can register new keywords. Init and Cleanup replace the whole
 * table without taking its lock, so no other thread may be using it at that moment.
 */
#include "Runtime/Shaders/ShaderKeywords.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Misc/LogOnce.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Scripting/ZizavShaderCompilerExtPluginConfigure.h"
#include "Runtime/Shaders/ReadWriteSpinLock.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace
{
// The position here becomes the index, so the order must match BuiltinShaderKeyword: FOG_EXP is
// entry 18, as is kKeywordFogExp.
const char* const kBuiltinKeywordNames[kBuiltinKeywordCount] = {"SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT",
    "POINT_COOKIE", "SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES",
    "SHADOWS_SINGLE_CASCADE", "LIGHTMAP_ON", "DIRLIGHTMAP_COMBINED", "DYNAMICLIGHTMAP_ON", "LIGHTMAP_SHADOW_MIXING",
    "SHADOWS_SHADOWMASK", "LIGHTPROBE_SH", "FOG_LINEAR", "FOG_EXP", "FOG_EXP2", "_EMISSION", "VERTEXLIGHT_ON",
    "SOFTPARTICLES_ON", "ZIZAV_HDR_ON", "LOD_FADE_PERCENTAGE", "LOD_FADE_CROSSFADE", "INSTANCING_ON",
    "PROCEDURAL_INSTANCING_ON", "ZIZAV_SINGLE_PASS_STEREO", "ETC1_EXTERNAL_ALPHA", "STEREO_INSTANCING_ON",
    "STEREO_MULTIVIEW_ON", "EDITOR_VISUALIZATION"};

// Bytes compared as unsigned values, the shorter first on a common prefix.
struct KeywordNameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// The name copy a new entry owns, made before the write side is taken.
char* CopyKeywordName(const char* name)
{
    const size_t size = std::strlen(name) + 1;
    char* copy = static_cast<char*>(LabelledAlloc(size, 16, kMemShader, __FILE__, __LINE__));
    std::memcpy(copy, name, size);
    return copy;
}
}

// Owns the key strings of its map, which is why it cannot be copied: two tables would free the
// same names.
struct ShaderKeywordTable
{
    ShaderKeywordTable() = default;
    ShaderKeywordTable(const ShaderKeywordTable&) = delete;
    ShaderKeywordTable& operator=(const ShaderKeywordTable&) = delete;
    ~ShaderKeywordTable()
    {
        for (auto& entry : indices)
            LabelledFree(const_cast<char*>(entry.first), kMemShader);
    }

    ReadWriteSpinLock lock;
    std::map<const char*, int, KeywordNameLess> indices;
};

namespace
{
ShaderKeywordTable* g_KeywordTable = nullptr;

ShaderKeywordTable& Table()
{
    // Lookups before the start-up table ran (tests, static users) get the table made on demand.
    static std::once_flag s_Once;
    // Runs once per process. A table that start-up has already made is kept.
    std::call_once(s_Once, [] {
        if (g_KeywordTable == nullptr)
            InitShaderKeywords();
    });
    return *g_KeywordTable;
}

void InitKeywordsCallback(void*)
{
    // A table made on demand earlier may hold added keywords whose indices are in use, so it is
    // not rebuilt.
    if (g_KeywordTable == nullptr)
        InitShaderKeywords();
    // Plug-ins name the keywords they reserve; the configuration object needs their indices.
    SetShaderKeywordIndexLookup(&GetShaderKeywordIndex);
}
void CleanupKeywordsCallback(void*)
{
    SetShaderKeywordIndexLookup(nullptr);
    CleanupShaderKeywords();
}
RegisterRuntimeInitializeAndCleanup s_KeywordsRegistration(&InitKeywordsCallback, &CleanupKeywordsCallback, 0);
}

// Searches under the read lock first, the common case, and repeats the search under the write lock
// before adding. A null name is not handled.
int GetShaderKeywordIndex(const char* name)
{
    ShaderKeywordTable& table = Table();
    table.lock.ReadLock();
    auto found = table.indices.find(name);
    if (found != table.indices.end())
    {
        const int index = found->second;
        table.lock.ReadUnlock();
        return index;
    }
    if (table.indices.size() >= size_t(ShaderKeywordSet::kMaxKeywords))
    {
        EngineString message = Format("Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\n"
                                      "You will have to delete some shaders or make them use less keywords.\n"
                                      "Keywords used in project now:",
            ShaderKeywordSet::kMaxKeywords, name);
        // The keys belong to the table, so they are copied into the message while the read lock is
        // still held.
        for (const auto& entry : table.indices)
        {
            message.append(" ", 1);
            message.append(entry.first);
        }
        table.lock.ReadUnlock();
        LogOnce(message.c_str(), kLogModeError);
        // Index 255 keeps the caller's bit inside the set's eight words. In a full table it is
        // also the index of the last name added.
        return ShaderKeywordSet::kMaxKeywords - 1;
    }
    // The read side has to go before the write side is asked for: WriteLock waits for the word to
    // reach 0, and this thread's own count would keep it above that.
    table.lock.ReadUnlock();
    char* copy = CopyKeywordName(name);
    WriteLockScope write(table.lock);
    // Another thread may have added the name, or filled the table, since the look-up: an index
    // past the last bit would write outside every keyword set.
    auto present = table.indices.find(copy);
    if (present != table.indices.end() || table.indices.size() >= size_t(ShaderKeywordSet::kMaxKeywords))
    {
        LabelledFree(copy, kMemShader);
        return present != table.indices.end() ? present->second : ShaderKeywordSet::kMaxKeywords - 1;
    }
    // The size is read before the insertion, so with 33 entries the new name gets index 33.
    // Entries are not erased singly, which keeps the indices dense and unique.
    return table.indices.emplace(copy, int(table.indices.size())).first->second;
}

// The map is ordered by name, so finding an index means a linear scan. The returned pointer is the
// table's own key and lasts until Init or Cleanup replaces the table.
const char* GetShaderKeywordName(int index)
{
    ShaderKeywordTable& table = Table();
    ReadLockScope read(table.lock);
    for (const auto& entry : table.indices)
        if (entry.second == index)
            return entry.first;
    return "";
}

int GetShaderKeywordCount()
{
    ShaderKeywordTable& table = Table();
    ReadLockScope read(table.lock);
    return int(table.indices.size());
}

void InitShaderKeywords()
{
    ZIZAV_DELETE(g_KeywordTable, kMemShader);
    g_KeywordTable = ZIZAV_NEW(ShaderKeywordTable, kMemShader)();
    for (const char* name : kBuiltinKeywordNames)
        g_KeywordTable->indices.emplace(CopyKeywordName(name), int(g_KeywordTable->indices.size()));
}

void CleanupShaderKeywords()
{
    // The built-in indices stay valid for code that kept them; everything added is forgotten.
    if (g_KeywordTable != nullptr)
        InitShaderKeywords();
}

// Tokens are copied out because the lookup needs a terminated string. For "A B" the passes cover 0
// to 1 and 2 to 3, then position 4 ends the loop; leading, doubled or trailing spaces give empty
// ranges that are skipped.
void ParseShaderKeywords(const EngineString& text, ShaderKeywordSet& set)
{
    set.Reset();
    const size_t length = text.size();
    // Material keyword strings are short: their tokens need no heap.
    constexpr size_t kStackBufferSize = 2000;
    char stackBuffer[kStackBufferSize];
    // One token can be the whole text, so the buffer must hold length + 1 bytes. Texts of 1999
    // characters or more go to the heap.
    char* heapBuffer = length + 1 >= kStackBufferSize
                           ? static_cast<char*>(LabelledAlloc(length + 1, 16, kMemTempAlloc, __FILE__, __LINE__))
                           : nullptr;
    char* token = heapBuffer != nullptr ? heapBuffer : stackBuffer;
    size_t position = 0;
    while (position <= length)
    {
        const char* start = text.data() + position;
        const void* space = position < length ? std::memchr(start, ' ', length - position) : nullptr;
        const size_t end = space != nullptr ? size_t(static_cast<const char*>(space) - text.data()) : length;
        if (end > position)
        {
            std::memcpy(token, start, end - position);
            token[end - position] = '\0';
            set.Enable(GetShaderKeywordIndex(token));
        }
        position = end + 1;
    }
    if (heapBuffer != nullptr)
        LabelledFree(heapBuffer, kMemTempAlloc);
}

void ShaderKeywordSetToNames(const ShaderKeywordSet& set, std::vector<EngineString>& names)
{
    names.clear();
    names.reserve(size_t(set.Count()));
    for (int i = 0; i < ShaderKeywordSet::kMaxKeywords; ++i)
        if (set.IsEnabled(i))
            names.emplace_back(GetShaderKeywordName(i));
    // The loop above yields index order, which depends on when names were registered; sorting
    // makes the result independent of that.
    std::sort(names.begin(), names.end());
}

void ShaderKeywordSetToString(const ShaderKeywordSet& set, EngineString& text)
{
    std::vector<EngineString> names;
    ShaderKeywordSetToNames(set, names);
    text.clear();
    for (const EngineString& name : names)
    {
        if (!text.empty())
            text.append(" ", 1);
        text.append(name);
    }
}
