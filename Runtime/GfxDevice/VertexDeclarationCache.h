#pragma once

#include "Runtime/GfxDevice/VertexDeclaration.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

// Orders layouts as eight words, the last word first: the highest-numbered differing word decides.
struct VertexLayoutKeyLess
{
    bool operator()(const VertexChannelsLayout& a, const VertexChannelsLayout& b) const
    {
        uint32_t wa[8], wb[8];
        std::memcpy(wa, &a, sizeof(wa));
        std::memcpy(wb, &b, sizeof(wb));
        for (int i = 7; i >= 0; --i)
            if (wa[i] != wb[i])
                return wa[i] < wb[i];
        return false;
    }
};

// One back-end declaration per distinct channel layout. Lookups of published layouts take no
// lock; declarations made since the last merge wait in the pending map under the mutex. The
// published map changes only at points where no lookup runs (the end of the threaded client's
// frame, device destruction).
class VertexDeclarationCache
{
public:
    VertexDeclarationCache() = default;
    // Frees the maps' nodes, not the declarations: the owner clears them first.
    virtual ~VertexDeclarationCache() = default;
    VertexDeclarationCache(const VertexDeclarationCache&) = delete;
    VertexDeclarationCache& operator=(const VertexDeclarationCache&) = delete;

    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& key);
    // Pending entries join the published map (one whose key is published already is dropped).
    void MergePendingDeclarations();
    // Every declaration, pending or published, destroyed once; both maps emptied.
    void ClearVertexDeclarations();

    size_t GetPublishedCount() const { return m_Published.size(); }
    size_t GetPendingCount();

protected:
    virtual VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& key) = 0;
    virtual void DestroyVertexDeclaration(VertexDeclaration* declaration) = 0;

private:
    using Map = std::map<VertexChannelsLayout, VertexDeclaration*, VertexLayoutKeyLess>;
    Map m_Published;
    Map m_Pending;
    std::mutex m_Mutex;
};
