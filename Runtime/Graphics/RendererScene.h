#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/CameraIntermediateRendererMap.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Renderer;

// The renderers that should be drawn, with what culling reads of each.
class RendererScene
{
public:
    struct Node
    {
        Renderer* renderer = nullptr;
        AABB worldAABB = AABB::zero;
        uint32_t layer = 0;
        uint64_t sceneCullingMask = 0;
        uint32_t castShadows = 0;
        bool dynamicOccludee = false;
    };

    RendererScene();

    // The handle of the new node.
    int AddRenderer(Renderer& renderer);
    // The last node takes the removed node's place (and its renderer that handle).
    void RemoveRenderer(int handle);
    int GetNodeCount() const { return static_cast<int>(m_Nodes.size()); }
    Node& GetNode(int handle) { return m_Nodes[handle]; }
    const Node& GetNode(int handle) const { return m_Nodes[handle]; }
    bool IsValidHandle(int handle) const { return handle >= 0 && handle < GetNodeCount(); }
    // The intermediate renderers every camera draws this frame.
    IntermediateRendererList& GetIntermediateRenderers() { return m_IntermediateRenderers; }

private:
    IntermediateRendererList m_IntermediateRenderers;
    dynamic_array<Node> m_Nodes;
};

RendererScene& GetRendererScene();
