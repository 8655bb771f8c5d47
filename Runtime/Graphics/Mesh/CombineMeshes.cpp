/*
 * Combines sub-meshes of several meshes into one destination mesh. The entries are filtered first,
 * then a layout is planned over all accepted ones, and each entry's vertices are appended to
 * temporary streams that are finally set on the destination. Triangles follow in a second pass
 * over the same accepted list, shifted to where each entry's vertices landed. Both passes must
 * therefore walk the list in the same order and clamp vertex ranges alike.
 */
#include "Runtime/Graphics/Mesh/CombineMeshes.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/TriangleStrips.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Misc/Format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
enum class AxisScale
{
    kNone,
    kUniform,
    kNonUniform,
};

void LogCombine(const EngineString& message, uint32_t mode)
{
    LogString(message.c_str(), 0, __FILE__, __LINE__, mode, 0);
}

bool IsIdentityScaleOffset(const Vector4f& v)
{
    return v.x == 1.0f && v.y == 1.0f && v.z == 0.0f && v.w == 0.0f;
}

// Measures the matrix columns, which are the images of the three axes. The lengths stay squared
// for the unit test, and roots are taken only for the ratio. A scale of 2 on all axes gives 4, 4,
// 4 and counts as uniform; scales 1, 2, 1 give a ratio of 2 and count as non-uniform. Pure
// rotations fall under kNone.
AxisScale ClassifyAxes(const Matrix3x3f& m)
{
    float lengths[3];
    for (int axis = 0; axis < 3; ++axis)
        lengths[axis] = m.Get(0, axis) * m.Get(0, axis) + m.Get(1, axis) * m.Get(1, axis) + m.Get(2, axis) * m.Get(2, axis);
    const float smallest = std::min({lengths[0], lengths[1], lengths[2]});
    const float largest = std::max({lengths[0], lengths[1], lengths[2]});
    const float tolerance = 1e-5f;
    if (smallest >= 1.0f - tolerance && largest <= 1.0f + tolerance)
        return AxisScale::kNone;
    // The zero test guards the division; a matrix that flattens an axis falls through to
    // non-uniform.
    if (smallest != 0.0f && std::sqrt(largest) / std::sqrt(smallest) < 1.0f + tolerance)
        return AxisScale::kUniform;
    return AxisScale::kNonUniform;
}

// Very short vectors become zero, since dividing by their length would blow up rounding noise or
// divide by zero.
Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f(0, 0, 0);
}

// Covers the upper-left part only, as translation has no effect on handedness. A negative result
// means the transform mirrors.
float Determinant3x3(const Matrix4x4f& m)
{
    return m.Get(0, 0) * (m.Get(1, 1) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 1)) - m.Get(0, 1) * (m.Get(1, 0) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 0)) +
           m.Get(0, 2) * (m.Get(1, 0) * m.Get(2, 1) - m.Get(1, 1) * m.Get(2, 0));
}

// The sub-mesh's triangles as a list, strips unrolled.
void GetSubMeshTriangles(const Mesh& mesh, uint32_t subMesh, dynamic_array<uint32_t>& out)
{
    out.clear();
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    if (!mesh.GetIndices(indices, subMesh, false))
        return;
    const int topology = mesh.GetSubMesh(subMesh).topology;
    // Triangles are copied, strips unrolled, and each quad split along its first diagonal, so 4,
    // 5, 6, 7 becomes 4, 5, 6 and 4, 6, 7. An incomplete last quad is dropped, and other
    // topologies leave the list empty.
    if (topology == kPrimitiveTriangles)
        out.assign(indices.begin(), indices.end());
    else if (topology == kPrimitiveTriangleStrip)
        AppendStripAsTriangles(indices.data(), static_cast<uint32_t>(indices.size()), out);
    else if (topology == kPrimitiveQuads)
        for (size_t q = 0; q + 3 < indices.size(); q += 4)
            for (size_t k : {0, 1, 2, 0, 2, 3})
                out.push_back(indices[q + k]);
}

