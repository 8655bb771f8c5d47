/*
 * Adds a progress counter to the notices of the acorns and the lanterns, and draws the plate
 * picture for such a notice. The counters go onto roots already in the content, so the notices
 * must be made before MakeProgressRevealContent runs.
 */
#include "Tools/DataGen/menus/ProgressRevealContent.h"

#include "Content/Manifest/levels/LevelItems.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/screens/ProgressRevealPlate.h"
#include "Tools/DataGen/art/FontContent.h"

namespace
{
namespace Items = Manifest::LevelItems;
namespace Lanterns = Manifest::ConeItems;
using namespace SpriteArt;
constexpr uint8_t kCountColour[4] = {255, 240, 190, 255};

void AttachReveal(GameLevelContent& content, const FontContent& fonts, const char* noticeName, const float* countAt, float countSize,
    std::int32_t countMode, std::int32_t total)
{
    // A level content without this notice is left unchanged.
    GameObject* notice = FindContentRoot(content, noticeName);
    if (notice == nullptr)
        return;
    // The label starts at zero: a total of 12 reads "0/12". The script gets the same total below,
    // so label and script agree.
    const std::string shown = "0/" + std::to_string(total);
    AddContentLabel(*notice, Cobblecart::ProgressRevealPlate::kCountChild, Vector3f(countAt[0], countAt[1], countAt[2]), shown.c_str(), countSize, kCountColour,
        fonts, content);
    auto& plate = AttachContentScript<Cobblecart::ProgressRevealPlate>(*notice, MakeContentScript(*Cobblecart::ProgressRevealPlate::StaticClass(), content), content);
    plate.countMode = countMode;
    plate.total = total;
}
}

Canvas ProgressRevealPlatePicture(float width, float height, float pixelsPerUnit)
{
    Canvas c(int(width * pixelsPerUnit), int(height * pixelsPerUnit), width, height);
    Style plate;
    plate.fill = VerticalGradient(Rgb(90, 60, 35, 0.9f), height, Rgb(50, 32, 18, 0.9f), 0.0f);
    plate.outline = Rgb(230, 180, 70);
    plate.outlineWidth = height * 0.04f;
    // The rectangle is inset by the outline's width, taken from the height on all sides so the
    // border is even. For 4 by 1 units the half sizes are 1.96 and 0.46, and an outline of 0.04
    // just reaches the canvas edge.
    c.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - height * 0.04f, height * 0.5f - height * 0.04f, height * 0.18f), plate);
    return c;
}

void MakeProgressRevealContent(GameLevelContent& content, const FontContent& fonts)
{
    // The acorns' counter, out of all of them; the lanterns' counter, out of all of them.
    AttachReveal(content, fonts, Items::kNotice, Items::kNoticeCountAt, Items::kNoticeCountSize, 0, Cobblecart::GameProgress::kCounterTotal);
    AttachReveal(content, fonts, Lanterns::kNotice, Lanterns::kNoticeCountAt, Lanterns::kNoticeCountSize, 1, Cobblecart::GameProgress::kCounterTotalH);
}
