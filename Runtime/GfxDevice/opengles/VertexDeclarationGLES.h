#pragma once

#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

// The OpenGL ES device's declaration: the eight channel entries as given.
class VertexDeclarationGLES : public VertexDeclaration
{
public:
    explicit VertexDeclarationGLES(const VertexChannelsLayout& layout)
        : m_Layout(layout) {}
    const VertexChannelInfo& Channel(int channel) const { return m_Layout.channels[channel]; }

private:
    VertexChannelsLayout m_Layout;
};

// One declaration per distinct layout, alive until the device clears the cache.
class VertexDeclarationCacheGLES : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheGLES() override { ClearVertexDeclarations(); }
    VertexDeclarationGLES* GetVertexDecl(const VertexChannelsLayout& layout)
    {
        return static_cast<VertexDeclarationGLES*>(GetVertexDeclaration(layout));
    }
    size_t Size() { return GetPublishedCount() + GetPendingCount(); }
    void Clear() { ClearVertexDeclarations(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& key) override { return new VertexDeclarationGLES(key); }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override { delete declaration; }
};