dynamic_array<Vector4f> ReadTangents(const Mesh& mesh)
{
    // Every vertex starts with this default, which stands when the mesh has no four-component
    // float tangents. The result thus has one tangent per vertex in either case.
    dynamic_array<Vector4f> out(mesh.GetVertexCount(), Vector4f(1, 0, 0, 1), kMemTempAlloc);
    const ChannelInfo& info = mesh.GetVertexData().GetChannel(kShaderChannelTangent);
    if (!info.IsValid() || info.format != kVertexFormatFloat || info.dimension < 4)
        return out;
    const StrideIterator it = mesh.GetVertexData().GetChannelStrideIterator(kShaderChannelTangent);
    for (uint32_t v = 0; v < mesh.GetVertexCount(); ++v)
        memcpy(&out[v], it.pointer + static_cast<size_t>(v) * it.stride, sizeof(Vector4f));
    return out;
}

// The entries that can be combined, in order (the others are reported and skipped); false when
// the whole call is refused. The index format grows to 32 bits when an entry uses them.
bool AcceptInstances(const CombineInstance* entries, size_t count, const Mesh& destination, dynamic_array<CombineInstance>& accepted, int& indexFormat)
{
    for (size_t i = 0; i < count; ++i)
    {
        const CombineInstance& entry = entries[i];
        Mesh* mesh = entry.mesh;
        if (mesh == nullptr)
        {
            LogCombine(Format("Combine mesh instance %zu is null.", i), kLogModeWarning);
            continue;
        }
        // The destination is cleared before the source indices are read, so it cannot also be a
        // source. Refusing here happens before anything is written to it.
        if (mesh == &destination)
        {
            LogCombine(Format("Cannot combine into a mesh that is also in the CombineInstances input: %s", destination.GetName()), kLogModeError);
            return false;
        }
        if (entry.subMeshIndex < 0 || static_cast<uint32_t>(entry.subMeshIndex) >= mesh->GetSubMeshCount())
        {
            LogCombine(Format("Submesh index %d is invalid for mesh %s.", entry.subMeshIndex, mesh->GetName()), kLogModeWarning);
            continue;
        }
        if (!mesh->IsReadable())
        {
            LogCombine(Format("Cannot combine mesh that does not allow access: %s", mesh->GetName()), kLogModeWarning);
            continue;
        }
        // Empty meshes add nothing, so they are skipped without a message.
        if (mesh->GetVertexCount() == 0)
            continue;
        if (mesh->GetVertexData().GetDataPtr() == nullptr)
        {
            LogCombine(Format("Cannot combine mesh: %s", mesh->GetName()), kLogModeWarning);
            continue;
        }
        accepted.push_back(entry);
        if (mesh->GetIndexFormat() == kIndexFormat32)
            indexFormat = kIndexFormat32;
    }
    return true;
}

// What the result holds: its vertex count, its channels (texture coordinates wide enough for every
// entry's, lightmap sets where an entry maps one) and its bones.
struct CombinedLayout
{
    uint32_t total = 0;
    uint32_t channels = kShaderChannelsVertexBit;
    // Floats per vertex in each texture coordinate set, never below two.
    int dimensions[4] = {2, 2, 2, 2};
    bool skinned = false;
    // Counts the poses of every accepted entry, with or without bone weights, because
    // AppendSkinning appends them all once the result is skinned.
    uint32_t totalBindPoses = 0;
};

