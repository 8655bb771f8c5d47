#pragma once

#include <string>
#include <vector>

namespace plat
{
// Symbolic font traits, as the phone's font descriptors number them.
enum FontTraits : unsigned
{
    kFontTraitItalic = 1u << 0,
    kFontTraitBold = 1u << 1,
};

// An installed font as the font descriptor API describes it. An empty path stands for a font
// without a file URL.
struct FontDescriptor
{
    std::string name; // PostScript name
    std::string family;
    std::string style;
    std::string path;
    unsigned traits = 0;
};

// Installed fonts, in installation order. Empty until fonts are installed.
void InstallFont(const FontDescriptor& font);
void RemoveAllFonts();

// The font matching a family (mandatory, letter case ignored) and wanted traits: an exact trait
// match first, else the candidate differing in the fewest trait bits, earliest installed first.
// False when no installed font has the family.
bool MatchFont(const std::string& family, unsigned traits, FontDescriptor* out);
}
