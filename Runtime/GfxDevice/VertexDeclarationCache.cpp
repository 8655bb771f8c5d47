/*
 * Finds a layout's declaration in the published map without locking, and otherwise finds or
 * creates it in the pending map under the mutex until a merge moves it across.
 */
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

VertexDeclaration* VertexDeclarationCache::GetVertexDeclaration(const VertexChannelsLayout& key)
{
    Map::const_iterator published = m_Published.find(key);
    if (published != m_Published.end())
        return published->second;
    std::lock_guard<std::mutex> lock(m_Mutex);
    Map::iterator pending = m_Pending.lower_bound(key);
    // The entry found is not less than the key, so it is equal unless the key is less; if not
    // equal, it serves as the insertion hint.
    if (pending != m_Pending.end() && !m_Pending.key_comp()(key, pending->first))
        return pending->second;
    VertexDeclaration* declaration = CreateVertexDeclaration(key);
    m_Pending.emplace_hint(pending, key, declaration);
    return declaration;
}

void VertexDeclarationCache::MergePendingDeclarations()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (Map::value_type& entry : m_Pending)
    {
        const bool inserted = m_Published.emplace(entry.first, entry.second).second;
        // Creation under the mutex makes one declaration per key; a duplicate cannot arise, but
        // one would otherwise leak.
        if (!inserted)
            DestroyVertexDeclaration(entry.second);
    }
    m_Pending.clear();
}

void VertexDeclarationCache::ClearVertexDeclarations()
{
    // Merging first leaves one map to destroy from. It takes the mutex itself, so callers must not
    // hold it.
    MergePendingDeclarations();
    for (Map::value_type& entry : m_Published)
        DestroyVertexDeclaration(entry.second);
    m_Published.clear();
}

size_t VertexDeclarationCache::GetPendingCount()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Pending.size();
}
