#pragma once

#include <cstdint>

class GfxBuffer;
struct SkinInfo;

// What skinning on compute needs of a compute shader, which lives above the device: its kernels
// by name, values and buffers bound by property id, and dispatches.
class ComputeKernelDispatcher
{
public:
    virtual int FindKernel(const char* name) = 0;
    virtual bool SetValueParam(int kernel, int nameID, const void* data, int size) = 0;
    // The buffer is bound by its compute buffer id until the next dispatch.
    virtual bool SetBufferParam(int kernel, int nameID, GfxBuffer* buffer) = 0;
    virtual bool DispatchComputeShader(int kernel, int groupsX, int groupsY, int groupsZ) = 0;

protected:
    ~ComputeKernelDispatcher() = default;
};

// The bone matrices of one skinned renderer on the GPU: bone count x 64 bytes.
struct BoneBufferHolder
{
    int boneCount = 0;
    GfxBuffer* buffer = nullptr;
};

// Makes the holder's buffer fit the pose's bone count (a new buffer with a new compute buffer id
// when the count changes) and fills it through the current device.
void UpdateBoneBuffer(BoneBufferHolder& holder, const SkinInfo& skin);
void ReleaseBoneBuffer(BoneBufferHolder& holder);

// The kernel of "internalskinning.compute" for the bones per vertex (1, 2 or 4) and the skinned
// channels: (bones / 2) x 4, plus 1 with normals, plus 2 with tangents.
int ComputeSkinningKernel(int bonesPerVertex, uint32_t channels);
// Thread groups of 64 vertices.
inline int ComputeSkinningGroups(int vertexCount)
{
    return (vertexCount + 63) / 64;
}
