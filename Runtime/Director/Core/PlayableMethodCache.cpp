/*
 * Maps a script class to a small ID, and that ID to the class's callback methods. Lookup fills the
 * index and the entry table on the first request for a class; Method only decodes an ID and reads
 * the table. Clear drops both together, since the IDs in the index point into the table.
 */
#include "Runtime/Director/Core/PlayableMethodCache.h"

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

namespace
{
const char* const kMethodNames[kPlayableScriptMethodCount] = {
    "PrepareData",
    "PrepareFrame",
    "ProcessFrame",
    "OnPlayableCreate",
    "OnPlayableDestroy",
    "OnBehaviourDelay",
    "OnBehaviourPlay",
    "OnBehaviourPause",
    "OnGraphStart",
    "OnGraphStop",
};
}

PlayableMethodCache::PlayableMethodCache()
    : m_Entries(kMemDirector)
{
}

const char* PlayableMethodCache::MethodName(PlayableScriptMethod which)
{
    return kMethodNames[which];
}

int16_t PlayableMethodCache::Lookup(ScriptingClassPtr klass)
{
    auto found = m_Index.find(klass);
    if (found != m_Index.end())
        return found->second;
    ScriptingClassPtr base = FindClass("ZizavEngine.dll", "ZizavEngine.Playables", "PlayableBehaviour");
    Entry entry {};
    bool any = false;
    for (int i = 0; i < kPlayableScriptMethodCount; ++i)
    {
        // The loop index ties three things together: the name table, the entry slot and the
        // PlayableScriptMethod value must keep one order.
        entry.methods[i] = FindMethodBelow(kMethodNames[i], klass, base);
        any = any || entry.methods[i] != nullptr;
    }
    int16_t id = kNoCallbacks;
    if (any)
    {
        m_Entries.push_back(entry);
        // Positions count from 1 because the push came first: the first entry gets 4 in generation
        // 0 and 6 in generation 2.
        id = static_cast<int16_t>((m_Entries.size() << 2) | m_Generation);
    }
    m_Index.emplace(klass, id);
    return id;
}

ScriptingMethodPtr PlayableMethodCache::Method(int16_t id, PlayableScriptMethod which) const
{
    // Without the sign test, -1 would pass for generation 3, as its low 2 bits are both set.
    if (id <= 0 || (id & 3) != m_Generation)
        return nullptr;
    const size_t index = static_cast<size_t>(id >> 2) - 1;
    return index < m_Entries.size() ? m_Entries[index].methods[which] : nullptr;
}

void PlayableMethodCache::Clear()
{
    m_Index.clear();
    m_Entries.clear_dealloc();
    m_Generation = static_cast<uint8_t>((m_Generation + 1) & 3);
}
