// The notification scheduler on the player and the default data set: reminders scheduled by
// delay and repeat reach the system's schedule at their instants with their calendar units,
// wait in the pending file while notifications are off (also across a new start of the
// scheduler) and are handed over when they come back on; delivered notifications, the one that
// launched the app and the device token reach the game's events. The wall clock is the test's.
#include "Content/Manifest/services/Notifications.h"
#include "Content/Manifest/menus/NotificationToggle.h"
#include "Platform/Notifications/LocalNotificationSchedule.h"
#include "Platform/Notifications/RemoteRegistration.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/NotificationServices.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Content/Manifest/services/Daily.h"
#include "Scripts/Game/daily/DailyChallengePopup.h"
#include "Scripts/Game/notify/NotificationPromptDialog.h"
#include "Scripts/Game/notify/NotificationScheduler.h"
#include "Scripts/Game/notify/NotificationService.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/SceneTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace game_notify_startup_tests
{
namespace
{
namespace iOS = ZizavEngine::iOS;
namespace Names = Manifest::Notifications;
using Cobblecart::IosNotificationScheduler;
using Cobblecart::NotificationScheduler;
using Cobblecart::NotificationTime;

// The engine's dates count from 2001-01-01 00:00:00 UTC.
constexpr double kReferenceDate = 978307200.0;
constexpr double kStart = kReferenceDate + 100000.0;
double s_Wall = kStart;
double TestWall()
{
    return s_Wall;
}

// What the fake plug-in and the events heard.
struct Heard
{
    int badge = 0;
    std::vector<int> badgesSet;
    int launchedLocalId = -1000;
    std::vector<std::string> tokens;
    std::vector<std::string> launched;
    std::vector<std::string> received;
};
Heard s_Heard;

bool PluginRegister(bool)
{
    return false;
}
std::int32_t PluginGetBadge()
{
    return s_Heard.badge;
}
void PluginSetBadge(std::int32_t count)
{
    s_Heard.badgesSet.push_back(count);
}
bool PluginLaunchedByLocal(std::int32_t id)
{
    return id == s_Heard.launchedLocalId;
}
bool PluginLaunchedByRemote(const char*)
{
    return false;
}

std::string Describe(Cobblecart::ReceivedNotification* n)
{
    return TextOrNull(n->title) + "|" + TextOrNull(n->text) + "|" + std::to_string(n->id) + "|" + std::to_string(n->userInfo->get_Count()) + "|" + TextOrNull(n->sound);
}

void OnToken(System::String* kind, System::String* token)
{
    s_Heard.tokens.push_back(TextOrNull(kind) + ":" + TextOrNull(token));
}
void OnLaunched(Cobblecart::ReceivedNotification* n)
{
    s_Heard.launched.push_back(Describe(n));
}
void OnReceived(plat::do2rur::Array<Cobblecart::ReceivedNotification*>* list)
{
    for (std::int32_t i = 0; i < list->Length(); ++i)
        s_Heard.received.push_back(Describe((*list)[i]));
}

// Static data is a root of the collector.
NotificationScheduler::TokenReceivedHandler* s_TokenHandler = nullptr;
NotificationScheduler::LaunchedHandler* s_LaunchedHandler = nullptr;
NotificationScheduler::ReceivedHandler* s_ReceivedHandler = nullptr;

System::String* Text(const char* text)
{
    return System::String::New(text);
}

// The system's scheduled notifications: id entry and seconds from the start of the test clock.
struct Held
{
    std::string id;
    double at;
    std::int32_t unit;
    std::string body;
};
std::vector<Held> Scheduled()
{
    std::vector<Held> held;
    plat::do2rur::Array<iOS::LocalNotification*>* list = iOS::NotificationServices::get_scheduledLocalNotifications();
    for (std::int32_t i = 0; i < list->Length(); ++i)
    {
        iOS::LocalNotification* n = (*list)[i];
        auto* id = plat::do2rur::As<System::String>(n->get_userInfo()->get_Item(Text(Names::kIdKey)));
        held.push_back(Held {TextOrNull(id), NotificationTime::ToWallSeconds(n->get_fireDate()) - kStart, static_cast<std::int32_t>(n->get_repeatInterval()),
            TextOrNull(n->get_alertBody())});
        n->Finalize();
    }
    return held;
}

class GameNotifyStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-notify-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        NotificationTime::SetWallClock(&TestWall);
        Cobblecart::NotificationPlugin plugin;
        plugin.registerFor = &PluginRegister;
        plugin.getBadge = &PluginGetBadge;
        plugin.setBadge = &PluginSetBadge;
        plugin.wasLaunchedByLocal = &PluginLaunchedByLocal;
        plugin.wasLaunchedByRemote = &PluginLaunchedByRemote;
        NotificationScheduler::SetPlugin(plugin);
    }
    static void TearDownTestSuite()
    {
        NotificationScheduler::SetPlugin(Cobblecart::NotificationPlugin {});
        NotificationTime::SetWallClock(nullptr);
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    // A new start: no scheduler, nothing scheduled or delivered, no pending file, the stored
    // flag as given (none: the default) and the test clock at its start.
    void SetUp() override
    {
        ASSERT_TRUE(s_Harness->Step([] {
            if (NotificationScheduler* old = NotificationScheduler::get_Instance())
                ZizavEngine::Object::DestroyImmediate(old->get_gameObject());
            ZizavEngine::PlayerPrefs::DeleteAll();
            Cobblecart::NotificationSettings::Forget();
            if (s_TokenHandler != nullptr)
            {
                NotificationScheduler::remove_TokenReceived(s_TokenHandler);
                NotificationScheduler::remove_LaunchedFromNotification(s_LaunchedHandler);
                NotificationScheduler::remove_NotificationsReceived(s_ReceivedHandler);
            }
            std::filesystem::remove(IosNotificationScheduler::PendingFilePath());
            // Prompts an earlier test opened would take this test's taps.
            plat::do2rur::Array<ZizavEngine::Object*>* prompts = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::NotificationPromptDialog>());
            for (std::int32_t i = 0; i < prompts->Length(); ++i)
                ZizavEngine::Object::DestroyImmediate(plat::do2rur::As<Cobblecart::NotificationPromptDialog>((*prompts)[i])->get_gameObject());
        }));
        plat::notifications::LocalNotificationSchedule::Shared().Reset();
        plat::notifications::RemoteRegistration::Shared().Reset();
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([] { ZizavEngine::iOS::NotificationServices::ClearLocalNotifications(); }));
        s_Wall = kStart;
        s_Heard = Heard {};
    }

    // The scheduler started as the front end starts it, listening to its three events.
    static IosNotificationScheduler* Start(bool enabledStored = true)
    {
        if (!enabledStored)
            ZizavEngine::PlayerPrefs::SetInt(Text(Names::kEnabledKey), 0);
        auto* scheduler = plat::do2rur::As<IosNotificationScheduler>(NotificationScheduler::get_Instance());
        EXPECT_TRUE(scheduler->Initialize(true, 500, true));
        if (s_TokenHandler != nullptr)
        {
            NotificationScheduler::remove_TokenReceived(s_TokenHandler);
            NotificationScheduler::remove_LaunchedFromNotification(s_LaunchedHandler);
            NotificationScheduler::remove_NotificationsReceived(s_ReceivedHandler);
        }
        s_TokenHandler = NotificationScheduler::TokenReceivedHandler::Bind<&OnToken>();
        s_LaunchedHandler = NotificationScheduler::LaunchedHandler::Bind<&OnLaunched>();
        s_ReceivedHandler = NotificationScheduler::ReceivedHandler::Bind<&OnReceived>();
        NotificationScheduler::add_TokenReceived(s_TokenHandler);
        NotificationScheduler::add_LaunchedFromNotification(s_LaunchedHandler);
        NotificationScheduler::add_NotificationsReceived(s_ReceivedHandler);
        return scheduler;
    }

    static std::int32_t PendingFileCount()
    {
        std::ifstream file(IosNotificationScheduler::PendingFilePath(), std::ios::binary);
        if (!file)
            return -1;
        char bytes[4] = {};
        file.read(bytes, 4);
        return static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8);
    }

    static inline std::filesystem::path* s_Bundle = nullptr;
    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
};

