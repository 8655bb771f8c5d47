#include "Modules/TextRendering/Font.h"

#include "Modules/TextRendering/FreeTypeFonts.h"

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectTesting.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/MapTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace
{
using namespace TextRendering;

class FontLookupTests : public ObjectSystemTest
{
protected:
    // The class without its module start-up: the lookups need no faces or scripts.
    void RegisterManagers() override
    {
        // NamedObject is the base of Font and Texture the base of Texture2D, and each base is
        // registered ahead of the class derived from it. The two texture classes are here for the
        // grid font test, which creates a real texture.
        NamedObject::RegisterClass();
        RegisterObjectClass<Font>(128, "Font");
        Texture::RegisterClass();
        Texture2D::RegisterClass();
    }

    // Returns a font with only its size and case mode set. OnLoaded is not called here, so a test
    // that pushes records by hand must build the lookup itself, through RebuildCharacterLookup or
    // OnLoaded.
    Font& MakeFont(int fontSize, int convertCase)
    {
        Font* font = CreateObjectOfType<Font>();
        font->m_FontSize = fontSize;
        font->GetPrivate().m_ConvertCase = convertCase;
        return *font;
    }

    // A record whose advance tells which one a lookup found.
    static void Add(Font& font, int c, int size, int style, float advance)
    {
        // Scale is part of the lookup's order and is fixed at 1 here, so the tests ask with 1.0f
        // as well.
        AddCharacterInfo(font.GetPrivate(), Rectf(0, 0, 1, 1), Rectf(0, 0, 8, -8), advance, c, false, size, style, 1.0f);
    }
};

// Expects an advance of 0 where no record is found. The flags tell why a bitmap font could not
// serve the request exactly: 1 for another size, 2 for another style. A dynamic font reports
// neither: 'A' at size 20 without bold finds nothing and leaves the flags at 0, although a bold
// record of that size exists.
TEST_F(FontLookupTests, SizesStylesAndCaseChooseTheRecord)
{
    Font& dynamicFont = MakeFont(500, Font::kDynamicFont);
    Add(dynamicFont, 'A', 500, 0, 5);
    Add(dynamicFont, 'A', 20, 1, 6);
    Font& bitmap = MakeFont(16, 0);
    Add(bitmap, 'A', 0, 0, 7);
    Font& upper = MakeFont(16, 1);
    Add(upper, 'A', 0, 0, 8);
    Font& lower = MakeFont(16, 2);
    Add(lower, 'a', 0, 0, 9);
    struct Case
    {
        // A pointer to the font, because one table covers four fonts with different case modes.
        Font* font;
        int c, size, style;
        float advance;
        unsigned flags;
    };
    // For the low byte rule, 'A' + 0x100 is 0x141 with low byte 0x41, which is 'A' itself, and 'a'
    // + 0x300 is 0x361 with low byte 0x61, which is 'a' and becomes 'A'. Both therefore reach the
    // upper-case record with advance 8.
    const Case cases[] = {
        // Sizes above 500 are looked up as 500; size 0 is the font's own.
        {&dynamicFont, 'A', 501, 0, 5, 0},
        {&dynamicFont, 'A', 0, 0, 5, 0},
        {&dynamicFont, 'A', 20, 1, 6, 0},
        {&dynamicFont, 'A', 20, 0, 0, 0},
        // A bitmap font has one size and one style: another size finds nothing, bold finds
        // the plain record; both are reported.
        {&bitmap, 'A', 0, 0, 7, 0},
        {&bitmap, 'A', 16, 0, 7, 0},
        {&bitmap, 'A', 12, 0, 0, 1},
        {&bitmap, 'A', 16, 1, 7, 2},
        {&bitmap, 'a', 16, 0, 0, 0},
        // Case conversion works on the low byte of the character.
        {&upper, 'a', 0, 0, 8, 0},
        {&upper, 'A' + 0x100, 0, 0, 8, 0},
        {&upper, 'a' + 0x300, 0, 0, 8, 0},
        {&lower, 'A', 0, 0, 9, 0},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, so that a bit reported for one request cannot be counted for the
        // next.
        unsigned flags = 0;
        EXPECT_FLOAT_EQ(c.advance, GetCharacterAdvance(c.font->GetPrivate(), c.c, c.size, c.style, 1.0f, &flags))
            << "character " << c.c << " size " << c.size << " style " << c.style;
        EXPECT_EQ(c.flags, flags) << "character " << c.c << " size " << c.size << " style " << c.style;
    }
}

// Differs from a bitmap font of size 16, where a request for size 12 finds nothing. With a font
// size of 0 the record is returned for size 14, yet flag 1 still reports that the size was not
// matched.
TEST_F(FontLookupTests, ABitmapFontOfSizeZeroFindsItsRecordsForOtherSizes)
{
    Font& font = MakeFont(0, 0);
    Add(font, 'B', 0, 0, 3);
    unsigned flags = 0;
    EXPECT_FLOAT_EQ(3, GetCharacterAdvance(font.GetPrivate(), 'B', 14, 0, 1.0f, &flags));
    EXPECT_EQ(1u, flags);
}

// The font has no records, font data or names, so the answer depends on the character number
// alone: 31 is refused and 32 accepted. A true result does not mean that a glyph has been cached.
TEST_F(FontLookupTests, ADynamicFontClaimsEveryCharacterFromTheSpaceUp)
{
    Font& font = MakeFont(16, Font::kDynamicFont);
    const struct
    {
        int c;
        bool has;
    } cases[] = {{0, false}, {10, false}, {31, false}, {32, true}, {'A', true}, {0x4E2D, true}};
    for (const auto& c : cases)
        EXPECT_EQ(c.has, HasCharacter(font.GetPrivate(), c.c, 16, 0)) << c.c;
}

TEST_F(FontLookupTests, TheFirstOfTwoRecordsWithOneKeyIsUsed)
{
    Font& font = MakeFont(16, 0);
    FontPrivate& p = font.GetPrivate();
    CharacterInfo first;
    first.index = 'C';
    first.advance = 1;
    CharacterInfo second = first;
    second.advance = 2;
    // A record without an index takes its position.
    CharacterInfo positional;
    // The largest uint32_t value marks a record without an index. It is the third record pushed,
    // at position 2, so it is found below as character 2.
    positional.index = uint32_t(-1);
    positional.advance = 4;
    p.m_CharacterRects.push_back(first);
    p.m_CharacterRects.push_back(second);
    p.m_CharacterRects.push_back(positional);
    // The records were pushed straight into the array and not through AddCharacterInfo, so the
    // lookup has to be rebuilt before it can find them.
    RebuildCharacterLookup(p);
    EXPECT_FLOAT_EQ(1, GetCharacterAdvance(p, 'C', 0, 0, 1.0f, nullptr));
    EXPECT_FLOAT_EQ(4, GetCharacterAdvance(p, 2, 0, 0, 1.0f, nullptr));
    // Size 0 records are stored under the font's size.
    EXPECT_FLOAT_EQ(1, GetCharacterAdvance(p, 'C', 16, 0, 1.0f, nullptr));
}

// With advances 4 and 6, 'a' covers x from 0 up to but not including 4, and 'b' from 4 up to 10. A
// position on an edge belongs to the character that starts there, and x at or past the end gives
// the count, here 2. Empty text gives 0 for x = 3.
TEST_F(FontLookupTests, TheCharacterUnderAPositionIsFoundByRunningAdvances)
{
    Font& font = MakeFont(16, 0);
    Add(font, 'a', 0, 0, 4);
    Add(font, 'b', 0, 0, 6);
    const uint16_t ab[] = {'a', 'b'};
    // 'Z' has no record and so no advance. For x = 100 the walk has to get past it and gives -1; x
    // = 2 lies inside 'a' and still gives 0.
    const uint16_t aMissing[] = {'a', 'Z', 'b'};
    const struct
    {
        const uint16_t* text;
        int count;
        float x;
        int index;
    } cases[] = {
        {ab, 0, 3, 0},
        {ab, 2, 0, 0},
        {ab, 2, 3.9f, 0},
        {ab, 2, 4, 1},
        {ab, 2, 9.9f, 1},
        {ab, 2, 10, 2},
        {ab, 2, 100, 2},
        // A character without an advance stops the walk, even when x was reached before it.
        {aMissing, 3, 100, -1},
        {aMissing, 3, 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.index, GetCharacterIndexAtX(font.GetPrivate(), c.text, c.count, c.x, 16, 0)) << "count " << c.count << " x " << c.x;
}

// A negative pixel scale marks a grid font whose measures are in cells. Loading turns it into
// cells per texture pixel: 16 / 256 = 0.0625. Dividing by that gives pixels, so a cell 1 wide
// becomes 16, the advance 0.5 becomes 8 and the line spacing 12 becomes 192. Without a texture
// there is no width to divide by, the scale becomes 1 and the measures stay as they were.
TEST_F(FontLookupTests, ALegacyGridFontIsScaledToItsTextureWidthWhenLoaded)
{
    const struct
    {
        int textureWidth;
        float scale;
    } cases[] = {{256, 0.0625f}, {0, 1}};
    for (const auto& c : cases)
    {
        Font& font = MakeFont(16, 0);
        if (c.textureWidth > 0)
        {
            // The texture must be assigned before OnLoaded runs, because its width goes into the
            // new scale.
            Texture2D& texture = *CreateObjectOfType<Texture2D>();
            texture.Reset();
            ASSERT_TRUE(texture.InitTexture(c.textureWidth, 64, kTexFormatAlpha8, 0, 1, -1, nullptr, 2));
            font.m_Texture = &texture;
        }
        FontPrivate& p = font.GetPrivate();
        p.m_PixelScale = -16;
        font.m_LineSpacing = 12;
        CharacterInfo cell;
        cell.index = 'A';
        cell.vert = Rectf(0, 0, 1, -1);
        cell.advance = 0.5f;
        // Pushed without touching the lookup, so the character search at the end succeeds only if
        // OnLoaded builds the lookup, and gives the scaled advance only if it does so after
        // scaling.
        p.m_CharacterRects.push_back(cell);
        font.OnLoaded(1);
        EXPECT_FLOAT_EQ(c.scale, p.m_PixelScale) << c.textureWidth;
        const CharacterInfo& loaded = p.m_CharacterRects[0];
        EXPECT_FLOAT_EQ(1 / c.scale, loaded.vert.width) << c.textureWidth;
        EXPECT_FLOAT_EQ(-1 / c.scale, loaded.vert.height) << c.textureWidth;
        EXPECT_FLOAT_EQ(0.5f / c.scale, loaded.advance) << c.textureWidth;
        EXPECT_FLOAT_EQ(12 / c.scale, font.m_LineSpacing) << c.textureWidth;
        // The lookup is built from the fixed records.
        EXPECT_FLOAT_EQ(0.5f / c.scale, GetCharacterAdvance(p, 'A', 0, 0, 1.0f, nullptr)) << c.textureWidth;
    }
}

TEST_F(FontLookupTests, AFontWhoseDataIsABoldFaceServesRegularTextToo)
{
    // FreeType has to be running before a face can be opened from the font's bytes.
    InitializeFreeType();
    Font& font = MakeFont(16, Font::kDynamicFont);
    FontPrivate& p = font.GetPrivate();
    std::FILE* file = std::fopen("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "rb");
    ASSERT_NE(nullptr, file);
    uint8_t chunk[4096];
    // Appends only the bytes each call delivered, so a short last chunk adds no leftovers from the
    // buffer. The loop ends when fread returns 0.
    for (size_t read = 0; (read = std::fread(chunk, 1, sizeof(chunk), file)) > 0;)
        p.m_FontData.insert(p.m_FontData.end(), chunk, chunk + read);
    std::fclose(file);
    p.m_FontNames.push_back(EngineString("Stored Name"));
    LoadFontFromMemory(p);
    // The face's family goes first among the names.
    ASSERT_EQ(2u, p.m_FontNames.size());
    EXPECT_STREQ("DejaVu Sans", p.m_FontNames[0].c_str());
    EXPECT_STREQ("Stored Name", p.m_FontNames[1].c_str());
    const FontFaceKey bold {EngineString("DejaVu Sans"), 1};
    const FontFaceKey regular {EngineString("DejaVu Sans"), 0};
    // The keys are counted before they are indexed, because operator[] of std::map would insert a
    // null face for an absent key and hide that it was missing.
    ASSERT_EQ(1u, p.m_FaceCache.count(bold));
    ASSERT_EQ(1u, p.m_FaceCache.count(regular));
    EXPECT_NE(nullptr, p.m_FaceCache[bold]);
    EXPECT_NE(nullptr, p.m_FaceCache[regular]);
    // Bold and regular must be two separate faces, even though the loaded data holds a bold face.
    EXPECT_NE(p.m_FaceCache[bold], p.m_FaceCache[regular]);
    EXPECT_GT(p.m_Ascent, 0);
    // The face cache holds FT_Face handles that belong to the FreeType library, so the font is
    // destroyed while the library is still up.
    DestroySingleObject(&font);
    CleanupFreeType();
}

// The fields of a stored font that its older versions differ in.
struct StoredAdvance
{
    // A character number and its advance in cells: {65, 0.5f} makes 'A' advance by half a cell.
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

// The two characters of a pair as 16-bit codes. The field names "first" and "second" are the ones
// a stored pair uses, while the font keeps the values as left and right.
struct StoredKerningPair
{
    uint16_t first = 0, second = 0;
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

struct StoredKerning
{
    StoredKerningPair first;
    float second = 0;
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// Wraps the pairs so that they are stored as one field of type "map". The entries are written in
// the order they were pushed, which lets a test store them unsorted.
struct StoredKerningMap
{
    dynamic_array<StoredKerning> entries {kMemTempAlloc};
    static const char* GetTypeString() { return "map"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferPairsAsMap<StoredKerning>(transfer, entries);
    }
};

// Stands in for a font as stored by a given version, with only some of the fields the current font
// describes. Its Transfer serves both the type tree and the bytes, so the two agree as long as the
// object is not changed between the passes.
struct StoredFont
{
    int version = 5;
    float lineSpacing = 12;
    int convertCase = 0;
    dynamic_array<CharacterInfo> rects {kMemTempAlloc};
    float ascent = 8;
    float descent = -3;
    bool grid = false;
    int countX = 0, countY = 0;
    dynamic_array<StoredAdvance> advances {kMemTempAlloc};
    StoredKerningMap kerning;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(lineSpacing, "m_LineSpacing");
        transfer.Transfer(convertCase, "m_ConvertCase");
        transfer.Transfer(rects, "m_CharacterRects");
        transfer.Transfer(kerning, "m_KerningValues");
        transfer.Transfer(ascent, "m_Ascent");
        // Before version 5 no descent is stored, so the font has to derive it on reading and the
        // value -3 above never reaches the bytes.
        if (version >= 5)
            transfer.Transfer(descent, "m_Descent");
        if (version <= 3)
        {
            transfer.Transfer(grid, "m_GridFont");
            // The counts and advances follow only when the grid flag is set. The shape of the data
            // thus depends on a value as well as on the version, and the type tree has to be built
            // from the same object that is written.
            if (grid)
            {
                transfer.Transfer(countX, "m_FontCountX");
                transfer.Transfer(countY, "m_FontCountY");
                transfer.Transfer(advances, "m_PerCharacterKerning");
            }
        }
    }
};

// Runs the stored object through two passes, first to describe its fields and then to write its
// values, and has the font read the bytes with that description. It does not call OnLoaded, so the
// tests see the values as the read left them.
void ReadStored(StoredFont& stored, Font& font)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0);
        // Opens the root node that the fields become children of; it must be closed again before
        // the tree is used.
        build.BeginTransfer("Base", "Font", nullptr, 0);
        stored.Transfer(build);
        build.EndTransfer();
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    stored.Transfer(write);
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
    font.TransferSafeRead(read);
}

// In the older versions the descent is the ascent minus the line spacing: 8 - 12 = -4 for version
// 4. Version 1 first gains one unit of spacing, 12 + 1 = 13, and its descent is 8 - 13 = -5, so
// the spacing has to be corrected before the descent is derived.
TEST_F(FontLookupTests, OlderFilesReadIntoTheCurrentSpacingDescentAndCharacters)
{
    CharacterInfo stored;
    stored.index = 'A';
    stored.advance = 7;
    const struct
    {
        const char* what;
        int version;
        int convertCase;
        float lineSpacing, descent;
        size_t records;
    } cases[] = {
        {"current", 5, 0, 12, -3, 1},
        {"current, dynamic: the stored characters are dropped", 5, Font::kDynamicFont, 12, -3, 0},
        {"version 4: the descent follows from the ascent", 4, 0, 12, -4, 1},
        {"version 1: one more line spacing", 1, 0, 13, -5, 1},
    };
    for (const auto& c : cases)
    {
        StoredFont file;
        file.version = c.version;
        file.convertCase = c.convertCase;
        file.rects.push_back(stored);
        // Starts with case mode 0 even for the dynamic case, so the font learns that it is dynamic
        // from the data, and the stored record is dropped on that basis.
        Font& font = MakeFont(10, 0);
        ReadStored(file, font);
        EXPECT_FLOAT_EQ(c.lineSpacing, font.m_LineSpacing) << c.what;
        EXPECT_FLOAT_EQ(c.descent, font.GetPrivate().m_Descent) << c.what;
        EXPECT_EQ(c.records, font.GetPrivate().m_CharacterRects.size()) << c.what;
    }
}

// The kerning table is the field "m_KerningValues", a map of (pair of characters, offset) hidden
// in the editor: a stored file's pairs are read back sorted, and the font describes it so.
TEST_F(FontLookupTests, TheKerningTableIsReadFromItsNamedMapField)
{
    StoredFont file;
    // Stored with 'V' ahead of 'A', so the checks on the order below hold only if reading sorts
    // the pairs.
    file.kerning.entries.push_back(StoredKerning {{'V', 'A'}, -2});
    file.kerning.entries.push_back(StoredKerning {{'A', 'V'}, -1.5f});
    Font& font = MakeFont(10, 0);
    ReadStored(file, font);
    const FontPrivate& p = font.GetPrivate();
    ASSERT_EQ(2u, p.m_KerningValues.size());
    EXPECT_EQ('A', p.m_KerningValues[0].left);
    EXPECT_EQ('V', p.m_KerningValues[0].right);
    EXPECT_FLOAT_EQ(-1.5f, p.m_KerningValues[0].offset);
    EXPECT_EQ('V', p.m_KerningValues[1].left);
    EXPECT_FLOAT_EQ(-2, p.m_KerningValues[1].offset);

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    font.TransferGenerateTypeTree(build);
    const int field = tree.FindChild(0, "m_KerningValues");
    ASSERT_NE(TypeTree::kNoNode, field);
    EXPECT_STREQ("map", tree.Type(field));
    // Bit 1 of the meta flag marks a field as hidden in the editor.
    EXPECT_EQ(1u, tree.Node(field).m_MetaFlag & 1u);
    const TypeTreeIterator pair = tree.At(field).FindChildPath("Array.data");
    ASSERT_FALSE(pair.IsNull());
    EXPECT_STREQ("pair", pair.TypeName());
    // The array node must lie below "m_KerningValues" and not directly under the root, which would
    // lose the field's name.
    EXPECT_EQ(TypeTree::kNoNode, tree.FindChild(0, "Array"));
}

// Names, types, order and versions make up the stored layout, so a change to the font's Transfer
// that alters one of them shows up here. The font size is an int in the class but is described as
// a float.
TEST_F(FontLookupTests, TheFontDescribesItsFieldsInOrderWithTheirTypesVersionsAndEditorFlags)
{
    Font& font = MakeFont(10, 0);
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    font.TransferGenerateTypeTree(build);
    EXPECT_EQ(5, tree.Node(0).m_Version);
    const struct
    {
        const char* name;
        const char* type;
        unsigned hidden;
    } fields[] = {
        {"m_Name", "string", 0},
        {"m_LineSpacing", "float", 0},
        {"m_DefaultMaterial", "PPtr<Material>", 0},
        {"m_FontSize", "float", 1},
        {"m_Texture", "PPtr<Texture>", 1},
        {"m_AsciiStartOffset", "int", 0},
        {"m_Tracking", "float", 0},
        {"m_CharacterSpacing", "int", 0},
        {"m_CharacterPadding", "int", 0},
        {"m_ConvertCase", "int", 0},
        {"m_CharacterRects", "vector", 0},
        {"m_KerningValues", "map", 1},
        {"m_PixelScale", "float", 1},
        {"m_FontData", "vector", 1},
        {"m_Ascent", "float", 1},
        {"m_Descent", "float", 1},
        {"m_DefaultStyle", "unsigned int", 1},
        {"m_FontNames", "vector", 1},
        {"m_FallbackFonts", "vector", 1},
        {"m_FontRenderingMode", "int", 0},
        {"m_UseLegacyBoundsCalculation", "bool", 1},
    };
    // Node 0 is the root. Each field's node index must be larger than the one before, which checks
    // the order while leaving room for the child nodes in between.
    int previous = 0;
    for (const auto& field : fields)
    {
        const int node = tree.FindChild(0, field.name);
        ASSERT_NE(TypeTree::kNoNode, node) << field.name;
        EXPECT_GT(node, previous) << field.name;
        previous = node;
        EXPECT_STREQ(field.type, tree.Type(node)) << field.name;
        EXPECT_EQ(field.hidden, tree.Node(node).m_MetaFlag & 1u) << field.name;
    }
    const TypeTreeIterator character = tree.At(tree.FindChild(0, "m_CharacterRects")).FindChildPath("Array.data");
    ASSERT_FALSE(character.IsNull());
    EXPECT_STREQ("CharacterInfo", character.TypeName());
    EXPECT_EQ(2, character.GetNode().m_Version);
}

// The size is stored as a float, which holds whole numbers exactly up to 2^24 = 16777216. That
// value and the one below it must come back unchanged, which fails if a step on the way loses
// precision.
TEST_F(FontLookupTests, WritingThenReadingKeepsTheSizeExactAndADynamicFontWritesNoCharacters)
{
    const struct
    {
        int size, convertCase;
        size_t records;
    } cases[] = {{16, 0, 1}, {1 << 24, 0, 1}, {(1 << 24) - 1, 0, 1}, {16, Font::kDynamicFont, 0}};
    for (const auto& c : cases)
    {
        Font& written = MakeFont(c.size, c.convertCase);
        Add(written, 'A', 0, 0, 7);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        BinaryWriteTransfer write(bytes, 0);
        written.TransferWrite(write);
        // A font with the same settings but no records gives the size to compare with: a bitmap
        // font must write more bytes than this, a dynamic font must not.
        Font& empty = MakeFont(c.size, c.convertCase);
        dynamic_array<uint8_t> emptyBytes(kMemTempAlloc);
        BinaryWriteTransfer writeEmpty(emptyBytes, 0);
        empty.TransferWrite(writeEmpty);
        // A dynamic font's characters are a cache of its texture, not part of the file.
        EXPECT_EQ(c.records != 0, bytes.size() > emptyBytes.size()) << c.size;
        // Starts with size 0 and case mode 0, so the non-zero values checked below can only come
        // from the bytes.
        Font& read = MakeFont(0, 0);
        BinaryReadTransfer reader(bytes.data(), bytes.size(), 0);
        read.TransferRead(reader);
        EXPECT_EQ(c.size, read.m_FontSize) << c.size;
        EXPECT_EQ(c.convertCase, read.GetPrivate().m_ConvertCase) << c.size;
        ASSERT_EQ(c.records, read.GetPrivate().m_CharacterRects.size()) << c.size;
        if (c.records != 0)
        {
            EXPECT_EQ(uint32_t('A'), read.GetPrivate().m_CharacterRects[0].index);
            EXPECT_FLOAT_EQ(7, read.GetPrivate().m_CharacterRects[0].advance);
        }
    }
}

// Characters run left to right and then down, while uv.y counts from the bottom. Character 17 is
// column 1 of row 1, so its y is (15 - 1) / 16 = 14/16; character 65 is column 1 of row 4, with y
// 11/16; character 255 ends at y 0. No records are made when the grid flag is off or the column
// count is 0.
TEST_F(FontLookupTests, AGridFontOfAnOldFileTilesItsTextureFromTheTopRowDown)
{
    const struct
    {
        bool grid;
        int countX, countY;
        size_t records;
    } cases[] = {{true, 16, 16, 256}, {false, 16, 16, 0}, {true, 0, 16, 0}};
    for (const auto& c : cases)
    {
        StoredFont file;
        // StoredFont writes the grid fields only up to version 3, so a later version would leave
        // the grid out.
        file.version = 3;
        file.grid = c.grid;
        file.countX = c.countX;
        file.countY = c.countY;
        // Only character 65 gets its own advance; the other cells checked below keep the default
        // of one whole cell.
        file.advances.push_back(StoredAdvance {65, 0.5f});
        Font& font = MakeFont(10, 0);
        ReadStored(file, font);
        const FontPrivate& p = font.GetPrivate();
        ASSERT_EQ(c.records, p.m_CharacterRects.size()) << c.countX << "x" << c.countY;
        if (c.records == 0)
            continue;
        // The negative scale keeps the cell count for OnLoaded, which later converts the measures
        // to pixels. Until then each record is 1 wide and -1 high, in cells.
        EXPECT_FLOAT_EQ(-16, p.m_PixelScale);
        const struct
        {
            int index;
            Rectf uv;
            float advance;
        } cells[] = {
            {0, Rectf(0, 15.0f / 16, 1.0f / 16, 1.0f / 16), 1},
            {17, Rectf(1.0f / 16, 14.0f / 16, 1.0f / 16, 1.0f / 16), 1},
            {65, Rectf(1.0f / 16, 11.0f / 16, 1.0f / 16, 1.0f / 16), 0.5f},
            {255, Rectf(15.0f / 16, 0, 1.0f / 16, 1.0f / 16), 1},
        };
        for (const auto& cell : cells)
        {
            const CharacterInfo& info = p.m_CharacterRects[size_t(cell.index)];
            EXPECT_EQ(uint32_t(cell.index), info.index);
            EXPECT_NEAR(cell.uv.x, info.uv.x, 1e-6f) << cell.index;
            EXPECT_NEAR(cell.uv.y, info.uv.y, 1e-6f) << cell.index;
            EXPECT_NEAR(cell.uv.width, info.uv.width, 1e-6f) << cell.index;
            EXPECT_NEAR(cell.uv.height, info.uv.height, 1e-6f) << cell.index;
            EXPECT_FLOAT_EQ(cell.advance, info.advance) << cell.index;
            EXPECT_FLOAT_EQ(1, info.vert.width) << cell.index;
            EXPECT_FLOAT_EQ(-1, info.vert.height) << cell.index;
        }
    }
}
}
