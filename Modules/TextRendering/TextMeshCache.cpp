#include "Modules/TextRendering/TextMeshCache.h"

#include "Modules/TextRendering/Font.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CallbackArray.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/UTF8.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>

namespace TextRendering
{
namespace
{
constexpr int kMaxTextVertices = 65532;
constexpr uint32_t kTextMeshHideFlags = 61;
// Position, colour and the first texture coordinate (mask 13).
constexpr uint32_t kTextChannels = kShaderChannelsVertexBit | kShaderChannelsColorBit | (1u << kShaderChannelTexCoord0);

std::vector<std::unique_ptr<CachedTextMesh>>& Cache()
{
    static std::vector<std::unique_ptr<CachedTextMesh>> cache;
    return cache;
}

int CacheFrameCount()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// The cached mesh, or null once something else destroyed it (a clean-up of every object).
Mesh* LiveMesh(CachedTextMesh& entry)
{
    if (entry.mesh != nullptr && Object::IDToPointer(entry.meshID) != entry.mesh)
        entry.mesh = nullptr;
    return entry.mesh;
}

void DestroyEntry(CachedTextMesh& entry)
{
    if (Mesh* mesh = LiveMesh(entry))
        DestroySingleObject(mesh);
    entry.mesh = nullptr;
}

void FillMesh(TextMeshGenerator& generator, const dynamic_array<UIVertex>& vertices, CachedTextMesh& entry)
{
    if (LiveMesh(entry) == nullptr)
    {
        entry.mesh = CreateObjectOfType<Mesh>();
        entry.meshID = entry.mesh->GetInstanceID();
        entry.mesh->Reset();
        entry.mesh->OnLoaded(0);
        entry.mesh->SetHideFlags(kTextMeshHideFlags);
    }
    else
        entry.mesh->Clear(false);
    Mesh& mesh = *entry.mesh;
    const uint32_t count = uint32_t(std::min(generator.GetVertexCount(), kMaxTextVertices));
    // One resize to position, colour and first texture coordinate, then every vertex of the
    // three channels written in place, so the new block is not zeroed first.
    mesh.ResizeVerticesDefault(count, kTextChannels, false);
    mesh.UnshareMeshData();
    if (count != 0)
    {
        const VertexData& data = mesh.GetVertexData();
        const StrideIterator positions = data.GetChannelStrideIterator(kShaderChannelVertex);
        const StrideIterator colors = data.GetChannelStrideIterator(kShaderChannelColor);
        const StrideIterator uvs = data.GetChannelStrideIterator(kShaderChannelTexCoord0);
        for (uint32_t i = 0; i < count; ++i)
        {
            const UIVertex& vertex = vertices[i];
            std::memcpy(positions.pointer + size_t(i) * positions.stride, &vertex.position, sizeof(Vector3f));
            std::memcpy(colors.pointer + size_t(i) * colors.stride, &vertex.color, sizeof(ColorRGBA32));
            std::memcpy(uvs.pointer + size_t(i) * uvs.stride, &vertex.uv0, sizeof(Vector2f));
        }
        mesh.SetChannelsDirty(kTextChannels, false);
    }
    mesh.SetSubMeshCount(uint32_t(generator.GetMaterialCount()), false);
    for (int m = 0; m < generator.GetMaterialCount(); ++m)
    {
        const std::vector<uint16_t>& list = generator.GetIndices(m);
        uint16_t highest = 0;
        for (uint16_t index : list)
            highest = std::max(highest, index);
        // Only a text cut off at the vertex limit or the extents names vertices past the written ones.
        std::vector<uint16_t> kept;
        const std::vector<uint16_t>* indices = &list;
        if (!list.empty() && highest >= count)
        {
            kept.reserve(list.size());
            for (uint16_t index : list)
                if (index < count)
                    kept.push_back(index);
            indices = &kept;
        }
        // Whole triangles only: a cut-off text may leave a partial one.
        const uint32_t whole = uint32_t(indices->size() / 3 * 3);
        mesh.SetIndices(indices->data(), whole, uint32_t(m), kPrimitiveTriangles,
            Mesh::kIndices16Bit | Mesh::kMarkCollisionDirty | Mesh::kDontRecalculateBounds | Mesh::kDontCheckIndexRange, 0);
    }
    const Rectf& r = entry.rect;
    mesh.SetBounds(AABB(Vector3f(r.x + r.width / 2, r.y + r.height / 2, 0), Vector3f(r.width / 2, r.height / 2, 0)));
    mesh.UploadMeshData(false);
    entry.cursorPositions = generator.TakeCursorPositions();
}

void Generate(CachedTextMesh& entry, FontPrivate& font)
{
    // Kept between generations; the generator writes every vertex it counts and the mesh takes
    // only those.
    static dynamic_array<UIVertex> vertices(kMemFont);
    if (vertices.size() < entry.text.size() * 4 + 4)
        vertices.resize_initialized(entry.text.size() * 4 + 4, UIVertex());
    TextGeneratorSettings settings;
    settings.fontSize = entry.fontSize;
    settings.scaleFactor = 1;
    settings.extents = Vector2f(entry.wrapWidth, FLT_MAX);
    settings.richText = entry.richText;
    settings.fontStyle = entry.fontStyle;
    settings.lineSpacing = entry.lineSpacing;
    settings.alignment = entry.alignment;
    settings.tabSize = int(entry.tabSize);
    settings.pixelCorrect = entry.pixelCorrect;
    settings.pixelsPerUnit = entry.pixelsPerUnit;
    // Reused too. A font rebuild that regenerates other texts runs inside Prepare before the
    // generator first touches them, and FillMesh reads them before the next generation.
    static TextMeshGenerator::Buffers buffers;
    TextMeshGenerator generator(entry.text.data(), int(entry.text.size()), font, entry.color, settings, vertices, &buffers);
    generator.Prepare();
    generator.Generate();
    entry.rect = generator.GetTextRect();
    FillMesh(generator, vertices, entry);
}
}

CachedTextMesh& TextRenderingModule::GetGeneratedTextMesh(const uint16_t* text, int length, Font* font, int anchor, int alignment, float wrapWidth,
    float tabSize, float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color, float pixelsPerUnit, int fontSize, int fontStyle)
{
    if (font == nullptr)
        font = GetBuiltinFont();
    static CachedTextMesh s_Empty;
    if (font == nullptr)
        return s_Empty;
    FontPrivate& p = font->GetPrivate();
    const bool dynamic = p.IsDynamic();
    const int sizeKey = dynamic ? std::min(fontSize, Font::kMaxFontSize) : 0;
    const int styleKey = dynamic ? fontStyle : 0;
    if (alignment == 3)
        alignment = anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;
    for (std::unique_ptr<CachedTextMesh>& entry : Cache())
    {
        if (entry->font != font->GetInstanceID())
            continue;
        if (anchor != 9 && (entry->anchor != anchor || entry->alignment != alignment))
            continue;
        if (entry->wrapWidth != wrapWidth || entry->tabSize != tabSize || entry->lineSpacing != lineSpacing || entry->fontSize != sizeKey ||
            entry->pixelsPerUnit != pixelsPerUnit || entry->fontStyle != styleKey || entry->richText != richText || entry->pixelCorrect != pixelCorrect)
            continue;
        if (entry->color.r != color.r || entry->color.g != color.g || entry->color.b != color.b || entry->color.a != color.a)
            continue;
        if (entry->text.size() != size_t(length) || !std::equal(entry->text.begin(), entry->text.end(), text))
            continue;
        entry->lastUsedFrame = CacheFrameCount();
        return *entry;
    }
    if (!dynamic && (fontSize != 0 || fontStyle != 0))
        LogString("Font size and style overrides are only supported for dynamic fonts.", 0, __FILE__, __LINE__, kLogModeWarning);
    auto entry = std::make_unique<CachedTextMesh>();
    entry->font = font->GetInstanceID();
    entry->anchor = anchor == 9 ? 0 : anchor;
    entry->pixelCorrect = pixelCorrect;
    entry->wrapWidth = wrapWidth;
    entry->alignment = alignment;
    entry->lineSpacing = lineSpacing;
    entry->tabSize = tabSize;
    entry->richText = richText;
    entry->fontSize = sizeKey;
    entry->pixelsPerUnit = pixelsPerUnit;
    entry->fontStyle = styleKey;
    entry->color = color;
    entry->text.assign(text, text + length);
    Generate(*entry, p);
    entry->lastUsedFrame = CacheFrameCount();
    Cache().push_back(std::move(entry));
    return *Cache().back();
}

Vector2f GetAnchorOffset(const CachedTextMesh& entry, const Rectf& rect)
{
    if (entry.anchor > 8)
        return Vector2f(0, 0);
    const int column = entry.anchor % 3, row = entry.anchor / 3;
    float x = column == 0 ? rect.x : column == 1 ? rect.x + rect.width / 2
                                                 : rect.x + rect.width;
    const float h = entry.rect.height;
    float y = row == 0 ? rect.y : row == 1 ? (2 * rect.y + rect.height - h) / 2
                                           : rect.y + rect.height - h;
    if (entry.pixelCorrect)
    {
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
    return Vector2f(x, y);
}

Vector2f TextRenderingModule::GetCursorPosition(const CachedTextMesh& entry, const Rectf& rect, int index)
{
    index = std::max(index, 0);
    index = std::min(index, int(entry.text.size()));
    index = std::min(index, 16382);
    const Vector2f offset = GetAnchorOffset(entry, rect);
    const Vector2f cursor = size_t(index) < entry.cursorPositions.size() ? entry.cursorPositions[size_t(index)] : Vector2f(0, 0);
    return Vector2f(offset.x + cursor.x, offset.y + cursor.y);
}

int TextRenderingModule::GetCursorIndexAtPosition(const CachedTextMesh& entry, const Rectf& rect, const Vector2f& point)
{
    const Vector2f offset = GetAnchorOffset(entry, rect);
    const Vector2f p(point.x - offset.x, point.y - offset.y);
    float h = 0;
    if (Font* font = dynamic_cast<Font*>(Object::IDToPointer(entry.font)))
    {
        h = font->m_LineSpacing;
        const int size = std::min(entry.fontSize, Font::kMaxFontSize);
        if (size != 0 && font->m_FontSize != 0)
            h = h * float(size) / float(font->m_FontSize);
    }
    if (entry.pixelCorrect)
        h = std::floor(h + 0.5f);
    const std::vector<Vector2f>& cursor = entry.cursorPositions;
    int lo = 0, hi = int(cursor.size()) - 1;
    while (lo <= hi)
    {
        const int mid = (lo + hi) / 2;
        const float y = cursor[size_t(mid)].y;
        if (y <= p.y - h)
            lo = mid + 1;
        else if (y > p.y)
            hi = mid - 1;
        else
        {
            const float x = cursor[size_t(mid)].x;
            const float nextX = mid + 1 < int(cursor.size()) && cursor[size_t(mid + 1)].y == y ? cursor[size_t(mid + 1)].x : 10000.0f;
            const float previousX = mid > 0 && cursor[size_t(mid - 1)].y == y ? cursor[size_t(mid - 1)].x : -10000.0f;
            if ((x + nextX) / 2 < p.x)
                lo = mid + 1;
            else if ((x + previousX) / 2 > p.x)
                hi = mid - 1;
            else
                return mid;
        }
    }
    return std::max(hi, 0);
}

void TextRenderingModule::ClearTextMeshCache()
{
    TextRendering::ClearTextMeshCache();
}

int TextRenderingModule::GetCharacterIndexAtX(Font* font, const uint16_t* text, int count, float x, int size, int style)
{
    if (font == nullptr)
        font = GetBuiltinFont();
    return font != nullptr ? TextRendering::GetCharacterIndexAtX(font->GetPrivate(), text, count, x, size, style) : 0;
}

TextRenderingModule& GetTextRenderingModule()
{
    static TextRenderingModule s_Module;
    return s_Module;
}

void InitializeTextRenderingModule()
{
    SetITextRendering(&GetTextRenderingModule());
    gPlayerLoopCallbacks.textMeshPurge = &PurgeUnusedTextMeshes;
    GetGfxDeviceRestoredCallbacks().Register(&RebuildAllFontTextures, nullptr, nullptr);
    GetGfxDeviceLostCallbacks().Register(&ClearTextMeshCache, nullptr, nullptr);
}

void CleanupTextRenderingModule()
{
    GetGfxDeviceRestoredCallbacks().Unregister(reinterpret_cast<void*>(&RebuildAllFontTextures), nullptr);
    GetGfxDeviceLostCallbacks().Unregister(reinterpret_cast<void*>(static_cast<void (*)()>(&ClearTextMeshCache)), nullptr);
    if (gPlayerLoopCallbacks.textMeshPurge == &PurgeUnusedTextMeshes)
        gPlayerLoopCallbacks.textMeshPurge = nullptr;
    SetITextRendering(nullptr);
    ClearTextMeshCache();
}

void PurgeUnusedTextMeshes()
{
    auto& cache = Cache();
    const int frame = CacheFrameCount();
    for (size_t i = cache.size(); i-- > 0;)
        if (cache[i]->lastUsedFrame < frame - 5)
        {
            DestroyEntry(*cache[i]);
            cache.erase(cache.begin() + long(i));
        }
}

void ClearTextMeshCache()
{
    for (std::unique_ptr<CachedTextMesh>& entry : Cache())
        DestroyEntry(*entry);
    Cache().clear();
}

std::vector<uint16_t> ToUTF16(const EngineString& text)
{
    std::vector<uint16_t> units(text.size() + 1);
    size_t written = 0;
    ConvertUTF8ToUTF16(text.c_str(), text.size(), units.data(), written);
    units.resize(written);
    return units;
}

size_t GetTextMeshCacheSize()
{
    return Cache().size();
}
}
