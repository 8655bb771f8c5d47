#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// The results screen's offer of the coin doubler: a button beside the button row, shown once
// the row is in while no doubler ran and while the doubler's video is ready.
namespace Cobblecart
{
class LevelCompleteScreen;
class LevelText;

class DoublerButton : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(DoublerButton, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, LevelText*, label)
    DO2RUR_FIELD(Private, LevelCompleteScreen*, owner)
    DO2RUR_FIELD(Private, bool, offerReady)
    DO2RUR_FIELD(Private, std::int32_t, refreshes)

    void set_Owner(LevelCompleteScreen* value) { owner = value; }
    LevelCompleteScreen* get_Owner() { return owner; }
    // Reads the doubler's state again: the offer while its video is ready; otherwise hidden until
    // the video is.
    void Refresh();
    void OnVideoReady(bool);
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    bool get_OfferReady() { return offerReady; }
    std::int32_t get_Refreshes() { return refreshes; }
    DO2RUR_END
};
}
