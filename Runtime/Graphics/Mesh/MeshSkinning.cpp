/*
 * Deforms skinned meshes on the CPU, applying blend shapes first and bone matrices second. A
 * SkinJobBlock carries everything one mesh needs in a single reference-counted allocation.
 * DeformSkinnedMeshes shares the blocks out between the workers and the calling thread,
 * SkinJobCallback runs one and releases it if marked, and DeformSkinnedMesh does the work. The
 * bone step tries the vector kernels, which accept a few packed layouts, and falls back to
 * portable templates that take the stride and offsets from the block.
 */
#include "Runtime/Graphics/Mesh/MeshSkinning.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/SkinningKernels.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// Rounds the header size up to a multiple of 64, so the palette is as aligned as the block itself.
// A size of 200 gives 263 with the low six bits cleared, which is 256; a size of 256 stays 256.
constexpr size_t kSkinPaletteOffset = (sizeof(SkinJobBlock) + 63) & ~size_t(63);

// The blended matrix of one vertex's influences.
template<int Bones>
Matrix4x4f BlendBones(const Matrix4x4f* palette, const void* influences, uint32_t v)
{
    // Weights are used as stored, without normalising them, and indices go straight into the
    // palette, so they must lie within it. Weights of 0.75 and 0.25 make each element three
    // quarters of the first bone's plus a quarter of the second's.
    Matrix4x4f m;
    if constexpr (Bones == 1)
        m = palette[static_cast<const int32_t*>(influences)[v]];
    else if constexpr (Bones == 2)
    {
        const BoneWeights2& w = static_cast<const BoneWeights2*>(influences)[v];
        const Matrix4x4f& a = palette[w.boneIndex[0]];
        const Matrix4x4f& b = palette[w.boneIndex[1]];
        for (int e = 0; e < 16; ++e)
            m[e] = w.weight[0] * a[e] + w.weight[1] * b[e];
    }
    else
    {
        const BoneWeights4& w = static_cast<const BoneWeights4*>(influences)[v];
        // The first bone assigns and the other three add to it, so the matrix needs no clearing
        // beforehand.
        for (int e = 0; e < 16; ++e)
            m[e] = w.weight[0] * palette[w.boneIndex[0]][e];
        for (int k = 1; k < 4; ++k)
        {
            const Matrix4x4f& b = palette[w.boneIndex[k]];
            for (int e = 0; e < 16; ++e)
                m[e] += w.weight[k] * b[e];
        }
    }
    return m;
}

void StoreVector(uint8_t* at, const Vector3f& v)
{
    // A byte copy works at any channel offset, whether or not the address is aligned for a
    // Vector3f.
    memcpy(at, &v, sizeof(v));
}

Vector3f LoadVector(const uint8_t* at)
{
    Vector3f v;
    memcpy(&v, at, sizeof(v));
    return v;
}

// Input and output use the same channel offsets, though their strides may differ. The skinned
// normals and tangents are stored as the matrix yields them, without being brought back to unit
// length.
template<int Bones, bool Normals, bool Tangents>
void SkinOneVertex(const SkinJobBlock& job, const uint8_t* in, uint8_t* out, uint32_t v)
{
    const Matrix4x4f m = BlendBones<Bones>(job.palette, job.influences, v);
    StoreVector(out, m.MultiplyPoint3(LoadVector(in)));
    if constexpr (Normals)
        StoreVector(out + job.normalOffset, m.MultiplyVector3(LoadVector(in + job.normalOffset)));
    if constexpr (Tangents)
    {
        StoreVector(out + job.tangentOffset, m.MultiplyVector3(LoadVector(in + job.tangentOffset)));
        // The fourth tangent component is not a direction, so it is carried over unchanged.
        memcpy(out + job.tangentOffset + 12, in + job.tangentOffset + 12, 4);
    }
}

template<int Bones, bool Normals, bool Tangents>
void SkinPortable(const SkinJobBlock& job, const void* source, void* output)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint8_t* out = static_cast<uint8_t*>(output);
    const uint32_t count = static_cast<uint32_t>(job.vertexCount);
    // Without this, count - 1 below would wrap around to the largest uint32_t for an empty mesh.
    if (count == 0)
        return;
    for (uint32_t v = 0; v + 1 < count; ++v)
        SkinOneVertex<Bones, Normals, Tangents>(job, in + static_cast<size_t>(v) * job.inStride, out + static_cast<size_t>(v) * job.outStride, v);
    // The last vertex goes through local buffers: wide stores must not pass the end of the output.
    alignas(16) uint8_t localIn[256] = {};
    // Both buffers hold 256 bytes, which bounds the strides this path can serve.
    alignas(16) uint8_t localOut[256] = {};
    const uint32_t last = count - 1;
    memcpy(localIn, in + static_cast<size_t>(last) * job.inStride, static_cast<size_t>(job.inStride));
    // Starting from the input keeps the bytes that belong to no skinned channel, since the whole
    // stride is copied out afterwards.
    memcpy(localOut, localIn, static_cast<size_t>(job.inStride));
    // The vertex pointers are local, but the index is still the one in the mesh, because the
    // influences are read from the full array.
    SkinOneVertex<Bones, Normals, Tangents>(job, localIn, localOut, last);
    memcpy(out + static_cast<size_t>(last) * job.outStride, localOut, static_cast<size_t>(job.outStride));
}

