#include "Runtime/GfxDevice/threaded/ThreadedResources.h"

ThreadedVertexDeclarationCache::~ThreadedVertexDeclarationCache()
{
    for (auto& entry : m_Declarations)
        DestroyVertexDeclaration(entry.second);
    m_Declarations.clear();
}

ThreadedVertexDeclaration* ThreadedVertexDeclarationCache::GetVertexDecl(const VertexChannelsLayout& layout)
{
    auto found = m_Declarations.find(layout);
    if (found != m_Declarations.end())
        return found->second;
    ThreadedVertexDeclaration* declaration = CreateVertexDeclaration(layout);
    m_Declarations.emplace(layout, declaration);
    return declaration;
}

ThreadedVertexDeclaration* ThreadedVertexDeclarationCache::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    return new ThreadedVertexDeclaration(layout);
}

void ThreadedVertexDeclarationCache::DestroyVertexDeclaration(ThreadedVertexDeclaration* declaration)
{
    delete declaration;
}
