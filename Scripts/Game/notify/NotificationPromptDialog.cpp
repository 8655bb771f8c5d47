/*
 * Turns the player's answer to a notification prompt into a setting and an analytics event.
 * Accepting or declining writes true or false to the notification service, while dismissing leaves
 * the setting as it was. Closing leads to destruction through a handler that is registered in
 * Awake and removed in OnDestroy.
 */
#include "Scripts/Game/notify/NotificationPromptDialog.h"

#include "Content/Manifest/services/Notifications.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/notify/NotificationService.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <string>

namespace Cobblecart
{
namespace Names = Manifest::NotificationService;

void NotificationPromptDialog::Awake()
{
    Dialog::Awake();
    add_OnClose(this, &NotificationPromptDialog::DestroySelf);
}

void NotificationPromptDialog::OnDestroy()
{
    remove_OnClose(this, &NotificationPromptDialog::DestroySelf);
}

void NotificationPromptDialog::OnAccept()
{
    if (NotificationService* service = GenericSingleton<NotificationService>::GetInstance())
        service->SetEnabled(true);
    Close();
    // LogChoice reads the source field, so this object must still be usable after Close returns.
    LogChoice(Names::PromptAcceptedEvent);
}

void NotificationPromptDialog::OnDecline()
{
    if (NotificationService* service = GenericSingleton<NotificationService>::GetInstance())
        service->SetEnabled(false);
    Close();
    LogChoice(Names::PromptDeclinedEvent);
}

void NotificationPromptDialog::OnDismiss()
{
    Close();
    LogChoice(Names::PromptDismissedEvent);
}

void NotificationPromptDialog::LogChoice(const char* eventName)
{
    if (!GameConfig::get_AnalyticsEnabled())
        return;
    if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled(); reporter != nullptr)
    {
        auto* values = plat::do2rur::New<AnalyticsParameters>();
        // A null source is sent as empty text, so the parameter is present in every event.
        values->Set(Names::SourceParam, source != nullptr ? source->ToUtf8() : std::string());
        // The count goes out as decimal text, so 3 becomes "3".
        values->Set(Names::CountParam, std::to_string(NotificationService::PromptCount()));
        reporter->LogEvent(eventName, values);
    }
}

void NotificationPromptDialog::DestroySelf(System::Object* target, Dialog*)
{
    // Destroys the whole game object, not just this component, and does nothing if the target is
    // no longer alive.
    if (auto* self = plat::do2rur::As<NotificationPromptDialog>(target); IsAlive(self))
        ZizavEngine::Object::Destroy(self->get_gameObject());
}
}
