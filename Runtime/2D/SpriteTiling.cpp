/*
 * This code builds the mesh of a sliced or tiled sprite. The sprite is cut into up to nine
 * sections by its borders, each section gets a tile layout, and the layouts are counted to size
 * the buffers before a job fills them. Counting and filling both go through GetSectionTileLayout
 * and QuadsOf, which is what keeps the buffer sizes and the written quads in step. When there is
 * nothing to tile or the mesh would be too large, a single quad is written at once on the calling
 * thread instead. Sizes and positions are in sprite units, not pixels.
 */
#include "Runtime/2D/SpriteTiling.h"

#include "Runtime/2D/Sprite.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
// Holds its inputs by value, so the job does not read the sprite while it runs. The geometry
// pointer carries a reference that the job releases when it is done.
struct SlicedSpriteMeshJobData
{
    // UVs of the sprite's two opposite corners: x and y for the lower left, z and w for the upper
    // right.
    Vector4f cornerUVs;
    float adaptiveThreshold;
    Vector2f spriteSize;
    MeshSharedData* geometry;
    int drawMode;
    int sectionCount;
    bool adaptive;
    SpriteTilingSection sections[9];
};

// Quads of a tile layout; counts beyond any allowed grid (or not numbers) are capped or give none.
uint64_t QuadsOf(const Vector2f& count)
{
    const float x = std::ceil(count.x), y = std::ceil(count.y);
    // Written as a negated test so that NaN, for which every comparison is false, also gives no
    // quads.
    if (!(x > 0.0f) || !(y > 0.0f))
        return 0;
    constexpr float kMaxAxis = 1e6f;
    // A partial tile still needs a quad of its own: 2.5 x 1.2 tiles make 3 x 2 = 6. The cap keeps
    // the product at 1e12 at most, so callers can multiply it by 4 or 6 in 64 bits without
    // overflow.
    return uint64_t(std::min(x, kMaxAxis)) * uint64_t(std::min(y, kMaxAxis));
}

void WriteSlicedVertex(MeshSharedData& geometry, uint32_t v, const Vector2f& position, const Vector2f& uv)
{
    const StrideIterator positions = geometry.vertexData.GetChannelStrideIterator(kShaderChannelVertex);
    const StrideIterator uvs = geometry.vertexData.GetChannelStrideIterator(kShaderChannelTexCoord0);
    const Vector3f p(position.x, position.y, 0.0f);
    // Steps by the channel's own stride, so the write works whether the channels are interleaved
    // or not.
    memcpy(positions.pointer + size_t(v) * positions.stride, &p, sizeof(p));
    memcpy(uvs.pointer + size_t(v) * uvs.stride, &uv, sizeof(uv));
}

// Replaces whatever submeshes the geometry had with one triangle list over the whole buffers.
void SetSingleSubMesh(MeshSharedData& geometry, uint32_t indexCount, uint32_t vertexCount)
{
    geometry.subMeshes.clear();
    SubMesh subMesh;
    subMesh.indexCount = indexCount;
    subMesh.topology = kPrimitiveTriangles;
    subMesh.vertexCount = vertexCount;
    geometry.subMeshes.push_back(subMesh);
}

