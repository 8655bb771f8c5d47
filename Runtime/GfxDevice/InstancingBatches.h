#pragma once

#include <cstdint>
#include <vector>

// The device-side arithmetic of instanced draws: how a node list splits into draws and
// constant-buffer batches, how big the instancing buffers are, and the per-instance LOD fade.
struct InstancedNodeKey
{
    uint64_t meshKey = 0;
    int subMesh = 0;
};

struct InstancingSegment
{
    int first = 0;
    int count = 0;
    // The position of the first node inside its constant-buffer batch; 0 starts a new batch.
    int baseInstance = 0;
    bool newDraw = false;
};

// Draws break where the mesh or sub-mesh changes; batches break when they hold `maxInstances`.
void SplitInstancingSegments(const InstancedNodeKey* nodes, int count, int maxInstances,
    std::vector<InstancingSegment>& out);

// The instance count the buffers are bound for: with the run-time sized path and counts raised
// to 32, `count` raised to the next multiple of 32 and capped by `maxInstances`.
uint32_t BoundInstanceCount(bool arrayPath, uint32_t flags, uint32_t maxInstances, uint32_t count);

// Bytes `count` instances use of a buffer whose last property is at `offset` with `stride`.
uint32_t InstancingBufferBytes(uint32_t count, uint32_t stride, uint32_t offset, uint32_t lastSize);
// The bound size of a run-time sized buffer: exact with flag bit 3, else raised to 2048 bytes.
uint32_t InstancingBindingBytes(uint32_t flags, uint32_t count, uint32_t boundCount, uint32_t stride,
    uint32_t offset, uint32_t lastSize);

// The LOD fade written per instance: a cross-fade value in 16 steps; zero and below fade out,
// NaN writes zero.
float QuantizeInstanceLODFade(float fade);
