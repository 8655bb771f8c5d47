#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SendMouseEvents.h"

namespace System::Collections::Generic
{
template<class T>
class List;
}

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The script side of the text module: ZizavEngine.Font, ZizavEngine.TextMesh, ZizavEngine.GUIText
// and ZizavEngine.TextGenerator with the records it fills.
namespace ZizavEngine
{
class Material;
struct UIVertex;

// Where text (or a block of children) sits in its rect: rows upper, middle, lower, each left,
// centre, right.
enum class TextAnchor : std::int32_t
{
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

class Font : public Object
{
    DO2RUR_CLASS(Font, Object)
public:
    using FontTextureRebuildCallback = Events::ZizavAction<>;
    using TextureRebuiltAction = Events::ZizavAction<Font*>;

    // A new empty native font.
    void Ctor() { Internal_CreateFont(this, nullptr); }
    DO2RUR_METHOD(Ctor)
    static void Internal_CreateFont(Font* self, System::String* name);
    DO2RUR_METHOD(Internal_CreateFont)
    // Safe against listeners added or removed on other threads at the same time.
    static void add_textureRebuilt(TextureRebuiltAction* value);
    DO2RUR_METHOD(add_textureRebuilt)
    static void remove_textureRebuilt(TextureRebuiltAction* value);
    DO2RUR_METHOD(remove_textureRebuilt)
    // The engine's, by name, whenever a dynamic font's glyph texture was rebuilt.
    static void InvokeTextureRebuilt_Internal(Font* font);
    DO2RUR_METHOD(InvokeTextureRebuilt_Internal)
    Material* get_material();
    DO2RUR_METHOD(get_material)
    bool HasCharacter(char16_t c);
    DO2RUR_METHOD(HasCharacter)
    bool get_dynamic();
    DO2RUR_METHOD(get_dynamic)
    std::int32_t get_fontSize();
    DO2RUR_METHOD(get_fontSize)

    static TextureRebuiltAction* textureRebuilt;
    DO2RUR_FIELD(Private, FontTextureRebuildCallback*, m_FontTextureRebuildCallback)
    DO2RUR_END
};

// Screen-space text at its transform's viewport position; anchors and alignments as TextMesh's.
class GUIText : public GUIElement
{
    DO2RUR_CLASS(GUIText, GUIElement)
public:
    void set_text(System::String* value);
    DO2RUR_METHOD(set_text)
    void set_pixelOffset(Vector2 value) { Internal_SetPixelOffset(value); }
    DO2RUR_METHOD(set_pixelOffset)
    void Internal_SetPixelOffset(Vector2 value) { INTERNAL_CALL_Internal_SetPixelOffset(this, &value); }
    DO2RUR_METHOD(Internal_SetPixelOffset)
    static void INTERNAL_CALL_Internal_SetPixelOffset(GUIText* self, Vector2* value);
    DO2RUR_METHOD(INTERNAL_CALL_Internal_SetPixelOffset)
    void set_alignment(std::int32_t value);
    DO2RUR_METHOD(set_alignment)
    void set_anchor(std::int32_t value);
    DO2RUR_METHOD(set_anchor)
    DO2RUR_END
};

// Anchors 0-8: upper, middle, lower rows of left, centre, right; alignment 0 left, 1 centre, 2 right.
class TextMesh : public Component
{
    DO2RUR_CLASS(TextMesh, Component)
public:
    System::String* get_text();
    DO2RUR_METHOD(get_text)
    void set_text(System::String* value);
    DO2RUR_METHOD(set_text)
    Font* get_font();
    DO2RUR_METHOD(get_font)
    void set_font(Font* value);
    DO2RUR_METHOD(set_font)
    void set_offsetZ(float value);
    DO2RUR_METHOD(set_offsetZ)
    void set_alignment(std::int32_t value);
    DO2RUR_METHOD(set_alignment)
    void set_anchor(std::int32_t value);
    DO2RUR_METHOD(set_anchor)
    float get_characterSize();
    DO2RUR_METHOD(get_characterSize)
    void set_characterSize(float value);
    DO2RUR_METHOD(set_characterSize)
    float get_lineSpacing();
    DO2RUR_METHOD(get_lineSpacing)
    void set_lineSpacing(float value);
    DO2RUR_METHOD(set_lineSpacing)
    Color get_color();
    DO2RUR_METHOD(get_color)
    void set_color(Color value);
    DO2RUR_METHOD(set_color)
    DO2RUR_END
};

struct UICharInfo
{
    DO2RUR_STRUCT(UICharInfo)
    DO2RUR_FIELD(Public, Vector2, cursorPos)
    DO2RUR_FIELD(Public, float, charWidth)
    DO2RUR_END
};

struct UILineInfo
{
    DO2RUR_STRUCT(UILineInfo)
    DO2RUR_FIELD(Public, std::int32_t, startCharIdx)
    DO2RUR_FIELD(Public, std::int32_t, height)
    DO2RUR_FIELD(Public, float, topY)
    DO2RUR_FIELD(Public, float, leading)
    DO2RUR_END
};

// What a generator lays a text out with.
struct TextGenerationSettings
{
    DO2RUR_STRUCT(TextGenerationSettings)
    DO2RUR_FIELD(Public, Font*, font)
    DO2RUR_FIELD(Public, Color, color)
    DO2RUR_FIELD(Public, std::int32_t, fontSize)
    DO2RUR_FIELD(Public, float, lineSpacing)
    DO2RUR_FIELD(Public, bool, richText)
    DO2RUR_FIELD(Public, float, scaleFactor)
    DO2RUR_FIELD(Public, std::int32_t, fontStyle)
    DO2RUR_FIELD(Public, std::int32_t, textAnchor)
    DO2RUR_FIELD(Public, bool, alignByGeometry)
    DO2RUR_FIELD(Public, bool, resizeTextForBestFit)
    DO2RUR_FIELD(Public, std::int32_t, resizeTextMinSize)
    DO2RUR_FIELD(Public, std::int32_t, resizeTextMaxSize)
    DO2RUR_FIELD(Public, bool, updateBounds)
    DO2RUR_FIELD(Public, std::int32_t, verticalOverflow)
    DO2RUR_FIELD(Public, std::int32_t, horizontalOverflow)
    DO2RUR_FIELD(Public, Vector2, generationExtents)
    DO2RUR_FIELD(Public, Vector2, pivot)
    DO2RUR_FIELD(Public, bool, generateOutOfBounds)
    DO2RUR_END

