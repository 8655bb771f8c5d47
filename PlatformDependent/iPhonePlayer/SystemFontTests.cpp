/*
 * Runs FindSystemFont against a font catalog that the test fills itself. The catalog is emptied
 * first so that only the four faces below can match, and emptied again at the end so that they do
 * not reach later tests.
 */
#include "PlatformDependent/iPhonePlayer/SystemFont.h"

#include "Platform/Core/storage/FontCatalog.h"

#include <gtest/gtest.h>

namespace
{
TEST(SystemFont, FindsTheFaceOfTheFamilyWithItsTraits)
{
    plat::RemoveAllFonts();
    plat::InstallFont({"DejaVuSans", "DejaVu Sans", "Book", "/usr/share/fonts/DejaVuSans.ttf", 0});
    plat::InstallFont({"DejaVuSans-BoldOblique", "DejaVu Sans", "Bold Oblique", "/usr/share/fonts/DejaVuSans-BoldOblique.ttf",
        plat::kFontTraitBold | plat::kFontTraitItalic});
    plat::InstallFont({"NoFile", "Embedded", "Regular", "", 0});
    // The path is 1 + 300 + 4 = 305 characters, over the 256-byte limit, so the font is found but
    // its path stays empty.
    plat::InstallFont({"LongPath", "Long", "Regular", "/" + std::string(300, 'p') + ".ttf", plat::kFontTraitBold});

    SystemFontInfo info = FindSystemFont(EngineString("DejaVu Sans"), true, true);
    EXPECT_STREQ("DejaVuSans-BoldOblique", info.name.c_str());
    EXPECT_STREQ("DejaVu Sans", info.family.c_str());
    EXPECT_STREQ("Bold Oblique", info.style.c_str());
    EXPECT_STREQ("/usr/share/fonts/DejaVuSans-BoldOblique.ttf", info.path.c_str());
    EXPECT_TRUE(info.bold);
    EXPECT_TRUE(info.italic);

    info = FindSystemFont(EngineString("DejaVu Sans"), false, false);
    EXPECT_STREQ("DejaVuSans", info.name.c_str());
    EXPECT_FALSE(info.bold);

    // An empty path does not make the lookup fail: the face's name is still filled in.
    info = FindSystemFont(EngineString("Embedded"), false, false);
    EXPECT_STREQ("NoFile", info.name.c_str());
    EXPECT_STREQ("", info.path.c_str());

    info = FindSystemFont(EngineString("Long"), true, false);
    EXPECT_STREQ("LongPath", info.name.c_str());
    EXPECT_STREQ("", info.path.c_str());

    // With no match the default SystemFontInfo comes back, not the previous result.
    info = FindSystemFont(EngineString("Missing Family"), false, false);
    EXPECT_STREQ("", info.name.c_str());
    EXPECT_STREQ("", info.family.c_str());
    EXPECT_FALSE(info.bold);
    plat::RemoveAllFonts();
}
}
