#pragma once

#include "Runtime/GfxDevice/VertexDeclaration.h"

#include <map>
#include <memory>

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

// One declaration per distinct layout, alive as long as the cache.
class VertexDeclarationCacheGLES
{
public:
    VertexDeclarationGLES* GetVertexDecl(const VertexChannelsLayout& layout);
    size_t Size() const { return m_Declarations.size(); }
    void Clear() { m_Declarations.clear(); }

private:
    std::map<VertexChannelsLayout, std::unique_ptr<VertexDeclarationGLES>> m_Declarations;
};
