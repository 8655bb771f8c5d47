#pragma once

#include "Runtime/Camera/lights/ActiveLights.h"
#include "Runtime/Camera/lights/ForwardLights.h"
#include "Runtime/Camera/probes/ProbeShaderParameters.h"
#include "Runtime/Camera/probes/ProxyVolumeParameters.h"
#include "Runtime/Camera/probes/ReflectionProbes.h"
#include "Runtime/Camera/culling/RenderNode.h"

#include <atomic>
#include <vector>

struct CullingResults;

// What the nodes of one sorting group sort by: the group's bounds and sorting value.
struct SortingOverride
{
    AABB bounds = AABB::zero;
    int32_t sortingValue = 0;
};

// What every render loop of one camera render reads alike, built once on first request: the
// visible renderers' render nodes and a copy of the active lights. Jobs that read it after the
// render returns hold references.
struct SharedRenderData
{
    std::atomic<int> refCount {1};
    RenderNodeQueue renderNodes;
    ActiveLightList activeLights;
    // Each node's candidate lights, most important first.
    RendererLightLists lightLists;
    // What a node that takes no reflection probe blends: the default reflection.
    ReflectionProbeRecord defaultReflection;
    // The visible reflection probes as they were when the render began.
    VisibleReflectionProbeData reflectionProbes;
    // The scene's light-probe proxy volumes, by the nodes' volume index.
    std::vector<ProxyVolumeRecord> proxyVolumes;
    // By the upper 20 bits of a node's sorting-group word; no component here makes groups.
    dynamic_array<SortingOverride> sortingOverrides {kMemTempJobAlloc};
    // The scene's light probes have data, so nodes may be probe-lit.
    bool lightProbesHaveData = false;

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // Destroys the record at 0.
    void Release();
};

// The results' shared render data, built on the first call (a cache of the results).
SharedRenderData& GetSharedRenderData(const CullingResults& results);
// Drops the results' reference and forgets the record.
void ReleaseSharedRenderData(CullingResults& results);