TEST_F(GameNotifyStartup, ARepeatOfSoManySecondsRepeatsByItsCalendarUnit)
{
    const struct
    {
        std::int32_t seconds;
        std::int32_t unit;
    } cases[] = {
        {2, IosNotificationScheduler::kSecond},
        {3, IosNotificationScheduler::kMinute},
        {179, IosNotificationScheduler::kMinute},
        {180, IosNotificationScheduler::kHour},
        {86400, IosNotificationScheduler::kDay},
        {604800, IosNotificationScheduler::kWeek},
        {2592000, IosNotificationScheduler::kMonth},
        {10000000, IosNotificationScheduler::kQuarter},
        {31536000, IosNotificationScheduler::kYear},
        {94608000, IosNotificationScheduler::kEra},
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        IosNotificationScheduler* scheduler = Start();
        std::int32_t id = 1;
        for (const auto& c : cases)
            scheduler->ScheduleRepeating(60, c.seconds, Text("Come back"), Text("Your cart waits"), id++, nullptr, nullptr);
        const std::vector<Held> held = Scheduled();
        ASSERT_EQ(std::size(cases), held.size());
        for (std::size_t i = 0; i < held.size(); ++i)
        {
            EXPECT_EQ(std::to_string(i + 1), held[i].id);
            EXPECT_EQ(cases[i].unit, held[i].unit) << cases[i].seconds;
            EXPECT_DOUBLE_EQ(60.0, held[i].at);
            EXPECT_EQ("Come back\nYour cart waits", held[i].body);
        }
    }));
}

