#pragma once

#include "Modules/TextRendering/Font.h"

#include <map>

typedef struct FT_LibraryRec_* FT_Library;
struct FT_MemoryRec_;

namespace TextRendering
{
using FaceCache = std::map<FontFaceKey, FT_Face>;

// The engine's FreeType library: created with the font memory label's hooks at the Font class's
// initialization, released at its cleanup. Main thread.
void InitializeFreeType();
void CleanupFreeType();
bool IsFreeTypeInitialized();
FT_Library GetFreeTypeLibrary();
// Creates a library over the given memory record's hooks; answers FreeType's error code.
int InitFreeTypeLibrary(FT_Library& library, const FT_MemoryRec_& hooks);

FT_Face FindFace(FaceCache& cache, const FontFaceKey& key, const dynamic_array<PPtr<Font>>& fallbacks);
FT_Face FindFaceWithCharacter(FaceCache& cache, const FontFaceKey& key, const dynamic_array<PPtr<Font>>& fallbacks, unsigned character);
FT_Face FindFaceForCharacter(FaceCache& cache, const dynamic_array<EngineString>& names, const dynamic_array<PPtr<Font>>& fallbacks, int style, unsigned character);
FT_Face LoadSystemFace(FaceCache& cache, const FontFaceKey& key);
const dynamic_array<EngineString>& GetFallbackFontNames();
int GetFreeTypeLoadFlags(int renderingMode);

struct RenderedGlyph
{
    int width = 0;
    int rows = 0;
    int pitch = 0;
    Rectf vert;
    float advance = 0;
    // The glyph's 8-bit rows, valid until the next rasterization; null without pixels.
    const uint8_t* pixels = nullptr;
};
// Rasterizes the character at size (0: the font's) times scale, with synthetic bold and italic
// where the face lacks them; false when no face has the character.
bool RenderGlyph(FontPrivate& font, unsigned character, int size, float scale, int style, RenderedGlyph& out);
bool SetupAscentFromFaces(FaceCache& cache, const dynamic_array<EngineString>& names, int size, const dynamic_array<PPtr<Font>>& fallbacks, float& ascent, float& lineSpacing);
// Opens the font's own faces from its bytes and fills in its ascent and line spacing.
void LoadFontFromMemory(FontPrivate& font);
// Releases every face of the cache.
void ReleaseFaces(FaceCache& cache);
}
