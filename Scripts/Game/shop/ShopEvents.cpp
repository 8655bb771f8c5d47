/*
 * Works out which dated shop events are running, schedules notifications for those still to come,
 * and pops up reminder dialogs when the shop sends code 1. An event is a table row whose value
 * holds a start and an end joined by a dash; both are read as UTC and compared with the synced
 * server clock. Each reminder leads from OnShopEvent through its dialog's confirm and close
 * handlers to LogReminderClosed, where a shared flag keeps a confirmed and then closed reminder
 * from being reported twice.
 */
#include "Content/Manifest/services/Shop.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/shop/ShopPanel.h"

#include "Scripts/Game/notify/NotificationScheduler.h"
#include "Scripts/Game/notify/NotificationService.h"
#include "Scripts/Game/promo/PromoHost.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>

namespace Cobblecart
{
namespace
{
namespace Shop = Manifest::Shop;
constexpr std::int64_t kEventDay = 86400;
constexpr std::int64_t kEventHalfDay = 43200;

// Cuts at the first dash only. Without one the whole value is the start and the end is empty,
// which EventSecondsLeft takes as a one-day event.
std::pair<std::string, std::string> EventSplit(const std::string& value)
{
    const std::size_t dash = value.find('-');
    if (dash == std::string::npos)
        return {value, std::string()};
    return {value.substr(0, dash), value.substr(dash + 1)};
}

// Reads the text exactly in the format; false when anything is left over or missing.
bool EventParseExact(const std::string& text, const char* format, std::tm& out)
{
    // Parsed into a local, so the caller's value is untouched when the text does not fit.
    std::tm parsed {};
    const char* end = strptime(text.c_str(), format, &parsed);
    if (end == nullptr || *end != '\0')
        return false;
    out = parsed;
    return true;
}

// The UTC day as eight digits: 0 gives 19700101 and 86400 gives 19700102. The reminder's
// once-a-day check compares these texts.
std::string EventDayText(std::int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm day {};
    gmtime_r(&time, &day);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &day);
    return text;
}
}

// The formats are tried in their listed order and the first that fits the whole text wins. Empty
// and unreadable texts both give 0, so callers cannot tell them apart.
std::int64_t ShopPanel::ParseEventDate(const std::string& text)
{
    if (text.empty())
        return 0;
    for (const char* format : Shop::kEventDateFormats)
    {
        std::tm parsed {};
        if (EventParseExact(text, format, parsed))
            return static_cast<std::int64_t>(timegm(&parsed));
    }
    return 0;
}

// Seconds since 1970 by the server, or 0 until the clock is synced. With 0, an event whose start
// is 0 or later does not count as running.
std::int64_t ShopPanel::NowSeconds()
{
    ServerClock* clock = GenericSingleton<ServerClock>::GetInstance();
    return clock != nullptr && clock->IsSynced() ? clock->GetServerTime() : 0;
}

// Gives -1 outside the event. The start itself is still outside: the event begins one second
// later. A start that cannot be read is 0, so such an event counts as begun and only its end
// limits it.
std::int32_t ShopPanel::EventSecondsLeft(const std::string& start, const std::string& end)
{
    const std::int64_t s = ParseEventDate(start);
    // The end date's whole day counts.
    const std::int64_t e = ParseEventDate(end) + kEventDay;
    std::int64_t m = e;
    // An empty, unreadable or too early end makes the event last one day from its start. With a
    // start of 1000000 and no end, e is 86400, so m becomes 1086400; at 1000100 the answer is
    // 86300.
    if (s >= 1 && e <= s)
        m = s + kEventDay;
    const std::int64_t now = NowSeconds();
    // An end more than 68 years away is as far as the answer reaches, not a wrapped value.
    if (s < now && now < m)
        return static_cast<std::int32_t>(std::min<std::int64_t>(m - now, INT32_MAX));
    return -1;
}

bool ShopPanel::IsEventRunning(const std::string& name)
{
    if (name.empty())
        return false;
    const auto table = GameDataTable::GetTableMap(Shop::kEventTable);
    for (const auto& [key, value] : table)
    {
        if (key != name)
            continue;
        if (value.empty())
            return false;
        const auto [start, end] = EventSplit(value);
        // A flag saved under the event's name plus the suffix ends the event for this player, even
        // while its dates still run.
        if (EventSecondsLeft(start, end) >= 1 && !GameProgress::GetBool(name + Shop::kEventSeenSuffix, false))
            return true;
    }
    return false;
}

