#include "PlatformDependent/iPhonePlayer/SystemFont.h"

#include "Platform/Core/storage/FontCatalog.h"

SystemFontInfo FindSystemFont(const EngineString& family, bool bold, bool italic)
{
    SystemFontInfo info;
    unsigned traits = (italic ? plat::kFontTraitItalic : 0u) | (bold ? plat::kFontTraitBold : 0u);
    plat::FontDescriptor match;
    if (!plat::MatchFont(std::string(family.c_str(), family.size()), traits, &match))
        return info;
    // The path is read into a 256-byte buffer: a longer one does not convert and stays empty.
    if (match.path.size() < 256)
        info.path = EngineString(match.path.c_str());
    info.family = EngineString(match.family.c_str());
    info.name = EngineString(match.name.c_str());
    info.style = EngineString(match.style.c_str());
    info.bold = (match.traits & plat::kFontTraitBold) != 0;
    info.italic = (match.traits & plat::kFontTraitItalic) != 0;
    return info;
}
