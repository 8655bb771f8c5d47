/*
 * Switches between two optional objects through one helper that sets both flags together, so
 * showing one hides the other, and writes a number to a label where there is one.
 */
#include "Scripts/Game/ui/TwoStateView.h"

#include "Scripts/Engine/Object.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/results/LevelCompleteScreen.h"
#include "Scripts/Game/leveldata/LevelLoader.h"

#include <string>

namespace Cobblecart
{
void TwoStateView::Show(bool defaultOn, bool alternateOn)
{
    if (IsAlive(defaultObject))
        defaultObject->SetActive(defaultOn);
    if (IsAlive(alternateObject))
        alternateObject->SetActive(alternateOn);
}

void TwoStateView::HideBoth()
{
    Show(false, false);
}

bool TwoStateView::HasAlternate()
{
    return IsAlive(alternateObject);
}

void TwoStateView::ShowAlternate()
{
    Show(false, true);
}

void TwoStateView::ShowDefault()
{
    Show(true, false);
}

void TwoStateView::SetValue(std::int32_t number)
{
    // The number is stored before the label check, so get_Value reports it even on a view without
    // a label.
    value = number;
    if (!IsAlive(valueLabel))
        return;
    const std::string prefix = valuePrefix != nullptr ? valuePrefix->ToUtf8() : std::string();
    LevelCompleteScreen::ShowText(valueLabel, prefix + std::to_string(number), true);
}
}