// Writes four vertices and six indices for each tile, with v and i running on across the sections.
// The buffers must already have their final size; nothing is resized here.
void GenerateSlicedSpriteMesh(SlicedSpriteMeshJobData& job)
{
    MeshSharedData& geometry = *job.geometry;
    const uint32_t allocatedVertices = geometry.vertexData.GetVertexCount();
    const uint32_t allocatedIndices = uint32_t(geometry.indexBuffer.size() / geometry.GetIndexSize());
    uint16_t* indices = reinterpret_cast<uint16_t*>(geometry.indexBuffer.data());
    uint32_t v = 0, i = 0;
    const Vector4f& uv = job.cornerUVs;
    // Just this mode can end in a cut tile. Adaptive layouts have whole counts, and the other draw
    // modes use one stretched tile.
    const bool continuous = job.drawMode == kSpriteDrawModeTiled && !job.adaptive;
    for (int s = 0; s < job.sectionCount; ++s)
    {
        const SpriteTilingSection& section = job.sections[s];
        Vector2f count, tile;
        GetSectionTileLayout(section, job.drawMode, job.adaptive, job.adaptiveThreshold, count, tile);
        const uint64_t quads = QuadsOf(count);
        // Checked before a section is written, so a section that does not fit leaves the earlier
        // ones in place and writes nothing itself. The sums are 64-bit because quads is, so they
        // cannot wrap back below the limits.
        if (v + 4 * quads > allocatedVertices || i + 6 * quads > allocatedIndices)
        {
            char message[160];
            snprintf(message, sizeof(message), "Only allocated %d,%d but needs %d, %d for Sprite tiling generation", int(allocatedVertices),
                int(allocatedIndices), int(std::min<uint64_t>(v + 4 * quads, INT32_MAX)), int(std::min<uint64_t>(i + 6 * quads, INT32_MAX)));
            LogString(message, 0, __FILE__, __LINE__, kLogModeError);
            return;
        }
        // Maps the section's place in the sprite to the same fraction of the UV range. With UVs
        // from 0.1 to 0.5 on a sprite 1 unit wide, a section at 0.05 that is 0.25 wide gets 0.12
        // to 0.22.
        const float uA = uv.x + (uv.z - uv.x) * section.sourcePosition.x / job.spriteSize.x;
        const float vA = uv.y + (uv.w - uv.y) * section.sourcePosition.y / job.spriteSize.y;
        const float uB = uv.x + (uv.z - uv.x) * (section.sourcePosition.x + section.sourceSize.x) / job.spriteSize.x;
        const float vB = uv.y + (uv.w - uv.y) * (section.sourcePosition.y + section.sourceSize.y) / job.spriteSize.y;
        const Vector2f& P = section.destinationPosition;
        for (int j = 0; float(j) < count.y; ++j)
        {
            // The height of this row as a fraction of a tile: for a count of 2.5 the rows are 1, 1
            // and 0.5. A whole count ends on exactly 1.
            const float fy = continuous && count.y - float(j) <= 1.0f ? count.y - float(j) : 1.0f;
            // The UV is cut by the same fraction as the position, so a partial tile shows part of
            // the image instead of a squeezed whole.
            const float vTop = vA * (1.0f - fy) + vB * fy;
            for (int c = 0; float(c) < count.x; ++c)
            {
                const float fx = continuous && count.x - float(c) <= 1.0f ? count.x - float(c) : 1.0f;
                const float uRight = uA * (1.0f - fx) + uB * fx;
                WriteSlicedVertex(geometry, v, Vector2f(P.x + tile.x * float(c), P.y + tile.y * float(j)), Vector2f(uA, vA));
                WriteSlicedVertex(geometry, v + 1, Vector2f(P.x + tile.x * (float(c) + fx), P.y + tile.y * float(j)), Vector2f(uRight, vA));
                WriteSlicedVertex(geometry, v + 2, Vector2f(P.x + tile.x * (float(c) + fx), P.y + tile.y * (float(j) + fy)), Vector2f(uRight, vTop));
                WriteSlicedVertex(geometry, v + 3, Vector2f(P.x + tile.x * float(c), P.y + tile.y * (float(j) + fy)), Vector2f(uA, vTop));
                // The corners run lower left, lower right, upper right, upper left, and both
                // triangles wind clockwise with y up. The casts need vertex numbers that fit in 16
                // bits, which the vertex limit checked before scheduling has to guarantee.
                const uint16_t quad[6] = {uint16_t(v), uint16_t(v + 2), uint16_t(v + 1), uint16_t(v), uint16_t(v + 3), uint16_t(v + 2)};
                memcpy(indices + i, quad, sizeof(quad));
                v += 4;
                i += 6;
            }
        }
    }
}

void SlicedSpriteMeshJob(void* userData)
{
    SlicedSpriteMeshJobData* job = static_cast<SlicedSpriteMeshJobData*>(userData);
    GenerateSlicedSpriteMesh(*job);
    // Runs after an early return from the generation too, so the reference and the job data are
    // given back on either outcome.
    job->geometry->Release();
    delete job;
}
}