void ShopPanel::ScheduleEventNotifications()
{
    const auto table = GameDataTable::GetTableMap(Shop::kEventTable);
    const std::int64_t now = NowSeconds();
    std::int32_t index = 0;
    for (const auto& [key, value] : table)
    {
        const std::int64_t start = ParseEventDate(EventSplit(value).first);
        // A start that could not be read is 0 and never lies ahead, so its row gets no
        // notification.
        if (now < start)
            ScheduleEventNotification(key, start, index);
        // Rows that are skipped count too, so an event keeps its index when events before it in
        // the table have already started.
        ++index;
    }
}

// The first two names share a title and category 100 but have their own bodies; the fifth has its
// own title and body and category 200. Any other name schedules nothing.
void ShopPanel::ScheduleEventNotification(const std::string& name, std::int64_t start, std::int32_t index)
{
    const char* titleKey = nullptr;
    const char* bodyKey = nullptr;
    std::int32_t category = 0;
    if (name == Shop::kEventNames[0] || name == Shop::kEventNames[1])
    {
        titleKey = Shop::kEventTitleKeys[0];
        bodyKey = Shop::kEventBodyKeys[name == Shop::kEventNames[0] ? 0 : 1];
        category = 100;
    }
    else if (name == Shop::kEventNames[4])
    {
        titleKey = Shop::kEventTitleKeys[1];
        bodyKey = Shop::kEventBodyKeys[2];
        category = 200;
    }
    else
        return;
    Localization* localization = GenericSingleton<Localization>::GetInstance();
    // A missing entry falls back to the key itself, so the notification still has some text.
    const auto textOf = [localization](const char* key) {
        TextEntry* entry = localization != nullptr ? localization->GetEntry(System::String::New(key)) : nullptr;
        return entry != nullptr ? Utf8(entry->text) : std::string(key);
    };
    // The time is twelve hours after the start: a start read as midnight UTC gives noon UTC of
    // that day.
    if (NotificationService* service = GenericSingleton<NotificationService>::GetInstance(); IsAlive(service))
        service->ScheduleIfEnabled(System::String::New(textOf(titleKey).c_str()), System::String::New(textOf(bodyKey).c_str()),
            NotificationTime::FromWallSeconds(static_cast<double>(start + kEventHalfDay)), category, index);
}

void ShopPanel::OnShopEvent(std::int32_t code)
{
    if (code != 1)
        return;
    // Only the first four events have reminders; the fifth one gets just a notification.
    bool running[4];
    for (int i = 0; i < 4; ++i)
        running[i] = IsEventRunning(Shop::kEventNames[i]);
    const std::int64_t now = NowSeconds();
    // Places a copy of the prefab at the tagged GUI camera, or at the origin without one, moved
    // along z by the depth. A prefab without a Dialog is still shown and kept, but reports
    // nothing.
    const auto popUp = [this](ZizavEngine::GameObject* prefab, float depth, const char* eventName, ZizavEngine::GameObject*& kept) -> ZizavEngine::GameObject* {
        if (!IsAlive(prefab))
            return nullptr;
        ZizavEngine::Vector3 at {0, 0, 0};
        if (ZizavEngine::Camera* camera = GuiManager::FindTaggedComponent())
            at = camera->get_transform()->get_position();
        at.z += depth;
        auto* shown = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab, at, ZizavEngine::Quaternion {0, 0, 0, 1}));
        if (!IsAlive(shown))
            return nullptr;
        shown->SetActive(true);
        if (Dialog* dialog = GetComponentOf<Dialog>(shown))
        {
            // The flag and the event's name are set before the dialog opens, so its handlers have
            // what they report. The name goes to one of two fields by prefab, because both
            // reminders can be up at once.
            reminderShown = true;
            (prefab == reminderPrefabA ? s_DayReminderEvent : s_ReminderEvent) = eventName;
            dialog->add_OnClose(this, &ShopPanel::OnReminderClosed);
            dialog->SetConfirmAction(this, &ShopPanel::OnReminderAction);
            dialog->Open();
        }
        kept = shown;
        return shown;
    };
    bool promo = true;
    // The third and fourth events share the daily reminder; the third gives the name when both
    // run.
    if (running[2] || running[3])
    {
        // Once a calendar day.
        const std::string last = GameProgress::GetString(Shop::kDayReminderKey, "");
        if (last != EventDayText(now) && IsAlive(reminderPrefabA))
        {
            popUp(reminderPrefabA, 2.0f, running[2] ? Shop::kEventNames[2] : Shop::kEventNames[3], shownDayReminder);
            GameProgress::SetString(Shop::kDayReminderKey, EventDayText(now));
            promo = false;
        }
    }
    if (running[0] || running[1])
    {
        const std::string lastText = GameProgress::GetString(Shop::kHalfDayReminderKey, "");
        const std::int64_t last = lastText.empty() ? 0 : std::strtoll(lastText.c_str(), nullptr, 10);
        // More than half a day must have passed: with 1000000 saved, 1043200 is still too early
        // and 1043201 shows the reminder. Nothing saved reads as 0, so the first reminder is not
        // held back.
        if (now - last > kEventHalfDay && IsAlive(reminderPrefabB))
        {
            ZizavEngine::GameObject* shown = popUp(reminderPrefabB, 5.0f, running[0] ? Shop::kEventNames[0] : Shop::kEventNames[1], shownReminder);
            GameProgress::SetString(Shop::kHalfDayReminderKey, std::to_string(now));
            // A prefab without the text child or its mesh keeps the text it was made with.
            if (IsAlive(shown))
                if (ZizavEngine::Transform* label = shown->get_transform()->Find(System::String::New(Shop::kReminderTextChild)))
                    if (auto* mesh = GetComponentOf<ZizavEngine::TextMesh>(label->get_gameObject()))
                    {
                        const char* key = running[1] ? Shop::kReminderTextKeys[1] : Shop::kReminderTextKeys[0];
                        Localization* localization = GenericSingleton<Localization>::GetInstance();
                        TextEntry* entry = localization != nullptr ? localization->GetEntry(System::String::New(key)) : nullptr;
                        mesh->set_text(entry != nullptr ? entry->text : System::String::New(key));
                    }
            promo = false;
        }
    }
    if (IsAlive(startHidden))
        startHidden->SetActive(true);
    // The promotion panel shows only when no reminder did.
    if (StateToggleHost* host = StateToggleHost::get_Instance(); IsAlive(host))
        host->SetState(promo);
}

