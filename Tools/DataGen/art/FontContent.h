#pragma once

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <vector>

class GameObject;
class Material;
class Object;
class Shader;
namespace TextRendering
{
class Font;
}
namespace TextRenderingPrivate
{
class TextMesh;
}

// The built-in fonts: DejaVu Sans as "Arial.ttf" with DejaVu Sans Bold as its fallback, each a
// dynamic font carrying its file's bytes, with their glyph textures and the font material.
struct FontContent
{
    TextRendering::Font* font = nullptr;
    TextRendering::Font* bold = nullptr;
    Material* material = nullptr;
    // Every object made, with its local identifier in the built-in resources.
    std::vector<std::pair<Object*, int64_t>> objects;
};

// False with the error when a font file cannot be read.
bool MakeFontContent(Shader& textShader, FontContent& out, EngineString* error);
// Gives the font its glyph texture; after the labels are made, so that making them rasterizes
// nothing into the stored texture.
void FinishFontContent(FontContent& content);

// A label: a TextMesh with its mesh renderer drawing the font's material, on the game object.
// Returns the components made (the game object and its transform are the caller's).
struct TextLabelSettings
{
    const char* text = "";
    float characterSize = 0.25f;
    int anchor = 0;
    int alignment = 0;
    int fontSize = 0;
    int fontStyle = 0;
    uint8_t color[4] = {255, 255, 255, 255};
};
std::vector<Object*> AttachTextLabel(GameObject& gameObject, const TextLabelSettings& settings, const FontContent& fonts);

// The text board scene: its camera and labels; `roots` receives the root game objects.
std::vector<Object*> MakeTextBoard(const FontContent& fonts, std::vector<GameObject*>& roots);
