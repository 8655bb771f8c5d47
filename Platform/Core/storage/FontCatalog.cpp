/*
 * Holds installed fonts in a mutex-guarded list and picks the closest face of a family by scanning
 * it in order.
 */
#include "Platform/Core/storage/FontCatalog.h"

#include <mutex>
#include <strings.h>

namespace plat
{
namespace
{
std::mutex s_FontCatalogMutex;

std::vector<FontDescriptor>& Fonts()
{
    static std::vector<FontDescriptor> fonts;
    return fonts;
}

// Wanted bold and italic (3) against bold (2) gives 3 ^ 2 = 1, one bit apart. Bits other than
// these two are ignored.
int DifferingBits(unsigned a, unsigned b)
{
    return __builtin_popcount((a ^ b) & (kFontTraitItalic | kFontTraitBold));
}
}

void InstallFont(const FontDescriptor& font)
{
    std::lock_guard<std::mutex> lock(s_FontCatalogMutex);
    Fonts().push_back(font);
}

void RemoveAllFonts()
{
    std::lock_guard<std::mutex> lock(s_FontCatalogMutex);
    Fonts().clear();
}

bool MatchFont(const std::string& family, unsigned traits, FontDescriptor* out)
{
    std::lock_guard<std::mutex> lock(s_FontCatalogMutex);
    const FontDescriptor* best = nullptr;
    for (const FontDescriptor& font : Fonts())
    {
        if (strcasecmp(font.family.c_str(), family.c_str()) != 0)
            continue;
        // Strictly less, so on a tie the font installed earlier stays.
        if (best == nullptr || DifferingBits(font.traits, traits) < DifferingBits(best->traits, traits))
            best = &font;
    }
    if (best == nullptr)
        return false;
    *out = *best;
    return true;
}
}
