#pragma once

#include "Runtime/Math/Matrix4x4f.h"

#include <atomic>
#include <cstdint>

struct BlendShapeData;
struct MeshSharedData;
class GfxBuffer;

// One renderer's skinning job: header, then at the next multiple of 64 bytes the matrix
// palette, then the blend-shape weights, in one 64-byte aligned allocation.
struct SkinJobBlock
{
    // Written by the device before the job runs; when set it becomes the output.
    void* deviceOutput;
    int32_t bonesPerVertex;
    // 1 bone: int32 per vertex; 2: BoneWeights2; 4: BoneWeights4.
    const void* influences;
    int32_t boneCount;
    const void* source;
    void* output;
    int32_t inStride;
    int32_t outStride;
    int32_t normalOffset;
    int32_t tangentOffset;
    uint8_t hasNormals;
    uint8_t hasTangents;
    int32_t vertexCount;
    int32_t blendShapeCount;
    Matrix4x4f* palette;
    float* blendShapeWeights;
    const BlendShapeData* blendShapes;
    uint8_t gpu;
    GfxBuffer* gpuInfluences;
    MeshSharedData* sharedData;
    uint8_t releaseAfterJob;
    std::atomic<int32_t> refCount;

    // A zero-filled header with room for the bones and weights; count 1.
    static SkinJobBlock* Create(int boneCount, int blendShapeCount);
    void AddRef() { refCount.fetch_add(1, std::memory_order_acq_rel); }
    // The last reference drops the shared-data reference and frees the block.
    void Release();
};

// Base vertices plus the weighted deltas of the active channels, into destination (the job's
// vertex count times its input stride).
void ApplyBlendShapes(const SkinJobBlock& job, void* destination);
// The weighted deltas of four vertices added to structure-of-arrays outputs that hold the base
// values; normals may be null.
void ApplyBlendShapesToVertices(const SkinJobBlock& job, const uint32_t indices[4], float positions[3][4], float normals[3][4]);
// The frames a channel weight applies, with their factors (at most two); answers their count.
int GetBlendShapeFrames(const BlendShapeData& data, int channel, float weight, int frames[2], float factors[2]);

// The CPU skinning job: blend shapes, then bones through the vector kernels where the vertex
// layout is theirs, else the portable kernels.
void DeformSkinnedMesh(SkinJobBlock& job);
// One job item: the device's output when it wrote one, the deformation, then the block's
// release when it is marked for release after its job.
void SkinJobCallback(SkinJobBlock& job);
// Many renderers' CPU skinning jobs (each through SkinJobCallback), spread over the job queue's workers when there are any
// (the caller waits for all of them), else one after the other.
void DeformSkinnedMeshes(SkinJobBlock* const* jobs, int count);
// The portable kernels, for any stride and channel offsets.
void SkinVerticesPortable(const SkinJobBlock& job, const void* source, void* output);