// While off, each request waits in the pending file; switched on, each is scheduled by its
// state: a date still ahead at that date, a date passed two seconds later, no date one unit on.
TEST_F(GameNotifyStartup, RequestsMadeWhileOffAreHandedOverByTheirTimesWhenSwitchedOn)
{
    const struct
    {
        const char* id;
        std::int32_t delay;
        std::int32_t repeat; // -1: no repeat
        double firesAfterSwitchOn;
    } cases[] = {
        {"1", 600, -1, 600.0 - 100.0},
        {"2", 30, -1, 2.0},
        {"3", 0, 60, 60.0},
        {"4", 0, 3600, 3600.0},
        {"5", 5000, 86400, 5000.0 - 100.0},
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        IosNotificationScheduler* scheduler = Start();
        scheduler->SetEnabled(false);
        EXPECT_EQ(0, ZizavEngine::PlayerPrefs::GetInt(Text(Names::kEnabledKey), 1));
        std::int32_t made = 0;
        for (const auto& c : cases)
        {
            const std::int32_t id = std::stoi(c.id);
            if (c.repeat < 0)
                scheduler->Schedule(c.delay, Text("Title"), Text("Text"), id, nullptr, Text("ding.caf"));
            else
                scheduler->ScheduleRepeating(c.delay, c.repeat, Text("Title"), Text("Text"), id, nullptr, Text("ding.caf"));
            EXPECT_EQ(++made, PendingFileCount());
        }
        EXPECT_TRUE(Scheduled().empty()) << "nothing reaches the system while off";
    }));
    s_Wall = kStart + 100.0;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* scheduler = plat::do2rur::As<IosNotificationScheduler>(NotificationScheduler::get_Instance());
        scheduler->SetEnabled(true);
        EXPECT_EQ(-1, PendingFileCount()) << "the file is gone";
        EXPECT_EQ(0, scheduler->get_PendingCount());
        const std::vector<Held> held = Scheduled();
        ASSERT_EQ(std::size(cases), held.size());
        for (std::size_t i = 0; i < held.size(); ++i)
        {
            EXPECT_EQ(cases[i].id, held[i].id);
            EXPECT_NEAR(100.0 + cases[i].firesAfterSwitchOn, held[i].at, 1e-3) << cases[i].id;
        }
    }));
}

