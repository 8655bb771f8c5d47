#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"

// The game's page selector: a list of page objects of which the current one shows, turned one
// page at a time up to the highest page the player may reach. It starts not ready; its start-up
// makes it ready and shows the current page.
namespace Cobblecart
{
class PagerBehaviour : public CachedBehaviour
{
    DO2RUR_CLASS(PagerBehaviour, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, pages)
    DO2RUR_FIELD(Private, std::int32_t, currentIndex)
    DO2RUR_FIELD(Private, std::int32_t, highestAllowedIndex)
    DO2RUR_FIELD(Private, bool, ready)

    void Start() { StartPager(); }
    DO2RUR_METHOD(Start)
    // Every page may be reached.
    virtual void StartPager();

    std::int32_t get_PageCount() { return pages != nullptr ? pages->Length() : 0; }
    std::int32_t get_CurrentIndex() { return currentIndex; }
    void set_CurrentIndex(std::int32_t value) { currentIndex = value; }
    std::int32_t get_HighestAllowedIndex() { return highestAllowedIndex; }
    void set_HighestAllowedIndex(std::int32_t value) { highestAllowedIndex = value; }
    bool get_IsReady() { return ready; }
    void set_IsReady(bool value) { ready = value; }
    // The position of the page in the list; -1 when it is not there.
    std::int32_t IndexOfPage(ZizavEngine::GameObject* page);

    // The current page active, every other one inactive.
    void RefreshDisplay();
    // One page on or back, never past the highest allowed page or the list's ends.
    void TurnToNextPage();
    void TurnToPreviousPage();
    DO2RUR_END
};
}
