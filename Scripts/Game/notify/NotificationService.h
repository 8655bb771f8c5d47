#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The local-notification setting (on or off, kept in the local progress) and, while it is on,
// the four re-engagement reminders; other systems schedule and cancel their notifications by
// kind through it. It counts the chances the permission prompt had to appear and shows the
// prompt at the first and the tenth of them only.
namespace ZizavEngine
{
class GameObject;
}

namespace Cobblecart
{
class NotificationScheduler;
class ReceivedNotification;

// A notification's kind: its name is the suffix of a reminder's text keys; kinds 2 to 5 are the
// reminders, the others belong to the systems that schedule them.
enum class NotificationKind : std::int32_t
{
    None = 0,
    Reminder3Days = 2,
    Reminder7Days = 3,
    Reminder14Days = 4,
    Reminder28Days = 5,
};

class NotificationService : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(NotificationService, ZizavEngine::NuboBehaviour)
public:
    using EnabledHandler = ZizavEngine::Events::ZizavAction<bool>;

    DO2RUR_FIELD(Public, EnabledHandler*, onEnabledChanged)
    DO2RUR_FIELD(Private, NotificationScheduler*, scheduler)
    DO2RUR_FIELD(Private, bool, subscribed)

    void Awake();
    DO2RUR_METHOD(Awake)
    void Start() { RescheduleIfEnabled(); }
    DO2RUR_METHOD(Start)

    static bool IsEnabled();
    static bool HasSetting();
    static std::int32_t PromptCount();

    void RescheduleIfEnabled();
    void Disable() { DisableScheduling(); }
    void SetEnabled(bool value) { ApplySetting(value); }
    // Without a value the setting toggles; the very first toggle turns it on.
    void ApplySetting(std::optional<bool> value);
    void ShowPrompt(System::String* source, bool force);
    // Nothing while the setting is off, without a scheduler, or for an empty title or body.
    void ScheduleIfEnabled(System::String* title, System::String* body, System::DateTime fireTime, std::int32_t kind, std::int32_t idOffset);
    void CancelNotification(std::int32_t kind, std::int32_t idOffset) { CancelById(kind + idOffset); }
    void CancelById(std::int32_t id);
    bool get_IsSubscribed() { return subscribed; }

    static System::String* GetReminderTitle(std::int32_t kind);
    static System::String* GetReminderBody(std::int32_t kind);
    // The text as it survives a trip through UTF-8 bytes.
    static System::String* CleanText(System::String* text);
    // The kind's name, as its text keys end; its number for a kind without one.
    static std::string KindName(std::int32_t kind);
    // Noon, local time, of the day that many days after today.
    static System::DateTime ReminderTime(std::int32_t days);
    DO2RUR_END

private:
    void EnableScheduling();
    void DisableScheduling();
    void ScheduleReminder(std::int32_t kind, std::int32_t days);
    void OnNotificationOpened(ReceivedNotification* notification);
    void OnNotificationsDelivered(plat::do2rur::Array<ReceivedNotification*>* delivered);
};

// The settings screen's on/off button of the service's setting: its two indicators follow the
// setting; a press turns notifications off, or asks for them through the prompt.
class NotificationToggle : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(NotificationToggle, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, offIndicator)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, onIndicator)

    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void SetState(bool on);
    void OnPressed();
    DO2RUR_METHOD(OnPressed)
    DO2RUR_END
};
}
