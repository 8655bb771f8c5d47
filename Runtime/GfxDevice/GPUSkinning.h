#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <atomic>
#include <cstdint>

class GfxBuffer;

// A skin pose handed to the device: the bone matrices a job computes, shared by reference.
struct SkinInfo
{
    // Completed before the matrices are read, when set.
    JobFence fence;
    // Column-major.
    const Matrix4x4f* bones = nullptr;
    int boneCount = 0;
    mutable std::atomic<int> refCount {1};
    // Called when the last reference goes.
    void (*destroy)(SkinInfo*) = nullptr;

    void Release() const
    {
        if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1 && destroy != nullptr)
            destroy(const_cast<SkinInfo*>(this));
    }
};

// A mesh's bone matrices on the GPU side of a device that skins with its own path.
struct GPUSkinPoseBuffer
{
    virtual int GetBoneCount() const = 0;
    virtual ~GPUSkinPoseBuffer() = default;
};

// Channel flags of a GPU skinning request.
enum : uint32_t
{
    kSkinPosition = 0x1,
    kSkinNormal = 0x2,
    kSkinTangent = 0x80,
};

// One GPU skinning request: source vertices (position, then normal, then tangent, as the flags
// say), per-vertex influences (1 bone: uint32 index; 2: two weights then two indices; 4: four
// and four), the pose, and the output of interleaved skinned channels.
struct SkinJobDescription
{
    VertexStreamSource source;
    GfxBuffer* influences = nullptr;
    GPUSkinPoseBuffer* pose = nullptr;
    GfxBuffer* output = nullptr;
    int vertexCount = 0;
    int bonesPerVertex = 4;
    uint32_t channels = kSkinPosition;
    // Runs every queued request now.
    bool flush = true;
};
