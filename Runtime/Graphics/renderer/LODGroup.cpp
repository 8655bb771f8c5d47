/*
 * Keeps the links between a LOD group and its renderers consistent when the group moves or dies,
 * and works out which LODs list a renderer. Links change through Renderer::SetLODGroup, which
 * calls RemoveRenderer on the old group.
 */
#include "Runtime/Graphics/renderer/LODGroup.h"

#include "Runtime/Graphics/renderer/Renderer.h"

#include <utility>

LODGroup::LODGroup(LODGroup&& other)
    : instanceID(other.instanceID)
    , localReferencePoint(other.localReferencePoint)
    , size(other.size)
    , fadeMode(other.fadeMode)
    , animateCrossFading(other.animateCrossFading)
    , lods(std::move(other.lods))
    , recordIndex(other.recordIndex)
{
    // Each call takes the renderer off the other list, so the loop ends. It reads the LODs of this
    // group, which the initialisers have already moved in.
    while (!other.pointingRenderers.empty())
        other.pointingRenderers.back()->SetLODGroup(this);
}

LODGroup::~LODGroup()
{
    // Each call removes the renderer from the list.
    while (!pointingRenderers.empty())
        pointingRenderers.back()->SetLODGroup(nullptr);
}

void LODGroup::RemoveRenderer(Renderer& renderer)
{
    for (size_t i = 0; i < pointingRenderers.size(); ++i)
        if (pointingRenderers[i] == &renderer)
        {
            // Order is not kept: removing A from A, B, C leaves C, B.
            pointingRenderers[i] = pointingRenderers.back();
            pointingRenderers.pop_back();
            return;
        }
}

uint8_t GetLODGroupMaskForRenderer(const LODGroup& group, int32_t rendererInstanceID, int& recordIndex)
{
    uint8_t mask = 0;
    // The mask has eight bits, so later LODs are ignored. A renderer in LODs 0 and 2 gets 1 | 4 =
    // 5.
    for (size_t i = 0; i < group.lods.size() && i < 8; ++i)
        for (int32_t id : group.lods[i].renderers)
            if (id == rendererInstanceID)
                mask |= static_cast<uint8_t>(1u << i);
    recordIndex = group.recordIndex;
    return mask;
}
