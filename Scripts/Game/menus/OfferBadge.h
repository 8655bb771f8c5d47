#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// The menu button of the offers: shown while one of the growth meter's switches is set, with a
// marker on it until the offer was seen. A badge that has nothing to show yet looks again on
// the game's commands and on a purchase of an offer product.
namespace Cobblecart
{
struct GameCommandEvent;

class OfferBadge : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(OfferBadge, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kFirstOfferType = 48;
    static constexpr std::int32_t kLastOfferType = 53;

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, markerPrefab)
    DO2RUR_FIELD(Public, bool, markerShown)
    DO2RUR_FIELD(Private, bool, subscribed)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    // Shows the badge (and its marker while unseen) once a switch is set.
    virtual void Refresh();
    void OnPurchased(std::int32_t productType);
    void ShowMarker();
    static bool get_Seen();
    static void set_Seen(bool value);
    static void OpenOfferScreen();
    DO2RUR_END

private:
    static void OnCommand(System::Object* target, const GameCommandEvent& event);
};
}
