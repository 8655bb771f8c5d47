#pragma once

#include "Modules/TextRendering/RichText.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace TextRendering
{
class Font;
struct FontPrivate;

// The vertex of text and canvas geometry (76 bytes).
struct UIVertex
{
    Vector3f position = Vector3f(0, 0, 0);
    Vector3f normal = Vector3f(0, 0, -1);
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    Vector2f uv0 = Vector2f(0, 0);
    Vector2f uv1 = Vector2f(0, 0);
    Vector2f uv2 = Vector2f(0, 0);
    Vector2f uv3 = Vector2f(0, 0);
    float tangent[4] = {1, 0, 0, -1};
};

// Matches the script's UILineInfo.
struct TextLineInfo
{
    int startCharIdx;
    int height;
    float topY;
    float leading;
};

struct TextGeneratorSettings
{
    int fontSize = 0;
    float scaleFactor = 1;
    Vector2f extents = Vector2f(0, 0);
    bool richText = true;
    int fontStyle = 0;
    float lineSpacing = 1;
    int alignment = 0;
    int tabSize = 4;
    bool pixelCorrect = false;
    float pixelsPerUnit = 1;
    float sizeScale = 1;
    bool generateOutOfBounds = false;
    bool alignByGeometry = false;
};

// Lays one string out in one font, y down: four vertices per character (tags, blanks and
// breaks included), cursor positions, advances, lines and up to eight index lists. Construct,
// Prepare, Generate, read the results, destroy; the text must stay alive until then.
class TextMeshGenerator
{
public:
    static constexpr int kMaxMaterials = 8;

    // Per-character working storage. A caller that generates often keeps one across
    // generators so its memory is reused; Prepare empties it.
    struct Buffers
    {
        std::vector<uint16_t> indices[kMaxMaterials];
        std::vector<float> advance;
        std::vector<float> size;
    };

    TextMeshGenerator(const uint16_t* text, int length, FontPrivate& font, ColorRGBA32 color, const TextGeneratorSettings& settings, dynamic_array<UIVertex>& sink,
        Buffers* buffers = nullptr);

    bool Prepare();
    bool Generate(unsigned* errors = nullptr);
    Rectf GetTextRect() const;
    static Vector3f CalculateAnchorOffset(const Vector2f& extents, const Rectf& rect, int anchor, const Vector2f& pivot, bool snap);

    int GetVertexCount() const { return m_Write; }
    int GetCharacterCount() const { return m_CharacterCount; }
    int GetMaterialCount() const { return m_MaterialCount; }
    const std::vector<uint16_t>& GetIndices(int material) const { return m_Buffers.indices[material]; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_Cursor; }
    // The cursor positions handed over; the generator keeps none.
    std::vector<Vector2f> TakeCursorPositions() { return std::move(m_Cursor); }
    const std::vector<float>& GetAdvances() const { return m_Buffers.advance; }
    const std::vector<TextLineInfo>& GetLines() const { return m_Lines; }

private:
    float Snap(float v) const;
    float ScaledMetric(float value, float size) const;
    bool ApplyFormatChanges(int& i, unsigned* errors);
    bool Glyph(int i, int c, unsigned* errors);
    void Space(int i);
    bool Tab(int i);
    bool LineBreak(int i);
    bool WrapLine(int i);
    void AlignLine(int first, int last, int end);
    bool FinishLine(int first, int end, int current);
    void Collapse(int i);
    void PushQuad(const Vector3f corners[4], const Vector2f uvs[4]);
    void MoveCharacters(int first, int end, float dx, float dy);

    // The caller's text, which outlives the generator: not copied.
    const uint16_t* m_Text;
    int m_Length;
    FontPrivate& m_Font;
    ColorRGBA32 m_Color;
    TextGeneratorSettings m_Settings;
    dynamic_array<UIVertex>& m_Sink;
    int m_EffectiveSize = 0;
    FormatChangeList m_Changes;
    size_t m_NextChange = 0;
    FormatStack m_Stack;
    Buffers m_OwnBuffers;
    Buffers& m_Buffers;
    int m_MaterialCount = 1;
    Vector3f m_Pen = Vector3f(0, 0, 0);
    int m_LineStart = 0;
    int m_WrapStart = 0;
    float m_WrapX = 0;
    int m_LastBeforeBreak = -1;
    int m_BlankCount = 0;
    float m_WordWidth = 0;
    float m_LineWidth = 0;
    float m_WidestLine = 0;
    float m_MinY = 0;
    float m_MaxY = 0;
    float m_PreviousDescent = 0;
    int m_PreviousChar = -1;
    bool m_Fits = true;
    float m_TabDistance = 0;
    float m_SpaceAdvance = 0;
    int m_CharacterCount = 0;
    std::vector<Vector2f> m_Cursor;
    std::vector<TextLineInfo> m_Lines;
    int m_Write = 0;
    bool m_FirstLine = true;
    // The font texture's size, read once the text's characters are in it (0 without one).
    float m_TextureWidth = 0;
    float m_TextureHeight = 0;
};
}
