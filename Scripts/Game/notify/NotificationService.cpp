/*
 * Keeps the on/off setting for local notifications in the local progress and, while it is on,
 * hands reminders to the scheduler. Starting the service or switching the setting on leads to
 * EnableScheduling, which fetches the scheduler, subscribes to its events and schedules a reminder
 * for each configured kind. Until that has run once the scheduler field is not set, so requests
 * from other systems are dropped. The toggle on the settings screen does not poll the setting: it
 * listens to onEnabledChanged, which ApplySetting raises after storing the new value.
 */
#include "Scripts/Game/notify/NotificationService.h"

#include "Content/Manifest/services/Notifications.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/notify/NotificationPromptDialog.h"
#include "Scripts/Game/notify/NotificationScheduler.h"
#include "Scripts/Game/text/Localization.h"

#include <cmath>
#include <ctime>

namespace Cobblecart
{
namespace
{
namespace NotificationServiceNames = Manifest::NotificationService;
using System::DateTime;
using System::DateTimeKind;
using System::String;

// Ticks are 100 ns, so an hour is 36,000,000,000 of them, too many for 32 bits; the LL keeps the
// product in 64.
constexpr std::int64_t kTicksPerHour = 3600LL * DateTime::kTicksPerSecond;

bool IsEmpty(String* text)
{
    return text == nullptr || text->ToUtf8().empty();
}

// Kind 2 looks up the prefix followed by "Reminder3Days". The result is null without a
// localization or an entry, and ScheduleIfEnabled then skips that reminder.
String* ReminderText(const char* prefix, std::int32_t kind)
{
    Localization* localization = GenericSingleton<Localization>::GetInstance();
    TextEntry* entry = IsAlive(localization) ? localization->GetEntry(String::New((prefix + NotificationService::KindName(kind)).c_str())) : nullptr;
    return entry != nullptr ? entry->text : nullptr;
}
}

bool NotificationService::IsEnabled()
{
    // A setting never stored reads as off; HasSetting tells it from one switched off.
    return GameProgress::GetBool(NotificationServiceNames::EnabledKey, false, kStorageLocal);
}

bool NotificationService::HasSetting()
{
    return GameProgress::HasKey(NotificationServiceNames::EnabledKey, kStorageLocal);
}

std::int32_t NotificationService::PromptCount()
{
    return GameProgress::GetInt(NotificationServiceNames::PromptCountKey, 0, kStorageLocal);
}

void NotificationService::Awake()
{
    GenericSingleton<NotificationService>::SetPersistentInstance(this);
}

void NotificationService::RescheduleIfEnabled()
{
    if (IsEnabled())
        EnableScheduling();
}

void NotificationService::EnableScheduling()
{
    scheduler = NotificationScheduler::get_Instance();
    if (!IsAlive(scheduler) || !scheduler->Initialize(true, 0, false))
        return;
    // This method runs again each time the setting is switched on, and a second subscription would
    // log every opened notification twice.
    if (!subscribed)
    {
        NotificationScheduler::add_LaunchedFromNotification(NotificationScheduler::LaunchedHandler::Bind<&NotificationService::OnNotificationOpened>(this));
        NotificationScheduler::add_NotificationsReceived(NotificationScheduler::ReceivedHandler::Bind<&NotificationService::OnNotificationsDelivered>(this));
    }
    subscribed = true;
    scheduler->SetBadgeNumber(0);
    // Kinds and days are paired by index and only the kinds bound the loop, so the days table
    // needs at least as many entries.
    for (std::size_t i = 0; i < std::size(NotificationServiceNames::kReminderKinds); ++i)
        ScheduleReminder(NotificationServiceNames::kReminderKinds[i], NotificationServiceNames::kReminderDays[i]);
}

void NotificationService::ScheduleReminder(std::int32_t kind, std::int32_t days)
{
    // With offset 0 the kind itself is the notification id, so CancelNotification(kind, 0)
    // addresses the same reminder.
    ScheduleIfEnabled(GetReminderTitle(kind), GetReminderBody(kind), ReminderTime(days), kind, 0);
}

// Leaves both the stored setting and the scheduled notifications alone; ApplySetting stores the
// one and cancels the others itself.
void NotificationService::DisableScheduling()
{
    if (subscribed)
    {
        // The handler is bound afresh here, so removal relies on it comparing equal to the one
        // that was added.
        NotificationScheduler::remove_LaunchedFromNotification(NotificationScheduler::LaunchedHandler::Bind<&NotificationService::OnNotificationOpened>(this));
        NotificationScheduler::remove_NotificationsReceived(NotificationScheduler::ReceivedHandler::Bind<&NotificationService::OnNotificationsDelivered>(this));
        subscribed = false;
    }
    if (IsAlive(scheduler))
        scheduler->SetBadgeNumber(0);
}

void NotificationService::ApplySetting(std::optional<bool> value)
{
    // Without a value, stored on gives off, stored off gives on, and nothing stored gives on.
    bool enabled = HasSetting() ? !IsEnabled() : true;
    if (value.has_value())
        enabled = *value;
    // Stored before EnableScheduling because ScheduleIfEnabled reads the setting again; stored
    // later, the reminders would be dropped when switching on.
    GameProgress::SetBool(NotificationServiceNames::EnabledKey, enabled, kStorageLocal);
    if (enabled)
        EnableScheduling();
    else if (IsAlive(scheduler))
    {
        DisableScheduling();
        scheduler->CancelAll();
    }
    // Raised last, so a handler that reads IsEnabled sees the new value. It is also raised when
    // the value did not change.
    if (onEnabledChanged != nullptr)
        onEnabledChanged->Invoke(enabled);
}

void NotificationService::ShowPrompt(String* source, bool force)
{
    // The count goes up before any test, so forced calls and calls that show nothing use up a
    // chance too. The tenth call reads 9 here.
    const std::int32_t count = PromptCount();
    GameProgress::SetInt(NotificationServiceNames::PromptCountKey, count + 1, kStorageLocal);
    // Unforced, the prompt has two chances: the first, before any setting, and the tenth while off.
    if (!force && !((count == 0 && !HasSetting()) || (count == 9 && !IsEnabled())))
        return;
    LevelCatalog* holder = CachedBehaviour::get_sceneRef4();
    ZizavEngine::Camera* camera = CachedBehaviour::get_taggedCamera();
    if (!IsAlive(holder) || !IsAlive(camera) || !IsAlive(holder->notificationPromptPrefab))
        return;
    // One unit further along the world's z axis, whatever way the camera is turned: a camera at z
    // = -10 puts the prompt at -9.
    const ZizavEngine::Vector3 at = camera->get_transform()->get_position();
    auto* prompt = plat::do2rur::As<ZizavEngine::GameObject>(
        ZizavEngine::Object::Instantiate(holder->notificationPromptPrefab, ZizavEngine::Vector3 {at.x, at.y, at.z + 1.0f}, ZizavEngine::QuaternionMath::get_identity()));
    if (auto* dialog = IsAlive(prompt) ? GetComponentOf<NotificationPromptDialog>(prompt) : nullptr; dialog != nullptr)
        dialog->Open();
    if (!GameConfig::get_AnalyticsEnabled())
        return;
    if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled(); reporter != nullptr)
    {
        auto* values = plat::do2rur::New<AnalyticsParameters>();
        values->Set(NotificationServiceNames::SourceParam, source != nullptr ? source->ToUtf8() : std::string());
        values->Set(NotificationServiceNames::CountParam, std::to_string(count + 1));
        reporter->LogEvent(NotificationServiceNames::PromptShownEvent, values);
    }
}

