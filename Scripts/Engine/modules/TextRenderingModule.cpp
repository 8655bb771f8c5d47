/*
 * Binds fonts, GUI text, text meshes and the text generator to the native text engine, and
 * registers their classes with the script runtime. Most accessors are plain forwards; the logic
 * sits in TextGenerator. A populate call compares text and settings with the previous ones, and on
 * a difference cleans the settings, runs the native layout and keeps its error flags. Each new
 * layout clears three cache flags, so the vertex, character and line lists are fetched again on
 * their next read. The measuring methods go through the same path and therefore share, and
 * replace, that remembered state.
 */
#include "Scripts/Engine/modules/TextRenderingModule.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GenericDefinitions.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/PropertyCalls.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/layout/UIVertex.h"
#include "Scripts/Engine/ZizavAction.h"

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
// These macros supply the bodies of accessors declared in the header. ValidatedSettings depends on
// get_dynamic from here.
ZIZAV_PROPERTY_GETTER(Font, bool, dynamic)
ZIZAV_PROPERTY_GETTER(Font, std::int32_t, fontSize)

ZIZAV_PROPERTY_SETTER(GUIText, System::String*, text)
void GUIText::INTERNAL_CALL_Internal_SetPixelOffset(GUIText* self, Vector2* value)
{
    // This lookup name carries its parameter types, unlike the others bound in this file, and they
    // are part of the string.
    DO2RUR_ICALL(void (*)(GUIText*, const void*), "ZizavEngine.GUIText::INTERNAL_CALL_Internal_SetPixelOffset(ZizavEngine.GUIText,ZizavEngine.Vector2&)");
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

namespace
{
// Compares with a tolerance, so that rounding noise in a float setting does not force a new
// layout.
bool ApproximatelyEqual(float a, float b)
{
    return Mathf::Approximately(a, b);
}

bool SameText(System::String* a, System::String* b)
{
    // Two nulls match, while null never matches a real string. The test also keeps Equals from
    // being called through a null pointer.
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->Equals(b);
}

plat::do2rur::Array<System::Object*>* FontArgument(Font* font)
{
    // One element is enough, because the messages that use this array have the single placeholder
    // {0}.
    auto* args = plat::do2rur::NewArray<System::Object*>(1);
    (*args)[0] = font;
    return args;
}
}

// Shared by all fonts and null while nobody listens; listeners learn which font changed from the
// argument.
Font::TextureRebuiltAction* Font::textureRebuilt = nullptr;

void Font::add_textureRebuilt(TextureRebuiltAction* value)
{
    Events::CombineInto(textureRebuilt, value);
}

void Font::remove_textureRebuilt(TextureRebuiltAction* value)
{
    Events::RemoveFrom(textureRebuilt, value);
}

void Font::Internal_CreateFont(Font* self, System::String* name)
{
    DO2RUR_ICALL(void (*)(Font*, System::String*), "ZizavEngine.Font::Internal_CreateFont");
    icall(self, name);
}

void Font::InvokeTextureRebuilt_Internal(Font* font)
{
    // The static is read once into a local, so the pointer tested is the pointer invoked even if
    // the last listener is removed in between.
    if (TextureRebuiltAction* listeners = textureRebuilt)
        listeners->Invoke(font);
    // The font's own callback runs after the shared listeners. A null font still reaches those
    // listeners but has no callback to run.
    if (font != nullptr && font->m_FontTextureRebuildCallback != nullptr)
        font->m_FontTextureRebuildCallback->Invoke();
}

// Decides whether PopulateWithError may reuse the last layout. Integers, enums and flags must
// match exactly, and the chain stops at the first difference, leaving the engine's font comparison
// for last.
bool TextGenerationSettings::Equals(const TextGenerationSettings& other) const
{
    return ApproximatelyEqual(color.r, other.color.r) && ApproximatelyEqual(color.g, other.color.g) && ApproximatelyEqual(color.b, other.color.b) &&
           ApproximatelyEqual(color.a, other.color.a) && fontSize == other.fontSize && ApproximatelyEqual(scaleFactor, other.scaleFactor) &&
           resizeTextMinSize == other.resizeTextMinSize && resizeTextMaxSize == other.resizeTextMaxSize &&
           ApproximatelyEqual(lineSpacing, other.lineSpacing) && fontStyle == other.fontStyle && richText == other.richText &&
           textAnchor == other.textAnchor && alignByGeometry == other.alignByGeometry && resizeTextForBestFit == other.resizeTextForBestFit &&
           updateBounds == other.updateBounds && horizontalOverflow == other.horizontalOverflow && verticalOverflow == other.verticalOverflow &&
           ApproximatelyEqual(generationExtents.x, other.generationExtents.x) && ApproximatelyEqual(generationExtents.y, other.generationExtents.y) &&
           ApproximatelyEqual(pivot.x, other.pivot.x) && ApproximatelyEqual(pivot.y, other.pivot.y) && ZizavEngine::Object::CompareEngineObjects(font, other.font);
}

void TextGenerator::Ctor(std::int32_t initialCapacity)
{
    m_Verts = plat::do2rur::New<Vertices>();
    // Four vertices per character, with room for one character more than asked. The default
    // capacity of 50 gives (50 + 1) * 4 = 204 vertices, and 51 character records below.
    m_Verts->_items = plat::do2rur::NewArray<UIVertex>((initialCapacity + 1) * 4);
    m_Characters = plat::do2rur::New<Characters>();
    m_Characters->_items = plat::do2rur::NewArray<UICharInfo>(initialCapacity + 1);
    m_Lines = plat::do2rur::New<Lines>();
    // The line list starts with 20 slots whatever the capacity argument is.
    m_Lines->_items = plat::do2rur::NewArray<UILineInfo>(20);
    Init();
}

void TextGenerator::Init()
{
    DO2RUR_ICALL(void (*)(TextGenerator*), "ZizavEngine.TextGenerator::Init");
    icall(this);
}

void TextGenerator::Dispose_cpp()
{
    DO2RUR_ICALL(void (*)(TextGenerator*), "ZizavEngine.TextGenerator::Dispose_cpp");
    icall(this);
}

bool TextGenerator::PopulateWithErrors(System::String* str, TextGenerationSettings settings, ZizavEngine::Object* context)
{
    // The flags may come from a remembered layout, so repeating a failing call logs its messages
    // again.
    const std::uint32_t error = PopulateWithError(str, settings);
    if (error == kErrorNone)
        return true;
    // The flags are bits and are tested separately: a result of 3 logs both the size and the style
    // message. A result of 4, no font, logs nothing here and just returns false.
    if ((error & kErrorCustomSizeOnNonDynamicFont) != 0)
        Debug::LogErrorFormat(context, System::String::New("Font '{0}' is not dynamic, which is required to override its size"), FontArgument(settings.font));
    if ((error & kErrorCustomStyleOnNonDynamicFont) != 0)
        Debug::LogErrorFormat(context, System::String::New("Font '{0}' is not dynamic, which is required to override its style"), FontArgument(settings.font));
    return false;
}

std::uint32_t TextGenerator::PopulateWithError(System::String* str, TextGenerationSettings settings)
{
    // Invalidate works by clearing m_HasGenerated, which makes this test fail. On a match the
    // remembered error flags are returned, so a failed layout is not retried with unchanged input
    // either.
    if (m_HasGenerated && SameText(str, m_LastString) && settings.Equals(m_LastSettings))
        return m_LastValid;
    return PopulateAlways(str, settings);
}

std::uint32_t TextGenerator::PopulateAlways(System::String* str, TextGenerationSettings settings)
{
    m_LastString = str;
    m_HasGenerated = true;
    // The lists keep their old contents until a getter sees its cleared flag and fetches again.
    m_CachedVerts = false;
    m_CachedCharacters = false;
    m_CachedLines = false;
    // The settings are remembered as the caller gave them, before validation. If the cleaned copy
    // were kept, a non-dynamic font asked for size 14 would be compared with 0 on the next call,
    // and would be laid out and warned about every time.
    m_LastSettings = settings;
    const TextGenerationSettings s = ValidatedSettings(settings);
    std::uint32_t error = kErrorNone;
    // The bool result is ignored because the outcome is taken from error. Vertical overflow comes
    // before horizontal; both are plain integers, so the compiler would not notice a swap.
    Populate_Internal(str, s.font, s.color, s.fontSize, s.scaleFactor, s.lineSpacing, s.fontStyle, s.richText, s.resizeTextForBestFit, s.resizeTextMinSize,
        s.resizeTextMaxSize, s.verticalOverflow, s.horizontalOverflow, s.updateBounds, s.textAnchor, s.generationExtents, s.pivot, s.generateOutOfBounds,
        s.alignByGeometry, &error);
    m_LastValid = error;
    return error;
}

// Works on its own copy, so the caller's settings stay as they were.
TextGenerationSettings TextGenerator::ValidatedSettings(TextGenerationSettings settings)
{
    const bool hasFont = ZizavEngine::Object::op_Implicit(settings.font);
    // The font test must come first, since get_dynamic is called on the font. A dynamic font
    // supports all the overrides and its settings pass through unchanged.
    if (hasFont && settings.font->get_dynamic())
        return settings;
    // Either override is enough to clear both, with one warning. With size 14 and style 0, the
    // font warns once and both end as 0. Without a font the values are cleared silently, and
    // Populate_Internal reports the missing font later.
    if (settings.fontSize != 0 || settings.fontStyle != 0)
    {
        if (hasFont)
            Debug::LogWarningFormat(settings.font, System::String::New("Font size and style overrides are only supported for dynamic fonts. Font '{0}' is not dynamic."),
                FontArgument(settings.font));
        settings.fontSize = 0;
        settings.fontStyle = 0;
    }
    // Checked apart from size and style, so a font with both kinds of override gives two warnings.
    // The best-fit minimum and maximum sizes are left alone.
    if (settings.resizeTextForBestFit)
    {
        if (hasFont)
            Debug::LogWarningFormat(settings.font, System::String::New("BestFit is only supported for dynamic fonts. Font '{0}' is not dynamic."),
                FontArgument(settings.font));
        settings.resizeTextForBestFit = false;
    }
    return settings;
}

bool TextGenerator::Populate_Internal(System::String* str, Font* font, Color color, std::int32_t fontSize, float scaleFactor, float lineSpacing,
    std::int32_t style, bool richText, bool resizeTextForBestFit, std::int32_t resizeTextMinSize, std::int32_t resizeTextMaxSize,
    std::int32_t verticalOverFlow, std::int32_t horizontalOverflow, bool updateBounds, std::int32_t anchor, Vector2 extents, Vector2 pivot,
    bool generateOutOfBounds, bool alignByGeometry, std::uint32_t* error)
{
    // A missing font is answered here with its own error flag, and the native layout is not
    // called.
    if (!ZizavEngine::Object::op_Implicit(font))
    {
        *error = kErrorNoFont;
        return false;
    }
    // Color, extents and pivot are passed as addresses of this method's parameters, which stay
    // alive for the whole call.
    return INTERNAL_CALL_Populate_Internal_cpp(this, str, font, &color, fontSize, scaleFactor, lineSpacing, style, richText, resizeTextForBestFit,
        resizeTextMinSize, resizeTextMaxSize, verticalOverFlow, horizontalOverflow, updateBounds, anchor, &extents, &pivot, generateOutOfBounds,
        alignByGeometry, error);
}

bool TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(TextGenerator* self, System::String* str, Font* font, Color* color, std::int32_t fontSize,
    float scaleFactor, float lineSpacing, std::int32_t style, bool richText, bool resizeTextForBestFit, std::int32_t resizeTextMinSize,
    std::int32_t resizeTextMaxSize, std::int32_t verticalOverFlow, std::int32_t horizontalOverflow, bool updateBounds, std::int32_t anchor,
    Vector2* extents, Vector2* pivot, bool generateOutOfBounds, bool alignByGeometry, std::uint32_t* error)
{
    using Populate_t = bool (*)(TextGenerator*, System::String*, Font*, const Color*, std::int32_t, float, float, std::int32_t, bool, bool, std::int32_t,
        std::int32_t, std::int32_t, std::int32_t, bool, std::int32_t, const Vector2*, const Vector2*, bool, bool, std::uint32_t*);
    DO2RUR_ICALL(Populate_t, "ZizavEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp");
    return icall(self, str, font, color, fontSize, scaleFactor, lineSpacing, style, richText, resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize,
        verticalOverFlow, horizontalOverflow, updateBounds, anchor, extents, pivot, generateOutOfBounds, alignByGeometry, error);
}

float TextGenerator::GetPreferredWidth(System::String* str, TextGenerationSettings settings)
{
    // Only the local copy is changed. Both overflow modes are overridden so that the caller's
    // choices do not limit the measured width.
    settings.horizontalOverflow = 1;
    settings.verticalOverflow = 1;
    settings.updateBounds = true;
    // Measuring is a real populate: it replaces the remembered text and settings, so get_verts
    // afterwards returns the measured layout. The error flags are not looked at here.
    PopulateWithError(str, settings);
    return get_rectExtents().m_Width;
}

float TextGenerator::GetPreferredHeight(System::String* str, TextGenerationSettings settings)
{
    // The horizontal mode stays as the caller set it, unlike in GetPreferredWidth, so the height
    // can depend on how lines are broken.
    settings.verticalOverflow = 1;
    settings.updateBounds = true;
    PopulateWithError(str, settings);
    return get_rectExtents().m_Height;
}

Rect TextGenerator::get_rectExtents()
{
    Rect value {};
    INTERNAL_get_rectExtents(this, &value);
    return value;
}

void TextGenerator::INTERNAL_get_rectExtents(TextGenerator* self, Rect* value)
{
    DO2RUR_ICALL(void (*)(TextGenerator*, Rect*), "ZizavEngine.TextGenerator::INTERNAL_get_rectExtents");
    icall(self, value);
}

ZIZAV_PROPERTY_GETTER(TextGenerator, std::int32_t, characterCount)
ZIZAV_PROPERTY_GETTER(TextGenerator, std::int32_t, lineCount)

TextGenerator::Vertices* TextGenerator::get_verts()
{
    // Fetched at most once per layout, and only if asked for. The same list object is refilled and
    // returned each time, so a caller holding it sees later layouts too.
    if (!m_CachedVerts)
    {
        GetVerticesInternal(m_Verts);
        m_CachedVerts = true;
    }
    return m_Verts;
}

TextGenerator::Characters* TextGenerator::get_characters()
{
    // Each list has its own flag, so reading the characters does not fetch vertices or lines.
    if (!m_CachedCharacters)
    {
        GetCharactersInternal(m_Characters);
        m_CachedCharacters = true;
    }
    return m_Characters;
}

TextGenerator::Lines* TextGenerator::get_lines()
{
    if (!m_CachedLines)
    {
        GetLinesInternal(m_Lines);
        m_CachedLines = true;
    }
    return m_Lines;
}

// Serves both get_verts, with the generator's own list, and GetVertices, with the caller's list;
// the latter leaves the cache flag alone.
void TextGenerator::GetVerticesInternal(Vertices* vertices)
{
    DO2RUR_ICALL(void (*)(TextGenerator*, Vertices*), "ZizavEngine.TextGenerator::GetVerticesInternal");
    icall(this, vertices);
}

void TextGenerator::GetCharactersInternal(Characters* characters)
{
    DO2RUR_ICALL(void (*)(TextGenerator*, Characters*), "ZizavEngine.TextGenerator::GetCharactersInternal");
    icall(this, characters);
}

void TextGenerator::GetLinesInternal(Lines* lines)
{
    DO2RUR_ICALL(void (*)(TextGenerator*, Lines*), "ZizavEngine.TextGenerator::GetLinesInternal");
    icall(this, lines);
}
}

