/*
 * Decides once, on waking, whether the badge shows, and takes it away on opening or on a login
 * event. The opened flag is static, so it is shared by all instances and outlives each of them.
 * Open and Close switch the toggle host off and on as a pair, so a way out that skips Close would
 * leave it off.
 */
#include "Scripts/Game/dialogs/ConnectOfferDialog.h"

#include <string>

#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/RemoteTunedValue.h"
#include "Scripts/Game/promo/PromoHost.h"

namespace Cobblecart
{
void ConnectOfferDialog::Awake()
{
    Dialog::Awake();
    if (IsAlive(badge))
    {
        // Either reason is enough to hide the badge: the dialog was opened earlier in this run, or
        // the player is already logged in.
        const bool show = !openedThisRun && !FacebookLogin::IsLoggedIn();
        if (show)
        {
            badge->SetActive(true);
            // Reported only when the badge really shows, and only with analytics on and a live
            // reporter; otherwise the badge appears without an event.
            if (GameConfig::get_AnalyticsEnabled())
                if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled(); IsAlive(reporter))
                {
                    AnalyticsParameters* values = AnalyticsParameters::Make();
                    values->Set(kTunedKey, std::to_string(RemoteTunedValue::get_Target()));
                    reporter->LogEvent(kBadgeEvent, values);
                }
        }
        else
            badge->SetActive(false);
    }
    TypedEvent<SocialLoginChangedEvent>::AddListener(this, &ConnectOfferDialog::OnLoginChanged);
}

void ConnectOfferDialog::OnEnable()
{
    Dialog::OnEnable();
    RefreshLabel();
}

void ConnectOfferDialog::OnDestroy()
{
    // Must name the same target and handler as Awake did, so that the event no longer holds this
    // dialog once it is destroyed.
    TypedEvent<SocialLoginChangedEvent>::RemoveListener(this, &ConnectOfferDialog::OnLoginChanged);
}

void ConnectOfferDialog::RefreshLabel()
{
    if (!IsAlive(label))
        return;
    const BackendClient* client = GameServices::get_BackendClient();
    // Without a client the label is emptied rather than left with its former text.
    label->set_text(System::String::New(client != nullptr ? client->get_SessionPlayerId().c_str() : ""));
}

void ConnectOfferDialog::Open()
{
    Dialog::Open();
    if (StateToggleHost* host = StateToggleHost::get_Instance(); IsAlive(host))
        host->SetState(false);
    if (IsAlive(badge))
        badge->SetActive(false);
    openedThisRun = true;
}

void ConnectOfferDialog::Close()
{
    Dialog::Close();
    if (StateToggleHost* host = StateToggleHost::get_Instance(); IsAlive(host))
        host->SetState(true);
}

void ConnectOfferDialog::OnLoginChanged(System::Object* target, const SocialLoginChangedEvent& event)
{
    auto* dialog = static_cast<ConnectOfferDialog*>(target);
    // A logout event changes nothing here: the badge does not come back until another instance
    // wakes and decides again.
    if (event.loggedIn && IsAlive(dialog) && IsAlive(dialog->badge))
        dialog->badge->SetActive(false);
}
}