// Switched off with three notifications scheduled, the scheduler keeps them in its file; a new
// start with notifications off reads them back, and switching on restores them at their instants.
TEST_F(GameNotifyStartup, SwitchingOffKeepsTheScheduledOnesAcrossANewStartAndOnRestoresThem)
{
    ASSERT_TRUE(s_Harness->Step([] {
        IosNotificationScheduler* scheduler = Start();
        scheduler->Schedule(300, Text("A"), Text("first"), 11, nullptr, nullptr);
        scheduler->Schedule(900, Text(""), Text("second"), 12, nullptr, nullptr);
        scheduler->ScheduleRepeating(7200, 86400, Text("C"), Text("third"), 13, nullptr, nullptr);
        ASSERT_EQ(3u, Scheduled().size());
        scheduler->SetEnabled(false);
        EXPECT_TRUE(Scheduled().empty());
        EXPECT_EQ(3, PendingFileCount());
        ZizavEngine::Object::DestroyImmediate(scheduler->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Step([] {
        IosNotificationScheduler* scheduler = Start(false);
        EXPECT_FALSE(scheduler->get_IsEnabled());
        ASSERT_EQ(3, scheduler->get_PendingCount());
        EXPECT_TRUE(Scheduled().empty()) << "a start with notifications off hands nothing over";
        scheduler->SetEnabled(true);
        const std::vector<Held> held = Scheduled();
        ASSERT_EQ(3u, held.size());
        EXPECT_EQ((std::vector<std::string> {held[0].id, held[1].id, held[2].id}), (std::vector<std::string> {"11", "12", "13"}));
        EXPECT_NEAR(300.0, held[0].at, 1e-3);
        EXPECT_NEAR(900.0, held[1].at, 1e-3);
        EXPECT_NEAR(7200.0, held[2].at, 1e-3);
        EXPECT_EQ("A\nfirst", held[0].body);
        EXPECT_EQ("second", held[1].body);
        EXPECT_EQ(IosNotificationScheduler::kDay, held[2].unit);
    }));
}

TEST_F(GameNotifyStartup, ANewRequestWithAnIdReplacesTheOldOneAndCancelRemovesItByItsId)
{
    ASSERT_TRUE(s_Harness->Step([] {
        IosNotificationScheduler* scheduler = Start();
        scheduler->Schedule(300, Text("A"), Text("old"), 21, nullptr, nullptr);
        scheduler->Schedule(400, Text("B"), Text("other"), 22, nullptr, nullptr);
        scheduler->Schedule(500, Text("A"), Text("new"), 21, nullptr, nullptr);
        std::vector<Held> held = Scheduled();
        ASSERT_EQ(2u, held.size());
        EXPECT_EQ("22", held[0].id);
        EXPECT_EQ("A\nnew", held[1].body);
        scheduler->Cancel(22);
        held = Scheduled();
        ASSERT_EQ(1u, held.size());
        EXPECT_EQ("21", held[0].id);
        // Off, the pending records are cancelled by id too.
        scheduler->SetEnabled(false);
        scheduler->Schedule(100, Text("C"), Text("held"), 23, nullptr, nullptr);
        EXPECT_EQ(2, scheduler->get_PendingCount());
        scheduler->Cancel(21);
        EXPECT_EQ(1, scheduler->get_PendingCount());
        EXPECT_EQ(1, PendingFileCount());
    }));
}

// Switching to the setting already in force does nothing: switched on, no badge is set again;
// switched off, the requests held in the pending file stay there.
TEST_F(GameNotifyStartup, SwitchingToTheSettingInForceChangesNothing)
{
    ASSERT_TRUE(s_Harness->Step([] {
        IosNotificationScheduler* scheduler = Start();
        scheduler->Schedule(300, Text("Later"), Text("Ride"), 31, nullptr, nullptr);
        const std::vector<int> badges = s_Heard.badgesSet;
        scheduler->SetEnabled(true);
        EXPECT_EQ(badges, s_Heard.badgesSet);
        EXPECT_EQ(1u, Scheduled().size());
        scheduler->SetEnabled(false);
        ASSERT_EQ(1, PendingFileCount());
        const std::vector<int> offBadges = s_Heard.badgesSet;
        scheduler->SetEnabled(false);
        EXPECT_EQ(1, PendingFileCount());
        EXPECT_EQ(1, scheduler->get_PendingCount());
        EXPECT_EQ(offBadges, s_Heard.badgesSet);
        EXPECT_EQ(0, ZizavEngine::PlayerPrefs::GetInt(Text(Names::kEnabledKey), 1));
    }));
}

// A delivered notification reaches the received event with its title, text, id, user info
// (without the id entry) and sound; the one that launched the app also reaches the launch event;
// the badge is the larger of the stored count and the system's.
TEST_F(GameNotifyStartup, DeliveredNotificationsAndTheLaunchingOneReachTheGame)
{
    ASSERT_TRUE(s_Harness->Step([] {
        IosNotificationScheduler* scheduler = Start();
        auto* info = plat::do2rur::New<System::Collections::Hashtable>();
        info->set_Item(Text("level"), Text("3"));
        scheduler->Schedule(30, Text("Come back"), Text("Your cart waits"), 7, info, Text("ding.caf"));
        scheduler->Schedule(60, nullptr, Text("No title"), 8, nullptr, nullptr);
    }));
    s_Heard.launchedLocalId = 7;
    plat::notifications::LocalNotificationSchedule::Shared().FireDue(kStart - kReferenceDate + 60.0);
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_EQ((std::vector<std::string> {"Come back|Your cart waits|7|1|ding.caf"}), s_Heard.launched);
    EXPECT_EQ((std::vector<std::string> {"Come back|Your cart waits|7|1|ding.caf", "|No title|8|0|"}), s_Heard.received);
    ASSERT_TRUE(s_Harness->Step([] {
        EXPECT_EQ(0, iOS::NotificationServices::get_localNotificationCount()) << "reported once";
        auto* scheduler = plat::do2rur::As<IosNotificationScheduler>(NotificationScheduler::get_Instance());
        s_Heard.badge = 4;
        ZizavEngine::PlayerPrefs::SetInt(Text(Names::kBadgeKey), 2);
        EXPECT_EQ(4, scheduler->GetBadgeNumber());
        scheduler->SetBadgeNumber(5);
        EXPECT_EQ(5, ZizavEngine::PlayerPrefs::GetInt(Text(Names::kBadgeKey), 0));
        scheduler->SetEnabled(false);
        scheduler->SetBadgeNumber(6);
        // The start set the badge it found (0), then 5; switching off clears it and 6 is only stored.
        EXPECT_EQ((std::vector<int> {0, 5, 0}), s_Heard.badgesSet);
        EXPECT_EQ(6, ZizavEngine::PlayerPrefs::GetInt(Text(Names::kBadgeKey), 0));
    }));
}

TEST_F(GameNotifyStartup, TheDeviceTokenReachesTheGameInTheSettingsFormat)
{
    const std::vector<uint8_t> token = {0x0f, 0xa0, 0x42, 0x00, 0xff};
    plat::notifications::RemoteRegistration::Shared().SetDeviceToken(token);
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::NotificationSettings* settings = Cobblecart::NotificationSettings::get_Instance();
        ASSERT_NE(nullptr, settings);
        EXPECT_EQ(Cobblecart::NotificationSettings::kTokenHex, settings->get_TokenFormat());
        settings->set_RemoteNotifications(true);
        Start();
    }));
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_EQ((std::vector<std::string> {std::string(Names::kTokenKind) + ":0fa04200ff"}), s_Heard.tokens);
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* bytes = plat::do2rur::NewArray<std::uint8_t>(static_cast<std::int32_t>(token.size()));
        for (std::size_t i = 0; i < token.size(); ++i)
            (*bytes)[static_cast<std::int32_t>(i)] = token[i];
        Cobblecart::NotificationSettings::get_Instance()->set_TokenFormat(Cobblecart::NotificationSettings::kTokenBase64);
        EXPECT_EQ("D6BCAP8=", TextOrNull(IosNotificationScheduler::TokenToString(bytes)));
    }));
}