    // Every field but generateOutOfBounds; floats approximately, the font as an engine object.
    bool Equals(const TextGenerationSettings& other) const;
};

// Lays text out natively; its first field keeps the native data. It keeps its last input and
// result, so populating again with the same text and equal settings does not lay out again.
class TextGenerator : public System::Object
{
    DO2RUR_CLASS(TextGenerator, System::Object)
public:
    using Vertices = System::Collections::Generic::List<UIVertex>;
    using Characters = System::Collections::Generic::List<UICharInfo>;
    using Lines = System::Collections::Generic::List<UILineInfo>;

    // Generation error flags.
    static constexpr std::uint32_t kErrorNone = 0;
    static constexpr std::uint32_t kErrorCustomSizeOnNonDynamicFont = 1;
    static constexpr std::uint32_t kErrorCustomStyleOnNonDynamicFont = 2;
    static constexpr std::uint32_t kErrorNoFont = 4;

    void Ctor() { Ctor(50); }
    DO2RUR_METHOD_AS(Ctor, void (TextGenerator::*)())
    void Ctor(std::int32_t initialCapacity);
    DO2RUR_METHOD_AS(Ctor, void (TextGenerator::*)(std::int32_t))
    void Init();
    DO2RUR_METHOD(Init)
    void Dispose_cpp();
    DO2RUR_METHOD(Dispose_cpp)
    void Dispose() { Dispose_cpp(); }
    DO2RUR_METHOD(Dispose)
    // Next populate generates whatever it is given.
    void Invalidate() { m_HasGenerated = false; }
    DO2RUR_METHOD(Invalidate)

