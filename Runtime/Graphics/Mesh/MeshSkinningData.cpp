/*
 * Derives what skinning needs from a mesh's four-influence weights: the two- and one-bone tables,
 * the GPU buffers made from them, the largest bone index and a box per bone. Each is built on
 * first request and then reused, so code that changes the weights in place has to call
 * ClearSkinCaches. GetSkinBuffer uploads what GetSkin returns. GetCachedBoneBounds checks the
 * indices through HasValidBoneIndices before ComputeBoneBounds uses them unchecked.
 */
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <limits>

namespace
{
// Slot 0 is for four bones, 1 for two and 2 for one. Other counts would also land in slot 2, but
// GetSkinBuffer has returned by then, because GetSkin gives null for them.
int SkinSlot(int bonesPerVertex)
{
    return bonesPerVertex == 4 ? 0 : bonesPerVertex == 2 ? 1
                                                         : 2;
}

// Bytes per vertex: one int32 index makes 4, two weights with two indices 16, four with four 32.
uint32_t SkinElementSize(int bonesPerVertex)
{
    switch (bonesPerVertex)
    {
    case 1: return 4;
    case 2: return 16;
    case 4: return 32;
    default: return 1;
    }
}

void ExtendBox(MinMaxAABB& box, const Vector3f& p)
{
    box.m_Min = Min(box.m_Min, p);
    box.m_Max = Max(box.m_Max, p);
}

// An inverted box, so the first point added becomes both corners. A bone that no vertex is
// weighted to keeps its minimum above its maximum, which tells it apart from a box around one
// point.
const MinMaxAABB kEmptyBoneBox(Vector3f(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()),
    Vector3f(-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()));
}

const void* Mesh::GetSkin(int bonesPerVertex)
{
    MeshSharedData& data = *m_SharedData;
    if (data.boneWeights.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
    case 4: return data.boneWeights.data();
    case 2:
        // Equal sizes count as up to date; new weights in the same number are not noticed here,
        // which is why the caches have to be cleared.
        if (data.twoBoneWeights.size() != data.boneWeights.size())
        {
            data.twoBoneWeights.resize(data.boneWeights.size());
            for (size_t v = 0; v < data.boneWeights.size(); ++v)
            {
                const BoneWeights4& w = data.boneWeights[v];
                // The share of the two dropped influences is spread over the two kept ones.
                // Weights of 0.5 and 0.3 sum to 0.8 and become 0.625 and 0.375.
                const float sum = w.weight[0] + w.weight[1];
                // A vertex whose first two weights are both 0 follows its first bone.
                const float scale = sum > 0.0f ? 1.0f / sum : 0.0f;
                BoneWeights2& out = data.twoBoneWeights[v];
                out.weight[0] = sum > 0.0f ? w.weight[0] * scale : 1.0f;
                out.weight[1] = w.weight[1] * scale;
                out.boneIndex[0] = w.boneIndex[0];
                out.boneIndex[1] = w.boneIndex[1];
            }
        }
        return data.twoBoneWeights.data();
    case 1:
        if (data.oneBoneWeights.size() != data.boneWeights.size())
        {
            data.oneBoneWeights.resize_uninitialized(data.boneWeights.size());
            // Takes the first index whatever its weight, so the vertex follows its strongest bone
            // when the influences are stored strongest first.
            for (size_t v = 0; v < data.boneWeights.size(); ++v)
                data.oneBoneWeights[v] = data.boneWeights[v].boneIndex[0];
        }
        return data.oneBoneWeights.data();
    default: return nullptr;
    }
}

GfxBuffer* Mesh::GetSkinBuffer(int bonesPerVertex)
{
    const void* skin = GetSkin(bonesPerVertex);
    if (skin == nullptr || !IsGfxDevice())
        return nullptr;
    MeshDrawBinding binding;
    if (!GetMeshBuffers(binding, GetAvailableChannels(), nullptr, false))
        return nullptr;
    // A mesh that has indices but got no index buffer counts as not ready; one without indices
    // passes.
    if (binding.indexBuffer == nullptr && GetTotalIndexCount() != 0)
        return nullptr;
    // A reference, so that deleting and creating below update the member itself.
    GfxBuffer*& slot = m_SkinBuffers[SkinSlot(bonesPerVertex)];
    // Compute skinning reads the influences as a compute buffer (4); transform feedback and the
    // rest as vertex data. Made again when the device's skinning path changed since.
    const bool computeReadable = GetGraphicsCaps().hasGPUSkinning && GetGraphicsCaps().hasComputeSkinning;
    const uint32_t target = computeReadable ? static_cast<uint32_t>(kGfxBufferTargetConstant) : static_cast<uint32_t>(kGfxBufferTargetVertex);
    // Both the target and the presence of a compute buffer ID must fit the current skinning path;
    // otherwise the buffer is deleted and made anew.
    if (slot != nullptr && slot->GetDesc().target == target && (slot->GetDesc().computeBufferID.m_ID != 0) == computeReadable)
        return slot;
    if (slot != nullptr)
    {
        GetGfxDevice().DeleteBuffer(slot);
        slot = nullptr;
    }
    const uint32_t element = SkinElementSize(bonesPerVertex);
    GfxBufferDesc desc;
    // For 1000 vertices with four bones this is 32 * 1000 = 32000 bytes.
    desc.size = element * GetVertexCount();
    desc.stride = element;
    desc.usage = 0;
    desc.target = target;
    if (computeReadable)
        desc.computeBufferID = GetRealGfxDevice().CreateComputeBufferID();
    slot = GetGfxDevice().CreateBuffer(desc, skin);
    return slot;
}

