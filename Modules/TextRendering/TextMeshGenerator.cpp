#include "Modules/TextRendering/TextMeshGenerator.h"

#include "Modules/TextRendering/Font.h"
#include "Runtime/BaseClasses/ExecutionRestrictionsScope.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

namespace TextRendering
{
namespace
{
constexpr int kMaxCharacters = 16382;
}

TextMeshGenerator::TextMeshGenerator(const uint16_t* text, int length, FontPrivate& font, ColorRGBA32 color, const TextGeneratorSettings& settings,
    dynamic_array<UIVertex>& sink, Buffers* buffers)
    : m_Text(text)
    , m_Length(std::max(length, 0))
    , m_Font(font)
    , m_Color(color)
    , m_Settings(settings)
    , m_Sink(sink)
    , m_EffectiveSize(int(std::floor(float(settings.fontSize == 0 ? font.m_Owner.m_FontSize : settings.fontSize) * settings.sizeScale + 0.5f)))
    , m_Changes(kMemTempAlloc)
    , m_Stack(color, m_EffectiveSize, settings.fontStyle)
    , m_Buffers(buffers != nullptr ? *buffers : m_OwnBuffers)
{
}

float TextMeshGenerator::Snap(float v) const
{
    if (!m_Settings.pixelCorrect)
        return v;
    return std::floor(v * m_Settings.pixelsPerUnit + 0.5f) / m_Settings.pixelsPerUnit;
}

float TextMeshGenerator::ScaledMetric(float value, float size) const
{
    const int fontSize = m_Font.m_Owner.m_FontSize;
    const float limited = std::min(size, float(Font::kMaxFontSize));
    return limited != 0 && fontSize != 0 ? value * limited / float(fontSize) : value;
}

namespace
{
// A rich-text size is the text's own number, and scaled it may pass what an int holds (a cast
// that is undefined). Glyphs and metrics stop at the largest font size, so the line does too.
int ClampedSize(float scaled)
{
    if (!(scaled == scaled))
        return 0;
    return int(std::clamp(double(scaled), double(std::numeric_limits<int>::min()), double(Font::kMaxFontSize)));
}
} // namespace

bool TextMeshGenerator::Prepare()
{
    if (m_Settings.richText)
        RichText::Parse(m_Text, m_Length, m_Changes);
    m_MaterialCount = 1;
    for (TextFormatChange& change : m_Changes)
    {
        if ((change.flags & kFormatSize) != 0)
            change.size = change.size != 0 ? ClampedSize(float(change.size) * m_Settings.scaleFactor * m_Settings.sizeScale)
                                           : ClampedSize(float(m_EffectiveSize) * m_Settings.scaleFactor);
        if ((change.flags & (kFormatMaterial | kFormatQuad)) != 0)
        {
            if (unsigned(change.material) >= unsigned(kMaxMaterials))
            {
                char message[64];
                std::snprintf(message, sizeof(message), "Only %d materials are allowed per TextMesh.", kMaxMaterials);
                LogString(message, 0, __FILE__, __LINE__, kLogModeWarning);
                change.material = 0;
            }
            m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
        }
    }
    {
        // A rebuilt font texture calls scripts; one that destroyed a component at once could
        // take the text being laid out with it.
        const ExecutionRestrictionsScope restriction(kDisableImmediateDestruction);
        const uint16_t space = 32;
        CacheFontForText(m_Font, &space, 1, m_EffectiveSize, m_Settings.pixelsPerUnit, m_Settings.fontStyle, nullptr);
        CacheFontForText(m_Font, m_Text, m_Length, m_EffectiveSize, m_Settings.pixelsPerUnit, m_Settings.fontStyle, &m_Changes);
    }
    m_SpaceAdvance = GetCharacterAdvance(m_Font, 32, m_EffectiveSize, m_Settings.fontStyle, m_Settings.pixelsPerUnit, nullptr);
    if (m_SpaceAdvance == 0)
        m_SpaceAdvance = 4;
    m_TabDistance = float(int(float(m_Settings.tabSize) * m_SpaceAdvance));
    m_MinY = FLT_MAX;
    m_MaxY = 0;
    m_PreviousDescent = 0;
    m_Pen = Vector3f(0, 0, 0);
    const int room = m_Sink.size() >= 4 ? int((m_Sink.size() - 4) / 4) : 0;
    m_CharacterCount = std::min(m_Length, room);
    if (m_CharacterCount * 4 + 4 >= 65536)
    {
        LogString("String too long for TextMeshGenerator. Cutting off characters.", 0, __FILE__, __LINE__, kLogModeError);
        m_CharacterCount = kMaxCharacters;
    }
    // Caching the characters above is the last change to the texture before the layout.
    m_TextureWidth = m_TextureHeight = 0;
    if (Texture* texture = GetFontTexture(m_Font); texture != nullptr && texture->GetDataWidth() > 0 && texture->GetDataHeight() > 0)
    {
        m_TextureWidth = float(texture->GetDataWidth());
        m_TextureHeight = float(texture->GetDataHeight());
    }
    for (std::vector<uint16_t>& list : m_Buffers.indices)
        list.clear();
    m_Buffers.indices[0].reserve(size_t(m_CharacterCount) * 6);
    m_Cursor.assign(size_t(m_CharacterCount) + 1, Vector2f(0, 0));
    m_Buffers.advance.assign(size_t(m_CharacterCount) + 1, 0.0f);
    m_Buffers.size.assign(size_t(m_CharacterCount) + 1, 0.0f);
    m_Write = 0;
    m_Fits = true;
    return true;
}

void TextMeshGenerator::PushQuad(const Vector3f corners[4], const Vector2f uvs[4])
{
    for (int k = 0; k < 4; ++k)
    {
        UIVertex& vertex = m_Sink[size_t(m_Write + k)];
        vertex.position = corners[k];
        vertex.color = m_Stack.Top().color;
        vertex.uv0 = uvs[k];
    }
    m_Write += 4;
}

void TextMeshGenerator::Collapse(int i)
{
    (void)i;
    const Vector3f corners[4] = {m_Pen, m_Pen, m_Pen, m_Pen};
    const Vector2f uvs[4] = {};
    PushQuad(corners, uvs);
}

void TextMeshGenerator::MoveCharacters(int first, int end, float dx, float dy)
{
    if (dx == 0 && dy == 0)
        return;
    first = std::max(first, 0);
    const int last = std::min(end, m_CharacterCount);
    for (int v = 4 * first, vEnd = std::min(4 * last + 4, m_Write); v < vEnd; ++v)
    {
        m_Sink[size_t(v)].position.x += dx;
        m_Sink[size_t(v)].position.y += dy;
    }
    for (int k = first, kEnd = std::min(last + 1, int(m_Cursor.size())); k < kEnd; ++k)
    {
        m_Cursor[size_t(k)].x += dx;
        m_Cursor[size_t(k)].y += dy;
    }
}

bool TextMeshGenerator::ApplyFormatChanges(int& i, unsigned* errors)
{
    (void)errors;
    while (m_NextChange < m_Changes.size() && m_Changes[m_NextChange].startIndex <= i && i <= m_CharacterCount)
    {
        const TextFormatChange& change = m_Changes[m_NextChange];
        m_Stack.Apply(change);
        const int appliedAt = i;
        if ((change.flags & kFormatQuad) != 0 && (change.flags & kFormatClosing) == 0 && i < m_CharacterCount)
        {
            float size = Snap(float(m_Stack.Top().size));
            if (size == 0)
                size = Snap(m_Font.m_Owner.m_FontSize != 0 ? float(m_Font.m_Owner.m_FontSize) : m_Font.m_Ascent);
            const float width = Snap(change.quadHeight != 0 ? size * change.quadWidth / change.quadHeight : 0);
            const float x = m_Pen.x, y = m_Pen.y, z = m_Pen.z;
            const float qx = change.quadX, qy = change.quadY, qw = change.quadWidth, qh = change.quadHeight;
            const Vector3f corners[4] = {Vector3f(x, y - size, z), Vector3f(x + width, y - size, z), Vector3f(x + width, y, z), Vector3f(x, y, z)};
            const Vector2f uvs[4] = {Vector2f(qx, qy + qh), Vector2f(qx + qw, qy + qh), Vector2f(qx + qw, qy), Vector2f(qx, qy)};
            m_Write = 4 * i;
            PushQuad(corners, uvs);
            std::vector<uint16_t>& list = m_Buffers.indices[m_Stack.Top().material];
            const int base = 4 * i;
            for (int index : {base + 1, base + 2, base, base + 2, base + 3, base})
                list.push_back(uint16_t(index));
            m_Cursor[size_t(i)] = Vector2f(x, y);
            m_Buffers.advance[size_t(i)] = width;
            m_Buffers.size[size_t(i)] = size;
            if (m_BlankCount >= 1)
            {
                m_BlankCount = 0;
                m_WrapStart = i;
                m_WrapX = m_Pen.x;
            }
            if (m_Settings.extents.x > 0 && m_Pen.x + width > m_Settings.extents.x && !WrapLine(i))
                return false;
            m_WordWidth += width;
            m_Pen.x += width;
            m_LineWidth += width;
            m_PreviousChar = 0;
            ++i;
        }
        while (i < appliedAt + change.length && i < m_CharacterCount)
        {
            m_Write = 4 * i;
            Collapse(i);
            m_Cursor[size_t(i)] = Vector2f(m_Pen.x, m_Pen.y);
            m_Buffers.advance[size_t(i)] = 0;
            m_Buffers.size[size_t(i)] = 0;
            ++i;
        }
        ++m_NextChange;
    }
    if (i <= m_CharacterCount)
        m_Buffers.size[size_t(i)] = float(m_Stack.Top().size);
    return true;
}

bool TextMeshGenerator::Glyph(int i, int c, unsigned* errors)
{
    const FormatStack::Entry& format = m_Stack.Top();
    // One lookup serves the rectangles and the advance.
    const CharacterInfo* info = FindCharacterInfo(m_Font, c, format.size, format.style, m_Settings.pixelsPerUnit, errors);
    Rectf vert = info != nullptr ? info->vert : Rectf();
    Rectf uv = info != nullptr ? info->uv : Rectf();
    const bool flipped = info != nullptr && info->flipped;
    const float advance = Snap(info != nullptr ? m_Font.m_Tracking * info->advance : 0.0f);
    m_Buffers.advance[size_t(i)] = advance;
    if (vert.width == 0)
        vert = Rectf(vert.x, vert.y, advance, 0);
    float left = Snap(vert.x), right = Snap(vert.x + vert.width), top = Snap(-vert.y), bottom = Snap(-(vert.y + vert.height));
    if (!m_Font.m_KerningValues.empty() && m_PreviousChar != -1)
    {
        const KerningPair key {uint16_t(m_PreviousChar), uint16_t(c), 0};
        auto found = std::lower_bound(m_Font.m_KerningValues.begin(), m_Font.m_KerningValues.end(), key);
        if (found != m_Font.m_KerningValues.end() && found->left == key.left && found->right == key.right)
        {
            const int fontSize = m_Font.m_Owner.m_FontSize;
            const float factor = m_EffectiveSize != 0 && fontSize != 0 ? float(format.size) / float(fontSize) : 1.0f;
            const float k = Snap(found->offset * factor);
            m_Pen.x += k;
            m_LineWidth += k;
            m_WordWidth += k;
        }
    }
    if (m_Font.m_CharacterPadding == 0 && m_TextureWidth > 0)
    {
        const float e = 0.5f / m_Settings.pixelsPerUnit;
        left -= e, right += e, top -= e, bottom += e;
        const float sx = uv.width < 0 ? -1.0f : 1.0f, sy = uv.height < 0 ? -1.0f : 1.0f;
        const float tw = m_TextureWidth, th = m_TextureHeight;
        uv.x -= 0.5f * sx / tw;
        uv.width += sx / tw;
        uv.y -= 0.5f * sy / th;
        uv.height += sy / th;
    }
    const float x = m_Pen.x, y = m_Pen.y, z = m_Pen.z;
    const Vector3f corners[4] = {Vector3f(x + left, y + top, z), Vector3f(x + right, y + top, z), Vector3f(x + right, y + bottom, z), Vector3f(x + left, y + bottom, z)};
    Vector2f uvs[4] = {Vector2f(uv.x, uv.y + uv.height), Vector2f(uv.x + uv.width, uv.y + uv.height), Vector2f(uv.x + uv.width, uv.y), Vector2f(uv.x, uv.y)};
    if (flipped)
        std::swap(uvs[0], uvs[2]);
    m_Write = 4 * i;
    PushQuad(corners, uvs);
    std::vector<uint16_t>& list = m_Buffers.indices[format.material];
    const uint16_t base = uint16_t(4 * i);
    // Pushed one by one: a range insert of six costs a memmove call per character.
    for (uint16_t index : {uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2), uint16_t(base + 3), base})
        list.push_back(index);
    if (m_BlankCount >= 1)
    {
        m_BlankCount = 0;
        m_WrapStart = i;
        m_WrapX = m_Pen.x;
    }
    if (m_Settings.extents.x > 0 && m_Pen.x + advance > m_Settings.extents.x && !WrapLine(i))
        return false;
    m_WordWidth += advance;
    m_Pen.x += advance;
    m_LineWidth += advance;
    m_PreviousChar = c;
    return true;
}

