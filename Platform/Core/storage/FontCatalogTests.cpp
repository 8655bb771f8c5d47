/*
 * Installs two faces of one family and one of another, then checks which face each request picks.
 * The catalog is shared, so it is emptied before and after.
 */
#include "Platform/Core/storage/FontCatalog.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlatFontCatalog, FamilyIsMandatoryAndTraitsPickTheClosestFace)
{
    plat::RemoveAllFonts();
    plat::InstallFont({"DejaVuSans", "DejaVu Sans", "Book", "/fonts/DejaVuSans.ttf", 0});
    plat::InstallFont({"DejaVuSans-Bold", "DejaVu Sans", "Bold", "/fonts/DejaVuSans-Bold.ttf", plat::kFontTraitBold});
    plat::InstallFont({"DejaVuSerif", "DejaVu Serif", "Book", "/fonts/DejaVuSerif.ttf", 0});

    plat::FontDescriptor found;
    ASSERT_TRUE(plat::MatchFont("DejaVu Sans", plat::kFontTraitBold, &found));
    EXPECT_EQ("DejaVuSans-Bold", found.name);
    // No italic face exists: the plain one is one bit away, the bold one two, so plain wins.
    ASSERT_TRUE(plat::MatchFont("dejavu sans", plat::kFontTraitItalic, &found));
    EXPECT_EQ("DejaVuSans", found.name);
    // Both bits differ, yet the family's only face is still a match.
    ASSERT_TRUE(plat::MatchFont("DejaVu Serif", plat::kFontTraitBold | plat::kFontTraitItalic, &found));
    EXPECT_EQ("DejaVuSerif", found.name);
    EXPECT_FALSE(plat::MatchFont("Helvetica", 0, &found));
    plat::RemoveAllFonts();
    EXPECT_FALSE(plat::MatchFont("DejaVu Sans", 0, &found));
}
}
