#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"

// Plain records the sprite and text code shares: a sprite sheet's entry, a named list, a
// rectangle's corners with a number label, and a callback taking a text.
namespace Cobblecart
{
// One sprite of a sheet as its table gives it: 21 values in order, the first an integer and the
// second the sprite's name; the pixel size is the 13th and 14th, the edge margin the 16th and the
// texture rectangle the 18th to 21st.
class SpriteSheetRecord : public System::Object
{
    DO2RUR_CLASS(SpriteSheetRecord, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, index)
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, plat::do2rur::Array<float>*, values)
    DO2RUR_FIELD(Public, std::int32_t, cellsX)
    DO2RUR_FIELD(Public, std::int32_t, cellsY)
    DO2RUR_FIELD(Public, std::int32_t, padding)

    // values: the 19 after the index and the name, in order.
    void Ctor(std::int32_t first, System::String* spriteName, plat::do2rur::Array<float>* rest);
    float Value(std::int32_t position) const;
    // The trimmed picture's place and size in the sheet, its offset and its pivot: the 3rd to the
    // 10th values.
    float get_X() const { return Value(3); }
    float get_Y() const { return Value(4); }
    float get_W() const { return Value(5); }
    float get_H() const { return Value(6); }
    float get_OffsetX() const { return Value(7); }
    float get_OffsetY() const { return Value(8); }
    float get_PivotX() const { return Value(9); }
    float get_PivotY() const { return Value(10); }
    float get_SourceWidth() const { return Value(13); }
    float get_SourceHeight() const { return Value(14); }
    float get_PixelWidth() const { return Value(13); }
    float get_PixelHeight() const { return Value(14); }
    float get_Border() const { return Value(16); }
    ZizavEngine::Vector4 get_TextureRect() const { return ZizavEngine::Vector4 {Value(18), Value(19), Value(20), Value(21)}; }
    // The texture rectangle as the atlas's uv rectangle.
    ZizavEngine::Rect get_UvRect() const { return ZizavEngine::Rect {Value(18), Value(19), Value(20), Value(21)}; }
    DO2RUR_END
};

class NamedList : public System::Object
{
    DO2RUR_CLASS(NamedList, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<System::Object*>*, items)
    void Ctor() { Ctor(System::String::New("")); }
    void Ctor(System::String* listName)
    {
        name = listName;
        items = plat::do2rur::New<System::Collections::Generic::List<System::Object*>>();
    }
    DO2RUR_END
};

class RectCorners : public System::Object
{
    DO2RUR_CLASS(RectCorners, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, id)
    DO2RUR_FIELD(Public, float, number)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Vector2>*, corners)
    DO2RUR_FIELD(Public, System::String*, label)
    // The corners from (x, y) round by (x, y + height), (x + width, y + height), (x + width, y).
    void Ctor(std::int32_t rectId, float x, float y, float width, float height, float value);
    DO2RUR_END
};

// A callback taking a text: an object with a function, called with the text.
struct StringCallback
{
    System::Object* target = nullptr;
    void (*method)(System::Object* target, const std::string& text) = nullptr;
    void Invoke(const std::string& text) const
    {
        if (method != nullptr)
            method(target, text);
    }
};
}