void TextMeshGenerator::Space(int i)
{
    const FormatStack::Entry& format = m_Stack.Top();
    const float advance = Snap(GetCharacterAdvance(m_Font, 32, format.size, format.style, m_Settings.pixelsPerUnit, nullptr));
    const Vector3f after = m_Pen + Vector3f(advance, 0, 0);
    const Vector3f corners[4] = {m_Pen, after, after, m_Pen};
    const Vector2f uvs[4] = {};
    m_Write = 4 * i;
    PushQuad(corners, uvs);
    m_Buffers.advance[size_t(i)] = advance;
    if (m_BlankCount == 0)
        m_LastBeforeBreak = i - 1;
    ++m_BlankCount;
    m_LineWidth += advance;
    m_WordWidth = 0;
    m_Pen.x += advance;
}

bool TextMeshGenerator::Tab(int i)
{
    if (m_BlankCount == 0)
        m_LastBeforeBreak = i;
    ++m_BlankCount;
    const float distance = m_TabDistance > 0 ? m_TabDistance : 1.0f;
    const float n = std::floor(m_Pen.x / distance) + 1;
    const float stop = Snap(n * distance);
    m_Buffers.advance[size_t(i)] = stop - m_Pen.x;
    m_Pen.x = m_LineWidth = stop;
    m_Write = 4 * i;
    Collapse(i);
    m_WordWidth = 0;
    if (m_Settings.extents.x > 0 && n * distance > m_Settings.extents.x)
        return WrapLine(i);
    return true;
}

