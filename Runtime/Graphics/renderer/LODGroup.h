#pragma once

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Renderer;

// A LOD group as the manager and the renderers read it (this player has no LOD group component; whatever
// component is added fills one of these).
struct LODGroup
{
    struct LOD
    {
        float screenRelativeHeight = 0.0f;
        float fadeTransitionWidth = 0.0f;
        dynamic_array<int32_t> renderers = dynamic_array<int32_t>(kMemRenderer);
    };
    enum FadeMode : int32_t
    {
        kFadeNone = 0,
        kFadeCrossFade = 1,
        kFadeSpeedTree = 2,
    };

    int32_t instanceID = 0;
    Vector3f localReferencePoint = Vector3f::zero;
    float size = 1.0f;
    int32_t fadeMode = kFadeNone;
    bool animateCrossFading = false;
    dynamic_array<LOD> lods {kMemRenderer};
    int32_t recordIndex = 0;
    // The renderers that point at this group.
    dynamic_array<Renderer*> pointingRenderers {kMemRenderer};

    LODGroup() = default;
    LODGroup(const LODGroup&) = delete;
    LODGroup& operator=(const LODGroup&) = delete;
    // The pointing renderers follow the group to its new place.
    LODGroup(LODGroup&& other);
    // The renderers pointing at a group that goes away forget it.
    ~LODGroup();

    // Moves the last entry into the renderer's place; nothing when it is not listed.
    void RemoveRenderer(Renderer& renderer);
};

// The record index and the LODs (bit i for LOD i below 8) that list the renderer.
uint8_t GetLODGroupMaskForRenderer(const LODGroup& group, int32_t rendererInstanceID, int& recordIndex);