// The pending file is outside input: a damaged one gives the records it holds whole, and a
// count far beyond its bytes reserves nothing for them; neither stops the game.
TEST_F(GameNotifyStartup, ADamagedPendingFileGivesItsWholeRecordsOnly)
{
    std::string whole;
    ASSERT_TRUE(s_Harness->Step([&] {
        IosNotificationScheduler* scheduler = Start();
        scheduler->SetEnabled(false);
        scheduler->Schedule(300, Text("A"), Text("one"), 31, nullptr, nullptr);
        scheduler->Schedule(300, Text("B"), Text("two"), 32, nullptr, nullptr);
        std::ifstream file(IosNotificationScheduler::PendingFilePath(), std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        ZizavEngine::Object::DestroyImmediate(scheduler->get_gameObject());
    }));
    ASSERT_GT(whole.size(), 20u);
    std::string huge = whole;
    huge[0] = '\xff';
    huge[1] = '\xff';
    huge[2] = '\xff';
    huge[3] = '\x7f';
    const struct
    {
        const char* name;
        std::string bytes;
        std::int32_t records;
    } cases[] = {
        {"cut in the second record", whole.substr(0, whole.size() - 3), 1},
        {"a count far beyond the bytes", huge, 2},
        {"too short for its count", whole.substr(0, 2), 0},
    };
    for (const auto& c : cases)
    {
        {
            std::ofstream(IosNotificationScheduler::PendingFilePath(), std::ios::binary | std::ios::trunc) << c.bytes;
        }
        ASSERT_TRUE(s_Harness->Step([&] {
            if (NotificationScheduler* old = NotificationScheduler::get_Instance())
                ZizavEngine::Object::DestroyImmediate(old->get_gameObject());
            IosNotificationScheduler* scheduler = Start(false);
            EXPECT_EQ(c.records, scheduler->get_PendingCount()) << c.name;
        })) << c.name;
    }
}

// The service's setting: the first toggle turns notifications on, resets the badge and
// schedules the four reminders at noon, local time, 3, 7, 14 and 28 days from today (also when
// it is late in the day); the next toggle turns them off, resets the badge and cancels all. The
// toggle's listeners hear each change.
std::vector<bool> s_Settings;
void HeardSetting(bool on)
{
    s_Settings.push_back(on);
}
Cobblecart::NotificationService::EnabledHandler* s_SettingHandler = nullptr;

// Noon, local time, `days` after the day of `wall`.
double LocalNoonAfter(double wall, int days)
{
    const std::time_t at = static_cast<std::time_t>(wall);
    std::tm local {};
    localtime_r(&at, &local);
    local.tm_hour = 12;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_mday += days;
    local.tm_isdst = -1;
    return static_cast<double>(std::mktime(&local));
}

TEST_F(GameNotifyStartup, TheServicesFirstToggleSchedulesTheFourRemindersAtNoonAndTheNextCancelsThem)
{
    namespace Service = Manifest::NotificationService;
    Cobblecart::NotificationService* service = Cobblecart::GenericSingleton<Cobblecart::NotificationService>::GetInstance();
    ASSERT_NE(nullptr, service);
    // 23:00 local time on the test clock's day.
    s_Wall = LocalNoonAfter(kStart, 0) + 11 * 3600.0;
    s_Settings.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::DeleteKey(Service::EnabledKey);
        Start();
        if (s_SettingHandler == nullptr)
            s_SettingHandler = Cobblecart::NotificationService::EnabledHandler::Bind<&HeardSetting>();
        service->onEnabledChanged = s_SettingHandler;
        EXPECT_FALSE(Cobblecart::NotificationService::HasSetting());
        service->ApplySetting(std::nullopt);
    }));
    EXPECT_TRUE(Cobblecart::NotificationService::IsEnabled());
    EXPECT_TRUE(service->get_IsSubscribed());
    ASSERT_FALSE(s_Heard.badgesSet.empty());
    EXPECT_EQ(0, s_Heard.badgesSet.back());
    ASSERT_TRUE(s_Harness->Step([&] {
        const std::vector<Held> held = Scheduled();
        ASSERT_EQ(4u, held.size());
        for (std::size_t i = 0; i < held.size(); ++i)
        {
            EXPECT_EQ(std::to_string(Service::kReminderKinds[i]), held[i].id);
            EXPECT_DOUBLE_EQ(LocalNoonAfter(s_Wall, Service::kReminderDays[i]), held[i].at + kStart) << i;
            const std::string kind = Cobblecart::NotificationService::KindName(Service::kReminderKinds[i]);
            EXPECT_NE(std::string::npos, held[i].body.find(kind)) << held[i].body;
        }
    }));
    // A '%' goes as a blank; an empty text or body is not scheduled.
    ASSERT_TRUE(s_Harness->Step([&] {
        service->ScheduleIfEnabled(Text("50%off"), Text("today"), NotificationTime::FromWallSeconds(s_Wall + 600.0), 100, 7);
        service->ScheduleIfEnabled(Text(""), Text("today"), NotificationTime::FromWallSeconds(s_Wall + 600.0), 100, 8);
        service->ScheduleIfEnabled(Text("50%off"), nullptr, NotificationTime::FromWallSeconds(s_Wall + 600.0), 100, 9);
        const std::vector<Held> held = Scheduled();
        ASSERT_EQ(5u, held.size());
        EXPECT_EQ("107", held[4].id);
        EXPECT_EQ("50 off\ntoday", held[4].body);
        service->CancelNotification(100, 7);
        EXPECT_EQ(4u, Scheduled().size());
    }));
    // Off: the badge again, nothing left, nothing scheduled while off.
    s_Heard.badgesSet.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        service->ApplySetting(std::nullopt);
        service->ScheduleIfEnabled(Text("Back"), Text("soon"), NotificationTime::FromWallSeconds(s_Wall + 600.0), 100, 1);
    }));
    EXPECT_FALSE(Cobblecart::NotificationService::IsEnabled());
    EXPECT_FALSE(service->get_IsSubscribed());
    ASSERT_FALSE(s_Heard.badgesSet.empty());
    EXPECT_EQ(0, s_Heard.badgesSet.back());
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(Scheduled().empty()); }));
    EXPECT_EQ((std::vector<bool> {true, false}), s_Settings);
    ASSERT_TRUE(s_Harness->Step([&] {
        service->onEnabledChanged = nullptr;
        Cobblecart::GameProgress::DeleteKey(Service::EnabledKey);
    }));
}

