/*
 * Shows one page of a list by switching the pages' active states. Turning moves currentIndex and
 * then calls RefreshDisplay; setting the index alone leaves the display as it was.
 */
#include "Scripts/Game/common/PagerBehaviour.h"

#include <algorithm>

#include "Scripts/Engine/Object.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void PagerBehaviour::StartPager()
{
    // This is one above the last index; TurnToNextPage clamps it, so 3 pages end at index 2.
    highestAllowedIndex = get_PageCount();
    ready = true;
    RefreshDisplay();
}

std::int32_t PagerBehaviour::IndexOfPage(ZizavEngine::GameObject* page)
{
    for (std::int32_t i = 0; i < get_PageCount(); ++i)
        if ((*pages)[i] == page)
            return i;
    return -1;
}

void PagerBehaviour::RefreshDisplay()
{
    for (std::int32_t i = 0; i < get_PageCount(); ++i)
        if (ZizavEngine::GameObject* page = (*pages)[i]; IsAlive(page) && page->get_activeSelf() != (i == currentIndex))
            page->SetActive(i == currentIndex);
}

void PagerBehaviour::TurnToNextPage()
{
    // An empty list gives -1 here, so index 0 does not move.
    const std::int32_t last = std::min(highestAllowedIndex, get_PageCount() - 1);
    if (currentIndex >= last)
        return;
    ++currentIndex;
    RefreshDisplay();
}

void PagerBehaviour::TurnToPreviousPage()
{
    if (currentIndex <= 0)
        return;
    --currentIndex;
    RefreshDisplay();
}
}
