/*
 * Finds FreeType faces for font names and renders single characters into 8-bit bitmaps, sharing
 * one library, one table of system fonts and one conversion bitmap. A glyph request walks the
 * font's names, then the fallback names. Each name is looked up in the font's own face cache, then
 * in the caches of its fallback fonts, then among the system's font files. InitializeFreeType has
 * to run before a face can be opened. Face caches must be emptied with ReleaseFaces before
 * CleanupFreeType, because destroying the library also destroys the faces still open in it.
 */
#include "Modules/TextRendering/FreeTypeFonts.h"

#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "PlatformDependent/iPhonePlayer/SystemFont.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_MODULE_H

#include <algorithm>
#include <cmath>
#include <set>

namespace TextRendering
{
namespace
{
// One face inside a font file. An empty path records that no face exists for the key.
struct SystemFontEntry
{
    EngineString path;
    int faceIndex = 0;
};

struct FreeTypeState
{
    FT_Library library = nullptr;
    bool initialized = false;
    // Allocated by InitFreeTypeLibrary and used by the library for as long as it lives, so it must
    // be freed after the library.
    FT_Memory memory = nullptr;
    // Reused for each glyph that needs converting, so converted pixels last only until the next
    // conversion.
    FT_Bitmap conversion;
    bool conversionInitialized = false;
    dynamic_array<EngineString>* fallbackNames = nullptr;
    std::map<FontFaceKey, SystemFontEntry>* systemFonts = nullptr;
    // Paths already scanned, so that a file matching several requests is walked once.
    std::set<EngineString>* scannedFiles = nullptr;
};

FreeTypeState& State()
{
    static FreeTypeState state;
    return state;
}

void* FreeTypeAlloc(FT_Memory, long size)
{
    return MemAlloc(size_t(size), 16, kMemFont, 0, __FILE__, __LINE__);
}

void FreeTypeFree(FT_Memory, void* block)
{
    MemFree(block, kMemFont);
}

void* FreeTypeRealloc(FT_Memory, long, long newSize, void* block)
{
    return MemRealloc(block, size_t(newSize), 16, kMemFont, 0, __FILE__, __LINE__);
}

void LogError(const char* message)
{
    LogString(message, 0, __FILE__, __LINE__, kLogModeError);
}

// Packs the flags into the style bits of FontFaceKey: a bold italic face gives 1 | 2 = 3.
int StyleOfFace(FT_Face face)
{
    return ((face->style_flags & FT_STYLE_FLAG_BOLD) ? 1 : 0) | ((face->style_flags & FT_STYLE_FLAG_ITALIC) ? 2 : 0);
}

void AddSystemFontEntry(const FontFaceKey& key, const EngineString& path, int faceIndex)
{
    auto& table = *State().systemFonts;
    auto found = table.find(key);
    if (found == table.end())
        table.emplace(key, SystemFontEntry {path, faceIndex});
    else if (found->second.faceIndex == -1 && found->second.path != path)
        found->second = SystemFontEntry {path, faceIndex};
}

void MarkSystemFontMissing(const FontFaceKey& key)
{
    (*State().systemFonts)[key] = SystemFontEntry {EngineString(), 0};
}

// What a scan keeps of one face of a font file.
struct FaceInfo
{
    long faceCount = 0;
    EngineString family;
    EngineString style;
    int styleBits = 0;
    bool scalable = false;
};

// Answers false when FreeType cannot open that index, and then leaves out untouched.
bool ReadFaceInfo(const EngineString& path, long index, FaceInfo& out)
{
    FT_Face face = nullptr;
    if (FT_New_Face(State().library, path.c_str(), index, &face) != 0)
        return false;
    out.faceCount = face->num_faces;
    // FreeType may report either name as null. Both are read before FT_Done_Face, which frees the
    // face's strings.
    out.family = EngineString(face->family_name != nullptr ? face->family_name : "");
    out.style = EngineString(face->style_name != nullptr ? face->style_name : "");
    out.styleBits = StyleOfFace(face);
    out.scalable = (face->face_flags & FT_FACE_FLAG_SCALABLE) != 0;
    FT_Done_Face(face);
    return true;
}

void ScanSystemFontFile(const EngineString& path)
{
    // The real count is known only once a face has been read. For a collection of 4 faces, index 0
    // raises the bound from 1 to 4; if index 0 cannot be read, the loop ends there.
    long faceCount = 1;
    for (long i = 0; i < faceCount; ++i)
    {
        FaceInfo info;
        if (!ReadFaceInfo(path, i, info))
            continue;
        faceCount = info.faceCount;
        // The table is searched by family, so a nameless face could not be found, and bitmap-only
        // faces cannot be rendered at arbitrary sizes.
        if (info.scalable && !info.family.empty())
            AddSystemFontEntry(FontFaceKey {info.family, info.styleBits}, path, int(i));
    }
}

// The system matched the requested family under another name: the request takes the matched
// face's entry, or both are recorded absent when the scan found no such face.
void AliasSystemFont(const FontFaceKey& requested, const FontFaceKey& matched)
{
    auto& table = *State().systemFonts;
    auto alias = table.find(matched);
    if (alias != table.end())
    {
        const SystemFontEntry entry = alias->second;
        table[requested] = entry;
        return;
    }
    MarkSystemFontMissing(matched);
    MarkSystemFontMissing(requested);
}
}

// Creates the library over the caller's allocation hooks. The record is copied to the heap because
// the library keeps a pointer to it, while the caller's may be a local, as in InitializeFreeType.
// If creation fails, the copy is freed again.
int InitFreeTypeLibrary(FT_Library& library, const FT_MemoryRec_& hooks)
{
    FT_Memory memory = static_cast<FT_Memory>(MemAlloc(sizeof(FT_MemoryRec_), 16, kMemFont, 0, __FILE__, __LINE__));
    if (memory == nullptr)
    {
        LogError("FT_Init_FreeType: cannot allocate memory manager");
        return 7;
    }
    *memory = hooks;
    const FT_Error error = FT_New_Library(memory, &library);
    if (error != 0)
    {
        MemFree(memory, kMemFont);
        return error;
    }
    State().memory = memory;
    // FT_New_Library registers no modules. Without this call there would be no font drivers or
    // rasterizers, and no font could be opened.
    FT_Add_Default_Modules(library);
    return 0;
}

void InitializeFreeType()
{
    FreeTypeState& state = State();
    if (state.initialized)
        return;
    state.fallbackNames = new dynamic_array<EngineString>(kMemFont);
    FT_MemoryRec_ hooks;
    hooks.user = nullptr;
    hooks.alloc = &FreeTypeAlloc;
    hooks.free = &FreeTypeFree;
    hooks.realloc = &FreeTypeRealloc;
    if (InitFreeTypeLibrary(state.library, hooks) != 0)
    {
        state.library = nullptr;
        LogError("Could not initialize FreeType");
    }
    // Set even when the library could not be created, so a failed start is not retried by a later
    // call. IsFreeTypeInitialized checks the library pointer as well for this reason.
    state.initialized = true;
    RegisterRenamedField("CharacterInfo", "width", "advance");
}

void CleanupFreeType()
{
    FreeTypeState& state = State();
    if (state.conversionInitialized)
    {
        // Comes first because the bitmap's buffer is released through the library, which must
        // still exist.
        FT_Bitmap_Done(state.library, &state.conversion);
        state.conversionInitialized = false;
    }
    if (state.initialized)
    {
        if (state.library != nullptr)
            FT_Done_Library(state.library);
        // FT_Done_Library calls the record's free hook while it runs and does not release the
        // record itself.
        if (state.memory != nullptr)
            MemFree(state.memory, kMemFont);
        state.library = nullptr;
        state.memory = nullptr;
        state.initialized = false;
    }
    delete state.systemFonts;
    delete state.scannedFiles;
    delete state.fallbackNames;
    state.systemFonts = nullptr;
    state.scannedFiles = nullptr;
    state.fallbackNames = nullptr;
}

bool IsFreeTypeInitialized()
{
    return State().initialized && State().library != nullptr;
}

FT_Library GetFreeTypeLibrary()
{
    return State().library;
}

// Builds the list on first use and needs no library for it. The list is kept until
// CleanupFreeType, which invalidates the returned reference; a change in the platform's names is
// picked up only after that.
const dynamic_array<EngineString>& GetFallbackFontNames()
{
    FreeTypeState& state = State();
    if (state.fallbackNames == nullptr)
        state.fallbackNames = new dynamic_array<EngineString>(kMemFont);
    if (state.fallbackNames->empty())
    {
        for (const char* name : {"Arial", "Arial Unicode MS", "Helvetica Neue", "Microsoft Sans Serif", "Microsoft YaHei", "Malgun Gothic", "Gulim",
                 "MS Gothic", "Nirmala UI"})
            state.fallbackNames->push_back(EngineString(name));
        if (const char** platform = shell::SystemFallbackFontNames())
            for (; *platform != nullptr; ++platform)
                state.fallbackNames->push_back(EngineString(*platform));
        // Stays at the end because FindFaceForCharacter takes the first face that has the
        // character.
        state.fallbackNames->push_back(EngineString("LastResort"));
    }
    return *state.fallbackNames;
}

// The result is used twice: as load flags, and for the render mode held in bits 16 to 19.
// FT_LOAD_TARGET_MONO puts the monochrome mode there; the other results leave 0, normal
// antialiasing.
int GetFreeTypeLoadFlags(int renderingMode)
{
    switch (renderingMode)
    {
    case 0: return FT_LOAD_NO_HINTING;
    case 1: return FT_LOAD_DEFAULT;
    case 2: return FT_LOAD_TARGET_MONO;
    case 3: return FT_LOAD_NO_HINTING;
    default: LogError("Unknown font rendering mode."); return FT_LOAD_NO_HINTING;
    }
}

// Opens the system's face for the key and stores it in cache, which then owns it. When no font
// file is known for the key, the answer is null and cache gets no entry.
FT_Face LoadSystemFace(FaceCache& cache, const FontFaceKey& key)
{
    FreeTypeState& state = State();
    if (state.library == nullptr)
        return nullptr;
    if (state.systemFonts == nullptr)
        state.systemFonts = new std::map<FontFaceKey, SystemFontEntry>();
    if (state.scannedFiles == nullptr)
        state.scannedFiles = new std::set<EngineString>();
    auto& table = *state.systemFonts;
    auto entry = table.find(key);
    if (entry == table.end() || entry->second.faceIndex == -1)
    {
        const SystemFontInfo match = FindSystemFont(key.name, (key.style & 1) != 0, (key.style & 2) != 0);
        if (match.path.empty())
            MarkSystemFontMissing(key);
        else
        {
            // insert reports true only for a path not seen before. The scan enters the file's
            // other faces too, so later requests for them can be answered from the table.
            if (state.scannedFiles->insert(match.path).second)
                ScanSystemFontFile(match.path);
            if (match.family == key.name)
            {
                // The file was scanned but holds no usable face with this family and these style
                // bits. FindFaceWithCharacter can still retry a styled request as regular.
                if (table.find(key) == table.end())
                    MarkSystemFontMissing(key);
            }
            else
                AliasSystemFont(key, FontFaceKey {match.family, (match.bold ? 1 : 0) | (match.italic ? 2 : 0)});
        }
        entry = table.find(key);
    }
    if (entry == table.end() || entry->second.path.empty())
        return nullptr;
    // The slot exists before the open is tried. After a failure it keeps null, and FindFace then
    // answers null for this key without trying the file again.
    FT_Face& slot = cache[key];
    if (FT_New_Face(state.library, entry->second.path.c_str(), entry->second.faceIndex, &slot) != 0)
        slot = nullptr;
    return slot;
}

// A face found through a fallback font stays owned by that font's cache and is not entered in this
// one, so it is not released twice. Fallback fonts are searched only for faces they have already
// opened; nothing is loaded on their behalf.
FT_Face FindFace(FaceCache& cache, const FontFaceKey& key, const dynamic_array<PPtr<Font>>& fallbacks)
{
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    for (const PPtr<Font>& reference : fallbacks)
    {
        Font* fallback = reference;
        if (fallback == nullptr)
            continue;
        auto hit = fallback->GetPrivate().m_FaceCache.find(key);
        if (hit != fallback->GetPrivate().m_FaceCache.end())
            return hit->second;
    }
    return LoadSystemFace(cache, key);
}

FT_Face FindFaceWithCharacter(FaceCache& cache, const FontFaceKey& key, const dynamic_array<PPtr<Font>>& fallbacks, unsigned character)
{
    FT_Face face = FindFace(cache, key, fallbacks);
    if (face != nullptr && FT_Get_Char_Index(face, character) != 0)
        return face;
    // A regular face may have the character where the styled one is absent or lacks it, and
    // RenderGlyph can then imitate the style. The retry has style 0, so the recursion goes one
    // level deep.
    if (key.style != 0)
        return FindFaceWithCharacter(cache, FontFaceKey {key.name, 0}, fallbacks, character);
    return nullptr;
}

FT_Face FindFaceForCharacter(FaceCache& cache, const dynamic_array<EngineString>& names, const dynamic_array<PPtr<Font>>& fallbacks, int style, unsigned character)
{
    for (const EngineString& name : names)
    {
        if (FT_Face face = FindFaceWithCharacter(cache, FontFaceKey {name, style}, fallbacks, character))
            return face;
        // Moves style words from the name into the style bits. "Foo Bold Italic" with style 0
        // loses 5 and then 7 characters, each word with its leading space, and is looked up as
        // "Foo" with style 3.
        EngineString derived = name;
        int derivedStyle = style;
        size_t at = derived.find(" Bold");
        if (at != EngineString::npos)
        {
            derived.erase(at, 5);
            derivedStyle |= 1;
        }
        at = derived.find(" Italic");
        if (at != EngineString::npos)
        {
            derived.erase(at, 7);
            derivedStyle |= 2;
        }
        if (FT_Face face = FindFaceWithCharacter(cache, FontFaceKey {derived, derivedStyle}, fallbacks, character))
            return face;
    }
    for (const EngineString& name : GetFallbackFontNames())
        if (FT_Face face = FindFaceWithCharacter(cache, FontFaceKey {name, style}, fallbacks, character))
            return face;
    return nullptr;
}

// Picks a face, renders at size times scale, then divides the measurements by scale again. Size
// and rendering mode come from font even when the built-in font supplies the face. The pixels are
// borrowed from the face or the shared conversion bitmap, so the caller must use them before
// rendering again.
bool RenderGlyph(FontPrivate& font, unsigned character, int size, float scale, int style, RenderedGlyph& out)
{
    out = RenderedGlyph();
    FreeTypeState& state = State();
    if (state.library == nullptr)
        return false;
    FT_Face face = FindFaceForCharacter(font.m_FaceCache, font.m_FontNames, font.m_FallbackFonts, style, character);
    if (face == nullptr)
    {
        Font* builtin = GetBuiltinFont();
        // When font is itself the built-in one, its names have just been searched.
        if (builtin != nullptr && &builtin->GetPrivate() != &font)
        {
            FontPrivate& other = builtin->GetPrivate();
            face = FindFaceForCharacter(other.m_FaceCache, other.m_FontNames, other.m_FallbackFonts, style, character);
        }
        if (face == nullptr)
            return false;
    }
    if (size == 0)
        size = font.m_Owner.m_FontSize;
    FT_Matrix shear;
    shear.xx = 0x10000;
    // 0x4000 is 0.25 in 16.16 fixed point, a lean of one pixel for every four of height. The face
    // keeps its transform between calls, so the matrix is set for upright glyphs too; otherwise
    // they would inherit an earlier slant.
    shear.xy = (style & 2) != 0 && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0 ? 0x4000 : 0;
    shear.yx = 0;
    shear.yy = 0x10000;
    FT_Set_Transform(face, &shear, nullptr);
    const float e = scale * float(size);
    // The size is in 26.6 fixed point, and at 72 dpi a point equals a pixel: size 16 at scale 2 is
    // 32 pixels, passed as 2048.
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(e * 64), 72, 72) != 0)
        return false;
    const FT_UInt glyph = FT_Get_Char_Index(face, character);
    if (glyph == 0)
        return false;
    const int flags = GetFreeTypeLoadFlags(font.m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyph, flags) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_Render_Mode((flags >> 16) & 15)) != 0)
        return false;
    float h = 0;
    if ((style & 1) != 0 && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0)
    {
        // Extra thickness in pixels, at least 1: a height of 110 gives 2, while 32 gives 1 instead
        // of 0.58. Emboldening grows the bitmap upwards, so h is added to the top edge below.
        h = std::max(e / 55.0f, 1.0f);
        FT_Bitmap_Embolden(state.library, &slot->bitmap, FT_Pos(h * 64), FT_Pos(h * 64));
    }
    const FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (!state.conversionInitialized)
        {
            FT_Bitmap_Init(&state.conversion);
            state.conversionInitialized = true;
        }
        // Rows are padded to a multiple of 4 bytes, so a reader must step by pitch and not by
        // width.
        if (FT_Bitmap_Convert(state.library, &slot->bitmap, &state.conversion, 4) != 0)
            return false;
        // Conversion gives one byte per pixel but keeps the source's number of gray levels. A
        // monochrome glyph arrives as 0 and 1 with num_grays 2, so factor is 1 and each 1 becomes
        // 255.
        if (state.conversion.num_grays != 256 && state.conversion.num_grays > 1)
        {
            const float factor = 1.0f / float(state.conversion.num_grays - 1);
            const size_t bytes = size_t(state.conversion.rows) * size_t(std::abs(state.conversion.pitch));
            for (size_t i = 0; i < bytes; ++i)
                state.conversion.buffer[i] = uint8_t(unsigned(factor * 255.0f * float(state.conversion.buffer[i])));
        }
        bitmap = &state.conversion;
    }
    const float u = 1.0f / scale;
    out.width = int(bitmap->width);
    out.rows = int(bitmap->rows);
    out.pitch = bitmap->pitch;
    // The rectangle starts at the top edge and has a negative height. At scale 2, a bitmap 24
    // pixels wide gives a width of 12.
    out.vert = Rectf(u * float(slot->bitmap_left), u * (h + float(slot->bitmap_top)), u * float(out.width), -(u * float(out.rows)));
    // horiAdvance is in 26.6 fixed point: 1184 is 18.5 pixels, which at scale 2 becomes 9.25 and
    // rounds to 9.
    out.advance = std::floor(u * (float(slot->metrics.horiAdvance) / 64.0f) + 0.5f);
    // A space has an advance but no pixels, and still counts as success.
    out.pixels = out.width * out.rows != 0 ? bitmap->buffer : nullptr;
    return true;
}