// Every chance of the permission prompt counts, forced or not.
TEST_F(GameNotifyStartup, EveryChanceOfThePromptCounts)
{
    Cobblecart::NotificationService* service = Cobblecart::GenericSingleton<Cobblecart::NotificationService>::GetInstance();
    ASSERT_NE(nullptr, service);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::DeleteKey(Manifest::NotificationService::PromptCountKey);
        for (int i = 0; i < 10; ++i)
            service->ShowPrompt(Text("test"), i == 4);
        EXPECT_EQ(10, Cobblecart::NotificationService::PromptCount());
        Cobblecart::GameProgress::DeleteKey(Manifest::NotificationService::PromptCountKey);
    }));
}

// The settings toggle's indicators follow the setting; a press while off asks through the prompt
// (the setting stays), a press while on turns notifications off. Gone, it no longer listens.
TEST_F(GameNotifyStartup, TheToggleShowsTheSettingAndAPressTurnsItOffOrAsks)
{
    namespace Service = Manifest::NotificationService;
    Cobblecart::NotificationService* service = Cobblecart::GenericSingleton<Cobblecart::NotificationService>::GetInstance();
    ASSERT_NE(nullptr, service);
    Cobblecart::NotificationToggle* toggle = nullptr;
    ZizavEngine::GameObject* on = nullptr;
    ZizavEngine::GameObject* off = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::DeleteKey(Service::EnabledKey);
        Cobblecart::GameProgress::DeleteKey(Service::PromptCountKey);
        Start();
        service->onEnabledChanged = nullptr;
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(Text("Toggle"));
        on = plat::do2rur::New<ZizavEngine::GameObject>(Text(Service::OnIndicatorName));
        off = plat::do2rur::New<ZizavEngine::GameObject>(Text(Service::OffIndicatorName));
        on->get_transform()->SetParent(holder->get_transform(), false);
        off->get_transform()->SetParent(holder->get_transform(), false);
        toggle = Cobblecart::AddComponentTo<Cobblecart::NotificationToggle>(holder);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(on, toggle->onIndicator);
    EXPECT_TRUE(off->get_activeSelf());
    EXPECT_FALSE(on->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { toggle->OnPressed(); }));
    EXPECT_FALSE(Cobblecart::NotificationService::IsEnabled());
    EXPECT_EQ(1, Cobblecart::NotificationService::PromptCount());
    ASSERT_TRUE(s_Harness->Step([&] { service->SetEnabled(true); }));
    EXPECT_TRUE(on->get_activeSelf());
    EXPECT_FALSE(off->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { toggle->OnPressed(); }));
    EXPECT_FALSE(Cobblecart::NotificationService::IsEnabled());
    EXPECT_TRUE(off->get_activeSelf());
    EXPECT_FALSE(on->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(Scheduled().empty()); }));
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::DestroyImmediate(toggle->get_gameObject()); }));
    EXPECT_EQ(nullptr, service->onEnabledChanged);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::DeleteKey(Service::EnabledKey);
        Cobblecart::GameProgress::DeleteKey(Service::PromptCountKey);
    }));
}