bool TextMeshGenerator::LineBreak(int i)
{
    m_Write = 4 * i;
    Collapse(i);
    m_Buffers.advance[size_t(i)] = 0;
    AlignLine(m_LineStart, i - 1, i);
    m_WidestLine = std::max(m_WidestLine, m_LineWidth);
    if (!FinishLine(m_LineStart, i + 1, i))
        return false;
    m_Pen.x = 0;
    m_LineWidth = 0;
    m_BlankCount = 0;
    m_LineStart = m_WrapStart = m_LastBeforeBreak = i + 1;
    return true;
}

bool TextMeshGenerator::WrapLine(int i)
{
    if (m_WrapStart == m_LineStart)
    {
        m_WrapStart = i;
        m_WordWidth = 0;
        m_WrapX = m_Pen.x;
        m_LastBeforeBreak = i - 1;
        m_Fits = false;
    }
    AlignLine(m_LineStart, m_LastBeforeBreak, m_WrapStart - 1);
    m_WidestLine = std::max(m_WidestLine, m_WrapX);
    const float before = m_Pen.y;
    if (!FinishLine(m_LineStart, m_WrapStart, i))
        return false;
    MoveCharacters(m_WrapStart, i, -m_WrapX, m_Pen.y - before);
    m_Pen.x -= m_WrapX;
    m_LineWidth = m_WordWidth;
    m_LineStart = m_WrapStart;
    m_WrapX = 0;
    m_LastBeforeBreak = m_WrapStart;
    return true;
}