// Splits the drawn rectangle into a grid of up to 3 x 3 sections, bottom row first, and returns
// how many were written. The output array must have room for nine.
int ComputeTilingSections(const Vector4f& borders, const Vector2f& origin, const Vector2f& drawSize, const Vector2f& spriteSize,
    SpriteTilingSection sections[9])
{
    const float L = borders.x, B = borders.y, R = borders.z, T = borders.w;
    const float ax = std::fabs(drawSize.x), ay = std::fabs(drawSize.y);
    // Borders wider than the drawn size shrink in proportion to fit: 1 + 1 in a width of 1 gives
    // 0.5. The division is reached only when L + R exceeds a size that is not negative, so it
    // cannot be by zero.
    const float scaleX = L + R > ax ? ax / (L + R) : 1.0f;
    const float scaleY = B + T > ay ? ay / (B + T) : 1.0f;
    // Each band pairs its size in the sprite with its size when drawn. Borders of 1 on a sprite 4
    // wide drawn at 10 give {1, 1}, {2, 8}, {1, 1}.
    const float columns[3][2] = {{L, L * scaleX}, {spriteSize.x - L - R, ax - L - R}, {R, R * scaleX}};
    const float rows[3][2] = {{B, B * scaleY}, {spriteSize.y - B - T, ay - B - T}, {T, T * scaleY}};
    struct Kept
    {
        int index;
        float source, destination, sourceSize, destinationSize;
    };
    Kept keptColumns[3], keptRows[3];
    int columnCount = 0, rowCount = 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        const float(*bands)[2] = pass == 0 ? columns : rows;
        Kept* kept = pass == 0 ? keptColumns : keptRows;
        int& keptCount = pass == 0 ? columnCount : rowCount;
        float source = 0.0f, destination = 0.0f;
        for (int b = 0; b < 3; ++b)
        {
            // Bands that are empty on either side are left out, which also keeps the division by
            // the source size in GetSectionTileLayout away from zero. When the borders had to
            // shrink, the middle band has a negative drawn size and is dropped here.
            if (bands[b][0] > 0.0f && bands[b][1] > 0.0f)
                kept[keptCount++] = Kept {b, source, destination, bands[b][0], bands[b][1]};
            // The source position moves on even past a dropped band. With borders of 1 on a sprite
            // 4 wide drawn at 1, the right border still starts at 3 in the sprite and at 0.5 in
            // the drawing.
            source += bands[b][0] > 0.0f ? bands[b][0] : 0.0f;
            destination += bands[b][1] > 0.0f ? bands[b][1] : 0.0f;
        }
    }
    // A negative size puts the origin at the far edge, so the sections are moved back and keep
    // positive sizes. A width of -4 with pivot 0.5 has its origin at 2, and the shift starts it at
    // -2.
    const Vector2f shift(drawSize.x < 0.0f ? drawSize.x : 0.0f, drawSize.y < 0.0f ? drawSize.y : 0.0f);
    int count = 0;
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < columnCount; ++c)
        {
            SpriteTilingSection& section = sections[count++];
            // The number in the full grid, 4 being the middle. It differs from the array position
            // once a band has been dropped.
            section.index = keptColumns[c].index + 3 * keptRows[r].index;
            section.sourcePosition = Vector2f(keptColumns[c].source, keptRows[r].source);
            section.sourceSize = Vector2f(keptColumns[c].sourceSize, keptRows[r].sourceSize);
            section.destinationSize = Vector2f(keptColumns[c].destinationSize, keptRows[r].destinationSize);
            section.destinationPosition = origin + Vector2f(keptColumns[c].destination, keptRows[r].destination) + shift;
        }
    return count;
}

// Gives the number of tiles on each axis and the size of one tile. Source sizes must be above
// zero, as they are in sections from ComputeTilingSections.
void GetSectionTileLayout(const SpriteTilingSection& section, int drawMode, bool adaptive, float adaptiveThreshold, Vector2f& count,
    Vector2f& tileSize)
{
    if (drawMode != kSpriteDrawModeTiled)
    {
        count = Vector2f(1, 1);
        tileSize = section.destinationSize;
        return;
    }
    float counts[2], sizes[2];
    const float destination[2] = {section.destinationSize.x, section.destinationSize.y};
    const float source[2] = {section.sourceSize.x, section.sourceSize.y};
    for (int axis = 0; axis < 2; ++axis)
    {
        const float r = destination[axis] / source[axis];
        if (!adaptive)
        {
            // Tiles keep their natural size and the count may be fractional: 2.5 units over a
            // source of 1 give 2.5 tiles of size 1.
            counts[axis] = r;
            sizes[axis] = source[axis];
        }
        else
        {
            const float whole = std::floor(r);
            const float n = std::max(1.0f, whole + (r - whole > source[axis] * adaptiveThreshold ? 1.0f : 0.0f));
            counts[axis] = n;
            // Whole tiles are resized to fill the section exactly: 2.5 units in 2 tiles make each
            // 1.25. The count is at least one, so a section shorter than its source is still
            // drawn.
            sizes[axis] = destination[axis] / n;
        }
    }
    count = Vector2f(counts[0], counts[1]);
    tileSize = Vector2f(sizes[0], sizes[1]);
}

void CountTiledGeometry(float adaptiveThreshold, int drawMode, bool adaptive, const SpriteTilingSection* sections, int count,
    uint32_t& vertexCount, uint32_t& indexCount)
{
    // Summed in 64 bits and clamped at the end, so a huge layout stays huge instead of wrapping to
    // a small number that would pass the caller's limit check.
    uint64_t vertices = 0, indices = 0;
    for (int s = 0; s < count; ++s)
    {
        Vector2f tiles, size;
        GetSectionTileLayout(sections[s], drawMode, adaptive, adaptiveThreshold, tiles, size);
        const uint64_t quads = QuadsOf(tiles);
        vertices += 4 * quads;
        indices += 6 * quads;
    }
    vertexCount = uint32_t(std::min<uint64_t>(vertices, 0xFFFFFFFFu));
    indexCount = uint32_t(std::min<uint64_t>(indices, 0xFFFFFFFFu));
}

