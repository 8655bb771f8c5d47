/*
 * Turns a canvas's list of render elements into material batches, sub-batches and one combined
 * vertex and index stream. The work runs in four stages: elements become draw entries, entries get
 * a depth and are sorted, runs of sorted entries become batches with one draw instruction per
 * entry, and the instructions are written out as geometry. BuildCanvasBatches runs the stages on
 * the calling thread, while ScheduleCanvasBatchGeneration chains them as jobs behind the fence in
 * CanvasBatchData. Both share that struct's vectors, and the instructions point into its entries,
 * so the entries must stay put until the geometry is written. The results of a scheduled build may
 * be read after CompleteCanvasBatchGeneration has returned.
 */
#include "Modules/UI/CanvasBatching.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Jobs/JobRanges.h"
#include "Runtime/Jobs/Jobs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace UI
{
namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();
// The draw entries of at least this many elements are built by one job.
constexpr int kMinElementsPerJob = 1024;
// Exactly representable as a float and the largest one below 2^31, so a float smaller than this
// converts to int without overflow.
constexpr int kMaxBucketSize = 2147483520;

// An inside-out box: the first real box passed to Encapsulate replaces every side of it, so no
// separate "has bounds" flag is needed.
MinMaxAABB EmptyBounds()
{
    return MinMaxAABB(Vector3f(kInf, kInf, kInf), Vector3f(-kInf, -kInf, -kInf));
}

// One inverted axis is enough to count as empty. A flat box, with its minimum equal to its
// maximum, is not empty, which matters because UI elements usually have no thickness in z.
bool IsEmpty(const MinMaxAABB& b)
{
    return b.m_Min.x > b.m_Max.x || b.m_Min.y > b.m_Max.y || b.m_Min.z > b.m_Max.z;
}

void Encapsulate(MinMaxAABB& into, const MinMaxAABB& b)
{
    // Without this, a box inverted on one axis only would still stretch the other two.
    if (IsEmpty(b))
        return;
    into.m_Min = Vector3f(std::min(into.m_Min.x, b.m_Min.x), std::min(into.m_Min.y, b.m_Min.y), std::min(into.m_Min.z, b.m_Min.z));
    into.m_Max = Vector3f(std::max(into.m_Max.x, b.m_Max.x), std::max(into.m_Max.y, b.m_Max.y), std::max(into.m_Max.z, b.m_Max.z));
}

// The tolerance is absolute and applies to each component. Equality within a tolerance does not
// chain, so callers compare a whole run against its first rect rather than each rect with its
// neighbour.
bool ClipRectsEqual(const Rectf& a, const Rectf& b)
{
    return std::fabs(a.x - b.x) <= 1e-6f && std::fabs(a.y - b.y) <= 1e-6f && std::fabs(a.width - b.width) <= 1e-6f &&
           std::fabs(a.height - b.height) <= 1e-6f;
}

int TruncBucket(float size)
{
    // Written as a negated "less than" so that NaN takes the maximum too, instead of reaching the
    // int conversion.
    if (!(size < float(kMaxBucketSize)))
        return kMaxBucketSize;
    // Truncates, so 12.9 gives 12. Sizes under 1 give 1, because CoveredCells divides by the
    // bucket size.
    return std::max(1, int(size));
}

// A channel of a submesh's vertices: its first byte and stride, or none when the channel is
// missing (or, for float channels, of another format).
struct ChannelCursor
{
    const uint8_t* pointer = nullptr;
    uint32_t stride = 0;
    int dimension = 0;
    bool floats = false;

    ChannelCursor(const VertexData& data, int channel, uint32_t firstVertex)
    {
        const ChannelInfo& info = data.GetChannel(channel);
        const StrideIterator it = data.MakeStrideIterator(channel, firstVertex);
        // The cursor keeps its null pointer here, which Read and ReadColor take as the signal to
        // use their defaults.
        if (it.pointer == nullptr || !info.IsValid())
            return;
        pointer = it.pointer;
        stride = it.stride;
        dimension = info.dimension;
        floats = info.format == kVertexFormatFloat;
    }

    // `count` floats of vertex i, `fallback` where the channel has none.
    void Read(uint32_t i, float* out, int count, const float* fallback) const
    {
        // A channel that exists in a non-float format is treated like a missing one: its bytes are
        // not converted.
        if (pointer == nullptr || !floats)
        {
            std::memcpy(out, fallback, sizeof(float) * size_t(count));
            return;
        }
        // A channel may hold fewer components than asked for: a two-component position read with a
        // count of 3 takes x and y from the mesh and z from the fallback.
        const int have = std::min(count, dimension);
        std::memcpy(out, pointer + size_t(i) * stride, sizeof(float) * size_t(have));
        for (int k = have; k < count; ++k)
            out[k] = fallback[k];
    }

    ColorRGBAf ReadColor(uint32_t i) const
    {
        // White leaves the instruction's colour unchanged when the two are multiplied.
        if (pointer == nullptr)
            return ColorRGBAf(1, 1, 1, 1);
        const uint8_t* at = pointer + size_t(i) * stride;
        // Components the channel lacks stay at 255, so a three-component colour is opaque.
        uint8_t bytes[4] = {255, 255, 255, 255};
        if (floats)
        {
            // A float colour is first taken to 8 bits, as an 8-bit channel would hold it.
            float f[4] = {1, 1, 1, 1};
            std::memcpy(f, at, sizeof(float) * size_t(std::min(4, dimension)));
            for (int k = 0; k < 4; ++k)
                bytes[k] = uint8_t(std::clamp(f[k], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
        else
            std::memcpy(bytes, at, size_t(std::min(4, dimension)));
        return ColorRGBAf(bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f);
    }
};

uint8_t ToByte(float v)
{
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Past this many grid cells an entry is given a depth of its own instead of being entered in
// every cell: a rect that is not finite, or huge next to the bucket size, would otherwise run
// the walk over the cells for ever (or overflow the cell coordinates).
constexpr double kMaxCellsPerEntry = double(1 << 20);

// The cells x0..x1, y0..y1 a rect covers at bucket size s; false when they cannot be walked.
bool CoveredCells(float minX, float minY, float maxX, float maxY, float s, int& x0, int& x1, int& y0, int& y1)
{
    // Computed in doubles so that the range can be checked before converting to int. The far edge
    // is exclusive: at bucket size 50, a rect from 0 to 100 covers cells 0 and 1, and one from 0
    // to 101 covers cells 0 to 2. A zero-width rect lying exactly on a cell border covers no cell.
    const double fx0 = std::floor(double(minX) / s), fx1 = std::ceil(double(maxX) / s) - 1;
    const double fy0 = std::floor(double(minY) / s), fy1 = std::ceil(double(maxY) / s) - 1;
    const double low = double(std::numeric_limits<int>::min()), high = double(std::numeric_limits<int>::max());
    // The comparisons also refuse NaN.
    if (!(fx0 >= low && fy0 >= low && fx1 <= high && fy1 <= high))
        return false;
    // Each count is raised to 0 before multiplying, otherwise a rect inverted on both axes would
    // give two negative counts and a positive product.
    if (std::max(0.0, fx1 - fx0 + 1) * std::max(0.0, fy1 - fy0 + 1) > kMaxCellsPerEntry)
        return false;
    x0 = int(fx0), x1 = int(fx1), y0 = int(fy0), y1 = int(fy1);
    return true;
}

// An entry's rect as filed in a grid cell. The rect is kept because two entries in the same cell
// need not overlap. The entry number indexes the still unsorted entries, and the depth is relative
// to the base in force when it was filed.
struct CellRecord
{
    float minX, minY, maxX, maxY;
    int entry;
    int relativeDepth;
};

// Where the batch's vertices and indices go: the mapped buffers when both are given and large
// enough, else the batch's own arrays.
void ChooseGeometryTargets(CanvasBatchData& out, uint8_t*& v, uint16_t*& indices)
{
    // Relies on the vertex and index totals being final, so the batches must have been built
    // first.
    const size_t vertexBytes = size_t(out.stride) * out.vertexCount;
    CanvasBatchData::Jobs& jobs = out.jobs;
    // The choice covers both streams together: if either one does not fit, both go to the arrays.
    // The flag records which place holds the result.
    jobs.wroteMapped = jobs.mappedVertices != nullptr && jobs.mappedIndices != nullptr && vertexBytes <= jobs.mappedVertexBytes &&
                       out.indexCount <= jobs.mappedIndexCount;
    if (jobs.wroteMapped)
    {
        out.vertices.clear();
        out.indices.clear();
        v = jobs.mappedVertices;
        indices = jobs.mappedIndices;
    }
    else
    {
        // Every byte is written below: only the size changes.
        out.vertices.resize(vertexBytes);
        out.indices.resize(out.indexCount);
        v = out.vertices.data();
        indices = out.indices.data();
    }
}

// Writes an instruction's vertices, moved by its matrix and tinted by its colour, in the
// batch's channels; returns the end of what was written.
uint8_t* WriteInstructionVertices(const CanvasDrawInstruction& instruction, const CanvasBatchOptions& options, uint8_t* v)
{
    // Defaults for channels the mesh lacks: zero for positions and texture coordinates, a normal
    // facing -z and a tangent along +x.
    static const float kZero[4] = {0, 0, 0, 0};
    static const float kNormal[3] = {0, 0, -1};
    static const float kTangent[4] = {1, 0, 0, -1};
    const int flags = options.channelFlags;
    const CanvasDrawEntry& e = *instruction.entry;
    const VertexData& data = e.geometry->vertexData;
    const Matrix4x4f& m = e.matrix;
    const uint32_t first = e.submesh.firstVertex;
    // The cursors start at the submesh's first vertex, so the loop index counts from 0 within the
    // submesh.
    const ChannelCursor positions(data, kShaderChannelVertex, first);
    const ChannelCursor normals(data, kShaderChannelNormal, first);
    const ChannelCursor colours(data, kShaderChannelColor, first);
    const ChannelCursor tangents(data, kShaderChannelTangent, first);
    const ChannelCursor uvs[4] = {ChannelCursor(data, kShaderChannelTexCoord0, first), ChannelCursor(data, kShaderChannelTexCoord1, first),
        ChannelCursor(data, kShaderChannelTexCoord2, first), ChannelCursor(data, kShaderChannelTexCoord3, first)};
    // The first texture set is always written, so its -1 is never tested against the flags.
    const int uvFlags[4] = {-1, kCanvasChannelUV1, kCanvasChannelUV2, kCanvasChannelUV3};
    const ColorRGBAf& k = instruction.color;
    for (uint32_t i = 0; i < e.submesh.vertexCount; ++i)
    {
        float p[3];
        positions.Read(i, p, 3, kZero);
        // Moving the vertices into canvas space here is what lets elements with different matrices
        // share one draw.
        const Vector3f position = m.MultiplyPoint3(Vector3f(p[0], p[1], p[2]));
        std::memcpy(v, &position, 12);
        v += 12;
        // The write order is position, normal, colour, texture sets 0 to 3, tangent. The bytes
        // written per vertex must add up to GetCanvasVertexStride for the same flags, or every
        // later vertex would be misplaced.
        if (flags & kCanvasChannelNormal)
        {
            float n[3];
            normals.Read(i, n, 3, kNormal);
            const Vector3f normal = m.MultiplyVector3(Vector3f(n[0], n[1], n[2]));
            std::memcpy(v, &normal, 12);
            v += 12;
        }
        ColorRGBAf c = colours.ReadColor(i);
        // Only the mesh's own colour is converted here, and its alpha is left alone. The
        // instruction's colour was already converted in BuildBatchesFromEntries, so converting the
        // product would apply the curve twice.
        if (options.linearColorSpace)
            c = ColorRGBAf(CanvasGammaToLinear(c.r), CanvasGammaToLinear(c.g), CanvasGammaToLinear(c.b), c.a);
        const uint8_t rgba[4] = {ToByte(c.r * k.r), ToByte(c.g * k.g), ToByte(c.b * k.b), ToByte(c.a * k.a)};
        std::memcpy(v, rgba, 4);
        v += 4;
        for (int set = 0; set < 4; ++set)
        {
            if (set > 0 && !(flags & uvFlags[set]))
                continue;
            float uv[2];
            uvs[set].Read(i, uv, 2, kZero);
            std::memcpy(v, uv, 8);
            v += 8;
        }
        if (flags & kCanvasChannelTangent)
        {
            float t[4];
            tangents.Read(i, t, 4, kTangent);
            const Vector3f xyz = m.MultiplyVector3(Vector3f(t[0], t[1], t[2]));
            // The fourth component is the sign of the bitangent, not a direction, so it is copied
            // without going through the matrix.
            const float tangent[4] = {xyz.x, xyz.y, xyz.z, t[3]};
            std::memcpy(v, tangent, 16);
            v += 16;
        }
    }
    return v;
}

// Writes an instruction's indices into `indices`, shifted from its own vertices to theirs in
// the batch (from `vertexPosition`), less the sub-batch's base vertex.
void WriteInstructionIndices(const CanvasDrawInstruction& instruction, uint32_t vertexPosition, uint16_t* indices)
{
    const CanvasDrawEntry& e = *instruction.entry;
    const uint32_t indexSize = e.geometry->GetIndexSize();
    const uint8_t* indexData = e.geometry->indexBuffer.data() + e.submesh.firstIndexByte;
    // Signed, since the shift can be negative. With vertexPosition 100, a submesh starting at
    // vertex 40 and a sub-batch base of 80, the shift is -20: mesh index 41 lands at stream vertex
    // 101 and is written as 21, relative to the base.
    const int64_t shift = int64_t(vertexPosition) - int64_t(e.submesh.firstVertex) - int64_t(instruction.subBatchBaseVertex);
    for (uint32_t i = 0; i < e.submesh.indexCount; ++i)
    {
        uint32_t index;
        if (indexSize == 2)
        {
            uint16_t s;
            std::memcpy(&s, indexData + 2 * i, 2);
            index = s;
        }
        else
            std::memcpy(&index, indexData + 4 * i, 4);
        // The narrowing holds because sub-batches are capped at kMaxCanvasSubBatchVertices,
        // provided the submesh's indices stay within its own vertices.
        indices[i] = uint16_t(int64_t(index) + shift);
    }
}

// Walks the instructions in the order BuildBatchesFromEntries made them and repeats its running
// sums. The base vertices and index offsets stored in the sub-batches match the stream only while
// both use the same order and counts.
void FillGeometry(CanvasBatchData& out, const std::vector<CanvasDrawInstruction>& instructions, const CanvasBatchOptions& options)
{
    uint8_t* v = nullptr;
    uint16_t* indices = nullptr;
    ChooseGeometryTargets(out, v, indices);
    uint32_t vertexPosition = 0, indexPosition = 0;
    for (const CanvasDrawInstruction& instruction : instructions)
    {
        v = WriteInstructionVertices(instruction, options, v);
        WriteInstructionIndices(instruction, vertexPosition, indices + indexPosition);
        vertexPosition += instruction.entry->submesh.vertexCount;
        indexPosition += instruction.entry->submesh.indexCount;
    }
}
}

// The sRGB curve for values up to 1, so 0.5 gives about 0.214. Values at or below 0.04045,
// negatives included, take the straight segment.
float CanvasGammaToLinear(float x)
{
    if (x <= 0.04045f)
        return x / 12.92f;
    if (x < 1.0f)
        return std::pow((x + 0.055f) / 1.055f, 2.4f);
    if (x == 1.0f)
        return 1.0f;
    // Above 1 a plain power is used, so 2 gives about 4.59.
    return std::pow(x, 2.2f);
}

uint32_t GetCanvasVertexStride(int flags)
{
    // Position takes 12 bytes, colour 4 and the first texture set 8. With normals and tangents
    // added the stride is 24 + 12 + 16 = 52. The sizes must follow what WriteInstructionVertices
    // writes.
    uint32_t stride = 24;
    if (flags & kCanvasChannelUV1)
        stride += 8;
    if (flags & kCanvasChannelNormal)
        stride += 12;
    if (flags & kCanvasChannelUV2)
        stride += 8;
    if (flags & kCanvasChannelUV3)
        stride += 8;
    if (flags & kCanvasChannelTangent)
        stride += 16;
    return stride;
}

uint32_t GetCanvasShaderChannelMask(int flags)
{
    uint32_t mask = kShaderChannelsVertexBit | kShaderChannelsColorBit | (1u << kShaderChannelTexCoord0);
    mask |= uint32_t(flags & kCanvasChannelNormal) ? kShaderChannelsNormalBit : 0u;
    // These shifts move flag bits straight onto shader channel bits, so they depend on the numeric
    // values of both sets. Renumbering either one breaks the mask.
    mask |= uint32_t(flags & 7) << 4;
    mask |= uint32_t(flags & kCanvasChannelTangent) << 3;
    return mask;
}

CanvasRenderElement::CanvasRenderElement()
    : matrix(Matrix4x4f::identity), bounds(EmptyBounds())
{
}

void CanvasRenderElement::SetMatrixAndBounds(const Matrix4x4f& elementToCanvas, const AABB& localBounds)
{
    matrix = elementToCanvas;
    TransformAABBSlowMinMax(localBounds, elementToCanvas, bounds);
    // The last two components hold the opposite corner negated: a rect from x 10 to x 30 has 10 in
    // rectMin.x and -30 in rectMin.z. Comparing one rect's rectMin with another's rectMax
    // component by component therefore covers all four overlap conditions. The code below reads x
    // and y only.
    rectMin = Vector4f(bounds.m_Min.x, bounds.m_Min.y, -bounds.m_Max.x, -bounds.m_Max.y);
    rectMax = Vector4f(bounds.m_Max.x, bounds.m_Max.y, -bounds.m_Min.x, -bounds.m_Min.y);
    // Both z ends must lie near the canvas plane, so an element that is parallel to the canvas but
    // shifted off it does not count as coplanar.
    coplanar = std::fabs(bounds.m_Min.z) <= 0.001f && std::fabs(bounds.m_Max.z) <= 0.001f;
}

// Returns 0 when the upper entry can be drawn together with the lower one, otherwise a single bit
// for the first difference found, even if there are several. The lower entry's own flatness is not
// tested: SortDrawEntries files just flat, non-marker entries in its grid, so those are the ones
// passed as lower.
uint32_t GetBatchBreakReason(const CanvasDrawEntry& lower, const CanvasDrawEntry& upper)
{
    if (&lower == &upper)
        return 0;
    if (!upper.coplanar)
        return 1;
    if (upper.nestedCanvasMarker)
        return 2;
    if (lower.material != upper.material)
        return 4;
    if (lower.rectClipping != upper.rectClipping)
        return 8;
    if (lower.textureID != upper.textureID)
        return 16;
    if (lower.alphaOnlyTexture != upper.alphaOnlyTexture)
        return 32;
    // Both entries have the same clipping state by now. Without clipping their clip rects are
    // irrelevant and must not break the batch.
    if (!upper.rectClipping)
        return 0;
    return ClipRectsEqual(lower.clipRect, upper.clipRect) ? 0 : 64;
}

// The longer side times the normalized size, where 0 stands for 0.1: a 1920 by 1080 rect gives
// 192.
int ComputeRectBucketSize(float width, float height, float normalizedSize)
{
    const float n = normalizedSize == 0 ? 0.1f : normalizedSize;
    return TruncBucket(std::max(std::fabs(width), std::fabs(height)) * n);
}

namespace
{
// The drawn entries of elements [begin, end), appended in element order; `alive` (element index,
// slot, material ID) says whether a slot's material is live.
template<class Alive>
void AppendDrawEntries(std::vector<CanvasDrawEntry>& entries, const CanvasRenderElement* elements, int begin, int end, const CanvasBatchOptions& options,
    const Alive& alive)
{
    for (int i = begin; i < end; ++i)
    {
        const CanvasRenderElement& el = elements[i];
        CanvasDrawEntry base;
        base.matrix = el.matrix;
        base.rectMin = el.rectMin;
        base.rectMax = el.rectMax;
        base.bounds = el.bounds;
        base.groupAlpha = el.groupAlpha;
        base.coplanar = el.coplanar;
        if (el.nestedCanvasMarker)
        {
            // A marker carries no material or geometry. It is kept, whatever the element's other
            // settings, to hold the nested canvas's place in the drawing order.
            base.nestedCanvasMarker = true;
            base.drawn = true;
            entries.push_back(base);
            continue;
        }
        if (el.cull || el.geometry == nullptr)
            continue;
        // A rect with no area in the canvas plane shows nothing on a screen-space canvas. In world
        // space a camera may look from the side and still see an element that stands edge-on to
        // the canvas, so it is kept.
        if (options.notWorldSpace && (el.rectMin.x >= el.rectMax.x || el.rectMin.y >= el.rectMax.y))
            continue;
        // The negated comparisons also drop a NaN alpha.
        if (!(el.groupAlpha > 0) || !(el.color.a > 0))
            continue;
        const int slots = std::max(1, std::min(el.materialCount, kMaxCanvasSubmeshes));
        for (int k = 0; k < slots; ++k)
        {
            // Material k draws submesh k, so a material without a submesh, or a submesh without a
            // material, is not drawn. An element with no materials stops here on its first pass.
            if (k >= el.materialCount || k >= el.submeshCount)
                break;
            const CanvasSubmeshRecord& sub = el.submeshes[k];
            if (sub.vertexCount == 0 || sub.indexCount == 0)
                continue;
            // No draw call can address it with 16-bit indices: it is left out, not drawn wrong.
            if (sub.vertexCount > kMaxCanvasSubBatchVertices)
                continue;
            if (!alive(i, k, el.materials[k]))
                continue;
            CanvasDrawEntry e = base;
            e.material = el.materials[k];
            e.textureID = el.textureID;
            e.alphaTextureID = el.alphaTextureID;
            e.texelSize = el.texelSize;
            e.geometry = el.geometry;
            e.submesh = sub;
            e.color = el.color;
            e.rectClipping = el.rectClipping;
            e.clipRect = el.clipRect;
            e.alphaOnlyTexture = el.alphaOnlyTexture;
            e.drawn = true;
            entries.push_back(e);
        }
    }
}
}

void BuildCanvasDrawEntries(std::vector<CanvasDrawEntry>& entries, const CanvasRenderElement* elements, int elementCount, const CanvasBatchOptions& options,
    const CanvasMaterialAlive& materialAlive)
{
    entries.clear();
    entries.reserve(size_t(elementCount));
    // With an empty callback every material counts as dead, which leaves just the nested canvas
    // markers.
    AppendDrawEntries(entries, elements, 0, elementCount, options, [&](int, int, int32_t id) { return materialAlive && materialAlive(id); });
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].orderPosition = int(i);
}

// Gives each entry the lowest depth that still draws it after what it overlaps, then sorts by
// depth so that entries able to share a draw become neighbours. Overlaps are looked up in a grid
// of square cells. On entry, orderPosition must equal the index in the vector; the vector comes
// back sorted, with orderPosition unchanged.
void SortDrawEntries(std::vector<CanvasDrawEntry>& entries, std::vector<CanvasDrawEntry>& sorted, const CanvasBatchOptions& options)
{
    MinMaxAABB combined = EmptyBounds();
    for (const CanvasDrawEntry& e : entries)
        Encapsulate(combined, e.bounds);
    const float n = options.bucketNormalizedSize == 0 ? 0.1f : options.bucketNormalizedSize;
    int boundsBucket = kDefaultBucketSize;
    if (!entries.empty() && !IsEmpty(combined))
        boundsBucket = TruncBucket(std::max(combined.m_Max.x - combined.m_Min.x, combined.m_Max.y - combined.m_Min.y) * n);
    // The larger bucket wins. Bigger cells mean fewer cells per entry but more records to compare
    // in each one, and the choice does not alter the depths of entries that can be walked.
    const float s = float(std::max(options.rectBucketSize, boundsBucket));

    std::unordered_map<uint64_t, std::vector<CellRecord>> cells;
    // Base is added to the relative depths found since the last barrier, and running is the
    // greatest depth given so far.
    int base = 0, running = 0;
    bool afterNonCoplanar = false;
    for (CanvasDrawEntry& e : entries)
    {
        const float minX = e.rectMin.x, minY = e.rectMin.y, maxX = e.rectMax.x, maxY = e.rectMax.y;
        int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
        const bool walkable = CoveredCells(minX, minY, maxX, maxY, s, x0, x1, y0, y1);
        // Such an entry acts as a barrier, since its overlaps cannot be judged on the grid. If
        // running is 3 it gets depth 4, and the next flat entry starts from base 5, so nothing
        // moves across it.
        if (!e.coplanar || e.nestedCanvasMarker || !walkable)
        {
            e.depth = running + 1;
            running = e.depth;
            afterNonCoplanar = true;
            continue;
        }
        if (afterNonCoplanar)
        {
            // The old records can go: every later depth is above theirs. Clearing waits for the
            // next flat entry, so a row of barriers clears the grid once.
            cells.clear();
            base = running + 1;
            afterNonCoplanar = false;
        }
        int relative = 0;
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
            {
                // Casting through uint32_t keeps negative cell coordinates from spilling into the
                // other half of the key.
                auto found = cells.find((uint64_t(uint32_t(x)) << 32) | uint32_t(y));
                if (found == cells.end())
                    continue;
                // The deepest overlapping record, and whether everything at that depth batches.
                int m = -1;
                bool breaks = false;
                for (const CellRecord& r : found->second)
                {
                    // The comparisons are strict, so rects that merely share an edge do not
                    // overlap. Records shallower than the deepest one found are passed over,
                    // because clearing the deepest also clears them.
                    if (!(r.minX < maxX && r.minY < maxY && r.maxX > minX && r.maxY > minY) || r.relativeDepth < m)
                        continue;
                    const bool breaksHere = GetBatchBreakReason(entries[size_t(r.entry)], e) != 0;
                    if (r.relativeDepth > m)
                        m = r.relativeDepth, breaks = breaksHere;
                    else
                        breaks = breaks || breaksHere;
                }
                if (m < 0)
                    continue;
                // Say image A has depth 0 and text B, with another texture, overlaps it and gets
                // 1. A second image like A that overlaps only A stays at 0 and can join it, while
                // one that overlaps B as well meets a break at depth 1 and gets 2.
                const int value = breaks ? m + 1 : m;
                relative = std::max(relative, value);
            }
        e.depth = base + relative;
        running = std::max(running, e.depth);
        // Filed only after its own depth is known, so the entry never meets itself in the search
        // above.
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                cells[(uint64_t(uint32_t(x)) << 32) | uint32_t(y)].push_back({minX, minY, maxX, maxY, e.orderPosition, relative});
    }
    // The small sort items are sorted, then the entries copied once into their order.
    struct CanvasSortItem
    {
        int orderPosition;
        int depth;
        int32_t material;
        uint32_t texture;
    };
    std::vector<CanvasSortItem> items(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        items[i] = {entries[i].orderPosition, entries[i].depth, entries[i].material, uint32_t(entries[i].textureID)};
    // Material and texture come before position to group what can share a draw. That does not
    // disturb the picture: flat entries that overlap at equal depth have no break reason between
    // them, so material and texture tie and their original order decides.
    std::sort(items.begin(), items.end(), [](const CanvasSortItem& a, const CanvasSortItem& b) {
        if (a.depth != b.depth)
            return a.depth < b.depth;
        if (a.material != b.material)
            return a.material < b.material;
        if (a.texture != b.texture)
            return a.texture < b.texture;
        return a.orderPosition < b.orderPosition;
    });
    sorted.clear();
    sorted.reserve(entries.size());
    for (const CanvasSortItem& item : items)
        sorted.push_back(entries[size_t(item.orderPosition)]);
    // Swapping keeps the storage of both vectors for the next build.
    entries.swap(sorted);
}

namespace
{
void ResetBatchOutput(CanvasBatchData& out, const CanvasBatchOptions& options)
{
    out.jobs.wroteMapped = false;
    out.batches.clear();
    out.subBatches.clear();
    out.bounds = EmptyBounds();
    out.stride = GetCanvasVertexStride(options.channelFlags);
    out.vertexCount = 0;
    out.indexCount = 0;
    out.vertices.clear();
    out.indices.clear();
}

// Batches, sub-batches and the filled geometry of the sorted entries.
void BuildBatchesFromEntries(CanvasBatchData& out, const ColorRGBAf& canvasColor, const CanvasBatchOptions& options,
    std::vector<CanvasDrawInstruction>& instructions)
{
    std::vector<CanvasDrawEntry>& entries = out.entries;
    instructions.clear();
    // The instructions are read later by FillGeometry and hold pointers to the entries, so the
    // entries must not be resized or reordered in between.
    instructions.reserve(entries.size());
    uint32_t vertices = 0, indices = 0;
    for (size_t i = 0; i < entries.size();)
    {
        const CanvasDrawEntry& first = entries[i];
        CanvasBatch batch;
        batch.firstSubBatch = int(out.subBatches.size());
        // A marker becomes a batch of its own with no sub-batches and ends the run before it, so
        // equal materials on either side of a nested canvas are not merged.
        if (first.nestedCanvasMarker)
        {
            batch.nestedCanvasMarker = true;
            out.batches.push_back(batch);
            ++i;
            continue;
        }
        batch.material = first.material;
        CanvasSubBatch* sub = nullptr;
        const CanvasDrawEntry* subFirst = nullptr;
        // Depth is not tested: neighbours in sorted order with the same material share a batch
        // even when their depths differ. Texture and clipping differences split it into
        // sub-batches instead.
        for (; i < entries.size() && !entries[i].nestedCanvasMarker && entries[i].material == batch.material; ++i)
        {
            const CanvasDrawEntry& e = entries[i];
            // Compared with the sub-batch's first entry, whose texture and clip rect the whole
            // sub-batch uses. An entry that would pass the vertex limit starts a new sub-batch and
            // fits there, since AppendDrawEntries leaves out submeshes above the limit.
            const bool split = sub == nullptr || e.rectClipping != subFirst->rectClipping || e.textureID != subFirst->textureID ||
                               e.alphaOnlyTexture != subFirst->alphaOnlyTexture ||
                               (e.rectClipping && !ClipRectsEqual(e.clipRect, subFirst->clipRect)) ||
                               sub->range.vertexCount + e.submesh.vertexCount > kMaxCanvasSubBatchVertices;
            if (split)
            {
                CanvasSubBatch s;
                s.properties.mainTexture = e.textureID;
                s.properties.mainTextureTexelSize = e.texelSize;
                s.properties.alphaTexture = e.alphaTextureID;
                s.properties.textureSampleAdd = e.alphaOnlyTexture ? Vector4f(1, 1, 1, 0) : Vector4f(0, 0, 0, 0);
                s.properties.useClipRect = e.rectClipping ? 1.0f : 0.0f;
                // Converted from position and size to two corners: x 10 with width 30 becomes 10
                // and 40. Unclipped draws get an infinite rect.
                s.properties.clipRect = e.rectClipping ? Vector4f(e.clipRect.x, e.clipRect.y, e.clipRect.x + e.clipRect.width, e.clipRect.y + e.clipRect.height)
                                                       : Vector4f(-kInf, -kInf, kInf, kInf);
                // Indices take 2 bytes each, so a sub-batch that follows 30 indices starts at byte
                // 60.
                s.range.firstIndexByte = 2 * indices;
                s.range.baseVertex = vertices;
                out.subBatches.push_back(s);
                // The pointer has to be taken again after each push_back, which may move the
                // vector's storage.
                sub = &out.subBatches.back();
                subFirst = &e;
                ++batch.subBatchCount;
            }
            ColorRGBAf color;
            // In linear colour space each factor is converted before multiplying, because the
            // product of converted colours differs from the converted product.
            if (options.linearColorSpace)
                color = ColorRGBAf(CanvasGammaToLinear(canvasColor.r) * CanvasGammaToLinear(e.color.r),
                    CanvasGammaToLinear(canvasColor.g) * CanvasGammaToLinear(e.color.g), CanvasGammaToLinear(canvasColor.b) * CanvasGammaToLinear(e.color.b), 0);
            else
                color = ColorRGBAf(canvasColor.r * e.color.r, canvasColor.g * e.color.g, canvasColor.b * e.color.b, 0);
            // Alpha is multiplied without conversion in both colour spaces: canvas 0.5, element
            // 0.5 and group 1 give 0.25.
            color.a = canvasColor.a * e.color.a * e.groupAlpha;
            instructions.push_back({&e, sub->range.baseVertex, color});
            sub->range.vertexCount += e.submesh.vertexCount;
            sub->range.indexCount += e.submesh.indexCount;
            vertices += e.submesh.vertexCount;
            indices += e.submesh.indexCount;
            Encapsulate(out.bounds, e.bounds);
        }
        out.batches.push_back(batch);
    }
    out.vertexCount = vertices;
    out.indexCount = indices;
}

// Each job index writes its own vector in rangeEntries, so the jobs need no lock between them.
void BuildDrawEntriesJob(void* userData, unsigned index)
{
    CanvasBatchData& out = *static_cast<CanvasBatchData*>(userData);
    CanvasBatchData::Jobs& jobs = out.jobs;
    const JobRange& range = jobs.ranges[index];
    std::vector<CanvasDrawEntry>& entries = jobs.rangeEntries[index];
    entries.clear();
    entries.reserve(range.count);
    const int begin = int(range.start), end = int(range.start + range.count);
    // Reads the bits gathered when the build was scheduled rather than asking about the material
    // from a job.
    AppendDrawEntries(entries, jobs.elements, begin, end, jobs.options,
        [&](int element, int slot, int32_t) { return (jobs.liveSlots[size_t(element)] & (1u << slot)) != 0; });
}

// Joining the ranges in index order restores element order, whichever job finished first.
// Positions can only be numbered here, once the length of each range is known.
void CombineDrawEntriesJob(void* userData)
{
    CanvasBatchData& out = *static_cast<CanvasBatchData*>(userData);
    out.entries.clear();
    for (const std::vector<CanvasDrawEntry>& range : out.jobs.rangeEntries)
        out.entries.insert(out.entries.end(), range.begin(), range.end());
    for (size_t i = 0; i < out.entries.size(); ++i)
        out.entries[i].orderPosition = int(i);
}

void SortDrawEntriesJob(void* userData)
{
    CanvasBatchData& out = *static_cast<CanvasBatchData*>(userData);
    SortDrawEntries(out.entries, out.sortedEntries, out.jobs.options);
}

void BuildBatchesJob(void* userData)
{
    CanvasBatchData& out = *static_cast<CanvasBatchData*>(userData);
    BuildBatchesFromEntries(out, out.jobs.canvasColor, out.jobs.options, out.jobs.instructions);
}

void CanvasGeometryJob(void* userData)
{
    CanvasBatchData& out = *static_cast<CanvasBatchData*>(userData);
    FillGeometry(out, out.jobs.instructions, out.jobs.options);
    out.jobs.instructions.clear();
}
}

// Jobs in flight hold a pointer to this object, so it has to outlive them.
CanvasBatchData::~CanvasBatchData()
{
    CompleteFence(jobs.fence);
}

void BuildCanvasBatches(CanvasBatchData& out, const CanvasRenderElement* elements, int elementCount, const ColorRGBAf& canvasColor,
    const CanvasBatchOptions& options, const CanvasMaterialAlive& materialAlive)
{
    CompleteCanvasBatchGeneration(out);
    // This build fills the arrays here.
    out.jobs.mappedVertices = nullptr;
    // Left set, pointers from an earlier scheduled build would make ChooseGeometryTargets write
    // into those buffers.
    out.jobs.mappedIndices = nullptr;
    ResetBatchOutput(out, options);
    // A canvas alpha of zero or NaN yields no batches at all, nested canvas markers included.
    if (!(canvasColor.a > 0) || elementCount == 0)
        return;
    BuildCanvasDrawEntries(out.entries, elements, elementCount, options, materialAlive);
    SortDrawEntries(out.entries, out.sortedEntries, options);
    BuildBatchesFromEntries(out, canvasColor, options, out.jobs.instructions);
    FillGeometry(out, out.jobs.instructions, options);
    out.jobs.instructions.clear();
}

void ScheduleCanvasBatchGeneration(CanvasBatchData& out, const CanvasRenderElement* elements, int elementCount, const ColorRGBAf& canvasColor,
    const CanvasBatchOptions& options, const CanvasMaterialAlive& materialAlive)
{
    // Has to come before the reset, as jobs of the previous build may still be writing the same
    // vectors.
    CompleteCanvasBatchGeneration(out);
    ResetBatchOutput(out, options);
    if (!(canvasColor.a > 0) || elementCount == 0)
        return;
    CanvasBatchData::Jobs& jobs = out.jobs;
    // Only the pointer is kept. The caller must not move, resize or change the elements until the
    // fence is complete.
    jobs.elements = elements;
    jobs.canvasColor = canvasColor;
    jobs.options = options;
    // One byte per element, with bit k set when slot k's material is live. The callback runs here
    // on the calling thread, so no job calls it. A byte has room for 8 slots, which limits how far
    // kMaxCanvasSubmeshes can grow.
    jobs.liveSlots.assign(size_t(elementCount), 0);
    for (int i = 0; i < elementCount; ++i)
    {
        const CanvasRenderElement& el = elements[i];
        for (int k = 0; k < std::min(el.materialCount, kMaxCanvasSubmeshes); ++k)
            if (materialAlive && materialAlive(el.materials[k]))
                jobs.liveSlots[size_t(i)] = uint8_t(jobs.liveSlots[size_t(i)] | (1u << k));
    }
    // Sized for the most ranges first, then cut to the number SplitJobRanges returned.
    jobs.ranges.resize(kMaxJobRanges);
    const int rangeCount = SplitJobRanges(jobs.ranges.data(), elementCount, kMinElementsPerJob);
    jobs.ranges.resize(size_t(rangeCount));
    // The outer vector is sized before scheduling because the jobs index into it concurrently.
    jobs.rangeEntries.resize(size_t(rangeCount));
    // The first three fences are local and just link the stages. Each stage waits for the one
    // before it, so completing jobs.fence covers the whole chain.
    JobFence entries, sorted, batched;
    ScheduleJobRange(entries, &BuildDrawEntriesJob, &out, rangeCount, &CombineDrawEntriesJob);
    ScheduleJobAfter(sorted, &SortDrawEntriesJob, &out, entries);
    ScheduleJobAfter(batched, &BuildBatchesJob, &out, sorted);
    ScheduleJobAfter(jobs.fence, &CanvasGeometryJob, &out, batched);
}

void CompleteCanvasBatchGeneration(CanvasBatchData& out)
{
    CompleteFence(out.jobs.fence);
}

// Goes further than the reset at the start of a build: the entries, the instructions and the
// pointer to the elements are dropped as well, so nothing here refers to the canvas's list
// afterwards. The fence comes first because running jobs use these same vectors.
void ResetCanvasBatchData(CanvasBatchData& out)
{
    CompleteCanvasBatchGeneration(out);
    out.batches.clear();
    out.subBatches.clear();
    out.bounds = EmptyBounds();
    out.vertexCount = 0;
    out.indexCount = 0;
    out.vertices.clear();
    out.indices.clear();
    out.entries.clear();
    out.sortedEntries.clear();
    out.jobs.rangeEntries.clear();
    out.jobs.instructions.clear();
    out.jobs.elements = nullptr;
}
}
