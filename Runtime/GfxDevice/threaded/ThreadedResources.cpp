/*
 * Creates and deletes the wrappers for the declaration cache, whose destructor clears them while
 * its own DestroyVertexDeclaration can still be called.
 */
#include "Runtime/GfxDevice/threaded/ThreadedResources.h"

ThreadedVertexDeclarationCache::~ThreadedVertexDeclarationCache()
{
    ClearVertexDeclarations();
}

VertexDeclaration* ThreadedVertexDeclarationCache::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    return new ThreadedVertexDeclaration(layout);
}

void ThreadedVertexDeclarationCache::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    delete static_cast<ThreadedVertexDeclaration*>(declaration);
}
