/*
 * Swaps two child objects on opening, one shown and one hidden, unless s_HeldClosed is set.
 */
#include "Scripts/Game/dialogs/NamedPanel.h"

#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void NamedPanel::Open()
{
    if (s_HeldClosed)
        return;
    if (IsAlive(shownChild))
        shownChild->SetActive(true);
    if (IsAlive(hiddenChild))
        hiddenChild->SetActive(false);
}
}
