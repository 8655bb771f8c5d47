#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/dialogs/SimplePopup.h"

// The store manager's own shop pop-up, from which the player buys the small item packs: a
// waiting indicator shows from a buy button's press until the store reports the purchase's end,
// and its opener may register a one-shot callback that runs when the shop closes or a purchase
// ends. (The shop screen with its pages and tabs is the other shop panel, Cobblecart::ShopPanel.)
namespace Cobblecart::Store
{
class ShopPanel : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ShopPanel, ZizavEngine::NuboBehaviour)
public:
    using DoneHandler = ZizavEngine::Events::ZizavAction<>;

    DO2RUR_FIELD(Private, DoneHandler*, onDone)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, waitingIndicator)
    DO2RUR_FIELD(Private, SimplePopup*, popup)

    // Finds the pop-up and the waiting indicator and hides both. This runs at wake-up, not at
    // start: the manager opens the panel in the frame it activates it, before a start would run.
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)

    void add_OnDone(DoneHandler* handler) { ZizavEngine::Events::CombineInto(onDone, handler); }
    void remove_OnDone(DoneHandler* handler) { ZizavEngine::Events::RemoveFrom(onDone, handler); }

    // The three buy buttons' callbacks.
    void BuyPack3() { Buy(3); }
    DO2RUR_METHOD(BuyPack3)
    void BuyPack4() { Buy(4); }
    DO2RUR_METHOD(BuyPack4)
    void BuyPack5() { Buy(5); }
    DO2RUR_METHOD(BuyPack5)
    void Buy(std::int32_t type);
    void Open() { SetOpen(true); }
    DO2RUR_METHOD(Open)
    void Close() { SetOpen(false); }
    DO2RUR_METHOD(Close)
    void SetOpen(bool open);
    // Any purchase's end, success or failure, consumes the callback.
    void OnPurchaseEnded(std::int32_t) { RunDoneOnce(); }
    void OnPurchaseEndedB(std::int32_t) { RunDoneOnce(); }
    void HideWaiting();
    // Each pack's button shows the pack's price from the catalogue, or that it has none.
    void ShowPrices();

    ZizavEngine::GameObject* get_WaitingIndicator() { return waitingIndicator; }
    SimplePopup* get_Popup() { return popup; }
    DO2RUR_END

private:
    void RunDoneOnce();
};
}
