/*
 * Decides whether the doubler offer can be shown, and otherwise hides the button and waits for a
 * video. The wait is a handler on the Cooldown object, which still reaches the button while its
 * object is inactive; OnVideoReady then activates it and runs Refresh again.
 */
#include "Scripts/Game/ui/DoublerButton.h"

#include "Content/Manifest/levels/Episode.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/results/LevelCompleteScreen.h"
#include "Scripts/Game/screens/Cooldown.h"
#include "Scripts/Game/common/GenericSingleton.h"

namespace Cobblecart
{
namespace
{
using ReadyAction = ZizavEngine::Events::ZizavAction<bool>;
}

void DoublerButton::Refresh()
{
    ++refreshes;
    Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance();
    offerReady = IsAlive(cooldown) && cooldown->get_IsReady() && !Cooldown::get_IsActive();
    // This branch fills in the label but does not activate the object; that is left to
    // OnVideoReady or whoever shows the button.
    if (offerReady)
    {
        LevelCompleteScreen::ShowText(label, Manifest::Episode::kDoublerOfferText, true, LevelCompleteScreen::kFoundItemsSize);
        return;
    }
    // No video to show: the offer stays away (a wait for one that may never load, offline, would
    // never end) and comes the moment a video is ready.
    get_gameObject()->SetActive(false);
    if (IsAlive(cooldown) && !Cooldown::get_IsActive())
    {
        // Removed before it is added, so repeated refreshes leave one handler and not several.
        cooldown->remove_AdReady(ReadyAction::Bind<&DoublerButton::OnVideoReady>(this));
        cooldown->add_AdReady(ReadyAction::Bind<&DoublerButton::OnVideoReady>(this));
    }
}

void DoublerButton::OnVideoReady(bool)
{
    if (!IsAlive(this))
        return;
    // Activated first, because Refresh may find the offer gone again and has to have the last
    // word.
    get_gameObject()->SetActive(true);
    Refresh();
}

void DoublerButton::OnDestroy()
{
    if (Cooldown* cooldown = GenericSingleton<Cooldown>::GetStoredInstance(); IsAlive(cooldown))
        cooldown->remove_AdReady(ReadyAction::Bind<&DoublerButton::OnVideoReady>(this));
}
}
