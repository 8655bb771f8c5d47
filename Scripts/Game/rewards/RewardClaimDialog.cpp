/*
 * Grants an amount from the data table when the dialog on the same object closes. Awake reaches
 * Setup at once or when the table reports that it is loaded, and Setup both reads the amount and
 * subscribes to the close. OnClosed then limits the amount, starts the flyers, adds it to the
 * saved balance, logs it and calls the claimed handlers. Enabling and disabling only switch the
 * backdrop and send a command code.
 */
#include "Scripts/Game/rewards/RewardClaimDialog.h"

#include <algorithm>
#include <string>

#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/analytics/AnalyticsEvents.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/counters/SavedValueLabelB.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/dialogs/BackgroundOverlay.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/text/LocalizedText.h"

namespace Cobblecart
{
std::int32_t RewardClaimDialog::ClampAmount(std::int32_t value)
{
    // A table value of 250 becomes 200 and -5 becomes 0, so a claim can neither exceed the limit
    // nor take currency away.
    return std::clamp(value, 0, kMaxAmount);
}

void RewardClaimDialog::Awake()
{
    if (GameDataTable::get_IsLoaded())
        Setup();
    else
        GameDataTable::add_OnLoaded(this, &RewardClaimDialog::OnTableLoaded);
}

void RewardClaimDialog::OnTableLoaded(System::Object* target)
{
    auto* self = static_cast<RewardClaimDialog*>(target);
    if (IsAlive(self))
        self->Setup();
}

void RewardClaimDialog::OnDestroy()
{
    // Drops a subscription that may still be waiting for the table, so the event does not keep
    // pointing at a destroyed dialog.
    GameDataTable::remove_OnLoaded(this, &RewardClaimDialog::OnTableLoaded);
}

void RewardClaimDialog::Setup()
{
    if (Dialog* dialog = GetComponentOf<Dialog>(get_gameObject()); IsAlive(dialog))
        dialog->add_OnClose(this, &RewardClaimDialog::OnClosed);
    amount = GameDataTable::GetValueAs<std::int32_t>(kTable, kAmountKey);
}

void RewardClaimDialog::RefreshLabel()
{
    if (!IsAlive(label))
        return;
    auto* text = GetComponentOf<ZizavEngine::TextMesh>(label);
    auto* translated = GetComponentOf<LocalizedText>(label);
    if (!IsAlive(text) || !IsAlive(translated))
        return;
    TextMeshHelper::RefreshText(translated, nullptr);
    // The filled-in text is no key: the label must not translate it again.
    translated->set_enabled(false);
    std::string shown = text->get_text() != nullptr ? text->get_text()->ToUtf8() : std::string();
    const std::string value = std::to_string(amount);
    const std::size_t markerLength = std::char_traits<char>::length(kAmountMarker);
    // The search resumes behind the inserted number, so replaced text is not scanned again. With
    // an amount of 50, a text of {0} + {0} becomes 50 + 50.
    for (std::size_t at = shown.find(kAmountMarker); at != std::string::npos; at = shown.find(kAmountMarker, at + value.size()))
        shown.replace(at, markerLength, value);
    text->set_text(System::String::New(shown.c_str()));
}

void RewardClaimDialog::ShowBackdrop()
{
    BackgroundOverlay::Show(true, this, System::String::New(kBackdropLayer), get_transform(), ZizavEngine::Vector3 {0.0f, 0.0f, 1.0f}, true);
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kShownCode});
}

void RewardClaimDialog::HideBackdrop()
{
    BackgroundOverlay::Show(false, this, nullptr, nullptr, ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}, true);
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kHiddenCode});
}

void RewardClaimDialog::OnClosed(System::Object* target, Dialog* dialog)
{
    auto* self = static_cast<RewardClaimDialog*>(target);
    // Once only: a second close grants nothing.
    if (IsAlive(dialog))
        dialog->remove_OnClose(target, &RewardClaimDialog::OnClosed);
    if (!IsAlive(self))
        return;
    // Limited once, before the first use, so that flyers, balance and log entry carry the same
    // number whatever the public field held.
    self->amount = ClampAmount(self->amount);
    // The gain flies from the dialog to the counter label that shows it.
    if (SavedValueLabelB* counter = SavedValueLabelB::get_Instance(); IsAlive(counter))
        counter->SpawnFlyers(self->get_gameObject(), self->amount, 0.0f, static_cast<float>(self->amount));
    GameProgress::AddToCounterAndNotify(self->amount);
    AnalyticsEvents::LogPlaceEventB(System::String::New(kPlaceName), self->amount);
    // The handler list is static: it hears of claims from every dialog of this class, after the
    // balance has been changed, and is null while nobody listens.
    if (s_Claimed != nullptr)
        s_Claimed->Invoke();
}
}
