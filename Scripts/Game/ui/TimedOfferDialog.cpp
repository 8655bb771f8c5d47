/*
 * Runs an offer dialog that stops game time while it is enabled and, if an offer start is stored,
 * counts down to the offer's end. OnEnable and OnDisable mirror each other: time scale,
 * registration with the GUI manager, and the input block with its key handler. SetText only sets a
 * flag; Update writes the text to the mesh, then refreshes the countdown and calls Expire when it
 * runs out. Confirm and Close both hide the dialog before they call back.
 */
#include "Scripts/Game/dialogs/TimedOfferDialog.h"

#include "Content/Manifest/menus/SmallBehaviours.h"
#include "Content/Manifest/levels/StandardMode.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/clocks/OfferClock.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/text/LocalizedText.h"

#include <cstdio>

namespace Cobblecart
{
namespace
{
namespace TimedOfferDialogNames = Manifest::SmallBehaviours;

void Nothing() {}

// One empty callback for every dialog: invoking a field never needs a null test.
TimedOfferDialog::Callback* SharedEmptyCallback()
{
    // Bound on the first call and shared from then on.
    static TimedOfferDialog::Callback* s_Empty = TimedOfferDialog::Callback::Bind<&Nothing>();
    return s_Empty;
}
}

void TimedOfferDialog::Ctor()
{
    textSize = 16;
    onConfirm = SharedEmptyCallback();
    onClose = SharedEmptyCallback();
    text = System::String::New("");
}

void TimedOfferDialog::OnEnable()
{
    // Cleared on each enable, so Escape can close a dialog that had expired when last shown.
    expired = false;
    SetCountdownVisible(false);
    ZizavEngine::Time::set_timeScale(0.0f);
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetInstance(); IsAlive(gui))
        gui->RegisterDialog(this);
    InputBlocker::Register(this);
    InputBlocker::add_OnBlockChanged(this, &TimedOfferDialog::OnKey);
}

void TimedOfferDialog::OnDisable()
{
    // Sets full speed outright; no earlier scale is remembered.
    ZizavEngine::Time::set_timeScale(1.0f);
    // Found if it is still there; never made for this.
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetStoredInstance(); IsAlive(gui))
        gui->UnregisterDialog(this);
    InputBlocker::Unregister(this);
    InputBlocker::remove_OnBlockChanged(this, &TimedOfferDialog::OnKey);
}

// Works on the passed target, and ignores Escape once the offer has expired.
void TimedOfferDialog::OnKey(System::Object* target, const KeyPressedEvent& event)
{
    auto* dialog = plat::do2rur::As<TimedOfferDialog>(target);
    if (event.keyCode == kEscapeKey && IsAlive(dialog) && !dialog->expired)
        dialog->Close();
}

void TimedOfferDialog::Start()
{
    // Without a stored offer start the countdown stays as OnEnable left it, hidden.
    if (GameProgress::HasKey(Manifest::StandardMode::kOfferStartKey))
    {
        SetCountdownVisible(true);
        countdownShown = true;
    }
}

void TimedOfferDialog::SetText(System::String* value)
{
    text = value;
    textDirty = true;
}

std::string TimedOfferDialog::FormatRemaining(std::int32_t seconds)
{
    // A negative rest shows as zero. Hours are not wrapped into days: 3725 seconds gives 1, 2 and
    // 5, and 90000 gives 25, 0 and 0.
    const std::int32_t left = seconds > 0 ? seconds : 0;
    char shown[32];
    std::snprintf(shown, sizeof shown, TimedOfferDialogNames::kOfferCountdownFormat, left / 3600, left / 60 % 60, left % 60);
    return shown;
}

void TimedOfferDialog::Update()
{
    if (textDirty && IsAlive(textObject))
    {
        // While there is no text object the flag stays set, so the text is written once one
        // appears.
        textDirty = false;
        if (auto* mesh = GetComponentOf<ZizavEngine::TextMesh>(textObject); IsAlive(mesh))
        {
            mesh->set_text(text != nullptr ? text : System::String::New(""));
            if (auto* label = GetComponentOf<LocalizedText>(textObject); IsAlive(label))
                TextMeshHelper::RefreshText(label, nullptr);
            Localization::FormatTextMesh(mesh, textSize, false);
        }
    }
    if (!countdownShown || expired)
        return;
    const std::int32_t remaining = OfferClock::GetRemainingSeconds();
    if (auto* mesh = IsAlive(countdownObject) ? GetComponentOf<ZizavEngine::TextMesh>(countdownObject) : nullptr; IsAlive(mesh))
        mesh->set_text(System::String::New(FormatRemaining(remaining).c_str()));
    if (remaining <= 0)
    {
        // Set before Expire, so the early return above keeps later frames from expiring the offer
        // again.
        expired = true;
        Expire();
    }
}

void TimedOfferDialog::Expire()
{
    if (ZizavEngine::Transform* buttons = get_transform()->Find(System::String::New(TimedOfferDialogNames::kOfferButtons)); IsAlive(buttons))
        buttons->get_gameObject()->SetActive(false);
    SetCountdownVisible(false);
    // Only marks the text as changed; Update handles the flag before the countdown, so the message
    // reaches the mesh on the next frame.
    SetText(System::String::New(TimedOfferDialogNames::kOfferExpiredText));
}

void TimedOfferDialog::Confirm()
{
    get_gameObject()->SetActive(false);
    if (onConfirm != nullptr)
        onConfirm->Invoke();
}

void TimedOfferDialog::Close()
{
    get_gameObject()->SetActive(false);
    if (onClose != nullptr)
        onClose->Invoke();
}

void TimedOfferDialog::SetCountdownVisible(bool visible)
{
    if (auto* renderer = IsAlive(countdownObject) ? GetComponentOf<ZizavEngine::Renderer>(countdownObject) : nullptr; IsAlive(renderer))
        renderer->set_enabled(visible);
}
}
