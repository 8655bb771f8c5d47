#include "Scripts/Game/ui/DoublerButton.h"

#include "Content/Manifest/Episode.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/TextRenderingModule.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/results/LevelCompleteScreen.h"
#include "Scripts/Game/screens/Cooldown.h"
#include "Scripts/Game/common/GenericSingleton.h"

namespace Cobblecart
{
void DoublerButton::Refresh()
{
    ++refreshes;
    Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance();
    offerReady = IsAlive(cooldown) && cooldown->get_IsReady() && !Cooldown::get_IsActive();
    if (offerReady)
        LevelCompleteScreen::ShowText(label, Manifest::Episode::kDoublerOfferText, true, LevelCompleteScreen::kFoundItemsSize);
    else
        LevelCompleteScreen::ShowText(label, Manifest::Episode::kDoublerWaitText, true, Manifest::Episode::kDoublerWaitSize);
}
}
