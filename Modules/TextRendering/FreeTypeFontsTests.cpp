/*
 * Checks the order of the fallback names and the lookup of system faces by family, style and style
 * words in the name. Each test runs between InitializeFreeType and CleanupFreeType, installs its
 * fonts in the platform's catalog and lets LoadSystemFace find them through the system query. The
 * font tests open real DejaVu files, so these must exist in the folder they name. Faces are
 * released at the end of each case, before the library goes away.
 */
#include "Modules/TextRendering/FreeTypeFonts.h"

#include "Platform/Core/storage/FontCatalog.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace TextRendering;

// The closing null is required: GetFallbackFontNames reads names until it meets one.
const char* s_PlatformNames[] = {"Heiti TC", ".PhoneFallback", nullptr};
const char** PlatformNames()
{
    return s_PlatformNames;
}

class FreeTypeFonts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Saved = GetShellServices();
        InitializeFreeType();
    }
    // The library's cleanup also drops the table of system fonts and the fallback names, so
    // neither the fonts nor the names of one test reach the next.
    void TearDown() override
    {
        CleanupFreeType();
        plat::RemoveAllFonts();
        SetShellServices(m_Saved);
    }

    ShellServices m_Saved;
};

// Covers a platform without a name query and one that supplies two names. In both cases the fixed
// names lead and LastResort closes the list.
TEST_F(FreeTypeFonts, FallbackNamesAreTheFixedOnesThenTheSystemsThenLastResort)
{
    const std::vector<std::string> fixed = {"Arial", "Arial Unicode MS", "Helvetica Neue", "Microsoft Sans Serif", "Microsoft YaHei",
        "Malgun Gothic", "Gulim", "MS Gothic", "Nirmala UI"};
    const struct
    {
        const char** (*system)();
        std::vector<std::string> tail;
    } cases[] = {
        {nullptr, {"LastResort"}},
        {&PlatformNames, {"Heiti TC", ".PhoneFallback", "LastResort"}},
    };
    for (const auto& c : cases)
    {
        ShellServices services;
        services.systemFallbackFontNames = c.system;
        SetShellServices(services);
        // The list is built once and then kept, so it has to be dropped for the new services to be
        // asked. GetFallbackFontNames builds it again without a library.
        CleanupFreeType();
        std::vector<std::string> expected = fixed;
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        std::vector<std::string> names;
        for (const EngineString& name : GetFallbackFontNames())
            names.emplace_back(name.c_str());
        EXPECT_EQ(expected, names);
    }
}

// Calls LoadSystemFace directly, so there is no retry in regular style and no fallback name: each
// row shows what the system query alone gives.
TEST_F(FreeTypeFonts, SystemFacesComeThroughTheSystemFontQuery)
{
    const std::string folder = "/usr/share/fonts/truetype/dejavu/";
    plat::InstallFont({"DejaVuSans", "DejaVu Sans", "Book", folder + "DejaVuSans.ttf", 0});
    plat::InstallFont({"DejaVuSans-Bold", "DejaVu Sans", "Bold", folder + "DejaVuSans-Bold.ttf", plat::kFontTraitBold});
    // The system hands over at most 255 bytes of a path: a longer one reads as no file.
    plat::InstallFont({"Deep", "Deep", "Regular", "/" + std::string(300, 'd') + "/Deep.ttf", 0});
    const struct
    {
        const char* name;
        int style;
        const char* family; // null: no face
        bool bold;
    } cases[] = {
        {"DejaVu Sans", 0, "DejaVu Sans", false},
        {"DejaVu Sans", 1, "DejaVu Sans", true},
        // Matched under the system's spelling of the family: the request aliases that face.
        {"dejavu sans", 1, "DejaVu Sans", true},
        {"Deep", 0, nullptr, false},
        {"Missing Family", 0, nullptr, false},
    };
    for (const auto& c : cases)
    {
        // The cache is new for each case, but the table of system fonts lives on through the loop.
        // The lowercase request can therefore alias the bold face entered by the row before it.
        FaceCache cache;
        const FontFaceKey key {EngineString(c.name), c.style};
        FT_Face face = LoadSystemFace(cache, key);
        if (c.family == nullptr)
        {
            EXPECT_EQ(nullptr, face) << c.name;
            // A family without a font file must leave no entry, not even a null one.
            EXPECT_TRUE(cache.empty()) << c.name;
            continue;
        }
        ASSERT_NE(nullptr, face) << c.name;
        EXPECT_STREQ(c.family, face->family_name) << c.name;
        EXPECT_EQ(c.bold, (face->style_flags & FT_STYLE_FLAG_BOLD) != 0) << c.name;
        // The face is stored under the key that was asked for, also when the system matched
        // another spelling.
        EXPECT_EQ(face, cache[key]) << c.name;
        ReleaseFaces(cache);
    }
}

// A name carrying its style, not found as such, is tried as the family with that style.
TEST_F(FreeTypeFonts, ANameWithBoldOrItalicIsRetriedAsTheFamilyInThatStyle)
{
    const std::string folder = "/usr/share/fonts/truetype/dejavu/";
    plat::InstallFont({"DejaVuSans", "DejaVu Sans", "Book", folder + "DejaVuSans.ttf", 0});
    plat::InstallFont({"DejaVuSans-Bold", "DejaVu Sans", "Bold", folder + "DejaVuSans-Bold.ttf", plat::kFontTraitBold});
    plat::InstallFont({"DejaVuSans-Oblique", "DejaVu Sans", "Oblique", folder + "DejaVuSans-Oblique.ttf", plat::kFontTraitItalic});
    plat::InstallFont({"DejaVuSans-BoldOblique", "DejaVu Sans", "Bold Oblique", folder + "DejaVuSans-BoldOblique.ttf",
        plat::kFontTraitBold | plat::kFontTraitItalic});
    const struct
    {
        const char* name;
        bool bold, italic;
    } cases[] = {
        {"DejaVu Sans", false, false},
        {"DejaVu Sans Bold", true, false},
        {"DejaVu Sans Italic", false, true},
        {"DejaVu Sans Bold Italic", true, true},
    };
    for (const auto& c : cases)
    {
        FaceCache cache;
        // With a single name and no fallback fonts, a face has to come from the system query.
        dynamic_array<EngineString> names(kMemTempAlloc);
        names.push_back(EngineString(c.name));
        const dynamic_array<PPtr<Font>> fallbacks(kMemTempAlloc);
        // Style 0 is passed in each case, so bold and italic can come only from the words in the
        // name. "DejaVu Sans Bold Italic" ends up as "DejaVu Sans" with style 3.
        FT_Face face = FindFaceForCharacter(cache, names, fallbacks, 0, 'A');
        ASSERT_NE(nullptr, face) << c.name;
        EXPECT_STREQ("DejaVu Sans", face->family_name) << c.name;
        EXPECT_EQ(c.bold, (face->style_flags & FT_STYLE_FLAG_BOLD) != 0) << c.name;
        EXPECT_EQ(c.italic, (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0) << c.name;
        ReleaseFaces(cache);
    }
}
}
