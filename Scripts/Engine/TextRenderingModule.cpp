#include "Scripts/Engine/TextRenderingModule.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/PropertyCalls.h"

void RegisterZizavEngineCoreModule();

namespace ZizavEngine
{
Material* Font::get_material()
{
    DO2RUR_ICALL(Material * (*)(Font*), "ZizavEngine.Font::get_material");
    return icall(this);
}
bool Font::HasCharacter(char16_t c)
{
    DO2RUR_ICALL(bool (*)(Font*, char16_t), "ZizavEngine.Font::HasCharacter");
    return icall(this, c);
}
ZIZAV_PROPERTY_GETTER(Font, bool, dynamic)
ZIZAV_PROPERTY_GETTER(Font, std::int32_t, fontSize)

ZIZAV_PROPERTY_SETTER(GUIText, System::String*, text)
void GUIText::INTERNAL_CALL_Internal_SetPixelOffset(GUIText* self, Vector2* value)
{
    DO2RUR_ICALL(void (*)(GUIText*, Vector2*), "ZizavEngine.GUIText::INTERNAL_CALL_Internal_SetPixelOffset(ZizavEngine.GUIText,ZizavEngine.Vector2&)");
    icall(self, value);
}
ZIZAV_PROPERTY_SETTER(GUIText, std::int32_t, alignment)
ZIZAV_PROPERTY_SETTER(GUIText, std::int32_t, anchor)
ZIZAV_PROPERTY_GETTER(TextMesh, System::String*, text)
ZIZAV_PROPERTY_SETTER(TextMesh, System::String*, text)
ZIZAV_PROPERTY_GETTER(TextMesh, Font*, font)
ZIZAV_PROPERTY_SETTER(TextMesh, Font*, font)
ZIZAV_PROPERTY_SETTER(TextMesh, float, offsetZ)
ZIZAV_PROPERTY_SETTER(TextMesh, std::int32_t, alignment)
ZIZAV_PROPERTY_SETTER(TextMesh, std::int32_t, anchor)
ZIZAV_PROPERTY_GETTER(TextMesh, float, characterSize)
ZIZAV_PROPERTY_SETTER(TextMesh, float, characterSize)
ZIZAV_PROPERTY_GETTER(TextMesh, float, lineSpacing)
ZIZAV_PROPERTY_SETTER(TextMesh, float, lineSpacing)
ZIZAV_STRUCT_PROPERTY_GETTER(TextMesh, Color, color)
ZIZAV_STRUCT_PROPERTY_SETTER(TextMesh, Color, color)

void TextGenerator::Ctor()
{
    DO2RUR_ICALL(void (*)(TextGenerator*), "ZizavEngine.TextGenerator::Init");
    icall(this);
}

void TextGenerator::Dispose()
{
    DO2RUR_ICALL(void (*)(TextGenerator*), "ZizavEngine.TextGenerator::Dispose_cpp");
    icall(this);
}

bool TextGenerator::Populate(System::String* text, TextGenerationSettings s)
{
    using Populate_t = bool (*)(TextGenerator*, System::String*, Font*, Color*, std::int32_t, float, float, std::int32_t, bool, bool, std::int32_t,
        std::int32_t, std::int32_t, std::int32_t, bool, std::int32_t, Vector2*, Vector2*, bool, bool, std::uint32_t*);
    DO2RUR_ICALL(Populate_t, "ZizavEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp");
    std::uint32_t error = 0;
    return icall(this, text, s.font, &s.color, s.fontSize, s.scaleFactor, s.lineSpacing, s.fontStyle, s.richText, s.resizeTextForBestFit,
        s.resizeTextMinSize, s.resizeTextMaxSize, s.verticalOverflow, s.horizontalOverflow, s.updateBounds, s.textAnchor, &s.generationExtents, &s.pivot,
        s.generateOutOfBounds, s.alignByGeometry, &error);
}

ZIZAV_STRUCT_PROPERTY_GETTER(TextGenerator, Rect, rectExtents)
ZIZAV_PROPERTY_GETTER(TextGenerator, std::int32_t, characterCount)
ZIZAV_PROPERTY_GETTER(TextGenerator, std::int32_t, lineCount)

void TextGenerator::GetVertices(System::Collections::Generic::List<UIVertex>* vertices)
{
    DO2RUR_ICALL(void (*)(TextGenerator*, System::Collections::Generic::List<UIVertex>*), "ZizavEngine.TextGenerator::GetVerticesInternal");
    icall(this, vertices);
}

void TextGenerator::GetCharacters(System::Collections::Generic::List<UICharInfo>* characters)
{
    DO2RUR_ICALL(void (*)(TextGenerator*, System::Collections::Generic::List<UICharInfo>*), "ZizavEngine.TextGenerator::GetCharactersInternal");
    icall(this, characters);
}

void TextGenerator::GetLines(System::Collections::Generic::List<UILineInfo>* lines)
{
    DO2RUR_ICALL(void (*)(TextGenerator*, System::Collections::Generic::List<UILineInfo>*), "ZizavEngine.TextGenerator::GetLinesInternal");
    icall(this, lines);
}
}

DO2RUR_DEFINE(ZizavEngine::Font, "ZizavEngine.TextRenderingModule.dll", "ZizavEngine", "Font")
DO2RUR_DEFINE(ZizavEngine::GUIText, "ZizavEngine.TextRenderingModule.dll", "ZizavEngine", "GUIText")
DO2RUR_DEFINE(ZizavEngine::TextMesh, "ZizavEngine.TextRenderingModule.dll", "ZizavEngine", "TextMesh")
DO2RUR_DEFINE(ZizavEngine::UICharInfo, "ZizavEngine.TextRenderingModule.dll", "ZizavEngine", "UICharInfo")
DO2RUR_DEFINE(ZizavEngine::UILineInfo, "ZizavEngine.TextRenderingModule.dll", "ZizavEngine", "UILineInfo")
DO2RUR_DEFINE(ZizavEngine::TextGenerationSettings, "ZizavEngine.TextRenderingModule.dll", "ZizavEngine", "TextGenerationSettings")
DO2RUR_DEFINE(ZizavEngine::TextGenerator, "ZizavEngine.TextRenderingModule.dll", "ZizavEngine", "TextGenerator")

namespace
{
DO2RUR_ASSEMBLY(RegisterTextRenderingModuleClasses, "ZizavEngine.TextRenderingModule.dll")
{
    using namespace ZizavEngine;
    a.Reg<Font>().Reg<GUIText>().Reg<TextMesh>().Reg<UICharInfo>().Reg<UILineInfo>().Reg<TextGenerationSettings>().Reg<TextGenerator>();
}
}

void RegisterZizavEngineTextRenderingModule()
{
    RegisterZizavEngineCoreModule();
    RegisterTextRenderingModuleClasses();
}
