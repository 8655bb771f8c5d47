#pragma once

#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <vector>

class Mesh;

namespace TextRendering
{
class Font;
struct FontPrivate;

// One generated text: its mesh (owned), rectangle and cursor positions, with the key it was
// made for.
struct CachedTextMesh
{
    Mesh* mesh = nullptr;
    int32_t meshID = 0;
    int32_t font = 0;
    Rectf rect;
    int anchor = 0;
    bool pixelCorrect = false;
    float wrapWidth = 0;
    int alignment = 0;
    float lineSpacing = 1;
    float tabSize = 4;
    bool richText = true;
    int fontSize = 0;
    float pixelsPerUnit = 1;
    int fontStyle = 0;
    ColorRGBA32 color;
    std::vector<uint16_t> text;
    std::vector<Vector2f> cursorPositions;
    int lastUsedFrame = 0;
};

// The text module's interface: the shared cache of generated text meshes. Main thread.
class TextRenderingModule : public ITextRendering
{
public:
    virtual ~TextRenderingModule() = default;
    // Anchor 9 matches an entry of any anchor and alignment; alignment 3 follows the anchor.
    virtual CachedTextMesh& GetGeneratedTextMesh(const uint16_t* text, int length, Font* font, int anchor, int alignment, float wrapWidth, float tabSize,
        float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color, float pixelsPerUnit, int fontSize, int fontStyle);
    virtual Vector2f GetCursorPosition(const CachedTextMesh& entry, const Rectf& rect, int index);
    virtual int GetCursorIndexAtPosition(const CachedTextMesh& entry, const Rectf& rect, const Vector2f& point);
    virtual void ClearTextMeshCache();
    virtual int GetCharacterIndexAtX(Font* font, const uint16_t* text, int count, float x, int size, int style);
};

TextRenderingModule& GetTextRenderingModule();
// Publishes the module, installs the per-frame purge and the device's font rebuild; the
// clean-up takes them back and empties the cache.
void InitializeTextRenderingModule();
void CleanupTextRenderingModule();
// Destroys the entries no one asked for during the last five frames.
void PurgeUnusedTextMeshes();
void ClearTextMeshCache();
size_t GetTextMeshCacheSize();
// The text module's texts are laid out as UTF-16.
std::vector<uint16_t> ToUTF16(const EngineString& text);
// The anchor's offset of the entry inside the rectangle.
Vector2f GetAnchorOffset(const CachedTextMesh& entry, const Rectf& rect);
}