void NotificationService::ScheduleIfEnabled(String* title, String* body, DateTime fireTime, std::int32_t kind, std::int32_t idOffset)
{
    if (!IsEnabled() || !IsAlive(scheduler) || IsEmpty(title) || IsEmpty(body))
        return;
    // A '%' would be read as a format by the system.
    const auto clean = [](String* text) {
        // CleanText cannot give null here, as empty texts have returned above. Replacing single
        // bytes cannot split a character, since in UTF-8 '%' never occurs inside a longer
        // sequence. "50% off" keeps its length and gets two spaces.
        std::string bytes = CleanText(text)->ToUtf8();
        for (char& c : bytes)
            if (c == '%')
                c = ' ';
        return String::New(bytes.c_str());
    };
    // The id is a plain sum, so offsets must not run into another kind: kind 2 with offset 1 is id
    // 3, the same as the seven-day reminder.
    scheduler->ScheduleAt(fireTime, clean(title), clean(body), kind + idOffset, nullptr, String::New(NotificationServiceNames::ScheduleTag));
}

void NotificationService::CancelById(std::int32_t id)
{
    // The setting is not asked, so cancelling works while notifications are off.
    if (IsAlive(scheduler))
        scheduler->Cancel(id);
}

String* NotificationService::GetReminderTitle(std::int32_t kind)
{
    return ReminderText(NotificationServiceNames::ReminderTitleKeyPrefix, kind);
}

String* NotificationService::GetReminderBody(std::int32_t kind)
{
    return ReminderText(NotificationServiceNames::ReminderBodyKeyPrefix, kind);
}