// Turns the two runtime flags into template arguments once per mesh, which keeps the tests out of
// the per-vertex loop.
template<int Bones>
void SkinPortableByChannels(const SkinJobBlock& job, const void* source, void* output)
{
    if (job.hasNormals && job.hasTangents)
        SkinPortable<Bones, true, true>(job, source, output);
    else if (job.hasNormals)
        SkinPortable<Bones, true, false>(job, source, output);
    else if (job.hasTangents)
        SkinPortable<Bones, false, true>(job, source, output);
    else
        SkinPortable<Bones, false, false>(job, source, output);
}

// The vector kernels read packed vertices: position, then normal, then tangent, nothing else.
bool SkinVector(const SkinJobBlock& job, const void* source, void* output)
{
    if (job.hasTangents && !job.hasNormals)
        return false;
    // Position, normal and tangent make 12 + 12 + 16 = 40 bytes. A 48-byte stride with a texture
    // coordinate in it is refused, and false tells the caller that nothing was written.
    const int packed = 12 + (job.hasNormals ? 12 : 0) + (job.hasTangents ? 16 : 0);
    if (job.inStride != packed || job.outStride != packed || (job.hasNormals && job.normalOffset != 12) || (job.hasTangents && job.tangentOffset != 24))
        return false;
    const float* bones = job.palette->m_Data;
    // The kernels take the end of the source instead of a vertex count.
    const void* end = static_cast<const uint8_t*>(source) + static_cast<size_t>(job.vertexCount) * job.inStride;
    const int kind = job.hasTangents ? 2 : job.hasNormals ? 1
                                                          : 0;
    switch (job.bonesPerVertex)
    {
    case 1:
    {
        const int32_t* w = static_cast<const int32_t*>(job.influences);
        if (kind == 0)
            _s_SkinVertices_NoNormals_NEON(bones, source, end, w, output);
        else if (kind == 1)
            _s_SkinVertices_NEON(bones, source, end, w, output);
        else
            _s_SkinVertices_Tangents_NEON(bones, source, end, w, output);
        return true;
    }
    case 2:
    {
        const BoneWeights2* w = static_cast<const BoneWeights2*>(job.influences);
        if (kind == 0)
            _s_SkinVertices2Bones_NoNormals_NEON(bones, source, end, w, output);
        else if (kind == 1)
            _s_SkinVertices2Bones_NEON(bones, source, end, w, output);
        else
            _s_SkinVertices2Bones_Tangents_NEON(bones, source, end, w, output);
        return true;
    }
    case 4:
    {
        const BoneWeights4* w = static_cast<const BoneWeights4*>(job.influences);
        if (kind == 0)
            _s_SkinVertices4Bones_NoNormals_NEON(bones, source, end, w, output);
        else if (kind == 1)
            _s_SkinVertices4Bones_NEON(bones, source, end, w, output);
        else
            _s_SkinVertices4Bones_Tangents_NEON(bones, source, end, w, output);
        return true;
    }
    // Other influence counts have no kernel here, and SkinVerticesPortable skips them as well.
    default: return false;
    }
}
}

namespace
{
// Lives on the stack of DeformSkinnedMeshes, which waits for the fence before it returns, so the
// pointer the workers hold stays valid.
struct SkinBatch
{
    SkinJobBlock* const* jobs;
    int count;
    std::atomic<int> next;
};

// Each thread takes the next mesh not yet taken until none is left: a thread that starts late
// or is put aside holds at most one mesh, and the others share out the rest.
void DeformSkinBatch(void* userData, unsigned)
{
    SkinBatch& batch = *static_cast<SkinBatch*>(userData);
    // The atomic add gives each index to one thread, and no other data depends on its order, so
    // relaxed is enough. With three meshes and two threads, 0, 1 and 2 are handed out as work,
    // while 3 and 4 end the two loops.
    for (int i = batch.next.fetch_add(1, std::memory_order_relaxed); i < batch.count; i = batch.next.fetch_add(1, std::memory_order_relaxed))
        SkinJobCallback(*batch.jobs[i]);
}
}