// Takes the union of the sources' channels and the widest texture coordinates. A channel that a
// single entry has is thus present for all, and the append functions fill it with defaults for the
// others.
CombinedLayout PlanLayout(const dynamic_array<CombineInstance>& accepted)
{
    CombinedLayout layout;
    for (const CombineInstance& entry : accepted)
    {
        const Mesh& mesh = *entry.mesh;
        const SubMesh& sub = mesh.GetSubMesh(static_cast<uint32_t>(entry.subMeshIndex));
        layout.total += sub.vertexCount;
        layout.channels |= mesh.GetAvailableChannels();
        int source[4];
        for (int set = 0; set < 4; ++set)
            source[set] = mesh.GetVertexData().GetChannel(kShaderChannelTexCoord0 + set).dimension;
        // A lightmap mapping needs a set of its own even if the mesh has only the first one. The
        // set is added here and AppendTexCoords fills it from a lower set, so it must be at least
        // as wide as the first.
        if (source[0] != 0 && source[1] == 0 && !IsIdentityScaleOffset(entry.lightmapScaleOffset))
        {
            layout.channels |= 1u << kShaderChannelTexCoord1;
            source[1] = source[0];
        }
        if (source[0] != 0 && source[2] == 0 && !IsIdentityScaleOffset(entry.realtimeLightmapScaleOffset))
        {
            layout.channels |= 1u << kShaderChannelTexCoord2;
            source[2] = source[0];
        }
        for (int set = 0; set < 4; ++set)
            layout.dimensions[set] = std::max(layout.dimensions[set], source[set]);
        layout.skinned = layout.skinned || (mesh.HasBoneWeights() && mesh.GetBindPoseCount() != 0);
        layout.totalBindPoses += mesh.GetBindPoseCount();
    }
    // A missing set is filled from a lower one, so no set may be narrower than those before it.
    // Widths 2, 4, 2, 2 become 2, 4, 4, 4.
    for (int set = 1; set < 4; ++set)
        layout.dimensions[set] = std::max(layout.dimensions[set], layout.dimensions[set - 1]);
    return layout;
}

// The result's vertex streams, each entry's range appended in turn.
struct CombinedStreams
{
    dynamic_array<Vector3f> positions = dynamic_array<Vector3f>(kMemTempAlloc);
    dynamic_array<Vector3f> normals = dynamic_array<Vector3f>(kMemTempAlloc);
    dynamic_array<Vector4f> tangents = dynamic_array<Vector4f>(kMemTempAlloc);
    dynamic_array<ColorRGBA32> colors = dynamic_array<ColorRGBA32>(kMemTempAlloc);
    // Flat floats, with the layout's dimension for that set as the count per vertex.
    dynamic_array<float> uv[4] = {dynamic_array<float>(kMemTempAlloc), dynamic_array<float>(kMemTempAlloc), dynamic_array<float>(kMemTempAlloc),
        dynamic_array<float>(kMemTempAlloc)};
    dynamic_array<BoneWeights4> weights = dynamic_array<BoneWeights4>(kMemTempAlloc);
    dynamic_array<Matrix4x4f> bindPoses = dynamic_array<Matrix4x4f>(kMemTempAlloc);
    dynamic_array<uint32_t> boneHashes = dynamic_array<uint32_t>(kMemTempAlloc);
    // Number of bind poses appended so far, which is the offset for the next entry's bone indices.
    uint32_t bindPoseBase = 0;
};

// The sub-mesh range's texture coordinates in each set of the layout, from the nearest set
// below that the mesh has (zeros when none); lightmap sets mapped by the entry's scale and offset.
void AppendTexCoords(const CombineInstance& entry, const CombinedLayout& layout, uint32_t first, uint32_t range, CombinedStreams& streams)
{
    const Mesh& mesh = *entry.mesh;
    const uint32_t n = mesh.GetVertexCount();
    for (int set = 0; set < 4; ++set)
    {
        if ((layout.channels & (1u << (kShaderChannelTexCoord0 + set))) == 0)
            continue;
        const int dimension = layout.dimensions[set];
        // The search stops at set 0 without testing it, so the source dimension can still be zero.
        // In that case the zeros written by the resize remain.
        int from = set;
        while (from > 0 && !mesh.IsAvailable(kShaderChannelTexCoord0 + from))
            --from;
        const int sourceDimension = mesh.GetVertexData().GetChannel(kShaderChannelTexCoord0 + from).dimension;
        const size_t at = streams.uv[set].size();
        // Filling with zeros also covers components the source lacks: a two-component source in a
        // four-component set leaves the last two at zero.
        streams.uv[set].resize(at + static_cast<size_t>(range) * dimension, 0.0f);
        if (sourceDimension == 0)
            continue;
        // The whole mesh is extracted, and the copy below picks the sub-mesh's range out of it.
        dynamic_array<float> values(static_cast<size_t>(n) * sourceDimension, kMemTempAlloc);
        mesh.ExtractTexCoords(from, values.data(), sourceDimension);
        const Vector4f* map = set == 1 ? &entry.lightmapScaleOffset : set == 2 ? &entry.realtimeLightmapScaleOffset
                                                                               : nullptr;
        for (uint32_t v = 0; v < range; ++v)
        {
            float* out = streams.uv[set].data() + at + static_cast<size_t>(v) * dimension;
            memcpy(out, values.data() + static_cast<size_t>(first + v) * sourceDimension, sizeof(float) * static_cast<size_t>(std::min(sourceDimension, dimension)));
            // Scale is in x and y, offset in z and w. With (0.25, 0.25, 0.5, 0), the coordinate
            // (0.5, 0.5) becomes (0.625, 0.125). Sets the mesh already had are mapped as well as
            // those filled from a lower set.
            if (map != nullptr && dimension >= 2 && !IsIdentityScaleOffset(*map))
            {
                out[0] = out[0] * map->x + map->z;
                out[1] = out[1] * map->y + map->w;
            }
        }
    }
}

