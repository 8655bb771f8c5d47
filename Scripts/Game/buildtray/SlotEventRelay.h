#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// Input relays of a scrolling panel's slots. The slot's relay tells its listeners when the slot
// comes into the view or leaves it, and when it starts or stops taking taps; a badge's relay
// passes a tap on the badge to its listener.
namespace Cobblecart
{
class SlotEventRelay : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SlotEventRelay, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavAction<bool>*, shownChanged)
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavAction<bool>*, tapsEnabledChanged)
    // The slot starts hidden: the first report of a drawn slot is heard.
    DO2RUR_FIELD(Private, bool, shown)

    // A slot in the view takes taps; out of it, none. Only a change is told, the taps first.
    void SetShown(bool value);
    bool get_Shown() { return shown; }
    DO2RUR_END
};

class BadgeTapRelay : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(BadgeTapRelay, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavAction<>*, tapped)

    void Tap();
    DO2RUR_END
};
}