void DeformSkinnedMeshes(SkinJobBlock* const* jobs, int count)
{
    const int workers = GetJobQueueWorkerCount();
    // A single mesh cannot be shared out, so it runs here without the cost of scheduling; a count
    // of zero does nothing.
    if (workers == 0 || count < 2)
    {
        for (int i = 0; i < count; ++i)
            SkinJobCallback(*jobs[i]);
        return;
    }
    SkinBatch batch {jobs, count, {0}};
    JobFence fence;
    // The calling thread takes one share, so three meshes with eight workers schedule two items,
    // not three.
    ScheduleJobRange(fence, &DeformSkinBatch, &batch, std::min(workers, count - 1), nullptr);
    // The calling thread takes meshes too instead of waiting for the workers to wake.
    DeformSkinBatch(&batch, 0);
    // The caller's loop ends when no mesh is left to take, but workers may still be deforming
    // theirs. The wait covers both their output and the batch they read.
    CompleteFence(fence);
}

SkinJobBlock* SkinJobBlock::Create(int boneCount, int blendShapeCount)
{
    // There is room for at least one matrix, so the palette pointer is usable with no bones. Ten
    // bones and three weights take 640 + 12 bytes after the palette offset.
    const size_t bones = static_cast<size_t>(boneCount > 1 ? boneCount : 1);
    const size_t weights = static_cast<size_t>(blendShapeCount > 0 ? blendShapeCount : 0);
    const size_t size = kSkinPaletteOffset + bones * sizeof(Matrix4x4f) + weights * sizeof(float);
    void* memory = ZIZAV_MALLOC_ALIGNED(kMemTempJobAlloc, size, 64);
    memset(memory, 0, size);
    if ((reinterpret_cast<uintptr_t>(memory) & 63) != 0)
        LogString("cachedPose should be 64-byte aligned", 0, __FILE__, __LINE__, kLogModeError, 0);
    SkinJobBlock* block = new (memory) SkinJobBlock();
    memset(static_cast<void*>(block), 0, sizeof(SkinJobBlock));
    // Set after the header is cleared, which would otherwise wipe the count.
    block->refCount.store(1, std::memory_order_relaxed);
    block->palette = reinterpret_cast<Matrix4x4f*>(static_cast<uint8_t*>(memory) + kSkinPaletteOffset);
    // Uses the clamped bone count, so in a block made for zero bones the weights start after the
    // one spare matrix.
    block->blendShapeWeights = reinterpret_cast<float*>(block->palette + bones);
    return block;
}

void SkinJobBlock::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last holder. The
    // acquire-release order makes the other holders' writes visible before the block is freed.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (sharedData != nullptr)
        sharedData->Release();
    this->~SkinJobBlock();
    ZIZAV_FREE(kMemTempJobAlloc, this);
}

void SkinVerticesPortable(const SkinJobBlock& job, const void* source, void* output)
{
    switch (job.bonesPerVertex)
    {
    case 1: SkinPortableByChannels<1>(job, source, output); break;
    case 2: SkinPortableByChannels<2>(job, source, output); break;
    case 4: SkinPortableByChannels<4>(job, source, output); break;
    default: break;
    }
}

void SkinJobCallback(SkinJobBlock& job)
{
    // The device's pointer replaces an output set earlier, and must do so before the deformation
    // reads it.
    if (job.deviceOutput != nullptr)
        job.output = job.deviceOutput;
    DeformSkinnedMesh(job);
    // This may free the block, so a caller that wants to look at a marked job afterwards has to
    // hold a reference of its own.
    if (job.releaseAfterJob != 0)
        job.Release();
}

void DeformSkinnedMesh(SkinJobBlock& job)
{
    if (job.output == nullptr || job.source == nullptr)
        return;
    const size_t bytes = static_cast<size_t>(job.vertexCount) * static_cast<size_t>(job.inStride);
    // Bone skinning needs all three; if one is missing, the mesh is at most blended and otherwise
    // copied.
    const bool bones = job.boneCount > 0 && job.influences != nullptr && job.bonesPerVertex != 0;
    if (!bones && job.blendShapeCount == 0)
    {
        memcpy(job.output, job.source, bytes);
        return;
    }
    const void* source = job.source;
    dynamic_array<uint8_t> blended(kMemTempJobAlloc);
    if (job.blendShapeCount > 0)
    {
        // Left uninitialised because blending writes the base vertices along with the deltas.
        blended.resize_uninitialized(bytes);
        ApplyBlendShapes(job, blended.data());
        if (!bones)
        {
            memcpy(job.output, blended.data(), bytes);
            return;
        }
        source = blended.data();
    }
    if (!SkinVector(job, source, job.output))
    {
        // The portable kernels write only the skinned channels; the rest of the stream is copied.
        if (job.inStride == job.outStride)
            memcpy(job.output, source, bytes);
        // Has to follow the copy, which would otherwise put the unskinned values back over the
        // result.
        SkinVerticesPortable(job, source, job.output);
    }
}