// The range's bone weights, moved past the earlier entries' bind poses, then the mesh's bind
// poses and bone name hashes.
void AppendSkinning(const Mesh& mesh, uint32_t first, uint32_t range, CombinedStreams& streams)
{
    const dynamic_array<BoneWeights4>& sourceWeights = mesh.GetSharedData().boneWeights;
    for (uint32_t v = first; v < first + range; ++v)
    {
        BoneWeights4 w;
        // Vertices without stored weights still get an entry, which keeps this stream in step with
        // the positions. For the others the offset matters: after an entry with 3 poses, bone 1 of
        // the next mesh becomes bone 4.
        if (v < sourceWeights.size())
        {
            w = sourceWeights[v];
            for (int32_t& bone : w.boneIndex)
                bone += static_cast<int32_t>(streams.bindPoseBase);
        }
        streams.weights.push_back(w);
    }
    const uint32_t poses = mesh.GetBindPoseCount();
    streams.bindPoses.insert(streams.bindPoses.end(), mesh.GetBindPoses(), mesh.GetBindPoses() + poses);
    const dynamic_array<uint32_t>& hashes = mesh.GetBoneNameHashes();
    // Hashes are used only when there is one for each pose; otherwise zeros are stored, so hashes
    // and poses keep the same count.
    for (uint32_t b = 0; b < poses; ++b)
        streams.boneHashes.push_back(hashes.size() == poses ? hashes[b] : 0u);
    // Moved on only after the weights above were shifted by the old value. A mesh that appears in
    // two entries has its poses appended twice, each copy with its own offset.
    streams.bindPoseBase += poses;
}

