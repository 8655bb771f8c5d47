// The promotion content the game fetches by URL, as outside bytes: the same bytes as the content
// text (layout, items, resources), as a sprite sheet's description and as a badge font. Each is
// read or refused; a sheet that reads holds only finite frames.
#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Game/GameScripts.h"
#include "Scripts/Game/promo/PromoFont.h"
#include "Scripts/Game/promo/PromoPanel.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    do2rur_init("DO2RUR Root Domain");
    RegisterGameScripts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Cobblecart::PromoParsedContent content;
    std::map<std::string, std::int32_t> nameCounts;
    (void)Cobblecart::PromoParseContent(text, content, nameCounts);

    std::map<std::string, Cobblecart::PromoFrameInfo> frames;
    if (Cobblecart::ParsePromoSheet(text, 256.0f, 128.0f, frames))
        for (const auto& [name, frame] : frames)
            for (const float value : frame.rect)
                if (!std::isfinite(value))
                    abort();

    Cobblecart::PromoFont font;
    if (font.Load(std::vector<std::uint8_t>(data, data + size), 256.0f, 128.0f))
    {
        Cobblecart::PromoTextMesh mesh;
        (void)font.BuildTextMesh(u"12 x", 0.0f, 0.0f, 0.0f, mesh);
        (void)font.MeasureText(u"12 x");
    }
    return 0;
}
