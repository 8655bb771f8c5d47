/*
 * Returns the cache's own declaration for a layout, created on first request and valid until
 * Clear.
 */
#include "Runtime/GfxDevice/VertexDeclarationGLES.h"

VertexDeclarationGLES* VertexDeclarationCacheGLES::GetVertexDecl(const VertexChannelsLayout& layout)
{
    std::unique_ptr<VertexDeclarationGLES>& entry = m_Declarations[layout];
    if (!entry)
        entry = std::make_unique<VertexDeclarationGLES>(layout);
    return entry.get();
}