// The font's event type belongs to the text module's assembly.
template<>
void ZizavEngine::Events::ZizavAction<ZizavEngine::Font*>::DefineClass(::plat::do2rur::ClassBuilder& builder)
{
    ::plat::do2rur::ClassBuilderT<ZizavAction<ZizavEngine::Font*>> b(builder, "ZizavEngine.TextRenderingModule.dll", "ZizavEngine.Events", "ZizavAction`1[ZizavEngine.Font]");
    // Finished without describing any members; only the assembly, namespace and type name are
    // given here.
    b.Finish();
}

// The assembly name in these definitions is the same one that the registration block below uses.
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
    // The names and values are written out by hand and must stay in step with the TextAnchor enum
    // in the header. A value is row * 3 + column, so MiddleRight is 1 * 3 + 2 = 5.
    a.Enum<TextAnchor>("ZizavEngine", "TextAnchor",
        {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});
    // The font's event type is registered along with the classes because its definition above
    // names this assembly.
    a.Reg<Font>().Reg<Font::TextureRebuiltAction>().Reg<GUIText>().Reg<TextMesh>().Reg<UICharInfo>().Reg<UILineInfo>().Reg<TextGenerationSettings>().Reg<TextGenerator>();
}
}

void RegisterZizavEngineTextRenderingModule()
{
    // The core module goes first, since the text classes build on it.
    RegisterZizavEngineCoreModule();
    RegisterTextRenderingModuleClasses();
}
