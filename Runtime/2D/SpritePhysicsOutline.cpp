// A sprite's physics outline: the mesh boundary of a polygon sprite, else the opaque pixels of
// its texture region traced into closed paths.
#include "Runtime/2D/Sprite.h"
#include "Runtime/Geometry/Polygon2D.h"
#include "Runtime/Geometry/SpriteOutline.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Image/PixelAccess.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorRGBA.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace
{
// Both directions of an edge give the same key: the larger index fills the low 16 bits and the
// smaller the high 16, so (3, 7) and (7, 3) both become 0x00030007. Different edges keep different
// keys only while indices fit in 16 bits, as those of a uint16_t index list do.
uint32_t OutlineEdgeKey(uint32_t a, uint32_t b)
{
    const uint32_t larger = std::max(a, b), smaller = std::min(a, b);
    return (larger & 0xFFFFu) | (smaller << 16);
}

// Cuts the sprite's pixel block out of the texture, has it traced and writes the paths in pixels
// around a shifted centre. A null texture, a rejected or empty rectangle and a failed pixel read
// return before paths is touched.
void GenerateSpriteOutline(Texture2D* texture, const Rectf& rect, const Vector2f& offset, float detail, int alphaTolerance, bool holeDetection,
    int extrude, SpriteOutline& paths)
{
    if (texture == nullptr)
        return;
    const int width = texture->GetDataWidth();
    const int height = texture->GetDataHeight();
    int x0, y0, x1, y1;
    if (GetSpriteOutlinePixelRect(width, height, rect, x0, y0, x1, y1))
        return;
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0)
        return;
    // For a rectangle on whole pixels the bracketed difference is zero: a block 20 wide with
    // offset 0 gives cx = 10, so a traced x of 15 becomes 5.
    const float cx = float(w) * 0.5f + offset.x - (rect.x - float(x0));
    const float cy = float(h) * 0.5f + offset.y - (rect.y - float(y0));
    std::vector<uint8_t> whole(size_t(width) * size_t(height) * 4);
    if (!GetTexturePixels32(*texture, 0, whole.data(), width * height))
    {
        LogString("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture readable?", 0,
            __FILE__, __LINE__, kLogModeError);
        return;
    }
    std::vector<uint8_t> block(size_t(w) * size_t(h) * 4);
    for (int row = 0; row < h; ++row)
        memcpy(block.data() + size_t(row) * w * 4, whole.data() + (size_t(y0 + row) * width + x0) * 4, size_t(w) * 4);
    // Only the block is traced, so the copy of the whole texture is given up first.
    whole.clear();
    whole.shrink_to_fit();
    // Detail is inverted into a tolerance: 0.25 becomes 0.75, and 1 or more becomes 0. A negative
    // detail reaches the tracer unchanged.
    const float tolerance = detail >= 0.0f ? 1.0f - std::min(detail, 1.0f) : detail;
    // The 0 that GenerateFromSprite passes becomes 1 here.
    extrude = std::clamp(extrude, 1, 32);
    std::vector<SpriteOutlineShape> shapes;
    TraceSpriteOutline(shapes, block.data(), w, h, tolerance, alphaTolerance, holeDetection, extrude, 1);
    paths.resize(shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i)
    {
        dynamic_array<Vector2f>& path = paths[i];
        path.clear();
        for (const SpriteOutlinePoint& point : shapes[i].points)
            path.push_back(Vector2f(point.x - cx, point.y - cy));
    }
}
}

// Rounds the rectangle outwards to whole pixels; true means rejected. The far edges may pass the
// texture by one pixel and are then cut back: in a texture 64 wide, x = 0.5 with width 64 ends at
// 65 and is cut to 64, while an end of 66 is rejected.
bool GetSpriteOutlinePixelRect(int textureWidth, int textureHeight, const Rectf& rect, int& x0, int& y0, int& x1, int& y1)
{
    x0 = int(std::floor(rect.x));
    y0 = int(std::floor(rect.y));
    x1 = int(std::ceil(rect.x + rect.width));
    y1 = int(std::ceil(rect.y + rect.height));
    if (x0 < 0 || y0 < 0 || y1 > textureHeight + 1 || x1 > textureWidth + 1)
        return true;
    x1 = std::min(x1, textureWidth);
    y1 = std::min(y1, textureHeight);
    return false;
}

