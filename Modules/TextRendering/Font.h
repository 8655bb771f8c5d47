#pragma once

#include "Modules/TextRendering/RichText.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class Material;
class Texture;
typedef struct FT_FaceRec_* FT_Face;

namespace TextRendering
{
class Font;

// One stored (bitmap font) or cached (dynamic font) character.
struct CharacterInfo
{
    uint32_t index = 0;
    Rectf uv;
    Rectf vert;
    float advance = 0;
    int size = 0;
    int style = 0;
    float scale = 1;
    int lastUsedFrame = 0;
    bool flipped = false;

    static const char* GetTypeString() { return "CharacterInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The lookup's order: index, size, style descending, scale.
bool CharacterLess(const CharacterInfo& a, const CharacterInfo& b);

struct KerningPair
{
    uint16_t left = 0;
    uint16_t right = 0;
    float offset = 0;
    bool operator<(const KerningPair& o) const { return left != o.left ? left < o.left : right < o.right; }
};

// Family name and style bits (1 bold, 2 italic) of a face.
struct FontFaceKey
{
    EngineString name;
    int style = 0;
    bool operator<(const FontFaceKey& o) const { return name != o.name ? name < o.name : style < o.style; }
};

struct PackedRect
{
    int x, y, width, height;
};

struct PackPoint
{
    int x, y;
    bool operator<(const PackPoint& o) const { return x + y != o.x + o.y ? x + y < o.x + o.y : x < o.x; }
};

// The font's data beyond its object header: glyph records, face cache and the packing of the
// dynamic texture.
struct FontPrivate
{
    explicit FontPrivate(Font& owner);
    ~FontPrivate();
    FontPrivate(const FontPrivate&) = delete;
    FontPrivate& operator=(const FontPrivate&) = delete;

    std::vector<KerningPair> m_KerningValues;
    float m_Tracking = 1.0f;
    int m_CharacterSpacing = 0;
    int m_CharacterPadding = 1;
    int m_AsciiStartOffset = 0;
    bool m_UseLegacyBoundsCalculation = false;
    int m_ConvertCase = 0;
    float m_PixelScale = 0.1f;
    dynamic_array<CharacterInfo> m_CharacterRects;
    std::vector<CharacterInfo> m_CharacterLookup;
    Font& m_Owner;
    dynamic_array<uint8_t> m_FontData;
    dynamic_array<EngineString> m_FontNames;
    dynamic_array<PPtr<Font>> m_FallbackFonts;

    std::vector<PackedRect> m_PlacedRects;
    std::set<PackPoint> m_Candidates;
    std::set<PackPoint>::iterator m_Resume;
    int m_TexWidth = 256;
    int m_TexHeight = 256;
    int m_PackingArea = 1;
    int m_TileIndex = 0;

    uint32_t m_DefaultStyle = 0;
    float m_Ascent = 0;
    float m_Descent = 0;
    int m_FontRenderingMode = 0;
    int m_RebuildNesting = 0;
    std::map<FontFaceKey, FT_Face> m_FaceCache;

    bool IsDynamic() const { return m_ConvertCase == -2; }
};

// A bitmap font over a fixed texture, or a dynamic font (convert case -2) whose glyphs are
// rasterized on demand into a texture that grows as needed. Main thread.
class Font : public NamedObject
{
    DECLARE_OBJECT_CLASS(Font, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kDynamicFont = -2;
    static constexpr int kMaxFontSize = 500;

    Font(MemLabelId label, ObjectCreationMode mode);
    ~Font() override;

    void Reset() override;
    void OnLoaded(int mode) override;

    FontPrivate& GetPrivate() { return *m_Private; }
    const FontPrivate& GetPrivate() const { return *m_Private; }

    float m_LineSpacing = 0.1f;
    int m_FontSize = 0;
    PPtr<Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;

private:
    FontPrivate* m_Private;
};

// Character lookups; size 0 means the font's own size, sizes are limited to 500.
int ConvertCase(const FontPrivate& font, int c);
void ApplyDynamicOverrides(const FontPrivate& font, int& size, int& style, unsigned* flags);
// The record a request finds, or null; what the three lookups below read.
const CharacterInfo* FindCharacterInfo(FontPrivate& font, int c, int size, int style, float scale, unsigned* flags);
void GetCharacterInfo(FontPrivate& font, int c, int size, int style, float scale, Rectf& vert, Rectf& uv, bool& flipped, unsigned* flags);
bool HasCharacterInCache(FontPrivate& font, int c, int size, int style, float scale, unsigned* flags);
bool HasCharacter(FontPrivate& font, int c, int size, int style);
float GetCharacterAdvance(FontPrivate& font, int c, int size, int style, float scale, unsigned* flags);
int GetCharacterIndexAtX(FontPrivate& font, const uint16_t* text, int count, float x, int size, int style);
void AddCharacterInfo(FontPrivate& font, const Rectf& uv, const Rectf& vert, float advance, int c, bool flipped, int size, int style, float scale);
void RebuildCharacterLookup(FontPrivate& font);
PPtr<Texture> GetFontTexture(const FontPrivate& font);
void InvokeTextureRebuilt(FontPrivate& font);

// The dynamic texture.
bool CacheFontForText(FontPrivate& font, const uint16_t* text, int count, int size, float scale, int style, const dynamic_array<TextFormatChange>* changes);
bool AddCharacterToTexture(FontPrivate& font, int c, int size, float scale, int style);
bool ResetCachedTexture(FontPrivate& font);
void GrowTexture(FontPrivate& font, int glyphSize);
void ResetPacking(FontPrivate& font);
bool IsAreaFree(const FontPrivate& font, const PackedRect& rect);
void RefreshAllTextMeshes();
void RebuildAllFontTextures();

// The built-in font "Arial.ttf" of the built-in resources; null when it cannot be loaded.
Font* GetBuiltinFont();
// Where the text module finds its built-in font; the data set's by default.
void SetBuiltinFontResource(const char* path, int64_t localID);
// Called after every texture rebuild with the font (the script notification).
using TextureRebuiltHook = void (*)(Font& font);
void SetTextureRebuiltHook(TextureRebuiltHook hook);
}
