#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/Graphics.h"
#include "Scripts/Engine/MathTypes.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/UIVertex.h"

// The script side of the text module: ZizavEngine.Font, ZizavEngine.TextMesh, ZizavEngine.GUIText
// and ZizavEngine.TextGenerator with the records it fills.
namespace ZizavEngine
{
class Font : public Object
{
    DO2RUR_CLASS(Font, Object)
public:
    Material* get_material();
    DO2RUR_METHOD(get_material)
    bool HasCharacter(char16_t c);
    DO2RUR_METHOD(HasCharacter)
    bool get_dynamic();
    DO2RUR_METHOD(get_dynamic)
    std::int32_t get_fontSize();
    DO2RUR_METHOD(get_fontSize)
    DO2RUR_END
};

// Screen-space text at its transform's viewport position; anchors and alignments as TextMesh's.
class GUIText : public GUIElement
{
    DO2RUR_CLASS(GUIText, GUIElement)
public:
    void set_text(System::String* value);
    DO2RUR_METHOD(set_text)
    void set_pixelOffset(Vector2 value) { INTERNAL_CALL_Internal_SetPixelOffset(this, &value); }
    DO2RUR_METHOD(set_pixelOffset)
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
};

// Lays text out natively; its first field keeps the native data.
class TextGenerator : public System::Object
{
    DO2RUR_CLASS(TextGenerator, System::Object)
public:
    DO2RUR_FIELD(Internal, System::IntPtr, m_Ptr)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Dispose();
    DO2RUR_METHOD(Dispose)
    // Lays the text out; false when it does not fit or has no font.
    bool Populate(System::String* text, TextGenerationSettings settings);
    DO2RUR_METHOD(Populate)
    Rect get_rectExtents();
    DO2RUR_METHOD(get_rectExtents)
    std::int32_t get_characterCount();
    DO2RUR_METHOD(get_characterCount)
    std::int32_t get_lineCount();
    DO2RUR_METHOD(get_lineCount)
    void GetVertices(System::Collections::Generic::List<UIVertex>* vertices);
    DO2RUR_METHOD(GetVertices)
    void GetCharacters(System::Collections::Generic::List<UICharInfo>* characters);
    DO2RUR_METHOD(GetCharacters)
    void GetLines(System::Collections::Generic::List<UILineInfo>* lines);
    DO2RUR_METHOD(GetLines)
    DO2RUR_END
};
}

// Registers ZizavEngine.TextRenderingModule.dll (and the core module it builds on).
void RegisterZizavEngineTextRenderingModule();