void TextMeshGenerator::AlignLine(int first, int last, int end)
{
    if (last < first)
        return;
    float left, right;
    if (m_Settings.alignByGeometry)
    {
        left = m_Sink[size_t(4 * first)].position.x;
        right = m_Sink[size_t(4 * last + 1)].position.x;
    }
    else
    {
        left = m_Cursor[size_t(first)].x;
        right = m_Cursor[size_t(last)].x + m_Buffers.advance[size_t(last)];
    }
    float shift = -Snap(left);
    if (m_Settings.alignment == 2)
        shift = -Snap(right);
    else if (m_Settings.alignment == 1)
        shift = -Snap((left + right) / 2);
    MoveCharacters(first, end, shift, 0);
}

bool TextMeshGenerator::FinishLine(int first, int end, int current)
{
    float lineSizeF = 0;
    for (int k = first; k < end && k <= m_CharacterCount; ++k)
        lineSizeF = std::max(lineSizeF, m_Buffers.size[size_t(k)]);
    const float lineSize = float(int(lineSizeF));
    const float A = Snap(ScaledMetric(m_Font.m_Ascent, lineSize));
    const float D = Snap(ScaledMetric(m_Font.m_Descent, lineSize));
    const float L = Snap(ScaledMetric(m_Font.m_Owner.m_LineSpacing, lineSize));
    const float leading = L - (A - D);
    const float advance = m_FirstLine ? A : Snap(m_Settings.lineSpacing * (A - m_PreviousDescent + leading));
    m_FirstLine = false;
    MoveCharacters(first, end - 1, 0, advance);
    m_Pen.y += advance;
    if (m_Pen.y - D > m_Settings.extents.y)
    {
        m_Fits = false;
        if (!m_Settings.generateOutOfBounds)
        {
            m_Write = std::max(0, m_Write - 4 * (current - first));
            m_Cursor.resize(size_t(first));
            m_Buffers.advance.resize(size_t(first));
            m_Buffers.size.resize(size_t(first));
            return false;
        }
    }
    if (m_Settings.alignByGeometry)
    {
        for (int k = first; k < end && 4 * k + 3 < m_Write; ++k)
            for (int v = 0; v < 4; ++v)
            {
                m_MinY = std::min(m_MinY, m_Sink[size_t(4 * k + v)].position.y);
                m_MaxY = std::max(m_MaxY, m_Sink[size_t(4 * k + v)].position.y);
            }
    }
    else
    {
        m_MinY = std::min(m_MinY, m_Pen.y - A - (m_Font.m_UseLegacyBoundsCalculation ? leading : 0));
        m_MaxY = std::max(m_MaxY, m_Pen.y - D);
    }
    m_PreviousDescent = D;
    m_Lines.push_back(TextLineInfo {first, int(ScaledMetric(m_Font.m_Owner.m_LineSpacing, lineSize)), m_Pen.y - A, leading});
    return true;
}

