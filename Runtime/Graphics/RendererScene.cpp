/*
 * Keeps the renderer nodes densely packed, so that a handle is an index into the array.
 */
#include "Runtime/Graphics/RendererScene.h"

#include "Runtime/Graphics/Renderer.h"

RendererScene::RendererScene()
    : m_Nodes(kMemRenderer)
{
}

int RendererScene::AddRenderer(Renderer& renderer)
{
    Node node;
    node.renderer = &renderer;
    node.layer = renderer.GetLayer();
    m_Nodes.push_back(node);
    return static_cast<int>(m_Nodes.size()) - 1;
}

void RendererScene::RemoveRenderer(int handle)
{
    if (!IsValidHandle(handle))
        return;
    const int last = GetNodeCount() - 1;
    // With three nodes, removing handle 0 moves node 2 there and renumbers its renderer; removing
    // handle 2 only pops.
    if (handle != last)
    {
        m_Nodes[handle] = m_Nodes[last];
        m_Nodes[handle].renderer->SetSceneHandle(handle);
    }
    m_Nodes.pop_back();
}

RendererScene& GetRendererScene()
{
    static RendererScene* scene = new RendererScene();
    return *scene;
}
