// The native side of the text module's script API: TextMesh and Font calls resolve the script
// wrapper to the engine object; a TextGenerator keeps its native data in its first field.
#include "Modules/TextRendering/TextRenderingBindings.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/GUIText.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Modules/TextRendering/TextRenderingScriptClasses.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/layout/UIVertex.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

using Scripting::ScriptingObjectToNativeOrRaise;
using TextRendering::Font;
using TextRenderingPrivate::GUIText;
using TextRenderingPrivate::TextMesh;

namespace
{
// The native data of a script TextGenerator.
struct GeneratorData
{
    std::vector<TextRendering::UIVertex> vertices;
    std::vector<ZizavEngine::UICharInfo> characters;
    std::vector<ZizavEngine::UILineInfo> lines;
    bool populated = false;
    float extentsWidth = 0;
    float extentsHeight = 0;
    int vertexCount = 0;
    int fontSize = 0;
};

GeneratorData*& DataField(ScriptingObjectPtr self)
{
    return *reinterpret_cast<GeneratorData**>(reinterpret_cast<char*>(self) + plat::do2rur::layout::kFirstFieldOffset);
}

GeneratorData& DataOf(ScriptingObjectPtr self)
{
    if (self == nullptr || DataField(self) == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "NullReferenceException", "GetRef"));
    return *DataField(self);
}

