/*
 * Forwards slot visibility changes and badge taps to optional listeners.
 */
#include "Scripts/Game/buildtray/SlotEventRelay.h"

#include "Scripts/Engine/ZizavAction.h"

namespace Cobblecart
{
void SlotEventRelay::SetShown(bool value)
{
    if (value == shown)
        return;
    // Stored before the callbacks, so a listener that calls back with the same value stops at the
    // check above.
    shown = value;
    if (ZizavEngine::Events::ZizavAction<bool>* taps = tapsEnabledChanged; taps != nullptr)
        taps->Invoke(value);
    if (ZizavEngine::Events::ZizavAction<bool>* listeners = shownChanged; listeners != nullptr)
        listeners->Invoke(value);
}

void BadgeTapRelay::Tap()
{
    if (ZizavEngine::Events::ZizavAction<>* listeners = tapped; listeners != nullptr)
        listeners->Invoke();
}
}
