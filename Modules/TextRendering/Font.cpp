/*
 * Keeps the glyph records of fonts and, for dynamic fonts, renders missing glyphs into an Alpha8
 * texture on demand. CacheFontForText drives this: it collects the distinct characters of a text,
 * places each in the texture, and when the texture is full enlarges or empties it and begins
 * again. The lookup functions then only read records, so a dynamic font's text has to be cached
 * before its glyphs are queried. FontPrivate holds the shared state: the record list, a sorted
 * copy for searching, and the packer's tile, candidates and placed rectangles. Emptying the
 * texture makes earlier UVs stale, hence the mesh refresh and hook that follow.
 */
#include "Modules/TextRendering/Font.h"

#include "Content/Manifest/engine/Text.h"
#include "Modules/TextRendering/FreeTypeFonts.h"
#include "Modules/TextRendering/RichText.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Modules/TextRendering/TextRenderingBindings.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>

namespace TextRendering
{
IMPLEMENT_OBJECT_CLASS(Font)
IMPLEMENT_OBJECT_SERIALIZE(Font)

namespace
{
EngineString s_BuiltinFontPath = "Library/zizav default resources";
int64_t s_BuiltinFontID = Manifest::Text::kBuiltinFontID;
TextureRebuiltHook s_TextureRebuiltHook = nullptr;

int FontFrameCount()
{
    // Without a time manager the frame is 0, so records stamped in that state all count as used in
    // the same frame.
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// The lookup key of a request, after the size and style rules; false when nothing can match.
CharacterInfo MakeKey(const FontPrivate& font, int c, int size, int style, float scale, unsigned* flags)
{
    // Size 0 asks for the font's own size. It is replaced before ApplyDynamicOverrides, so that a
    // static font does not take such a request for a foreign size.
    if (size == 0)
        size = font.m_Owner.m_FontSize;
    size = std::min(size, Font::kMaxFontSize);
    ApplyDynamicOverrides(font, size, style, flags);
    CharacterInfo key;
    key.index = uint32_t(ConvertCase(font, c));
    key.size = size;
    key.style = style;
    key.scale = scale;
    return key;
}

// lower_bound finds the first record not below the key, and the second comparison tells whether it
// is equal or merely the next one. The pointer leads into the lookup, so it must not be kept
// across an insertion or a reset.
CharacterInfo* Find(FontPrivate& font, const CharacterInfo& key)
{
    auto found = std::lower_bound(font.m_CharacterLookup.begin(), font.m_CharacterLookup.end(), key, &CharacterLess);
    if (found == font.m_CharacterLookup.end() || CharacterLess(key, *found))
        return nullptr;
    return &*found;
}

// Keeps the lookup sorted, which Find relies on. When an equal key is already present, the earlier
// record stays and the new one is dropped.
void InsertIntoLookup(FontPrivate& font, const CharacterInfo& info)
{
    auto at = std::lower_bound(font.m_CharacterLookup.begin(), font.m_CharacterLookup.end(), info, &CharacterLess);
    if (at == font.m_CharacterLookup.end() || CharacterLess(info, *at))
        font.m_CharacterLookup.insert(at, info);
}

// Gives the smallest power of two not below the value: 100 gives 128, 128 stays 128, and 0 or less
// gives 1.
int NextPowerOfTwo(int value)
{
    int result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

// The kerning table's stored form: a map from a pair of characters to an offset.
struct KerningChars
{
    uint16_t first = 0;
    uint16_t second = 0;
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// One advance of a grid font's per-character table (files of class version 3 and older).
struct GridAdvance
{
    int first = 0;
    float second = 0;
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// An entry of the stored kerning table, the map "m_KerningValues".
struct KerningEntry
{
    KerningChars first;
    float second = 0;
    static const char* GetTypeString() { return "pair"; }
    static constexpr bool kIsMapPair = true;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

void InitializeFontClass()
{
    InitializeFreeType();
    RegisterTextRenderingInternalCalls();
    InitializeTextRenderingModule();
}

void CleanupFontClass()
{
    // Cleanup runs opposite to the setup: the module goes down while FreeType is still available.
    CleanupTextRenderingModule();
    CleanupFreeType();
}

int MaxTextureSize()
{
    // The cap of 4096 holds even where the device allows larger textures.
    return std::min(GetGraphicsCaps().maxTextureSize, 4096);
}
}

// Size, style, scale and the last used frame are not stored, so a record read from a file keeps
// its defaults for them. RebuildCharacterLookup later fills in a size of 0.
template<class TransferFunction>
void CharacterInfo::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(index, "index");
    transfer.Transfer(uv, "uv");
    transfer.Transfer(vert, "vert");
    transfer.Transfer(advance, "advance");
    transfer.Transfer(flipped, "flipped");
    transfer.Align();
    // Records of other versions advanced by their width.
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
        if (!transfer.IsCurrentVersion())
            advance = vert.width;
}
// The optimised build inlines the font's own uses; the tests write characters themselves.
template void CharacterInfo::Transfer(BinaryWriteTransfer&);

// This order defines both the sorting and the identity of a record: two are the same when neither
// is less. Higher styles sort first, so style 1 comes before style 0 at the same index and size.
// Rectangles, advance and frame play no part.
bool CharacterLess(const CharacterInfo& a, const CharacterInfo& b)
{
    if (a.index != b.index)
        return a.index < b.index;
    if (a.size != b.size)
        return a.size < b.size;
    if (a.style != b.style)
        return b.style < a.style;
    return a.scale < b.scale;
}

FontPrivate::FontPrivate(Font& owner)
    : m_CharacterRects(kMemFont)
    , m_Owner(owner)
    , m_FontData(kMemFont)
    , m_FontNames(kMemFont)
    , m_FallbackFonts(kMemFont)
{
    // An empty packer has one candidate, the corner. m_Resume has to be an iterator of this set at
    // all times, as in ResetPacking.
    m_Candidates.insert(PackPoint {0, 0});
    m_Resume = m_Candidates.begin();
}

FontPrivate::~FontPrivate()
{
    ReleaseFaces(m_FaceCache);
}

void Font::RegisterClass()
{
    ObjectClassOptions options;
    options.classNamespace = "TextRendering";
    options.initializeClass = &InitializeFontClass;
    options.cleanupClass = &CleanupFontClass;
    RegisterObjectClass<Font>(128, "Font", options);
}

Font::Font(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Private(new FontPrivate(*this))
{
    // Reset writes through m_Private, which is why the initialiser list creates it first.
    Reset();
}

Font::~Font()
{
    delete m_Private;
}

void Font::Reset()
{
    Super::Reset();
    // Tracking multiplies each advance in GetCharacterAdvance, so 1 leaves the advances as they
    // are.
    m_Private->m_Tracking = 1.0f;
    m_Private->m_AsciiStartOffset = 0;
    m_Private->m_ConvertCase = 0;
    m_LineSpacing = 0.1f;
}

namespace
{
// A grid font of cx x cy cells over its texture, top row first; the negative pixel scale is
// turned into texture units when the font is loaded.
template<class TransferFunction>
void TransferGridFont(TransferFunction& transfer, FontPrivate& p)
{
    bool grid = false;
    transfer.Transfer(grid, "m_GridFont");
    if (!grid)
        return;
    int cx = 0, cy = 0;
    transfer.Transfer(cx, "m_FontCountX");
    transfer.Transfer(cy, "m_FontCountY");
    dynamic_array<GridAdvance> advances(kMemTempAlloc);
    transfer.Transfer(advances, "m_PerCharacterKerning");
    // A damaged count makes no cells rather than an endless table.
    if (cx <= 0 || cy <= 0 || int64_t(cx) * cy > 65536)
        return;
    // The negative sign marks the scale as unfinished, because the texture's width is not known
    // until OnLoaded. This replaces the pixel scale read earlier in Font::Transfer.
    p.m_PixelScale = float(-cx);
    for (int i = 0; i < cx * cy; ++i)
    {
        const int column = i % cx, row = i / cx;
        CharacterInfo info;
        info.index = uint32_t(i);
        // Texture v runs upwards while rows count downwards. In a 16 x 16 grid cell 17 is column
        // 1, row 1: u is 1/16 = 0.0625 and v is 1 - 1/16 - 1/16 = 0.875.
        info.uv = Rectf(float(column) / float(cx), 1.0f - float(row) / float(cy) - 1.0f / float(cy), 1.0f / float(cx), 1.0f / float(cy));
        info.vert = Rectf(0, 0, 1, -1);
        info.advance = 1;
        // The table is keyed by character code, the cells by index. With a start offset of 32, the
        // entry for 65 sets cell 33. If a code appears twice the last entry wins.
        for (const GridAdvance& entry : advances)
            if (entry.first - p.m_AsciiStartOffset == i)
                info.advance = entry.second;
        p.m_CharacterRects.push_back(info);
    }
}
}

// The order of the calls is the stored layout, so fields cannot be moved freely. Some later steps
// also need earlier values: the derived descent uses the ascent and line spacing, and the grid
// font uses the start offset.
template<class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    FontPrivate& p = *m_Private;
    constexpr TransferKind kind = TransferFunction::kKind;
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    // Version 1 files hold the line spacing less 1.
    if constexpr (kind == TransferKind::kCheckedRead)
        if (transfer.FileVersionEquals(1))
            m_LineSpacing += 1;
    float fontSize = float(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize", kHideInEditorMetaFlag);
    // The size is stored as a float but kept as an int. Values that are not finite or reach 1e9
    // become 0, since converting a float outside the range of int is undefined.
    if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead || kind == TransferKind::kRemapPPtr)
        m_FontSize = std::isfinite(fontSize) && std::fabs(fontSize) < 1e9f ? int(fontSize) : 0;
    transfer.Transfer(m_Texture, "m_Texture", kHideInEditorMetaFlag);
    transfer.Align();
    transfer.Transfer(p.m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(p.m_Tracking, "m_Tracking");
    transfer.Transfer(p.m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(p.m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(p.m_ConvertCase, "m_ConvertCase");
    dynamic_array<CharacterInfo> rects(kMemTempAlloc);
    // A dynamic font writes an empty list, because its records only describe glyphs rendered into
    // the texture at run time.
    if constexpr (kind == TransferKind::kBinaryWrite || kind == TransferKind::kRemapPPtr)
        if (!p.IsDynamic())
            rects = p.m_CharacterRects;
    transfer.Transfer(rects, "m_CharacterRects");
    transfer.Align();
    if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead)
    {
        p.m_CharacterRects.clear();
        if (!p.IsDynamic())
            p.m_CharacterRects = rects;
    }
    dynamic_array<KerningEntry> kerning(kMemTempAlloc);
    if constexpr (kind != TransferKind::kBinaryRead && kind != TransferKind::kCheckedRead)
        for (const KerningPair& pair : p.m_KerningValues)
            kerning.push_back(KerningEntry {{pair.left, pair.right}, pair.offset});
    transfer.Transfer(kerning, "m_KerningValues", kHideInEditorMetaFlag);
    if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead)
    {
        p.m_KerningValues.clear();
        for (const KerningEntry& entry : kerning)
            p.m_KerningValues.push_back(KerningPair {entry.first.first, entry.first.second, entry.second});
        // Pairs are sorted after reading, whatever order the file had them in.
        std::sort(p.m_KerningValues.begin(), p.m_KerningValues.end());
    }
    transfer.Transfer(p.m_PixelScale, "m_PixelScale", kHideInEditorMetaFlag);
    transfer.Align();
    transfer.Transfer(p.m_FontData, "m_FontData", kHideInEditorMetaFlag);
    transfer.Align();
    transfer.Transfer(p.m_Ascent, "m_Ascent", kHideInEditorMetaFlag);
    bool derivedDescent = false;
    if constexpr (kind == TransferKind::kCheckedRead)
        derivedDescent = transfer.FileVersionAtMost(4);
    // Files up to version 4 have no descent of their own. An ascent of 14 with a line spacing of
    // 18 gives -4.
    if (derivedDescent)
        p.m_Descent = p.m_Ascent - m_LineSpacing;
    else
        transfer.Transfer(p.m_Descent, "m_Descent", kHideInEditorMetaFlag);
    transfer.Transfer(p.m_DefaultStyle, "m_DefaultStyle", kHideInEditorMetaFlag);
    transfer.Transfer(p.m_FontNames, "m_FontNames", kHideInEditorMetaFlag);
    transfer.Align();
    transfer.Transfer(p.m_FallbackFonts, "m_FallbackFonts", kHideInEditorMetaFlag);
    transfer.Align();
    transfer.Transfer(p.m_FontRenderingMode, "m_FontRenderingMode");
    if constexpr (kind == TransferKind::kCheckedRead)
        if (transfer.FileVersionAtMost(3))
            TransferGridFont(transfer, p);
    transfer.Transfer(p.m_UseLegacyBoundsCalculation, "m_UseLegacyBoundsCalculation", kHideInEditorMetaFlag);
}

void Font::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    FontPrivate& p = *m_Private;
    // Only an unfinished grid font gets here. With 16 columns on a texture 256 texels wide, s is
    // 16 / 256 = 0.0625, and each cell becomes 1 / s = 16 units wide. Advances and line spacing
    // are converted from cells in the same way. The stored scale turns positive, so loading again
    // does not convert twice.
    if (p.m_PixelScale < 0)
    {
        Texture* texture = GetFontTexture(p);
        const float s = texture != nullptr && texture->GetDataWidth() > 0 ? -p.m_PixelScale / float(texture->GetDataWidth()) : 1.0f;
        p.m_PixelScale = s;
        for (CharacterInfo& info : p.m_CharacterRects)
        {
            info.vert = Rectf(0, 0, 1 / s, -1 / s);
            info.advance /= s;
        }
        m_LineSpacing /= s;
    }
    // The lookup holds copies of the records, so it can only be built once the grid conversion
    // above has changed them.
    RebuildCharacterLookup(p);
    if (p.IsDynamic())
    {
        if (p.m_FontNames.empty())
        {
            LogString("Font does not contain font names!", 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
            p.m_FontNames.push_back(EngineString("Arial"));
        }
        LoadFontFromMemory(p);
        ResetCachedTexture(p);
        // Mode 0 calls the hook and refreshes the meshes. A mode with bit 0 set calls the hook for
        // a dynamic font but leaves the meshes alone, and any other mode only refreshes the
        // meshes.
        if (mode == 0 || (mode & 1) != 0)
            InvokeTextureRebuilt(p);
    }
    if ((mode & 1) == 0)
        RefreshAllTextMeshes();
}

// Turns a character into a record index. Mode 1 makes ASCII letters upper case, mode 2 lower case,
// and both work on the low byte alone. With mode 1 and a start offset of 32, 'b' (98) becomes 'B'
// (66) and then index 34.
int ConvertCase(const FontPrivate& font, int c)
{
    if (font.m_ConvertCase == 1 || font.m_ConvertCase == 2)
    {
        int low = c & 0xFF;
        if (font.m_ConvertCase == 1 && low >= 'a' && low <= 'z')
            low = low - 'a' + 'A';
        else if (font.m_ConvertCase == 2 && low >= 'A' && low <= 'Z')
            low = low - 'A' + 'a';
        c = int(int8_t(uint8_t(low)));
    }
    return c - font.m_AsciiStartOffset;
}

// A static font cannot render other sizes or styles, so such a request is reduced and reported:
// bit 1 for the size, bit 2 for the style. Bits are added and never cleared here, so the caller
// has to start from 0.
void ApplyDynamicOverrides(const FontPrivate& font, int& size, int& style, unsigned* flags)
{
    if (font.IsDynamic())
        return;
    if (size != font.m_Owner.m_FontSize)
    {
        size = 0;
        if (flags != nullptr)
            *flags |= 1;
    }
    if (style != 0)
    {
        style = 0;
        if (flags != nullptr)
            *flags |= 2;
    }
}

// Returns null on a miss. It neither renders the character nor marks it as used.
const CharacterInfo* FindCharacterInfo(FontPrivate& font, int c, int size, int style, float scale, unsigned* flags)
{
    return Find(font, MakeKey(font, c, size, style, scale, flags));
}

void GetCharacterInfo(FontPrivate& font, int c, int size, int style, float scale, Rectf& vert, Rectf& uv, bool& flipped, unsigned* flags)
{
    const CharacterInfo* found = Find(font, MakeKey(font, c, size, style, scale, flags));
    // The outputs are written on a miss as well, as empty rectangles and an unflipped glyph.
    vert = found != nullptr ? found->vert : Rectf();
    uv = found != nullptr ? found->uv : Rectf();
    flipped = found != nullptr && found->flipped;
}

bool HasCharacterInCache(FontPrivate& font, int c, int size, int style, float scale, unsigned* flags)
{
    CharacterInfo* found = Find(font, MakeKey(font, c, size, style, scale, flags));
    if (found == nullptr)
        return false;
    // The stamp is more than bookkeeping: GrowForNeeded carries over the glyphs used in the
    // current frame when the texture is rebuilt. It goes on the lookup's copy, not on
    // m_CharacterRects.
    found->lastUsedFrame = FontFrameCount();
    return true;
}

bool HasCharacter(FontPrivate& font, int c, int size, int style)
{
    // A dynamic font renders on demand, so any code from 32 up counts as present without asking
    // the font files.
    if (font.IsDynamic())
        return c >= 32;
    return HasCharacterInCache(font, c, size, style, 1.0f, nullptr);
}

float GetCharacterAdvance(FontPrivate& font, int c, int size, int style, float scale, unsigned* flags)
{
    const CharacterInfo* found = Find(font, MakeKey(font, c, size, style, scale, flags));
    // A missing character and one without width both give 0, so callers cannot tell them apart.
    return found != nullptr ? font.m_Tracking * found->advance : 0.0f;
}

int GetCharacterIndexAtX(FontPrivate& font, const uint16_t* text, int count, float x, int size, int style)
{
    if (count == 0)
        return 0;
    CacheFontForText(font, text, count, 0, 1.0f, 0, nullptr);
    float sum = 0;
    for (int i = 0; i < count; ++i)
    {
        const float advance = GetCharacterAdvance(font, text[i], size, style, 1.0f, nullptr);
        // A character without an advance, missing ones included, ends the search with -1.
        if (advance == 0)
            return -1;
        sum += advance;
        // With advances 10 and 8, x = 12 passes the first sum of 10 and stops at 18, giving index
        // 1. A negative x gives 0, and an x at or past the full width gives count.
        if (x < sum)
            return i;
    }
    return count;
}

void AddCharacterInfo(FontPrivate& font, const Rectf& uv, const Rectf& vert, float advance, int c, bool flipped, int size, int style, float scale)
{
    CharacterInfo info;
    // Only the start offset is taken off here, so the character must already have its case
    // converted.
    info.index = uint32_t(c - font.m_AsciiStartOffset);
    info.uv = uv;
    info.vert = vert;
    info.advance = advance;
    info.size = size == 0 ? font.m_Owner.m_FontSize : size;
    info.style = style;
    info.scale = scale;
    info.lastUsedFrame = FontFrameCount();
    info.flipped = flipped;
    font.m_CharacterRects.push_back(info);
    InsertIntoLookup(font, info);
}

void RebuildCharacterLookup(FontPrivate& font)
{
    font.m_CharacterLookup.clear();
    for (size_t i = 0; i < font.m_CharacterRects.size(); ++i)
    {
        // Works on a copy, so the list keeps its stored values. An index of -1 means the position
        // in the list: the third such record gets index 2.
        CharacterInfo info = font.m_CharacterRects[i];
        if (info.index == uint32_t(-1))
            info.index = uint32_t(i);
        if (info.size == 0)
            info.size = font.m_Owner.m_FontSize;
        InsertIntoLookup(font, info);
    }
}

PPtr<Texture> GetFontTexture(const FontPrivate& font)
{
    const Font& owner = font.m_Owner;
    // The font's own texture takes precedence over the main texture of its material. With neither,
    // the result is a null reference.
    if (static_cast<Texture*>(owner.m_Texture) != nullptr)
        return owner.m_Texture;
    if (Material* material = owner.m_DefaultMaterial)
        return PPtr<Texture>::FromInstanceID(material->GetTexture(ShaderLab::GetPropertyID("_MainTex")));
    return PPtr<Texture>();
}

void InvokeTextureRebuilt(FontPrivate& font)
{
    if (s_TextureRebuiltHook != nullptr)
        s_TextureRebuiltHook(font.m_Owner);
}

void SetTextureRebuiltHook(TextureRebuiltHook hook)
{
    s_TextureRebuiltHook = hook;
}

Font* GetBuiltinFont()
{
    static int32_t s_InstanceID = 0;
    // The ID is kept once resolved. While there is no persistent manager nothing is stored, so a
    // later call tries again.
    if (s_InstanceID == 0)
    {
        PersistentManager* manager = GetPersistentManagerPtr();
        if (manager == nullptr)
            return nullptr;
        s_InstanceID = manager->InstanceIDForPathAndPathID(s_BuiltinFontPath.c_str(), s_BuiltinFontID);
    }
    Object* object = FindObjectOrLoad(s_InstanceID);
    return object != nullptr && object->Is<Font>() ? static_cast<Font*>(object) : nullptr;
}

// Takes effect only before GetBuiltinFont has resolved its ID, as the path is not looked at
// afterwards.
void SetBuiltinFontResource(const char* path, int64_t localID)
{
    s_BuiltinFontPath = path;
    s_BuiltinFontID = localID;
}

namespace
{
// The distinct characters a text asks for, in order, with the sum of their sizes' squares (the
// room they take) and the largest size.
struct NeededCharacters
{
    std::vector<CharacterInfo> keys;
    double sumOfSquares = 0;
    int largest = 0;

    void Add(const CharacterInfo& key)
    {
        // A key already present is left out of the sum too, so each glyph's area counts once.
        auto at = std::lower_bound(keys.begin(), keys.end(), key, &CharacterLess);
        if (at != keys.end() && !CharacterLess(key, *at))
            return;
        keys.insert(at, key);
        sumOfSquares += double(key.size) * double(key.size);
        largest = std::max(largest, key.size);
    }
};

// Distinct characters only, far fewer than the text's length in a long text; each in the size and
// style its format changes give it.
NeededCharacters CharactersOfText(FontPrivate& font, const uint16_t* text, int count, int size, float scale, int style,
    const dynamic_array<TextFormatChange>* changes)
{
    NeededCharacters needed;
    needed.keys.reserve(size_t(std::clamp(count, 0, 128)));
    FormatStack stack(ColorRGBA32(255, 255, 255, 255), size, style);
    size_t nextChange = 0;
    // The characters below 256 already asked for, per recent size and style.
    struct SeenCharacters
    {
        int size = -1;
        int style = -1;
        uint64_t bits[4] = {};
    };
    constexpr int kSeenSlots = 4;
    SeenCharacters seen[kSeenSlots];
    int nextSeen = 0;
    for (int h = 0; h < count; ++h)
    {
        // Changes must be sorted by start index. Each one covers length characters that are not
        // drawn: a change at 3 with length 4 moves h to 7. The loop repeats because another change
        // may begin right there.
        while (changes != nullptr && nextChange < changes->size() && (*changes)[nextChange].startIndex <= h)
        {
            const TextFormatChange& change = (*changes)[nextChange++];
            stack.Apply(change);
            h += change.length;
        }
        // A change may reach the end of the text, leaving no character to read.
        if (h >= count)
            break;
        CharacterInfo key;
        key.index = uint32_t(ConvertCase(font, text[h]));
        int keySize = stack.Top().size == 0 ? font.m_Owner.m_FontSize : stack.Top().size;
        key.size = std::min(keySize, Font::kMaxFontSize);
        key.style = stack.Top().style;
        key.scale = scale;
        // Most characters repeat one already asked for in the same size and style.
        if (key.index < 256)
        {
            SeenCharacters* slot = nullptr;
            for (SeenCharacters& candidate : seen)
                if (candidate.size == key.size && candidate.style == key.style)
                    slot = &candidate;
            if (slot == nullptr)
            {
                // Slots are reused in turn. Losing one costs only speed, since Add still rejects
                // keys it already has.
                slot = &seen[nextSeen++ % kSeenSlots];
                *slot = SeenCharacters {key.size, key.style, {}};
            }
            // 256 flags in four words: index 65 is bit 1 of word 1.
            const uint64_t bit = uint64_t(1) << (key.index & 63);
            if ((slot->bits[key.index >> 6] & bit) != 0)
                continue;
            slot->bits[key.index >> 6] |= bit;
        }
        needed.Add(key);
    }
    return needed;
}

// Renders the needed characters the cache lacks into the texture; false when it filled up first.
bool AddMissingCharacters(FontPrivate& font, const NeededCharacters& needed, bool& added)
{
    for (const CharacterInfo& key : needed.keys)
    {
        // Turns the index back into a character. Its case is already converted, and the conversion
        // inside HasCharacterInCache leaves it unchanged.
        const int c = uint16_t(key.index + uint32_t(font.m_AsciiStartOffset));
        // Control characters have no glyph and are skipped without counting as a failure.
        if (c < 32)
            continue;
        // Also stamps the characters already cached as used in this frame.
        if (HasCharacterInCache(font, c, key.size, key.style, key.scale, nullptr))
            continue;
        if (!AddCharacterToTexture(font, c, key.size, key.scale, key.style))
            return false;
        added = true;
    }
    return true;
}

// A full texture grows: after the first rebuild by a glyph; at the first, the characters used this
// frame join the needed ones, and it grows until it holds their room at the cache's density.
void GrowForNeeded(FontPrivate& font, NeededCharacters& needed, float scale, bool rebuilt)
{
    // Largest size in texels, rounded to nearest: size 20 at scale 1.5 gives 30.
    const auto glyphSize = [&] { return int(std::floor(scale * float(needed.largest) + 0.5f)); };
    if (rebuilt)
    {
        GrowTexture(font, glyphSize());
        return;
    }
    // This has to run before ResetCachedTexture, which clears the records read here.
    double used = 0;
    const int frame = FontFrameCount();
    for (const CharacterInfo& record : font.m_CharacterLookup)
    {
        used += double(record.size) * double(record.size);
        if (record.lastUsedFrame == frame)
            needed.Add(record);
    }
    // Density is the sum of squared sizes per texel, with 2 assumed for an empty cache. If the
    // records sum to 32768 on 256 x 256 texels it is 0.5, and a need of 60000 then asks for 60000
    // / 0.5 * 1.1 = 132000 texels. Growing goes through 256 x 512 (131072, too few) to 512 x 512.
    // When the present size is already enough it stays, and emptying the texture alone makes the
    // room.
    const double density = font.m_CharacterLookup.empty() || used < 1 ? 2.0 : used / (double(font.m_TexWidth) * double(font.m_TexHeight));
    const double texels = std::floor(needed.sumOfSquares / density * 1.1 + 0.5);
    // The glyphs of this frame that joined the needed ones count for the area too.
    while (double(font.m_TexWidth) * double(font.m_TexHeight) < texels && font.m_TexWidth <= 4096 && font.m_TexHeight <= 4096)
        GrowTexture(font, glyphSize());
}
}

// Returns true when the text's characters can be looked up, at once for a static font. False means
// that the texture could not be prepared or would exceed the size limit.
bool CacheFontForText(FontPrivate& font, const uint16_t* text, int count, int size, float scale, int style, const dynamic_array<TextFormatChange>* changes)
{
    if (!font.IsDynamic())
        return true;
    if (static_cast<Texture*>(GetFontTexture(font)) == nullptr && !ResetCachedTexture(font))
        return false;
    NeededCharacters needed = CharactersOfText(font, text, count, size, scale, style, changes);
    bool rebuilt = false;
    bool added = false;
    // A reset drops every glyph, so each round goes through the whole needed list again, not just
    // the rest.
    while (!AddMissingCharacters(font, needed, added))
    {
        GrowForNeeded(font, needed, scale, rebuilt);
        if (!ResetCachedTexture(font))
            return false;
        rebuilt = true;
    }
    // The pixels are uploaded once, after all glyphs are written, rather than once per glyph.
    if (added)
        if (Texture2D* texture = dynamic_cast<Texture2D*>(static_cast<Texture*>(GetFontTexture(font))))
            texture->UploadTexture();
    if (rebuilt)
    {
        // Refreshing the meshes may lead back here and cause another rebuild. The counter lets
        // only the outermost call run the hook, after the nested work is done.
        ++font.m_RebuildNesting;
        RefreshAllTextMeshes();
        --font.m_RebuildNesting;
        if (font.m_RebuildNesting == 0)
            InvokeTextureRebuilt(font);
    }
    return true;
}

bool AddCharacterToTexture(FontPrivate& font, int c, int size, float scale, int style)
{
    RenderedGlyph glyph;
    // The default style is added for rendering only. The record keeps the style asked for, so
    // later lookups with that style find it.
    RenderGlyph(font, unsigned(c), size, scale, style | int(font.m_DefaultStyle), glyph);
    int w = glyph.width, r = glyph.rows;
    float advance = glyph.advance;
    Rectf vert = glyph.vert;
    // A glyph with a size but no bitmap is treated as empty with no advance. It still gets a
    // record below, so it is not rendered again for each text.
    if (glyph.pixels == nullptr && w * r != 0)
        w = r = 0, advance = 0;
    std::vector<uint8_t> stored;
    bool flipped = false;
    const uint8_t* pixels = glyph.pixels;
    if (pixels != nullptr && w > r)
    {
        // Wide glyphs are stored turned, so that rows stay the longer side.
        stored.resize(size_t(w) * size_t(r));
        // The stored bitmap has r columns and w rows. For w = 3 and r = 2, its first texel comes
        // from column 2 of row 1, the last texel of the source.
        for (int i = 0; i < w; ++i)
            for (int j = 0; j < r; ++j)
                stored[size_t(i) * size_t(r) + size_t(j)] = pixels[size_t(r - 1 - j) * size_t(glyph.pitch) + size_t(w - 1 - i)];
        std::swap(w, r);
        flipped = true;
        pixels = stored.data();
    }
    else if (pixels != nullptr && glyph.pitch > w)
    {
        // Drops the padding at the end of each row, because the copy into the texture takes w as
        // the distance between rows.
        stored.resize(size_t(w) * size_t(r));
        for (int j = 0; j < r; ++j)
            std::copy(pixels + size_t(j) * size_t(glyph.pitch), pixels + size_t(j) * size_t(glyph.pitch) + size_t(w), stored.begin() + long(j) * w);
        pixels = stored.data();
    }
    const int d = font.m_CharacterPadding;
    // The padding is d texels in the texture, so the quad grows by d / scale on each side to match
    // the enlarged UV. With d = 1 and scale 2 that is 0.5 per side. The height is negative, so it
    // grows by subtraction.
    const float u = float(d) / scale;
    vert.x -= u;
    vert.y += u;
    vert.width += 2 * u;
    vert.height -= 2 * u;
    // Spacing is reserved once and padding on both sides: a width of 10 with spacing 1 and padding
    // 2 takes 15 texels. The spacing stays out of the UV.
    const int W = font.m_CharacterSpacing + w + 2 * d;
    const int H = font.m_CharacterSpacing + r + 2 * d;
    for (;;)
    {
        // The search continues after the last placement instead of retrying every candidate. If it
        // did not start at the first one, a second pass from the beginning follows before the tile
        // counts as full.
        const bool fromFirst = font.m_Resume == font.m_Candidates.begin();
        for (auto it = font.m_Resume; it != font.m_Candidates.end(); ++it)
        {
            // Copied, because the candidate is erased below while the position is still needed.
            int x = it->x, y = it->y;
            if (!IsAreaFree(font, PackedRect {x, y, W, H}))
                continue;
            // Slides the rectangle left and then up to close gaps. IsAreaFree refuses negative
            // coordinates, which ends both loops.
            while (IsAreaFree(font, PackedRect {x - 1, y, W, H}))
                --x;
            while (IsAreaFree(font, PackedRect {x, y - 1, W, H}))
                --y;
            font.m_PlacedRects.push_back(PackedRect {x, y, W, H});
            // Erasing invalidates the iterator, so the search resumes from the one that erase
            // returns.
            font.m_Resume = font.m_Candidates.erase(it);
            if (x + W < font.m_PackingArea)
                font.m_Candidates.insert(PackPoint {x + W, y});
            if (y + H < font.m_PackingArea)
                font.m_Candidates.insert(PackPoint {x, y + H});
            // Tiles run left to right, then down. With an area of 256 in a texture 1024 wide, tile
            // 5 starts at 1280 % 1024 = 256 across and 256 * (1280 / 1024) = 256 down.
            const int tileX = (font.m_TileIndex * font.m_PackingArea) % font.m_TexWidth;
            const int tileY = font.m_PackingArea * ((font.m_TileIndex * font.m_PackingArea) / font.m_TexWidth);
            const int X = x + tileX, Y = y + tileY;
            if (pixels != nullptr)
                if (Texture2D* texture = dynamic_cast<Texture2D*>(static_cast<Texture*>(GetFontTexture(font))))
                    if (uint8_t* target = texture->GetWritablePixels())
                    {
                        const int width = texture->GetDataWidth();
                        // Writing starts d texels inside the reserved area, so the border keeps
                        // the zeros from the last reset.
                        for (int j = 0; j < r && Y + d + j < texture->GetDataHeight(); ++j)
                            std::copy(pixels + size_t(j) * size_t(w), pixels + size_t(j + 1) * size_t(w), target + size_t(Y + d + j) * size_t(width) + size_t(X + d));
                    }
            const float tw = float(font.m_TexWidth), th = float(font.m_TexHeight);
            // Starts at the far row with a negative height, in step with the negative height of
            // vert. For a 10 x 12 glyph at the origin with d = 1 on 256 x 256, v is 14 / 256, the
            // width 12 / 256 and the height -14 / 256.
            const Rectf uv(float(X) / tw, float(Y + r + 2 * d) / th, float(w + 2 * d) / tw, -float(r + 2 * d) / th);
            AddCharacterInfo(font, uv, vert, advance, c, flipped, size, style, scale);
            return true;
        }
        if (fromFirst)
        {
            // Every candidate of this tile has failed. A 1024 x 512 texture with an area of 256
            // has 8 tiles, and after the last one the texture is full. Earlier tiles are not
            // searched again.
            const int tiles = (font.m_TexWidth / font.m_PackingArea) * (font.m_TexHeight / font.m_PackingArea);
            if (font.m_TileIndex + 1 >= tiles)
                return false;
            ++font.m_TileIndex;
            ResetPacking(font);
        }
        else
            font.m_Resume = font.m_Candidates.begin();
    }
}

// Coordinates are relative to the current tile, and the rectangle has to lie wholly inside it.
// Rectangles that only share an edge do not overlap.
bool IsAreaFree(const FontPrivate& font, const PackedRect& rect)
{
    if (rect.x < 0 || rect.y < 0 || rect.x + rect.width > font.m_PackingArea || rect.y + rect.height > font.m_PackingArea)
        return false;
    for (const PackedRect& p : font.m_PlacedRects)
        if (rect.x < p.x + p.width && rect.y < p.y + p.height && p.x < rect.x + rect.width && p.y < rect.y + rect.height)
            return false;
    return true;
}

// Empties the packer for a fresh tile without touching pixels, records or m_TileIndex. m_Resume
// has to be set again, since clearing the set invalidates it.
void ResetPacking(FontPrivate& font)
{
    font.m_Candidates.clear();
    font.m_PlacedRects.clear();
    font.m_Candidates.insert(PackPoint {0, 0});
    font.m_Resume = font.m_Candidates.begin();
}

// Changes only the numbers: 256 x 256 becomes 256 x 512, then 512 x 512. ResetCachedTexture must
// follow to resize the texture itself and restart the packing.
void GrowTexture(FontPrivate& font, int glyphSize)
{
    if (font.m_TexWidth < font.m_TexHeight)
        font.m_TexWidth *= 2;
    else
        font.m_TexHeight *= 2;
    // A tile should hold about four glyphs side by side: a glyph of 30 asks for 120, rounded up to
    // 128. The area does not shrink here unless the texture width caps it.
    font.m_PackingArea = std::min(font.m_TexWidth, std::max(font.m_PackingArea, NextPowerOfTwo(4 * glyphSize)));
}

bool ResetCachedTexture(FontPrivate& font)
{
    if (!font.IsDynamic())
        return true;
    const int max = MaxTextureSize();
    if (font.m_TexWidth > max || font.m_TexHeight > max)
    {
        char message[320];
        std::snprintf(message, sizeof(message),
            "Failed to update dynamic font (%s) texture; all the needed characters do not fit onto a single texture (max size %i). Try using less "
            "text or a smaller font size.",
            font.m_Owner.GetName(), max);
        LogString(message, 0, __FILE__, __LINE__, kLogModeError, font.m_Owner.GetInstanceID());
        // The size goes back to the limit, so a later call with less text can still succeed.
        font.m_TexWidth = font.m_TexHeight = max;
        return false;
    }
    // The old records point at glyphs about to be wiped, so they go together with the pixels.
    font.m_CharacterRects.clear();
    font.m_CharacterLookup.clear();
    Texture2D* texture = dynamic_cast<Texture2D*>(static_cast<Texture*>(GetFontTexture(font)));
    if (texture == nullptr)
        return false;
    // Glyphs are written through the texture's pixels in memory, so it has to stay readable.
    texture->SetIsReadable(true);
    if (texture->GetDataWidth() != font.m_TexWidth || texture->GetDataHeight() != font.m_TexHeight || texture->GetImageData() == nullptr ||
        texture->GetTextureFormat() != kTexFormatAlpha8)
    {
        if (!texture->InitTexture(font.m_TexWidth, font.m_TexHeight, kTexFormatAlpha8, Texture2D::kDontFillMemory, 1, 1, nullptr, 0))
            return false;
    }
    // A new allocation is not filled and a reused one still shows old glyphs, so both are cleared.
    if (uint8_t* pixels = texture->GetWritablePixels())
        std::fill(pixels, pixels + size_t(font.m_TexWidth) * size_t(font.m_TexHeight), uint8_t(0));
    texture->UploadTexture();
    ResetPacking(font);
    font.m_TileIndex = 0;
    // The starting area allows for eight glyphs of the font's own size: 16 gives 128, within the
    // texture width.
    font.m_PackingArea = std::min(font.m_TexWidth, std::max(font.m_PackingArea, NextPowerOfTwo(8 * font.m_Owner.m_FontSize)));
    return true;
}

// Empties the texture of each dynamic font, then refreshes the meshes once at the end, so that
// they ask for their glyphs again. A font that cannot be reset does not stop the others.
void RebuildAllFontTextures()
{
    dynamic_array<Object*> fonts(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Font>(), fonts);
    for (Object* object : fonts)
        ResetCachedTexture(static_cast<Font*>(object)->GetPrivate());
    RefreshAllTextMeshes();
}
}