// capacity counts pixels, not bytes, and out takes four bytes for each. Missing pixels and a mip
// out of range fail silently; a zero dimension or too small a buffer is logged.
bool GetTexturePixels32(Texture2D& texture, int mip, uint8_t* out, int capacity)
{
    const TextureImageData* image = texture.GetImageData();
    if (image == nullptr || image->pixels == nullptr)
        return false;
    char message[256];
    if (image->width == 0 || image->height == 0)
    {
        snprintf(message, sizeof(message), "GetPixels32 called on a degenerate image (dimensions %dx%d)", image->width, image->height);
        LogString(message, 0, __FILE__, __LINE__, kLogModeError, texture.GetInstanceID());
        return false;
    }
    if (mip < 0 || mip >= std::max(image->mipCount, 1))
        return false;
    // What the pixel reader can neither view nor decompress is refused without a word.
    const int32_t format = image->format;
    if (IsCompressedTextureFormat(format) ? !IsPiecewiseDecompressable(format) : !IsReadableUncompressed(format))
        return false;
    // A level never shrinks below one pixel: 64 x 4 at mip 3 is 8 x 1.
    const int w = std::max(image->width >> mip, 1);
    const int h = std::max(image->height >> mip, 1);
    // The product is taken in 64 bits so that large dimensions cannot overflow and pass the check.
    if (int64_t(w) * h > capacity)
    {
        snprintf(message, sizeof(message), "GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d", capacity, w, h);
        LogString(message, 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    return ::GetPixels32(image->GetLevel(0, mip), w, h, format, 0, 0, w, h, reinterpret_cast<ColorRGBA32*>(out));
}

// An edge used by one triangle lies on the boundary, one shared by two is interior. Triangles 0 1
// 2 and 0 2 3 share edge 0-2, which leaves 0-1, 1-2, 2-3 and 3-0, and so the points 0, 1, 2, 3.
void GetMeshBoundaryOutline(const uint16_t* indices, uint32_t indexCount, StrideIterator positions, dynamic_array<Vector2f>& out)
{
    struct Edge
    {
        uint32_t from, to, count;
    };
    // Edges stay in order of first appearance, with the map holding only their positions, so the
    // result does not depend on hash order.
    std::vector<Edge> edges;
    std::unordered_map<uint32_t, size_t> byKey;
    for (uint32_t t = 0; t + 2 < indexCount; t += 3)
    {
        const uint32_t tri[3] = {indices[t], indices[t + 1], indices[t + 2]};
        for (int e = 0; e < 3; ++e)
        {
            const uint32_t a = tri[e], b = tri[(e + 1) % 3];
            auto [it, added] = byKey.emplace(OutlineEdgeKey(a, b), edges.size());
            if (added)
                edges.push_back(Edge {a, b, 1});
            else
                ++edges[it->second].count;
        }
    }
    std::vector<Edge> boundary;
    for (const Edge& edge : edges)
        if (edge.count == 1)
            boundary.push_back(edge);
    // Chains the edges by swapping into place n one that starts where edge n - 1 ends. This relies
    // on neighbouring triangles having the same winding, since from and to keep the direction of
    // the triangle that added the edge.
    for (size_t n = 1; n < boundary.size(); ++n)
        for (size_t m = n; m < boundary.size(); ++m)
            if (boundary[m].from == boundary[n - 1].to)
            {
                std::swap(boundary[n], boundary[m]);
                break;
            }
    out.clear();
    out.reserve(boundary.size());
    for (const Edge& edge : boundary)
    {
        Vector3f p;
        memcpy(&p, positions.pointer + size_t(edge.from) * positions.stride, sizeof(p));
        out.push_back(Vector2f(p.x, p.y));
    }
}

void Sprite::GeneratePhysicsShape(float detail, int alphaTolerance, bool holeDetection, SpriteOutline& out, int extrude)
{
    if (m_IsPolygon)
    {
        MeshSharedData* geometry = m_RD.GetGeometry();
        out.resize(1);
        const uint32_t indexCount = uint32_t(geometry->indexBuffer.size() / geometry->GetIndexSize());
        // The boundary walk reads 16-bit indices and needs positions; other geometry yields one
        // empty path.
        if (geometry->indexFormat == kIndexFormat16 && geometry->vertexData.HasChannel(kShaderChannelVertex))
            GetMeshBoundaryOutline(reinterpret_cast<const uint16_t*>(geometry->indexBuffer.data()), indexCount,
                geometry->vertexData.GetChannelStrideIterator(kShaderChannelVertex), out[0]);
        else
            out[0].clear();
        // Gives back the reference that GetGeometry added.
        geometry->Release();
        return;
    }
    // A negative extrude selects the sprite's own setting.
    if (extrude < 0)
        extrude = int(m_Extrude);
    GenerateSpriteOutline(m_RD.texture, m_Rect, m_Offset, detail, alphaTolerance, holeDetection, extrude, out);
    // Traced points are in pixels and become units here: at 100 pixels per unit, 50 becomes 0.5.
    // The polygon branch returns earlier because mesh positions are not scaled.
    const float scale = 1.0f / m_PixelsToUnits;
    for (dynamic_array<Vector2f>& path : out)
        for (Vector2f& point : path)
            point *= scale;
}

void Polygon2D::GenerateFromSprite(Sprite& sprite, const Vector2f& offset, float detail, int alphaTolerance, bool holeDetection)
{
    Clear();
    // Declared outside the branch because outlines may point to it until the paths are copied.
    SpriteOutline traced;
    const SpriteOutline* outlines = &sprite.GetPhysicsShape();
    // A physics shape the sprite already has wins; detail, alphaTolerance and holeDetection matter
    // only when it is empty.
    if (outlines->empty())
    {
        sprite.GeneratePhysicsShape(detail, alphaTolerance, holeDetection, traced, 0);
        outlines = &traced;
    }
    SetPathCount(static_cast<unsigned>(outlines->size()));
    for (size_t i = 0; i < outlines->size(); ++i)
        SetPath(static_cast<int>(i), (*outlines)[i]);
    if (offset.x == 0.0f && offset.y == 0.0f)
        return;
    for (size_t i = 0; i < m_Paths.size(); ++i)
        for (Vector2f& point : m_Paths[i])
            point += offset;
}