    // True when the text was laid out without errors.
    bool Populate(System::String* str, TextGenerationSettings settings) { return PopulateWithError(str, settings) == kErrorNone; }
    DO2RUR_METHOD(Populate)
    // As Populate, logging the native generator's errors against the context.
    bool PopulateWithErrors(System::String* str, TextGenerationSettings settings, ZizavEngine::Object* context);
    DO2RUR_METHOD(PopulateWithErrors)
    std::uint32_t PopulateWithError(System::String* str, TextGenerationSettings settings);
    DO2RUR_METHOD(PopulateWithError)
    std::uint32_t PopulateAlways(System::String* str, TextGenerationSettings settings);
    DO2RUR_METHOD(PopulateAlways)
    // Size, style and best fit apply to dynamic fonts only; others get them cleared with a warning.
    static TextGenerationSettings ValidatedSettings(TextGenerationSettings settings);
    DO2RUR_METHOD(ValidatedSettings)
    bool Populate_Internal(System::String* str, Font* font, Color color, std::int32_t fontSize, float scaleFactor, float lineSpacing, std::int32_t style,
        bool richText, bool resizeTextForBestFit, std::int32_t resizeTextMinSize, std::int32_t resizeTextMaxSize, std::int32_t verticalOverFlow,
        std::int32_t horizontalOverflow, bool updateBounds, std::int32_t anchor, Vector2 extents, Vector2 pivot, bool generateOutOfBounds,
        bool alignByGeometry, std::uint32_t* error);
    static bool INTERNAL_CALL_Populate_Internal_cpp(TextGenerator* self, System::String* str, Font* font, Color* color, std::int32_t fontSize,
        float scaleFactor, float lineSpacing, std::int32_t style, bool richText, bool resizeTextForBestFit, std::int32_t resizeTextMinSize,
        std::int32_t resizeTextMaxSize, std::int32_t verticalOverFlow, std::int32_t horizontalOverflow, bool updateBounds, std::int32_t anchor,
        Vector2* extents, Vector2* pivot, bool generateOutOfBounds, bool alignByGeometry, std::uint32_t* error);

    // The unbounded size of the text laid out with the settings.
    float GetPreferredWidth(System::String* str, TextGenerationSettings settings);
    DO2RUR_METHOD(GetPreferredWidth)
    float GetPreferredHeight(System::String* str, TextGenerationSettings settings);
    DO2RUR_METHOD(GetPreferredHeight)

    Rect get_rectExtents();
    DO2RUR_METHOD(get_rectExtents)
    static void INTERNAL_get_rectExtents(TextGenerator* self, Rect* value);
    DO2RUR_METHOD(INTERNAL_get_rectExtents)
    std::int32_t get_characterCount();
    DO2RUR_METHOD(get_characterCount)
    // Without the terminating character every layout ends with.
    std::int32_t get_characterCountVisible() { return get_characterCount() - 1; }
    DO2RUR_METHOD(get_characterCountVisible)
    std::int32_t get_lineCount();
    DO2RUR_METHOD(get_lineCount)

    // The generator's own lists, filled on the first read after each generation.
    Vertices* get_verts();
    DO2RUR_METHOD(get_verts)
    Characters* get_characters();
    DO2RUR_METHOD(get_characters)
    Lines* get_lines();
    DO2RUR_METHOD(get_lines)
    // Fill the caller's list.
    void GetVertices(Vertices* vertices) { GetVerticesInternal(vertices); }
    DO2RUR_METHOD(GetVertices)
    void GetCharacters(Characters* characters) { GetCharactersInternal(characters); }
    DO2RUR_METHOD(GetCharacters)
    void GetLines(Lines* lines) { GetLinesInternal(lines); }
    DO2RUR_METHOD(GetLines)
    void GetVerticesInternal(Vertices* vertices);
    DO2RUR_METHOD(GetVerticesInternal)
    void GetCharactersInternal(Characters* characters);
    DO2RUR_METHOD(GetCharactersInternal)
    void GetLinesInternal(Lines* lines);
    DO2RUR_METHOD(GetLinesInternal)

    DO2RUR_FIELD(Internal, System::IntPtr, m_Ptr)
    DO2RUR_FIELD(Private, System::String*, m_LastString)
    DO2RUR_FIELD(Private, TextGenerationSettings, m_LastSettings)
    DO2RUR_FIELD(Private, bool, m_HasGenerated)
    DO2RUR_FIELD(Private, std::uint32_t, m_LastValid)
    DO2RUR_FIELD(Private, Vertices*, m_Verts)
    DO2RUR_FIELD(Private, Characters*, m_Characters)
    DO2RUR_FIELD(Private, Lines*, m_Lines)
    DO2RUR_FIELD(Private, bool, m_CachedVerts)
    DO2RUR_FIELD(Private, bool, m_CachedCharacters)
    DO2RUR_FIELD(Private, bool, m_CachedLines)
    DO2RUR_END
};
}

// Registers ZizavEngine.TextRenderingModule.dll (and the core module it builds on).
void RegisterZizavEngineTextRenderingModule();