// Takes over the caller's reference to geometry on both paths. True means a job is filling the
// mesh, and the fence must be completed before the vertices or indices are read. False means the
// mesh already holds a finished quad and no job was scheduled.
bool ScheduleSlicedSpriteMeshJob(JobFence& fence, MeshSharedData* geometry, const Vector2f& drawSize, int drawMode, bool adaptive,
    float adaptiveThreshold, Sprite& sprite)
{
    const float ppu = sprite.GetPixelsToUnits();
    const Rectf& rect = sprite.GetRect();
    const Vector2f size(rect.width / ppu, rect.height / ppu);
    const Vector4f& border = sprite.GetBorder();
    const Vector4f borders(border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu);
    const Vector2f& pivot = sprite.GetPivot();
    // Places the pivot at zero: a 4 x 2 drawing with a centred pivot starts at (-2, -1).
    const Vector2f origin(-pivot.x * drawSize.x, -pivot.y * drawSize.y);

    SlicedSpriteMeshJobData* job = new SlicedSpriteMeshJobData();
    job->sectionCount = ComputeTilingSections(borders, origin, drawSize, size, job->sections);
    uint32_t vertices = 0, indices = 0;
    CountTiledGeometry(adaptiveThreshold, drawMode, adaptive, job->sections, job->sectionCount, vertices, indices);

    const SpriteRenderData& rd = sprite.GetRenderData();
    Texture2D* texture = rd.texture;
    const int width = texture != nullptr ? texture->GetDataWidth() : 1;
    const int height = texture != nullptr ? texture->GetDataHeight() : 1;
    Vector2f uvMin(0, 0), uvMax(1, 1);
    // The corners are those of the sprite at its natural size, not of drawSize, because the tiles
    // take their UVs as fractions of the sprite.
    GenerateSpriteUV(Vector3f(-pivot.x * size.x, -pivot.y * size.y, 0), width, height, pivot, rect, rd.uvTransform, rd.textureRect,
        rd.textureRectOffset, rd.GetPackingRotation(), rd.downscaleMultiplier, uvMin);
    GenerateSpriteUV(Vector3f((1 - pivot.x) * size.x, (1 - pivot.y) * size.y, 0), width, height, pivot, rect, rd.uvTransform, rd.textureRect,
        rd.textureRectOffset, rd.GetPackingRotation(), rd.downscaleMultiplier, uvMax);
    job->cornerUVs = Vector4f(uvMin.x, uvMin.y, uvMax.x, uvMax.y);

    if (vertices >= 1 && vertices <= kSlicedSpriteMaxVertices && indices >= 1 && indices <= kSlicedSpriteMaxIndices)
    {
        job->adaptiveThreshold = adaptiveThreshold;
        job->spriteSize = size;
        job->geometry = geometry;
        job->drawMode = drawMode;
        job->adaptive = adaptive;
        // The buffers get their final size here, before the job starts, and the job checks its
        // writes against these sizes.
        ResizeSpriteVertices(*geometry, vertices);
        geometry->indexFormat = kIndexFormat16;
        geometry->indexBuffer.resize_initialized(size_t(indices) * 2, 0);
        SetSingleSubMesh(*geometry, indices, vertices);
        // The job data and the geometry reference belong to the job from here on, so neither may
        // be used after this call.
        ScheduleJob(fence, &SlicedSpriteMeshJob, job);
        return true;
    }
    // A count of zero, as from a zero draw size, falls through to the quad without a message; an
    // error is logged just for layouts over the limits.
    if (vertices != 0 && indices != 0)
    {
        char message[160];
        snprintf(message, sizeof(message), "Cannot generate 9 slice most likely because the size is too big. Requires %d vertices and %d indices",
            int(vertices), int(indices));
        LogString(message, 0, __FILE__, __LINE__, kLogModeError);
    }
    ResizeSpriteVertices(*geometry, 4);
    // These corners go lower left, upper left, upper right, lower right, unlike those of a tile,
    // so the index pattern below differs too.
    const Vector2f corners[4] = {origin, origin + Vector2f(0, drawSize.y), origin + drawSize, origin + Vector2f(drawSize.x, 0)};
    const Vector2f uvs[4] = {{uvMin.x, uvMin.y}, {uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}};
    for (uint32_t v = 0; v < 4; ++v)
        WriteSlicedVertex(*geometry, v, corners[v], uvs[v]);
    const uint16_t quad[6] = {0, 1, 3, 1, 2, 3};
    geometry->indexFormat = kIndexFormat16;
    geometry->indexBuffer.resize_uninitialized(sizeof(quad));
    memcpy(geometry->indexBuffer.data(), quad, sizeof(quad));
    SetSingleSubMesh(*geometry, 6, 4);
    // No job exists to do this cleanup on the fallback path, so the reference and the job data are
    // given back here.
    geometry->Release();
    delete job;
    return false;
}
