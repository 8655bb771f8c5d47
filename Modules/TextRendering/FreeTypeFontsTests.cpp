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
    void TearDown() override
    {
        CleanupFreeType();
        plat::RemoveAllFonts();
        SetShellServices(m_Saved);
    }

    ShellServices m_Saved;
};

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
        CleanupFreeType();
        std::vector<std::string> expected = fixed;
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        std::vector<std::string> names;
        for (const EngineString& name : GetFallbackFontNames())
            names.emplace_back(name.c_str());
        EXPECT_EQ(expected, names);
    }
}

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
        FaceCache cache;
        const FontFaceKey key {EngineString(c.name), c.style};
        FT_Face face = LoadSystemFace(cache, key);
        if (c.family == nullptr)
        {
            EXPECT_EQ(nullptr, face) << c.name;
            EXPECT_TRUE(cache.empty()) << c.name;
            continue;
        }
        ASSERT_NE(nullptr, face) << c.name;
        EXPECT_STREQ(c.family, face->family_name) << c.name;
        EXPECT_EQ(c.bold, (face->style_flags & FT_STYLE_FLAG_BOLD) != 0) << c.name;
        EXPECT_EQ(face, cache[key]) << c.name;
        ReleaseFaces(cache);
    }
}
}