void Mesh::ReleaseSkinBuffers()
{
    for (GfxBuffer*& buffer : m_SkinBuffers)
    {
        // Without a device the pointers are merely dropped.
        if (buffer != nullptr && IsGfxDevice())
            GetGfxDevice().DeleteBuffer(buffer);
        buffer = nullptr;
    }
}

void Mesh::ClearSkinCaches()
{
    // Emptying the arrays makes the size comparisons in the getters fail, so the next request
    // rebuilds them.
    m_CachedBonesBounds.clear();
    m_SharedData->twoBoneWeights.clear();
    m_SharedData->oneBoneWeights.clear();
    // -1 stands for not scanned yet.
    m_MaxBoneIndex = -1;
    ReleaseSkinBuffers();
}

bool Mesh::HasValidBoneIndices(int boneCount)
{
    // -2 records that a scan met a negative index, which no bone count can make valid.
    if (m_MaxBoneIndex == -2)
        return false;
    if (m_MaxBoneIndex >= 0)
        return m_MaxBoneIndex < boneCount;
    // Set before the scan, so that the early return below leaves the failure recorded.
    m_MaxBoneIndex = -2;
    int32_t largest = 0;
    for (const BoneWeights4& w : m_SharedData->boneWeights)
        for (int32_t index : w.boneIndex)
        {
            if (index < 0)
                return false;
            largest = std::max(largest, index);
        }
    // Kept apart from the bone count asked about, so later calls with another count need no new
    // scan. A largest index of 5 is valid for 6 bones and not for 5. A mesh without weights
    // records 0.
    m_MaxBoneIndex = largest;
    return largest < boneCount;
}

const dynamic_array<MinMaxAABB>& Mesh::GetCachedBoneBounds()
{
    const uint32_t bones = GetBindPoseCount();
    // With no bind poses an empty cache already matches and is returned at once. After a failed
    // check the cache stays empty, so a mesh with bones is checked, and the error logged, on each
    // call.
    if (m_CachedBonesBounds.size() == bones)
        return m_CachedBonesBounds;
    if (HasValidBoneIndices(static_cast<int>(bones)))
    {
        m_CachedBonesBounds.resize(bones);
        std::fill(m_CachedBonesBounds.begin(), m_CachedBonesBounds.end(), kEmptyBoneBox);
        const uint32_t vertexCount = GetVertexCount();
        dynamic_array<Vector3f> positions(vertexCount, kMemTempAlloc);
        ExtractPositions(positions.data());
        // ComputeBoneBounds reads positions and weights with the same index, so the shorter of the
        // two sets the limit.
        const uint32_t weighted = std::min<uint32_t>(vertexCount, static_cast<uint32_t>(m_SharedData->boneWeights.size()));
        ComputeBoneBounds(bones != 0 ? GetBindPoses() : nullptr, positions.data(), m_SharedData->boneWeights.data(), weighted, m_Shapes,
            m_CachedBonesBounds.data());
    }
    else
    {
        LogString("Bone index is not within the number of bones.", 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        m_CachedBonesBounds.clear();
    }
    return m_CachedBonesBounds;
}

void ComputeBoneBounds(const Matrix4x4f* bindPoses, const Vector3f* positions, const BoneWeights4* weights, uint32_t vertexCount,
    const BlendShapeData& shapes, MinMaxAABB* out)
{
    if (bindPoses == nullptr)
        return;
    if (shapes.vertices.empty())
    {
        for (uint32_t v = 0; v < vertexCount; ++v)
            for (int k = 0; k < 4; ++k)
                if (weights[v].weight[k] > 0.0f)
                {
                    const int32_t bone = weights[v].boneIndex[k];
                    // The bind pose takes the mesh-space position into the bone's own space, so
                    // the box can follow the bone. A vertex widens the box of each bone that has a
                    // positive weight on it.
                    ExtendBox(out[bone], bindPoses[bone].MultiplyPoint3(positions[v]));
                }
        return;
    }
    // Every position a vertex can take under its blend shapes, then the two corners of that
    // box through each influencing bone.
    dynamic_array<Vector3f> mins(kMemTempAlloc), maxs(kMemTempAlloc);
    // Both corners start at the undeformed position, so it is part of the range even when the
    // deltas all point one way.
    mins.assign(positions, positions + vertexCount);
    maxs.assign(positions, positions + vertexCount);
    for (const BlendShapeVertex& entry : shapes.vertices)
    {
        // An entry for a vertex past the weighted range has no slot in these arrays.
        if (entry.index >= vertexCount)
            continue;
        // Each entry is applied to the base position at its full delta. A vertex at x = 1 with
        // deltas of +2 and -1 ranges from 0 to 3.
        const Vector3f moved = positions[entry.index] + entry.vertex;
        mins[entry.index] = Min(mins[entry.index], moved);
        maxs[entry.index] = Max(maxs[entry.index], moved);
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
        for (int k = 0; k < 4; ++k)
            if (weights[v].weight[k] > 0.0f)
            {
                const int32_t bone = weights[v].boneIndex[k];
                ExtendBox(out[bone], bindPoses[bone].MultiplyPoint3(mins[v]));
                ExtendBox(out[bone], bindPoses[bone].MultiplyPoint3(maxs[v]));
            }
}