// The first name that yields a regular face decides; if none does, the outputs stay as they were.
// Font units are scaled by pixels per em: ascender 800 and height 1200 in a 1000-unit font at 20
// pixels give 16 and 24.
bool SetupAscentFromFaces(FaceCache& cache, const dynamic_array<EngineString>& names, int size, const dynamic_array<PPtr<Font>>& fallbacks, float& ascent, float& lineSpacing)
{
    for (const EngineString& name : names)
    {
        FT_Face face = FindFace(cache, FontFaceKey {name, 0}, fallbacks);
        if (face == nullptr)
            continue;
        FT_Set_Pixel_Sizes(face, FT_UInt(size), 0);
        const float ppem = float(face->size->metrics.y_ppem);
        // Fonts without outlines can report 0 units per em, which would divide by zero.
        const float units = float(face->units_per_EM != 0 ? face->units_per_EM : 1);
        ascent = float(face->ascender) * ppem / units;
        lineSpacing = ppem * float(face->height) / units;
        return true;
    }
    return false;
}

// Faces are opened only while the cache is empty, and the metrics are filled in only while the
// ascent is 0, so a repeated call keeps earlier results. FreeType reads m_FontData in place, so
// those bytes must not move or change until the faces are released.
void LoadFontFromMemory(FontPrivate& font)
{
    FreeTypeState& state = State();
    if (!font.m_FontData.empty() && font.m_FaceCache.empty() && state.library != nullptr)
    {
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(state.library, font.m_FontData.data(), FT_Long(font.m_FontData.size()), 0, &face) != 0)
            LogError("Failed to load font from memory");
        else
        {
            const EngineString family(face->family_name != nullptr ? face->family_name : "Unreadeable font name.");
            // Being first in the list makes the font's own face the first candidate for each
            // character.
            if (font.m_FontNames.empty() || font.m_FontNames[0] != family)
                font.m_FontNames.insert(font.m_FontNames.begin(), family);
            const int style = StyleOfFace(face);
            font.m_FaceCache[FontFaceKey {family, style}] = face;
            // A bold or italic file is registered as the regular face as well.
            // SetupAscentFromFaces and unstyled requests look under style 0 and would otherwise
            // pass over these bytes and go to other fonts.
            if (style != 0)
            {
                FT_Face regular = nullptr;
                if (FT_New_Memory_Face(state.library, font.m_FontData.data(), FT_Long(font.m_FontData.size()), 0, &regular) == 0)
                {
                    FT_Face& slot = font.m_FaceCache[FontFaceKey {family, 0}];
                    if (slot != nullptr)
                        FT_Done_Face(regular);
                    else
                        slot = regular;
                }
            }
        }
    }
    if (font.m_Ascent == 0)
    {
        Font& owner = font.m_Owner;
        if (!SetupAscentFromFaces(font.m_FaceCache, font.m_FontNames, owner.m_FontSize, font.m_FallbackFonts, font.m_Ascent, owner.m_LineSpacing) &&
            !SetupAscentFromFaces(font.m_FaceCache, GetFallbackFontNames(), owner.m_FontSize, font.m_FallbackFonts, font.m_Ascent, owner.m_LineSpacing))
        {
            if (Font* builtin = GetBuiltinFont(); builtin != nullptr && builtin != &owner)
            {
                font.m_Ascent = builtin->GetPrivate().m_Ascent;
                owner.m_LineSpacing = builtin->m_LineSpacing;
            }
        }
    }
}

void ReleaseFaces(FaceCache& cache)
{
    // A face stored under two keys is released once.
    std::set<FT_Face> released;
    // Null entries are left by LoadSystemFace when a file could not be opened.
    for (auto& [key, face] : cache)
        if (face != nullptr && released.insert(face).second)
            FT_Done_Face(face);
    cache.clear();
}
}
