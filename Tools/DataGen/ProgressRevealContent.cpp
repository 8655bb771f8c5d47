#include "Tools/DataGen/ProgressRevealContent.h"

#include "Content/Manifest/LevelItems.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Scripts/Game/screens/ProgressRevealPlate.h"
#include "Tools/DataGen/FontContent.h"

namespace
{
namespace Items = Manifest::LevelItems;
constexpr uint8_t kCountColour[4] = {255, 240, 190, 255};
}

void MakeProgressRevealContent(GameLevelContent& content, const FontContent& fonts)
{
    GameObject* notice = FindContentRoot(content, Items::kNotice);
    if (notice == nullptr)
        return;
    const float* at = Items::kNoticeCountAt;
    AddContentLabel(*notice, Cobblecart::ProgressRevealPlate::kCountChild, Vector3f(at[0], at[1], at[2]), "0/45", Items::kNoticeCountSize, kCountColour, fonts, content);
    auto& plate = AttachContentScript<Cobblecart::ProgressRevealPlate>(*notice, MakeContentScript(*Cobblecart::ProgressRevealPlate::StaticClass(), content), content);
    // The acorns' counter, out of all of them.
    plate.countMode = 0;
    plate.total = 45;
}