// The prompt opens in front of the GUI camera, drawn from the data set; each of its buttons,
// tapped, makes its choice, closes the prompt and destroys it. Yes turns notifications on, No
// off; Later and the close button leave the setting as it was.
TEST_F(GameNotifyStartup, ThePromptsButtonsTurnNotificationsOnOrOffOrLeaveThem)
{
    namespace Service = Manifest::NotificationService;
    namespace Prompt = Manifest::NotificationPrompt;
    struct Case
    {
        const char* button;
        std::optional<bool> before;
        std::optional<bool> after;
    };
    const Case cases[] = {
        {Prompt::kAcceptButton, std::nullopt, true},
        {Prompt::kDeclineButton, true, false},
        {Prompt::kDismissButton, std::nullopt, std::nullopt},
        {Prompt::kDismissButton, true, true},
        {Prompt::kCloseButton, false, false},
    };
    Cobblecart::NotificationService* service = Cobblecart::GenericSingleton<Cobblecart::NotificationService>::GetInstance();
    ASSERT_NE(nullptr, service);
    const Cobblecart::PointerProvider before = Cobblecart::GetPointerProvider();
    Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
    PointerTesting::s_Pointer = Cobblecart::PointerRecord {};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.button) + (c.before ? (*c.before ? " while on" : " while off") : " without a setting"));
        Cobblecart::NotificationPromptDialog* prompt = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameProgress::DeleteKey(Service::EnabledKey);
            Start();
            if (c.before)
                Cobblecart::GameProgress::SetBool(Service::EnabledKey, *c.before, Cobblecart::kStorageLocal);
            service->ShowPrompt(Text("test"), true);
            prompt = plat::do2rur::As<Cobblecart::NotificationPromptDialog>(ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<Cobblecart::NotificationPromptDialog>()));
        }));
        ASSERT_NE(nullptr, prompt);
        ASSERT_TRUE(prompt->get_IsOpen());
        ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
        ASSERT_NE(nullptr, camera);
        const ZizavEngine::Vector3 at = prompt->get_transform()->get_position();
        const ZizavEngine::Vector3 eye = camera->get_transform()->get_position();
        EXPECT_FLOAT_EQ(eye.x, at.x);
        EXPECT_FLOAT_EQ(eye.y, at.y);
        EXPECT_FLOAT_EQ(eye.z + 1.0f, at.z);
        ASSERT_TRUE(s_Harness->Frames(2));
        ZizavEngine::Transform* button = prompt->get_transform()->Find(Text(c.button));
        ASSERT_NE(nullptr, button);
        ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, button->get_gameObject()));
        EXPECT_FALSE(Cobblecart::IsAlive(prompt));
        EXPECT_EQ(c.after.has_value(), Cobblecart::NotificationService::HasSetting());
        EXPECT_EQ(c.after.value_or(false), Cobblecart::NotificationService::IsEnabled());
    }
    Cobblecart::SetPointerProvider(before);
    ASSERT_TRUE(s_Harness->Step([&] {
        service->onEnabledChanged = nullptr;
        Cobblecart::GameProgress::DeleteKey(Service::EnabledKey);
        Cobblecart::GameProgress::DeleteKey(Service::PromptCountKey);
    }));
}