void ShopPanel::OnReminderAction(System::Object* target, Dialog* dialog)
{
    // The dialog's object tells which reminder was confirmed: the daily one if it matches
    // shownDayReminder, the half-day one otherwise.
    if (ShopPanel* panel = plat::do2rur::As<ShopPanel>(target); IsAlive(panel))
        panel->LogReminderClosed(IsAlive(dialog) && dialog->get_gameObject() == panel->shownDayReminder ? s_DayReminderEvent : s_ReminderEvent, Shop::kReminderActions[1]);
}

void ShopPanel::OnReminderClosed(System::Object* target, Dialog* dialog)
{
    ShopPanel* panel = plat::do2rur::As<ShopPanel>(target);
    if (!IsAlive(panel))
        return;
    // Reported before the fields are cleared below, since the choice of name depends on
    // shownDayReminder.
    panel->LogReminderClosed(IsAlive(dialog) && dialog->get_gameObject() == panel->shownDayReminder ? s_DayReminderEvent : s_ReminderEvent, Shop::kReminderActions[0]);
    // A closed reminder is not shown again: each shop start makes its own.
    if (IsAlive(dialog))
    {
        dialog->remove_OnClose(panel, &ShopPanel::OnReminderClosed);
        ZizavEngine::GameObject* shown = dialog->get_gameObject();
        // Only the field that holds this object is cleared, so the other reminder stays known
        // while it is open.
        if (shown == panel->shownReminder)
            panel->shownReminder = nullptr;
        if (shown == panel->shownDayReminder)
            panel->shownDayReminder = nullptr;
        ZizavEngine::Object::Destroy(shown);
    }
}

// 0 picks the half-day reminder, any other value the daily one. Without an open dialog nothing
// happens.
void ShopPanel::OnReminderButton(std::int32_t which)
{
    ZizavEngine::GameObject* shown = which == 0 ? shownReminder : shownDayReminder;
    Dialog* dialog = IsAlive(shown) ? GetComponentOf<Dialog>(shown) : nullptr;
    if (dialog == nullptr)
        return;
    // The confirm must come first: its report clears reminderShown, so the close that follows adds
    // no second one. The other way round, the press would be logged as a plain close.
    dialog->RaiseConfirm();
    dialog->Close();
}

void ShopPanel::LogReminderClosed(const std::string& eventName, const char* action)
{
    if (!GameConfig::get_AnalyticsEnabled() || !reminderShown)
        return;
    // Cleared before the reporter is looked up, so the reminder counts as reported even when there
    // is none.
    reminderShown = false;
    if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled())
    {
        AnalyticsParameters* values = AnalyticsParameters::Make();
        values->Set(Shop::kReminderEventKey, eventName);
        values->Set(Shop::kReminderActionKey, action);
        reporter->LogEvent(Shop::kReminderAnalyticsEvent, values);
    }
}
}