String* NotificationService::CleanText(String* text)
{
    return text != nullptr ? String::New(text->ToUtf8().c_str()) : nullptr;
}

std::string NotificationService::KindName(std::int32_t kind)
{
    // These names end the text keys, so changing one loses its texts. Values without a name, such
    // as 1, leave the switch and give their number.
    switch (static_cast<NotificationKind>(kind))
    {
    case NotificationKind::None: return "None";
    case NotificationKind::Reminder3Days: return "Reminder3Days";
    case NotificationKind::Reminder7Days: return "Reminder7Days";
    case NotificationKind::Reminder14Days: return "Reminder14Days";
    case NotificationKind::Reminder28Days: return "Reminder28Days";
    }
    return std::to_string(kind);
}

DateTime NotificationService::ReminderTime(std::int32_t days)
{
    // Read through NotificationTime, so a clock set by tests also moves the reminders.
    const std::time_t now = static_cast<std::time_t>(std::floor(NotificationTime::WallSeconds()));
    std::tm local {};
    localtime_r(&now, &local);
    const DateTime midnight = DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0, DateTimeKind::Local);
    // Hours are added to today's local midnight: for 3 days and noon, 12 + 72 = 84. Adding ticks
    // carries over month and year ends, and the hour stays the same on the local clock when
    // daylight saving changes in between.
    return DateTime::FromTicks(midnight.get_Ticks() + (NotificationServiceNames::kReminderHour + 24LL * days) * kTicksPerHour, DateTimeKind::Local);
}

void NotificationService::OnNotificationOpened(ReceivedNotification* notification)
{
    // An opened notification is reported whatever the analytics switch says.
    AnalyticsReporter* reporter = GenericSingleton<AnalyticsReporter>::GetStoredInstance();
    if (reporter == nullptr || notification == nullptr)
        return;
    auto* values = plat::do2rur::New<AnalyticsParameters>();
    values->Set(NotificationServiceNames::SourceParam, notification->text != nullptr ? notification->text->ToUtf8() : std::string());
    // This parameter carries the notification's id here, -1 when it had none, whereas the prompt
    // event puts the prompt count in it.
    values->Set(NotificationServiceNames::CountParam, std::to_string(notification->id));
    reporter->LogEvent(NotificationServiceNames::NotificationOpenedEvent, values);
}

void NotificationService::OnNotificationsDelivered(plat::do2rur::Array<ReceivedNotification*>*)
{
}

void NotificationToggle::Start()
{
    ZizavEngine::Transform* own = get_transform();
    ZizavEngine::Transform* off = own->Find(String::New(NotificationServiceNames::OffIndicatorName));
    ZizavEngine::Transform* on = own->Find(String::New(NotificationServiceNames::OnIndicatorName));
    offIndicator = IsAlive(off) ? off->get_gameObject() : nullptr;
    onIndicator = IsAlive(on) ? on->get_gameObject() : nullptr;
    // Both start hidden and stay so when no service is stored.
    for (ZizavEngine::GameObject* indicator : {offIndicator, onIndicator})
        if (IsAlive(indicator))
            indicator->SetActive(false);
    if (NotificationService* service = GenericSingleton<NotificationService>::GetStoredInstance())
    {
        service->onEnabledChanged = NotificationService::EnabledHandler::Combine(service->onEnabledChanged, NotificationService::EnabledHandler::Bind<&NotificationToggle::SetState>(this));
        // The event reports later changes only, so the present state is applied by hand.
        SetState(NotificationService::IsEnabled());
    }
}

void NotificationToggle::OnDestroy()
{
    // The service is a persistent instance and can outlive this toggle; a handler left behind
    // would be called on a destroyed object.
    if (NotificationService* service = GenericSingleton<NotificationService>::GetStoredInstance())
        service->onEnabledChanged = NotificationService::EnabledHandler::Remove(service->onEnabledChanged, NotificationService::EnabledHandler::Bind<&NotificationToggle::SetState>(this));
}

void NotificationToggle::SetState(bool on)
{
    if (IsAlive(onIndicator))
        onIndicator->SetActive(on);
    if (IsAlive(offIndicator))
        offIndicator->SetActive(!on);
}

void NotificationToggle::OnPressed()
{
    NotificationService* service = GenericSingleton<NotificationService>::GetStoredInstance();
    if (service == nullptr)
        return;
    // The setting is on here, so toggling without a value switches it off. In the other case
    // nothing is stored: the forced prompt opens and the indicators stay until the setting
    // changes.
    if (NotificationService::IsEnabled())
        service->ApplySetting(std::nullopt);
    else
        service->ShowPrompt(String::New(NotificationServiceNames::ToggleSourceName), true);
}
}