// One entry's sub-mesh range in every channel of the layout: positions moved by its matrix,
// directions turned (and renormalized under a non-uniform scale), lightmap coordinates mapped,
// bone indices moved past the earlier entries' bind poses.
void AppendInstance(const CombineInstance& entry, const CombinedLayout& layout, bool useMatrices, CombinedStreams& streams)
{
    const Mesh& mesh = *entry.mesh;
    const SubMesh& sub = mesh.GetSubMesh(static_cast<uint32_t>(entry.subMeshIndex));
    const uint32_t n = mesh.GetVertexCount();
    // The range is clamped to the mesh's vertices: with 100 vertices, a range of 20 from 90 gives
    // 10. CombineMeshIndices repeats this calculation to advance its base.
    const uint32_t first = std::min(sub.firstVertex, n);
    const uint32_t range = std::min(sub.vertexCount, n - first);
    const Matrix3x3f axes(entry.transform);
    const AxisScale scale = ClassifyAxes(axes);
    // Under a non-uniform scale, normals need the inverse transpose to stay perpendicular to the
    // surface. Tangents lie along the surface and keep using the plain axes.
    Matrix3x3f normalMatrix = axes;
    if (scale == AxisScale::kNonUniform)
        normalMatrix.InvertTranspose();
    const float firstAxis = std::sqrt(axes.Get(0, 0) * axes.Get(0, 0) + axes.Get(1, 0) * axes.Get(1, 0) + axes.Get(2, 0) * axes.Get(2, 0));
    // Brings the direction back to its former length. A uniform scale needs just a division by
    // that scale, so (0, 1, 0) scaled by 2 returns from (0, 2, 0) to (0, 1, 0). A non-uniform
    // scale changes length by direction, so each vector is normalized. Without scale the result is
    // left alone.
    auto transformDirection = [&](const Matrix3x3f& m, const Vector3f& d) {
        Vector3f r = m.MultiplyVector3(d);
        if (scale == AxisScale::kUniform && firstAxis != 0.0f)
            r = r / firstAxis;
        else if (scale == AxisScale::kNonUniform)
            r = NormalizedOrZero(r);
        return r;
    };

    // Sized for the whole mesh, because extraction writes every vertex. The normals reuse the
    // buffer once the positions are done.
    dynamic_array<Vector3f> source(n, kMemTempAlloc);
    mesh.ExtractPositions(source.data());
    for (uint32_t v = first; v < first + range; ++v)
        streams.positions.push_back(useMatrices ? entry.transform.MultiplyPoint3(source[v]) : source[v]);
    // A mesh without normals gets an up vector that the transform does not turn.
    if ((layout.channels & kShaderChannelsNormalBit) != 0)
    {
        const bool has = mesh.IsAvailable(kShaderChannelNormal);
        if (has)
            mesh.ExtractNormals(source.data());
        for (uint32_t v = first; v < first + range; ++v)
            streams.normals.push_back(!has ? Vector3f(0, 1, 0) : useMatrices ? transformDirection(normalMatrix, source[v])
                                                                             : source[v]);
    }
    if ((layout.channels & kShaderChannelsTangentBit) != 0)
    {
        const dynamic_array<Vector4f> sourceTangents = ReadTangents(mesh);
        const bool has = mesh.IsAvailable(kShaderChannelTangent);
        for (uint32_t v = first; v < first + range; ++v)
        {
            Vector4f t = sourceTangents[v];
            // The default tangent is not transformed either. For real ones only the direction
            // turns, and w is carried over unchanged.
            if (has && useMatrices)
            {
                const Vector3f xyz = transformDirection(axes, Vector3f(t.x, t.y, t.z));
                t = Vector4f(xyz.x, xyz.y, xyz.z, t.w);
            }
            streams.tangents.push_back(t);
        }
    }
    AppendTexCoords(entry, layout, first, range, streams);
    // White stands in for missing colors, one per vertex of the range.
    if ((layout.channels & kShaderChannelsColorBit) != 0)
    {
        if (mesh.IsAvailable(kShaderChannelColor))
        {
            dynamic_array<ColorRGBA32> sourceColors(n, kMemTempAlloc);
            mesh.ExtractColors32(sourceColors.data());
            streams.colors.insert(streams.colors.end(), sourceColors.begin() + first, sourceColors.begin() + first + range);
        }
        else
            for (uint32_t v = 0; v < range; ++v)
                streams.colors.push_back(ColorRGBA32(255, 255, 255, 255));
    }
    if (layout.skinned)
        AppendSkinning(mesh, first, range, streams);
}

// Every accepted range's vertices one after another, in the channels any source has.
void CombineMeshVertices(const dynamic_array<CombineInstance>& accepted, Mesh& destination, bool useMatrices, int indexFormat)
{
    const CombinedLayout layout = PlanLayout(accepted);
    // 16-bit indices cannot address more vertices than this.
    if (layout.total > 65535)
        indexFormat = kIndexFormat32;
    // All sources are read into temporary streams before the destination is touched.
    CombinedStreams streams;
    for (const CombineInstance& entry : accepted)
        AppendInstance(entry, layout, useMatrices, streams);
    destination.Clear(false);
    // Set after the clear and before any indices arrive, so that CombineMeshIndices stores them in
    // the chosen width.
    destination.SetIndexFormat(indexFormat);
    destination.SetVertices(streams.positions.data(), layout.total);
    // A skinned layout implies at least one accepted entry, so reading the first is valid here.
    // Its root bone hash stands for the whole result.
    if (layout.skinned)
    {
        destination.SetBoneWeights(streams.weights.data(), layout.total);
        destination.SetBindposes(streams.bindPoses.data(), layout.totalBindPoses);
        destination.SetBoneNameHashes(streams.boneHashes.data(), layout.totalBindPoses);
        destination.SetRootBoneNameHash(accepted[0].mesh->GetRootBoneNameHash());
    }
    if ((layout.channels & kShaderChannelsNormalBit) != 0)
        destination.SetNormals(streams.normals.data(), layout.total);
    if ((layout.channels & kShaderChannelsTangentBit) != 0)
        destination.SetTangents(streams.tangents.data(), layout.total);
    if ((layout.channels & kShaderChannelsColorBit) != 0)
        destination.SetColors32(streams.colors.data(), layout.total);
    for (int set = 0; set < 4; ++set)
        if ((layout.channels & (1u << (kShaderChannelTexCoord0 + set))) != 0)
            destination.SetUVs(set, streams.uv[set].data(), layout.dimensions[set], layout.total);
}