ColorRGBA32 ToColor32(const ZizavEngine::Color& c)
{
    const auto channel = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return ColorRGBA32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

template<class Element, class Source>
void CopyToList(System::Collections::Generic::List<Element>* list, const std::vector<Source>& source)
{
    static_assert(sizeof(Element) == sizeof(Source), "script records and native records share their layout");
    if (list == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", "The results list cannot be null"));
    const int count = int(source.size());
    if (list->_items == nullptr || list->_items->Length() < count)
        list->_items = plat::do2rur::NewArray<Element>(count);
    for (int i = 0; i < count; ++i)
        std::memcpy(&(*list->_items)[i], &source[size_t(i)], sizeof(Element));
    list->_size = count;
    ++list->_version;
}

// GUIText
void GUIText_set_text(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    ScriptingObjectToNativeOrRaise<GUIText>(self).SetText(value != nullptr ? scripting_string_to_engine_string(value) : EngineString());
}
void GUIText_INTERNAL_CALL_Internal_SetPixelOffset(ScriptingObjectPtr self, const void* value)
{
    ScriptingObjectToNativeOrRaise<GUIText>(self).SetPixelOffset(Scripting::ValueFrom<Vector2f>(value));
}
void GUIText_set_alignment(ScriptingObjectPtr self, int value)
{
    ScriptingObjectToNativeOrRaise<GUIText>(self).SetAlignment(int16_t(value));
}
void GUIText_set_anchor(ScriptingObjectPtr self, int value)
{
    ScriptingObjectToNativeOrRaise<GUIText>(self).SetAnchor(int16_t(value));
}

// TextMesh
ScriptingStringPtr TextMesh_get_text(ScriptingObjectPtr self)
{
    return scripting_string_new(ScriptingObjectToNativeOrRaise<TextMesh>(self).GetText().c_str());
}
void TextMesh_set_text(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    ScriptingObjectToNativeOrRaise<TextMesh>(self).SetText(value != nullptr ? scripting_string_to_engine_string(value) : EngineString());
}
ScriptingObjectPtr TextMesh_get_font(ScriptingObjectPtr self)
{
    return Scripting::ScriptingWrapperFor(ScriptingObjectToNativeOrRaise<TextMesh>(self).GetFont());
}
void TextMesh_set_font(ScriptingObjectPtr self, ScriptingObjectPtr font)
{
    Font* native = font != nullptr ? static_cast<Font*>(Scripting::GetCachedPtrFromScriptingWrapper(font)) : nullptr;
    ScriptingObjectToNativeOrRaise<TextMesh>(self).SetFont(native != nullptr ? native->GetInstanceID() : 0);
}
void TextMesh_set_offsetZ(ScriptingObjectPtr self, float value)
{
    ScriptingObjectToNativeOrRaise<TextMesh>(self).SetOffsetZ(value);
}
void TextMesh_set_alignment(ScriptingObjectPtr self, int value)
{
    ScriptingObjectToNativeOrRaise<TextMesh>(self).SetAlignment(int16_t(value));
}
void TextMesh_set_anchor(ScriptingObjectPtr self, int value)
{
    ScriptingObjectToNativeOrRaise<TextMesh>(self).SetAnchor(int16_t(value));
}
float TextMesh_get_characterSize(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<TextMesh>(self).GetCharacterSize();
}
void TextMesh_set_characterSize(ScriptingObjectPtr self, float value)
{
    ScriptingObjectToNativeOrRaise<TextMesh>(self).SetCharacterSize(value);
}
float TextMesh_get_lineSpacing(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<TextMesh>(self).GetLineSpacing();
}
void TextMesh_set_lineSpacing(ScriptingObjectPtr self, float value)
{
    ScriptingObjectToNativeOrRaise<TextMesh>(self).SetLineSpacing(value);
}
void TextMesh_INTERNAL_get_color(ScriptingObjectPtr self, void* out)
{
    const ColorRGBA32 c = ScriptingObjectToNativeOrRaise<TextMesh>(self).GetColor();
    Scripting::ValueTo(Scripting::CheckNotNull(out), ZizavEngine::Color {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f});
}
void TextMesh_INTERNAL_set_color(ScriptingObjectPtr self, const void* value)
{
    ScriptingObjectToNativeOrRaise<TextMesh>(self).SetColor(ToColor32(Scripting::ValueFrom<ZizavEngine::Color>(Scripting::CheckNotNull(value))));
}

// Font
void Font_Internal_CreateFont(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Font* font = CreateObjectOfType<Font>(kMemBaseObject);
    font->Reset();
    font->OnLoaded(4);
    font->SetName(name != nullptr ? scripting_string_to_engine_string(name).c_str() : "");
    Scripting::ConnectScriptingWrapperToObject(Scripting::CheckNotNull(self), font);
}

// A rebuilt glyph texture tells the script side, whose wrapper is made when there is none yet.
void CallScriptTextureRebuilt(Font& font)
{
    if (do2rur_domain_get() == nullptr)
        return;
    ScriptingMethodPtr method = GetTextRenderingScriptClasses().fontInvokeTextureRebuilt;
    if (method == nullptr)
        return;
    ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(&font);
    if (wrapper == nullptr)
        return;
    ScriptCall call(method);
    call.AddObject(wrapper);
    call.Invoke(nullptr);
}

ScriptingObjectPtr Font_get_material(ScriptingObjectPtr self)
{
    return Scripting::ScriptingWrapperFor(static_cast<Material*>(ScriptingObjectToNativeOrRaise<Font>(self).m_DefaultMaterial));
}
bool Font_HasCharacter(ScriptingObjectPtr self, char16_t c)
{
    return TextRendering::HasCharacter(ScriptingObjectToNativeOrRaise<Font>(self).GetPrivate(), c, 0, 0);
}
bool Font_get_dynamic(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Font>(self).GetPrivate().IsDynamic();
}
int Font_get_fontSize(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Font>(self).m_FontSize;
}

// TextGenerator
void TextGenerator_Init(ScriptingObjectPtr self)
{
    DataField(Scripting::CheckNotNull(self)) = new GeneratorData();
}
void TextGenerator_Dispose_cpp(ScriptingObjectPtr self)
{
    if (self == nullptr || DataField(self) == nullptr)
        return;
    delete DataField(self);
    DataField(self) = nullptr;
}

bool TextGenerator_Populate(ScriptingObjectPtr self, ScriptingStringPtr text, ScriptingObjectPtr fontObject, const ZizavEngine::Color* color, int fontSize,
    float scaleFactor, float lineSpacing, int fontStyle, bool richText, bool bestFit, int minSize, int maxSize, int verticalOverflow,
    int horizontalOverflow, bool updateBounds, int anchor, const ZizavEngine::Vector2* extents, const ZizavEngine::Vector2* pivot, bool generateOutOfBounds,
    bool alignByGeometry, uint32_t* error)
{
    GeneratorData& data = DataOf(self);
    uint32_t& errors = *Scripting::CheckNotNull(error);
    errors = 0;
    data.populated = false;
    Font* font = fontObject != nullptr ? static_cast<Font*>(Scripting::GetCachedPtrFromScriptingWrapper(fontObject)) : nullptr;
    if (font == nullptr)
    {
        errors = 4;
        return false;
    }
    TextRendering::FontPrivate& p = font->GetPrivate();
    const int alignment = anchor == 1 || anchor == 4 || anchor == 7 ? 1 : anchor == 2 || anchor == 5 || anchor == 8 ? 2
                                                                                                                    : 0;
    const float width = extents->x * scaleFactor + 0.0001f;
    const float height = extents->y * scaleFactor + 0.0001f;
    const Vector2f limits(horizontalOverflow == 1 ? FLT_MAX : width, verticalOverflow == 1 ? FLT_MAX : height);
    const bool fit = bestFit && !(horizontalOverflow == 1 && verticalOverflow == 1);
    if (fontSize == 0)
        fontSize = p.IsDynamic() ? font->m_FontSize : 0;
    maxSize = std::max(maxSize, minSize);
    int S = std::min(int(std::floor(float(fontSize) * scaleFactor)), Font::kMaxFontSize);
    int Smin = std::min(int(std::floor(float(minSize) * scaleFactor)), Font::kMaxFontSize);
    int Smax = std::min(int(std::floor(float(maxSize) * scaleFactor)), Font::kMaxFontSize);
    int size = S;
    if (fit)
        size = S < Smin ? Smin : S > Smax ? Smax
                                          : S;
    const EngineString utf8 = text != nullptr ? scripting_string_to_engine_string(text) : EngineString();
    const std::vector<uint16_t> units = TextRendering::ToUTF16(utf8);
    const int S0 = size;
    for (;;)
    {
        dynamic_array<TextRendering::UIVertex> sink(kMemTempAlloc);
        sink.resize_initialized(units.size() * 4 + 4, TextRendering::UIVertex());
        TextRendering::TextGeneratorSettings settings;
        settings.fontSize = S0;
        settings.scaleFactor = scaleFactor;
        settings.extents = limits;
        settings.richText = richText;
        settings.fontStyle = fontStyle;
        settings.lineSpacing = lineSpacing;
        settings.alignment = alignment;
        settings.tabSize = 4;
        settings.pixelCorrect = true;
        settings.pixelsPerUnit = 1;
        settings.sizeScale = S0 != 0 ? float(size) / float(S0) : 1.0f;
        settings.generateOutOfBounds = generateOutOfBounds;
        settings.alignByGeometry = alignByGeometry;
        TextRendering::TextMeshGenerator generator(units.data(), int(units.size()), p, ToColor32(*Scripting::CheckNotNull(color)), settings, sink);
        generator.Prepare();
        const bool fits = generator.Generate(&errors);
        if (fit && Smin < Smax)
        {
            if (!fits)
                Smax = size - 1;
            else
                Smin = size;
            size = (Smin + Smax + 1) / 2;
            continue;
        }
        data.fontSize = size;
        const Rectf rect = generator.GetTextRect();
        data.extentsWidth = horizontalOverflow == 1 && updateBounds ? rect.width : width;
        data.extentsHeight = verticalOverflow == 1 && updateBounds ? rect.height : height;
        const Vector3f offset = TextRendering::TextMeshGenerator::CalculateAnchorOffset(
            Vector2f(data.extentsWidth, data.extentsHeight), rect, anchor, Vector2f(pivot->x, pivot->y), true);
        const int written = generator.GetVertexCount();
        data.vertices.assign(sink.begin(), sink.begin() + written);
        for (TextRendering::UIVertex& vertex : data.vertices)
        {
            vertex.position.x += offset.x;
            vertex.position.y = -(vertex.position.y + offset.y);
            vertex.position.z += offset.z;
        }
        data.characters.clear();
        const std::vector<Vector2f>& cursor = generator.GetCursorPositions();
        const std::vector<float>& advances = generator.GetAdvances();
        for (size_t i = 0; i < cursor.size(); ++i)
            data.characters.push_back(ZizavEngine::UICharInfo {ZizavEngine::Vector2 {cursor[i].x + offset.x, -(cursor[i].y + offset.y)}, i < advances.size() ? advances[i] : 0.0f});
        data.lines.clear();
        for (const TextRendering::TextLineInfo& line : generator.GetLines())
            data.lines.push_back(ZizavEngine::UILineInfo {line.startCharIdx, line.height, -(line.topY + offset.y), line.leading});
        data.vertexCount = written;
        data.populated = true;
        return true;
    }
}

void TextGenerator_INTERNAL_get_rectExtents(ScriptingObjectPtr self, ZizavEngine::Rect* out)
{
    const GeneratorData& data = DataOf(self);
    *Scripting::CheckNotNull(out) = ZizavEngine::Rect {0, 0, data.extentsWidth, data.extentsHeight};
}
int TextGenerator_get_characterCount(ScriptingObjectPtr self)
{
    const GeneratorData& data = DataOf(self);
    return data.populated ? int(data.characters.size()) : 0;
}
int TextGenerator_get_lineCount(ScriptingObjectPtr self)
{
    const GeneratorData& data = DataOf(self);
    return data.populated ? int(data.lines.size()) : 0;
}
void TextGenerator_GetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    CopyToList(static_cast<System::Collections::Generic::List<ZizavEngine::UIVertex>*>(list), DataOf(self).vertices);
}
void TextGenerator_GetCharactersInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    CopyToList(static_cast<System::Collections::Generic::List<ZizavEngine::UICharInfo>*>(list), DataOf(self).characters);
}
void TextGenerator_GetLinesInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    CopyToList(static_cast<System::Collections::Generic::List<ZizavEngine::UILineInfo>*>(list), DataOf(self).lines);
}
}

