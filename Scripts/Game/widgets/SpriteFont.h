#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// A bitmap font of sprite-sheet entries, and a text laid out in it as one quad per character.
// Sizes are in sheet pixels at 38.4 pixels per world unit.
namespace ZizavEngine
{
class Mesh;
}

namespace Cobblecart
{
class LocalizedTextTable;
class SpriteSheetRecord;

class Glyph : public System::Object
{
    DO2RUR_CLASS(Glyph, System::Object)
public:
    // Its first character is the key.
    DO2RUR_FIELD(Public, System::String*, character)
    DO2RUR_FIELD(Public, System::String*, spriteName)
    DO2RUR_FIELD(Public, float, widthScale)
    DO2RUR_FIELD(Public, float, heightScale)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Vector2>*, uvCorners)
    DO2RUR_FIELD(Public, SpriteSheetRecord*, sprite)

    void Ctor();
    void Ctor(System::String* key, System::String* name, float width, float height);
    DO2RUR_END
};

class SpriteFont : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SpriteFont, ZizavEngine::NuboBehaviour)
public:
    // One-character strings to glyphs.
    DO2RUR_FIELD(Public, System::Collections::Hashtable*, glyphMap)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<Glyph*>*, glyphs)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    // A character the font has no glyph for is a fault of its configuration and raises.
    Glyph* GetGlyph(char16_t character);
    void Build(LocalizedTextTable* table);
    DO2RUR_END
};

class SpriteFontText : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SpriteFontText, ZizavEngine::NuboBehaviour)
public:
    static constexpr float kPixelsPerUnit = 38.4f;

    DO2RUR_FIELD(Public, SpriteFont*, font)
    DO2RUR_FIELD(Public, System::String*, text)
    // 0 none, 1 centre, 2 bottom.
    DO2RUR_FIELD(Public, std::int32_t, verticalAlign)
    // 0 left, 1 centre, 2 right.
    DO2RUR_FIELD(Public, std::int32_t, horizontalAlign)
    // Within the line: 0 top, 1 centre, 2 bottom.
    DO2RUR_FIELD(Public, std::int32_t, glyphAlign)
    DO2RUR_FIELD(Public, float, spacing)
    DO2RUR_FIELD(Public, LocalizedTextTable*, spriteTable)

    void Start() { Refresh(); }
    DO2RUR_METHOD(Start)
    void OnValidate() { EditorRefresh(); }
    DO2RUR_METHOD(OnValidate)

    System::String* get_Text() { return text; }
    void SetText(System::String* value);
    void Refresh();
    void EditorRefresh();
    ZizavEngine::Vector2 Measure();
    void BuildMesh();
    DO2RUR_END

private:
    void RefreshWith(LocalizedTextTable* table);
};
}