// Indices: each entry's triangles moved to its range, reversed under a mirroring transform.
void CombineMeshIndices(const dynamic_array<CombineInstance>& accepted, Mesh& destination, bool mergeSubMeshes)
{
    // Unmerged, there is one sub-mesh per accepted entry. Skipped inputs leave no gap, so sub-mesh
    // numbers follow the accepted list and not the caller's array.
    const uint32_t subMeshes = mergeSubMeshes ? 1u : static_cast<uint32_t>(accepted.size());
    destination.SetSubMeshCount(subMeshes, false);
    dynamic_array<uint32_t> merged(kMemTempAlloc), triangles(kMemTempAlloc);
    uint32_t base = 0;
    for (size_t e = 0; e < accepted.size(); ++e)
    {
        const CombineInstance& entry = accepted[e];
        const SubMesh& sub = entry.mesh->GetSubMesh(static_cast<uint32_t>(entry.subMeshIndex));
        GetSubMeshTriangles(*entry.mesh, static_cast<uint32_t>(entry.subMeshIndex), triangles);
        // Indices become relative to the sub-mesh and then to the result: with firstVertex 10 and
        // a base of 4, index 12 becomes 6. Unsigned wrap-around in between cancels out.
        for (uint32_t& index : triangles)
            index = index + base - sub.firstVertex;
        // Mirroring flips the facing of a triangle; swapping its first and last index, as in 0, 1,
        // 2 to 2, 1, 0, flips it back.
        if (Determinant3x3(entry.transform) < 0.0f)
            for (size_t t = 0; t + 2 < triangles.size(); t += 3)
                std::swap(triangles[t], triangles[t + 2]);
        // Advanced after this entry's indices were moved, by the clamped count AppendInstance
        // really appended.
        base += std::min(sub.vertexCount, entry.mesh->GetVertexCount() - std::min(sub.firstVertex, entry.mesh->GetVertexCount()));
        if (mergeSubMeshes)
            merged.insert(merged.end(), triangles.begin(), triangles.end());
        else
            destination.SetIndices(triangles.data(), static_cast<uint32_t>(triangles.size()), static_cast<uint32_t>(e), kPrimitiveTriangles,
                Mesh::kDontCheckIndexRange, 0);
    }
    if (mergeSubMeshes)
    {
        destination.SetIndices(merged.data(), static_cast<uint32_t>(merged.size()), 0, kPrimitiveTriangles, Mesh::kDontCheckIndexRange, 0);
        destination.RecalculateSubMeshBoundsAndNotify(0);
    }
}
}

// Vertices must come before indices, because the vertex step clears the destination. If every
// entry was skipped the work still goes on, and the destination is cleared with nothing appended.
void CombineMeshes(const CombineInstance* entries, size_t count, Mesh& destination, bool mergeSubMeshes, bool useMatrices)
{
    if (!destination.IsReadable())
    {
        LogCombine(Format("Cannot combine into mesh that does not allow access: %s", destination.GetName()), kLogModeError);
        return;
    }
    // Starts from the destination's own format; accepted entries or a large vertex total can only
    // widen it.
    int indexFormat = destination.GetIndexFormat();
    dynamic_array<CombineInstance> accepted(kMemTempAlloc);
    if (!AcceptInstances(entries, count, destination, accepted, indexFormat))
        return;
    CombineMeshVertices(accepted, destination, useMatrices, indexFormat);
    CombineMeshIndices(accepted, destination, mergeSubMeshes);
    destination.RecalculateBoundsAndNotify();
    destination.FixVertexFormatsForDevice();
}