void RegisterTextRenderingInternalCalls()
{
#define TEXT_ICALL(Name, Function) scripting_add_internal_call(Name, reinterpret_cast<const void*>(&Function))
    TEXT_ICALL("ZizavEngine.GUIText::set_text", GUIText_set_text);
    TEXT_ICALL("ZizavEngine.GUIText::INTERNAL_CALL_Internal_SetPixelOffset", GUIText_INTERNAL_CALL_Internal_SetPixelOffset);
    TEXT_ICALL("ZizavEngine.GUIText::set_alignment", GUIText_set_alignment);
    TEXT_ICALL("ZizavEngine.GUIText::set_anchor", GUIText_set_anchor);
    TEXT_ICALL("ZizavEngine.TextMesh::get_text", TextMesh_get_text);
    TEXT_ICALL("ZizavEngine.TextMesh::set_text", TextMesh_set_text);
    TEXT_ICALL("ZizavEngine.TextMesh::get_font", TextMesh_get_font);
    TEXT_ICALL("ZizavEngine.TextMesh::set_font", TextMesh_set_font);
    TEXT_ICALL("ZizavEngine.TextMesh::set_offsetZ", TextMesh_set_offsetZ);
    TEXT_ICALL("ZizavEngine.TextMesh::set_alignment", TextMesh_set_alignment);
    TEXT_ICALL("ZizavEngine.TextMesh::set_anchor", TextMesh_set_anchor);
    TEXT_ICALL("ZizavEngine.TextMesh::get_characterSize", TextMesh_get_characterSize);
    TEXT_ICALL("ZizavEngine.TextMesh::set_characterSize", TextMesh_set_characterSize);
    TEXT_ICALL("ZizavEngine.TextMesh::get_lineSpacing", TextMesh_get_lineSpacing);
    TEXT_ICALL("ZizavEngine.TextMesh::set_lineSpacing", TextMesh_set_lineSpacing);
    TEXT_ICALL("ZizavEngine.TextMesh::INTERNAL_get_color", TextMesh_INTERNAL_get_color);
    TEXT_ICALL("ZizavEngine.TextMesh::INTERNAL_set_color", TextMesh_INTERNAL_set_color);
    TEXT_ICALL("ZizavEngine.Font::Internal_CreateFont", Font_Internal_CreateFont);
    TEXT_ICALL("ZizavEngine.Font::get_material", Font_get_material);
    TEXT_ICALL("ZizavEngine.Font::HasCharacter", Font_HasCharacter);
    TEXT_ICALL("ZizavEngine.Font::get_dynamic", Font_get_dynamic);
    TEXT_ICALL("ZizavEngine.Font::get_fontSize", Font_get_fontSize);
    TEXT_ICALL("ZizavEngine.TextGenerator::Init", TextGenerator_Init);
    TEXT_ICALL("ZizavEngine.TextGenerator::Dispose_cpp", TextGenerator_Dispose_cpp);
    TEXT_ICALL("ZizavEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp", TextGenerator_Populate);
    TEXT_ICALL("ZizavEngine.TextGenerator::INTERNAL_get_rectExtents", TextGenerator_INTERNAL_get_rectExtents);
    TEXT_ICALL("ZizavEngine.TextGenerator::get_characterCount", TextGenerator_get_characterCount);
    TEXT_ICALL("ZizavEngine.TextGenerator::get_lineCount", TextGenerator_get_lineCount);
    TEXT_ICALL("ZizavEngine.TextGenerator::GetVerticesInternal", TextGenerator_GetVerticesInternal);
    TEXT_ICALL("ZizavEngine.TextGenerator::GetCharactersInternal", TextGenerator_GetCharactersInternal);
    TEXT_ICALL("ZizavEngine.TextGenerator::GetLinesInternal", TextGenerator_GetLinesInternal);
#undef TEXT_ICALL
    TextRendering::SetTextureRebuiltHook(&CallScriptTextureRebuilt);
}