// The settings panel of the main menu carries the notifications' button: it shows the bell of
// the setting, a tap while on turns reminders off, and a tap while off asks through the prompt.
TEST_F(GameNotifyStartup, TheSettingsPanelsBellShowsTheSettingTurnsItOffAndAsksToTurnItOn)
{
    namespace Service = Manifest::NotificationService;
    Cobblecart::NotificationService* service = Cobblecart::GenericSingleton<Cobblecart::NotificationService>::GetInstance();
    ASSERT_NE(nullptr, service);
    Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness);
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::DeleteKey(Service::PromptCountKey);
        Start();
        service->SetEnabled(true);
        menu->OnMenuButton(Cobblecart::MainMenu::kOpenSettings, 0);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ZizavEngine::Transform* button = menu->settingsPanel->get_transform()->Find(Text(Manifest::NotificationToggleButton::kObject));
    ASSERT_NE(nullptr, button) << "the settings panel has no notifications button";
    ASSERT_TRUE(button->get_gameObject()->get_activeInHierarchy());
    ZizavEngine::GameObject* on = button->Find(Text(Service::OnIndicatorName))->get_gameObject();
    ZizavEngine::GameObject* off = button->Find(Text(Service::OffIndicatorName))->get_gameObject();
    EXPECT_TRUE(on->get_activeSelf());
    EXPECT_FALSE(off->get_activeSelf());
    ASSERT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(on));

    const Cobblecart::PointerProvider before = Cobblecart::GetPointerProvider();
    Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
    PointerTesting::s_Pointer = Cobblecart::PointerRecord {};
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, button->get_gameObject()));
    EXPECT_FALSE(Cobblecart::NotificationService::IsEnabled());
    EXPECT_FALSE(on->get_activeSelf());
    EXPECT_TRUE(off->get_activeSelf());
    EXPECT_EQ(nullptr, ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<Cobblecart::NotificationPromptDialog>()));

    // Off, the tap opens the prompt whatever its count; accepting it rings the bell again.
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, button->get_gameObject()));
    auto* prompt = plat::do2rur::As<Cobblecart::NotificationPromptDialog>(ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<Cobblecart::NotificationPromptDialog>()));
    ASSERT_NE(nullptr, prompt);
    EXPECT_TRUE(prompt->get_IsOpen());
    ASSERT_TRUE(s_Harness->Step([&] { prompt->OnAccept(); }));
    EXPECT_TRUE(Cobblecart::NotificationService::IsEnabled());
    EXPECT_TRUE(on->get_activeSelf());
    EXPECT_FALSE(off->get_activeSelf());
    Cobblecart::SetPointerProvider(before);
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        menu->settingsPanel->SetActive(false);
        menu->ShowMainPanel();
        Cobblecart::GameProgress::DeleteKey(Service::EnabledKey);
        Cobblecart::GameProgress::DeleteKey(Service::PromptCountKey);
    }));
}

// The prompt asks over the daily popup, which gives it its first chance: while it shows, a tap
// on the popup's close button behind it does nothing; once it is answered, the same tap works.
TEST_F(GameNotifyStartup, ThePromptOverTheDailyPopupTakesTheTapsOnThePopupsButtonsUntilItCloses)
{
    namespace Service = Manifest::NotificationService;
    namespace Prompt = Manifest::NotificationPrompt;
    Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness);
    ASSERT_NE(nullptr, menu);
    const Cobblecart::PointerProvider before = Cobblecart::GetPointerProvider();
    Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
    PointerTesting::s_Pointer = Cobblecart::PointerRecord {};
    Cobblecart::DailyChallengePopup* popup = nullptr;
    Cobblecart::NotificationPromptDialog* prompt = nullptr;
    // No setting yet and no chance before: the popup's first showing asks.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::DeleteKey(Service::EnabledKey);
        Cobblecart::GameProgress::DeleteKey(Service::PromptCountKey);
        Start();
        popup = Cobblecart::DailyChallengePopup::get_Instance();
        ASSERT_NE(nullptr, popup);
        popup->Show();
        prompt = plat::do2rur::As<Cobblecart::NotificationPromptDialog>(ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<Cobblecart::NotificationPromptDialog>()));
    }));
    ASSERT_NE(nullptr, prompt);
    ASSERT_TRUE(s_Harness->Frames(2));
    ZizavEngine::Transform* close = popup->get_transform()->Find(Text(Manifest::Daily::kPopupClose));
    ASSERT_NE(nullptr, close);
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, close->get_gameObject()));
    EXPECT_TRUE(Cobblecart::DailyChallengePopup::get_IsOpen()) << "the popup's close answered behind the prompt";
    EXPECT_TRUE(prompt->get_IsOpen());
    EXPECT_FALSE(Cobblecart::NotificationService::HasSetting());
    // Answered, the prompt is gone and the popup's close button closes it.
    ZizavEngine::Transform* later = prompt->get_transform()->Find(Text(Prompt::kDismissButton));
    ASSERT_NE(nullptr, later);
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, later->get_gameObject()));
    EXPECT_FALSE(Cobblecart::IsAlive(prompt));
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, close->get_gameObject()));
    EXPECT_FALSE(Cobblecart::DailyChallengePopup::get_IsOpen());
    Cobblecart::SetPointerProvider(before);
    ASSERT_TRUE(s_Harness->Step([&] {
        if (Cobblecart::DailyChallengePopup::get_IsOpen())
            popup->Close();
        Cobblecart::GameProgress::DeleteKey(Service::EnabledKey);
        Cobblecart::GameProgress::DeleteKey(Service::PromptCountKey);
    }));
}
}
}