bool TextMeshGenerator::Generate(unsigned* errors)
{
    for (int i = 0; i <= m_CharacterCount; ++i)
    {
        if (!ApplyFormatChanges(i, errors))
            return false;
        if (i > m_CharacterCount)
            break;
        const int c = i == m_CharacterCount ? 10 : m_Text[i];
        const float ascent = Snap(ScaledMetric(m_Font.m_Ascent, float(m_Stack.Top().size)));
        m_Cursor[size_t(i)] = Vector2f(m_Pen.x, m_Pen.y - ascent);
        switch (c)
        {
        case 9:
            if (!Tab(i))
                return false;
            break;
        case 32: Space(i); break;
        case 10:
            if (!LineBreak(i))
            {
                m_Fits = m_Fits && i == m_CharacterCount;
                if (!m_Settings.generateOutOfBounds)
                    return m_Fits;
            }
            break;
        default:
            if (!Glyph(i, c, errors))
                return false;
            break;
        }
    }
    return m_Fits;
}

Rectf TextMeshGenerator::GetTextRect() const
{
    const float minY = m_MinY == FLT_MAX ? 0 : m_MinY;
    const float y = Snap(minY);
    const float height = Snap(m_MaxY) - y;
    const float W = Snap(m_WidestLine);
    if (m_Settings.alignment == 2)
        return Rectf(-W, y, W, height);
    if (m_Settings.alignment == 1)
        return Rectf(-Snap(m_WidestLine / 2), y, W, height);
    return Rectf(0, y, W, height);
}

Vector3f TextMeshGenerator::CalculateAnchorOffset(const Vector2f& extents, const Rectf& rect, int anchor, const Vector2f& pivot, bool snap)
{
    const float w = extents.x, h = extents.y;
    float x = 0, y = 0;
    if (anchor == 1 || anchor == 4 || anchor == 7)
        x = w / 2;
    else if (anchor == 2 || anchor == 5 || anchor == 8)
        x = w;
    x -= pivot.x * w;
    if (anchor >= 0 && anchor <= 2)
        y = -rect.y;
    else if (anchor >= 3 && anchor <= 5)
        y = (h - rect.height) / 2 - rect.y;
    else if (anchor >= 6 && anchor <= 8)
        y = h - (rect.y + rect.height);
    y -= (1 - pivot.y) * h;
    if (snap)
    {
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
    return Vector3f(x, y, 0);
}
}
