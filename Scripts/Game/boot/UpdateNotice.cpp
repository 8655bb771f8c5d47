/*
 * Turns an update state into a visible notice, and on Later hides it again and releases the boot
 * that waits behind it.
 */
#include "Scripts/Game/boot/UpdateNotice.h"

#include "Content/Manifest/Boot.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/boot/UpdateGate.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/boot/BootSequence.h"

#include <string>

namespace Cobblecart
{
bool UpdateNotice::Show(std::int32_t state, std::int64_t secondsLeft)
{
    // Keeps the message index below, state - 1, within 0 to 2.
    if (state < UpdateGate::kOptional || state > UpdateGate::kRequired)
        return false;
    // OnMenuButton reads this later to decide whether Later may be taken.
    shownState = state;
    std::string text = Manifest::Boot::kNoticeMessages[state - 1];
    // Hours round up: 1 second left gives 1, 3601 seconds give 2, and 0 stays 0.
    if (const size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, std::to_string((secondsLeft + 3599) / 3600));
    if (message != nullptr)
        message->set_text(System::String::New(text.c_str()));
    if (IsAlive(laterButton))
        laterButton->SetActive(state != UpdateGate::kRequired);
    get_gameObject()->SetActive(true);
    return true;
}

void UpdateNotice::OnMenuButton(std::int32_t action, std::int32_t)
{
    // Past the grace there is nothing to put off.
    if (action != kLater || shownState == UpdateGate::kRequired)
        return;
    get_gameObject()->SetActive(false);
    if (IsAlive(boot))
        boot->Release();
}
}
