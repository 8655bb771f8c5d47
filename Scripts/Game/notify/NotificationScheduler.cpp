/*
 * Schedules iOS local notifications, keeps them in a file while notifications are switched off,
 * and passes delivered ones and the push token to listeners. A schedule call builds a notification
 * that carries its id in the user info; when enabled it goes to the system, otherwise it becomes a
 * record in the pending list on disk. SetEnabled moves notifications between those two places, so
 * Initialize has to load the file before calling it. Update polls for the token and for
 * deliveries, raises the events and clears what it reported, re-arming repeating notifications.
 * Current time comes from one replaceable wall clock, and settings come from an asset or from
 * defaults built in memory.
 */
#include "Scripts/Game/notify/NotificationScheduler.h"

#include "Content/Manifest/services/Notifications.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/NotificationServices.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/KeyValueStore.h"

#include <openssl/evp.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace Cobblecart
{
namespace
{
namespace NotifyNames = Manifest::Notifications;
namespace iOS = ZizavEngine::iOS;
using System::DateTime;
using System::DateTimeKind;
using System::String;
using System::Collections::Hashtable;

// 0001-01-01 to 1970-01-01 in ticks.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;
// The low 62 bits of a packed date are its ticks; the two bits above them are its DateTimeKind.
constexpr std::uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFULL;
// A record is at least its five length bytes, its date and its two counts.
constexpr std::size_t kSmallestRecord = 3 + 8 + 4 + 4;

double SystemWallSeconds()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The clock behind NotificationTime::WallSeconds; SetWallClock replaces it and never leaves it
// null.
NotificationTime::WallClock s_WallClock = &SystemWallSeconds;

String* NotifyText(const char* text)
{
    return String::New(text);
}

// Null becomes "", so the writers and comparisons below need no null checks of their own.
std::string NotifyUtf8(String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

bool IsEmptyText(String* text)
{
    return text == nullptr || text->get_Length() == 0;
}

// Low byte first whatever the machine's byte order: 258 is written as 02 01 00 00. The unsigned
// copy keeps the shifts well defined for negative values.
void WritePendingInt32(std::string& out, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void WritePendingInt64(std::string& out, std::int64_t value)
{
    const auto v = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Its UTF-8 bytes after their count in 7-bit groups, low group first.
void WritePendingString(std::string& out, String* text)
{
    // A null string is written as a single zero length byte, so it reads back as an empty string,
    // not as null.
    const std::string bytes = NotifyUtf8(text);
    std::uint32_t n = static_cast<std::uint32_t>(bytes.size());
    // The high bit of a byte says that another group follows. A length of 300 is written as AC 02:
    // the low seven bits, 0x2C, with the high bit set, then 300 >> 7 = 2.
    while (n >= 0x80)
    {
        out.push_back(static_cast<char>((n & 0x7f) | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<char>(n));
    out += bytes;
}

// On success moves the position past the value; on failure leaves both the position and the value
// as they were. The other two readers also return false when bytes run out, which lets Read chain
// them with ||.
bool ReadPendingInt32(const std::string& in, std::size_t& at, std::int32_t& value)
{
    if (in.size() - at < 4 || at > in.size())
        return false;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    at += 4;
    value = static_cast<std::int32_t>(v);
    return true;
}

bool ReadPendingInt64(const std::string& in, std::size_t& at, std::int64_t& value)
{
    if (at > in.size() || in.size() - at < 8)
        return false;
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    at += 8;
    value = static_cast<std::int64_t>(v);
    return true;
}

// Reverses WritePendingString. AC 02 gives 0x2C + (2 << 7) = 300 bytes of text to follow. On
// failure the position may already be past some length bytes, so the caller has to stop reading.
bool ReadPendingString(const std::string& in, std::size_t& at, String*& text)
{
    std::uint32_t n = 0;
    for (int shift = 0;; shift += 7)
    {
        // Five groups hold 32 bits; a longer count is damage.
        if (shift > 28 || at >= in.size())
            return false;
        const auto b = static_cast<unsigned char>(in[at++]);
        n |= static_cast<std::uint32_t>(b & 0x7f) << shift;
        if ((b & 0x80) == 0)
            break;
    }
    // The loop never moves the position past the end, so this subtraction cannot wrap. Comparing
    // with the remaining size also avoids adding a huge length to the position.
    if (in.size() - at < n)
        return false;
    text = String::New(in.substr(at, n).c_str());
    at += n;
    return true;
}

// Logs the exception object instead of throwing it, so a damaged file does not stop start-up and
// LoadPending can keep the records it has already read.
void LogReadFailure(const char* message)
{
    ZizavEngine::Debug::LogException(plat::do2rur::NewCoreException("System.IO", "EndOfStreamException", message));
}

// The id entry's text of a notification's user info, or "" without one.
std::string IdEntry(System::Collections::IDictionary* info)
{
    if (info == nullptr)
        return {};
    String* value = plat::do2rur::As<String>(info->get_Item(NotifyText(NotifyNames::kIdKey)));
    return value != nullptr ? value->ToUtf8() : std::string();
}

// The first notification of the list whose id entry is that text.
iOS::LocalNotification* FindById(plat::do2rur::Array<iOS::LocalNotification*>* list, const std::string& id)
{
    // A null list counts as empty. The callers pass a decimal id; an empty text would match
    // notifications that have no id entry.
    for (std::int32_t i = 0; list != nullptr && i < list->Length(); ++i)
        if (IdEntry((*list)[i]->get_userInfo()) == id)
            return (*list)[i];
    return nullptr;
}

// Local calendar arithmetic on wall seconds.
double AddCalendar(double seconds, int years, int months, int days, double extraSeconds)
{
    // Floor, not truncation, keeps the fraction that is added back at the end between 0 and 1 for
    // times before 1970 too.
    const auto whole = static_cast<std::time_t>(std::floor(seconds));
    std::tm local {};
    localtime_r(&whole, &local);
    local.tm_year += years;
    local.tm_mon += months;
    local.tm_mday += days;
    // Lets mktime work out whether daylight saving applies on the new date. Keeping the old flag
    // could shift the result by an hour when the move crosses a clock change.
    local.tm_isdst = -1;
    // mktime brings fields that are out of range back into the calendar: 31 January plus one month
    // is 31 February, which becomes 3 March, or 2 March in a leap year.
    const std::time_t moved = std::mktime(&local);
    return static_cast<double>(moved) + (seconds - static_cast<double>(whole)) + extraSeconds;
}
}

// Fields go out without names or tags, so Read has to take them in exactly this order. Changing
// the order or adding a field makes existing files unreadable.
void ScheduledNotification::Write(std::string& out)
{
    WritePendingString(out, action);
    WritePendingString(out, body);
    // No date is 0; a date is written in the packed form with its UTC kind.
    const std::int64_t ticks = fireDate.get_Ticks();
    // Bit 62 is the UTC kind in the packed form. Zero stays a plain 0 so that Read can tell a
    // record without a date from a dated one.
    WritePendingInt64(out, ticks == 0 ? 0 : static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | (1ULL << 62)));
    WritePendingInt32(out, repeatInterval);
    WritePendingString(out, soundName);
    const std::int32_t count = userInfo != nullptr ? userInfo->get_Count() : 0;
    WritePendingInt32(out, count);
    for (std::int32_t i = 0; i < count; ++i)
    {
        // A key or value that is not a String would be written as empty text. Records made by
        // ToRecord hold only strings, because ToStringDictionary drops other entries.
        WritePendingString(out, plat::do2rur::As<String>(userInfo->KeyAt(i)));
        WritePendingString(out, plat::do2rur::As<String>(userInfo->ValueAt(i)));
    }
}

// Reads one record from the given position and moves it along. On false the record may be half
// filled, and LoadPending leaves it out of the list.
bool ScheduledNotification::Read(const std::string& bytes, std::size_t& at)
{
    std::int64_t packed = 0;
    if (!ReadPendingString(bytes, at, action) || !ReadPendingString(bytes, at, body) || !ReadPendingInt64(bytes, at, packed))
        return false;
    const std::uint64_t data = static_cast<std::uint64_t>(packed);
    const auto ticks = static_cast<std::int64_t>(data & kTicksMask);
    const auto kind = static_cast<DateTimeKind>(data >> 62);
    // Rejects damaged ticks before they reach DateTime::FromTicks, since 62 bits can hold more
    // than the largest date.
    if (ticks > NotificationTime::kMaxTicks)
        return false;
    // A local date read from the file is taken as written: the writer converted it to UTC.
    fireDate = DateTime::FromTicks(ticks, kind == DateTimeKind::Unspecified && ticks == 0 ? DateTimeKind::Unspecified : DateTimeKind::Utc);
    std::int32_t count = 0;
    if (!ReadPendingInt32(bytes, at, repeatInterval) || !ReadPendingString(bytes, at, soundName) || !ReadPendingInt32(bytes, at, count))
        return false;
    // Each pair takes at least two length bytes, so the bytes left limit the count: with 10 bytes
    // left, a count of 6 is refused before the table is filled.
    if (count < 0 || static_cast<std::size_t>(count) > (bytes.size() - at) / 2)
        return false;
    userInfo = plat::do2rur::New<Hashtable>();
    for (std::int32_t i = 0; i < count; ++i)
    {
        String* key = nullptr;
        String* value = nullptr;
        if (!ReadPendingString(bytes, at, key) || !ReadPendingString(bytes, at, value))
            return false;
        userInfo->set_Item(key, value);
    }
    return true;
}

// Returns the cached settings while they are alive, then tries the asset, then builds an instance
// with defaults. The result can still be null if creation fails, which is why the callers here
// check it.
NotificationSettings* NotificationSettings::get_Instance()
{
    if (IsAlive(s_Instance))
        return s_Instance;
    s_Instance = plat::do2rur::As<NotificationSettings>(ZizavEngine::Resources::Load(NotifyText(NotifyNames::kSettingsPath), TypeOfClass<NotificationSettings>()));
    if (!IsAlive(s_Instance))
    {
        s_Instance = plat::do2rur::As<NotificationSettings>(ZizavEngine::ScriptableObject::CreateInstance(TypeOfClass<NotificationSettings>()));
        if (s_Instance != nullptr)
            s_Instance->ApplyDefaults();
    }
    return s_Instance;
}

// Used only for the instance built in memory; settings loaded from the asset keep their own
// values.
void NotificationSettings::ApplyDefaults()
{
    entries = plat::do2rur::NewArray<System::Object*>(0);
    tokenFormat = kTokenHex;
    badgeMode = 0;
    alertsOn = true;
    soundsOn = true;
    firstLocalId = 0;
    clearOnLaunch = false;
    remoteNotifications = false;
    reportForeground = false;
    groupByKind = false;
    quietHours = false;
    channelName = String::New("");
    version = 1;
}

void NotificationSettings::set_TokenFormat(std::int32_t value)
{
    if (tokenFormat != value)
        tokenFormat = value;
}

void NotificationSettings::set_BadgeMode(std::int32_t value)
{
    if (badgeMode != value)
        badgeMode = value;
}

void NotificationSettings::set_FirstLocalId(std::int32_t value)
{
    if (firstLocalId != value)
        firstLocalId = value;
}

void NotificationSettings::set_RemoteNotifications(bool value)
{
    if (remoteNotifications != value)
        remoteNotifications = value;
}

void NotificationSettings::set_ReportForeground(bool value)
{
    if (reportForeground != value)
        reportForeground = value;
}

void NotificationSettings::set_GroupByKind(bool value)
{
    if (groupByKind != value)
        groupByKind = value;
}

void NotificationSettings::set_QuietHours(bool value)
{
    if (quietHours != value)
        quietHours = value;
}

// Replaces the time source for scheduling and for date comparisons; null puts the system clock
// back.
void NotificationTime::SetWallClock(WallClock clock)
{
    s_WallClock = clock != nullptr ? clock : &SystemWallSeconds;
}

double NotificationTime::WallSeconds()
{
    return s_WallClock();
}

// A tick is 100 nanoseconds, so a second has 1e7. Rounding to the nearest tick absorbs
// floating-point error: 1.5 seconds becomes 15,000,000 ticks after the Unix epoch.
DateTime NotificationTime::FromWallSeconds(double seconds)
{
    return DateTime::FromTicks(kUnixEpochTicks + static_cast<std::int64_t>(std::llround(seconds * 1e7)), DateTimeKind::Utc);
}

double NotificationTime::ToWallSeconds(DateTime date)
{
    // Ticks of a date that is not UTC count from local midnight, so it has to be converted before
    // the epoch is subtracted.
    const DateTime utc = date.get_Kind() == DateTimeKind::Utc ? date : date.ToUniversalTime();
    return static_cast<double>(utc.get_Ticks() - kUnixEpochTicks) / 1e7;
}

DateTime NotificationTime::UtcNow()
{
    return FromWallSeconds(WallSeconds());
}

// Drops the fraction towards zero: 90.9 seconds ahead gives 90, and half a second ago gives 0.
// Dates further in the past give a negative delay.
std::int32_t NotificationTime::SecondsUntil(DateTime when)
{
    return static_cast<std::int32_t>(std::trunc(ToWallSeconds(when) - WallSeconds()));
}

NotificationScheduler* NotificationScheduler::get_Instance()
{
    EnsureInstance();
    return s_Instance;
}

// Creates the scheduler on its own game object the first time it is needed, and again if the old
// one has been destroyed.
void NotificationScheduler::EnsureInstance()
{
    if (IsAlive(s_Instance))
        return;
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(NotifyText(NotifyNames::kSchedulerObject));
    s_Instance = AddComponentTo<IosNotificationScheduler>(holder);
    // Keeps the object across scene loads; otherwise the pending list and the polling in Update
    // would end with the scene.
    ZizavEngine::Object::DontDestroyOnLoad(holder);
}

// The date is turned into a delay in whole seconds, which ScheduleAfter adds to the clock again,
// so the fire time can be up to a second earlier than asked.
void NotificationScheduler::ScheduleAt(DateTime when, String* title, String* text, std::int32_t id, Hashtable* userInfo, String* sound)
{
    Schedule(NotificationTime::SecondsUntil(when), title, text, id, userInfo, sound);
}

void NotificationScheduler::ScheduleRepeatingAt(DateTime when, std::int32_t repeatSeconds, String* title, String* text, std::int32_t id, Hashtable* userInfo,
    String* sound)
{
    ScheduleRepeating(NotificationTime::SecondsUntil(when), repeatSeconds, title, text, id, userInfo, sound);
}

// The handler is copied to a local, so the null check and the call use the same one. Without
// listeners this does nothing; the two methods below work the same way.
void NotificationScheduler::RaiseTokenReceived(String* kind, String* token)
{
    if (TokenReceivedHandler* handler = TokenReceived)
        handler->Invoke(kind, token);
}

void NotificationScheduler::RaiseLaunchedFromNotification(ReceivedNotification* notification)
{
    if (LaunchedHandler* handler = LaunchedFromNotification)
        handler->Invoke(notification);
}

void NotificationScheduler::RaiseNotificationsReceived(plat::do2rur::Array<ReceivedNotification*>* notifications)
{
    if (ReceivedHandler* handler = NotificationsReceived)
        handler->Invoke(notifications);
}

void NotificationScheduler::OnDestroy()
{
    // Only the registered instance clears the pointer, so destroying another copy does not cut off
    // the live one.
    if (s_Instance == this)
        s_Instance = nullptr;
}

// Loads the pending file first because SetEnabled(true) schedules that list and then deletes the
// file; the other way round, the held notifications would stay unscheduled. With no saved choice,
// notifications count as on.
bool IosNotificationScheduler::Initialize(bool report, std::int32_t firstRemoteId, bool number)
{
    LoadPending();
    SetEnabled(ZizavEngine::PlayerPrefs::GetInt(NotifyText(NotifyNames::kEnabledKey), 1) != 0);
    numberRemote = number;
    nextRemoteId = firstRemoteId;
    reportReceived = report;
    return true;
}

std::string IosNotificationScheduler::PendingFilePath()
{
    return NotifyUtf8(ZizavEngine::Application::get_persistentDataPath()) + "/" + NotifyNames::kPendingFile;
}

// Fills the pending list from disk. A missing file means nothing is held. With a damaged file, the
// records before the damage stay in the list and the rest are dropped with a logged error.
void IosNotificationScheduler::LoadPending()
{
    std::ifstream file(PendingFilePath(), std::ios::binary);
    if (!file)
    {
        pending = nullptr;
        pendingCount = 0;
        return;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t at = 0;
    std::int32_t count = 0;
    if (!ReadPendingInt32(bytes, at, count) || count < 0)
    {
        pending = nullptr;
        pendingCount = 0;
        LogReadFailure("The pending notifications file is too short to hold its count.");
        return;
    }
    // The count is outside input: the list grows only with the records the file holds.
    const std::size_t fits = (bytes.size() - at) / kSmallestRecord;
    // With a claimed count of 1,000,000 and 100 bytes left, 100 / 19 gives 5 possible records, so
    // 6 slots are allocated. The loop still runs to the claimed count but stops at the first
    // record that cannot be read.
    pending = plat::do2rur::NewArray<ScheduledNotification*>(static_cast<std::int32_t>(std::min<std::size_t>(static_cast<std::size_t>(count), fits)) + 1);
    pendingCount = 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* record = plat::do2rur::New<ScheduledNotification>();
        if (!record->Read(bytes, at))
        {
            LogReadFailure("The pending notifications file ends inside a record.");
            return;
        }
        AppendPending(record);
    }
}

void IosNotificationScheduler::AppendPending(ScheduledNotification* record)
{
    pending = Append(pending, pendingCount, record);
}

// Writes the whole list each time. An empty list is stored as no file, which LoadPending reads as
// nothing held.
void IosNotificationScheduler::SavePending()
{
    const std::string path = PendingFilePath();
    if (pending == nullptr || pendingCount == 0)
    {
        // ENOENT means there was no file to delete, which is the normal result when nothing was
        // pending.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            ZizavEngine::Debug::LogException(plat::do2rur::NewCoreException("System.IO", "IOException", "The pending notifications file cannot be deleted."));
        return;
    }
    std::string bytes;
    WritePendingInt32(bytes, pendingCount);
    for (std::int32_t i = 0; i < pendingCount; ++i)
        (*pending)[i]->Write(bytes);
    // Written whole or not at all: a stop mid-write keeps the previous list.
    if (!WriteFileAtomically(path, bytes))
        ZizavEngine::Debug::LogException(plat::do2rur::NewCoreException("System.IO", "IOException", "The pending notifications file cannot be written."));
}

// Builds a notification without scheduling it. Any fire date and repeat unit are added by
// ScheduleAfter.
iOS::LocalNotification* IosNotificationScheduler::CreateNotification(String* title, String* text, std::int32_t id, Hashtable* userInfo, String* sound)
{
    // An earlier notification with this id is cancelled first, so scheduling the same id again
    // replaces it instead of adding a second one.
    Cancel(id);
    auto* n = plat::do2rur::New<iOS::LocalNotification>();
    n->set_alertAction(title);
    // The title becomes the first line of the body, as in "Title\nText", and SplitAlert takes the
    // two apart again on delivery. Without a title, the body is the text alone.
    n->set_alertBody(IsEmptyText(title) ? text : String::New((NotifyUtf8(title) + "\n" + NotifyUtf8(text)).c_str()));
    n->set_hasAction(true);
    n->set_applicationIconBadgeNumber(1);
    // A custom sound gets a prefix that NormalizeSoundName removes again when the notification is
    // reported.
    n->set_soundName(IsEmptyText(sound) ? iOS::LocalNotification::get_defaultSoundName() : String::New((std::string(NotifyNames::kSoundPrefix) + NotifyUtf8(sound)).c_str()));
    auto* info = plat::do2rur::New<Hashtable>();
    // The caller's table is copied, so the id entry below is not added to it. The id is set last
    // and wins over a caller's entry with the same key.
    for (std::int32_t i = 0; userInfo != nullptr && i < userInfo->get_Count(); ++i)
        info->set_Item(userInfo->KeyAt(i), userInfo->ValueAt(i));
    info->set_Item(NotifyText(NotifyNames::kIdKey), String::New(std::to_string(id).c_str()));
    n->set_userInfo(info);
    return n;
}

void IosNotificationScheduler::PresentNow(String* title, String* text, std::int32_t id, Hashtable* userInfo, String* sound)
{
    // While disabled, an immediate notification is dropped, not held for later, and an existing
    // one with the same id stays.
    if (!enabled)
        return;
    iOS::NotificationServices::PresentLocalNotificationNow(CreateNotification(title, text, id, userInfo, sound));
}

void IosNotificationScheduler::Schedule(std::int32_t delaySeconds, String* title, String* text, std::int32_t id, Hashtable* userInfo, String* sound)
{
    ScheduleAfter(delaySeconds, false, 0, title, text, id, userInfo, sound);
}

// Picks the calendar unit nearest to a period in seconds. Up to weeks, a unit is used until the
// period reaches three of the next smaller one: 90 s repeats each minute, 7,200 s each hour,
// 86,400 s each day. The later limits are 62 days for a month, 183 days for a quarter and 1,095
// days for a year. Zero and negative periods give a second.
std::int32_t IosNotificationScheduler::RepeatUnitFor(std::int32_t repeatSeconds)
{
    if (repeatSeconds < 3)
        return kSecond;
    if (repeatSeconds < 180)
        return kMinute;
    if (repeatSeconds < 10800)
        return kHour;
    if (repeatSeconds < 259200)
        return kDay;
    if (repeatSeconds < 1814400)
        return kWeek;
    if (repeatSeconds < 5356800)
        return kMonth;
    if (repeatSeconds < 15811200)
        return kQuarter;
    if (repeatSeconds < 94608000)
        return kYear;
    return kEra;
}

void IosNotificationScheduler::ScheduleRepeating(std::int32_t delaySeconds, std::int32_t repeatSeconds, String* title, String* text, std::int32_t id,
    Hashtable* userInfo, String* sound)
{
    ScheduleAfter(delaySeconds, true, repeatSeconds, title, text, id, userInfo, sound);
}

// Shared by one-time and repeating schedules. The notification goes to the system when enabled;
// otherwise it is stored as a record until SetEnabled(true) schedules it.
void IosNotificationScheduler::ScheduleAfter(std::int32_t delaySeconds, bool repeats, std::int32_t repeatSeconds, String* title, String* text, std::int32_t id,
    Hashtable* userInfo, String* sound)
{
    iOS::LocalNotification* n = CreateNotification(title, text, id, userInfo, sound);
    // The clock is read once, and ToRecord gets the same moment. With a delay of 0 the fire date
    // equals now, so the record is stored without a date.
    const double now = NotificationTime::WallSeconds();
    n->set_fireDate(NotificationTime::FromWallSeconds(now + delaySeconds));
    if (repeats)
    {
        const std::int32_t unit = RepeatUnitFor(repeatSeconds);
        // Periods of 1,095 days or more match no useful unit; the notification is still scheduled,
        // with a warning that names the period.
        if (unit == kEra)
            ZizavEngine::Debug::LogWarning(String::New((std::string(kEraWarning) + std::to_string(repeatSeconds)).c_str()));
        n->set_repeatInterval(static_cast<iOS::CalendarUnit>(unit));
    }
    if (enabled)
    {
        iOS::NotificationServices::ScheduleLocalNotification(n);
        return;
    }
    AppendPending(ToRecord(n, NotificationTime::FromWallSeconds(now)));
    SavePending();
}

// Copies the fields that the pending file can hold. A fire date that is not in the future becomes
// 0, which SetEnabled later replaces with the next date for the repeat unit.
ScheduledNotification* IosNotificationScheduler::ToRecord(iOS::LocalNotification* n, DateTime now)
{
    auto* record = plat::do2rur::New<ScheduledNotification>();
    record->action = n->get_alertAction();
    record->body = n->get_alertBody();
    const DateTime fire = n->get_fireDate();
    record->fireDate = fire.get_Ticks() > now.get_Ticks() ? fire : DateTime::FromTicks(0);
    record->repeatInterval = static_cast<std::int32_t>(n->get_repeatInterval());
    record->userInfo = ToStringDictionary(n->get_userInfo());
    record->soundName = n->get_soundName();
    return record;
}

// Returns a new table with only the pairs whose key and value are both strings, the one kind the
// pending file can store. A null source gives an empty table.
Hashtable* IosNotificationScheduler::ToStringDictionary(System::Collections::IDictionary* source)
{
    auto* result = plat::do2rur::New<Hashtable>();
    if (source == nullptr)
        return result;
    System::Collections::IDictionaryEnumerator* entries = source->GetEnumerator();
    while (entries->MoveNext())
    {
        String* key = plat::do2rur::As<String>(entries->get_Key());
        String* value = plat::do2rur::As<String>(entries->get_Value());
        if (key != nullptr && value != nullptr)
            result->set_Item(key, value);
    }
    return result;
}

// Switching on registers with the system and schedules the held records; switching off turns the
// scheduled notifications into records and cancels them. Setting the current value again does
// nothing, so records are not scheduled twice.
void IosNotificationScheduler::SetEnabled(bool value)
{
    if (value == enabled)
        return;
    enabled = value;
    ZizavEngine::PlayerPrefs::SetInt(NotifyText(NotifyNames::kEnabledKey), value ? 1 : 0);
    if (value)
    {
        RegisterForNotifications();
        if (pending != nullptr)
        {
            const DateTime now = NotificationTime::UtcNow();
            for (std::int32_t i = 0; i < pendingCount; ++i)
            {
                ScheduledNotification* record = (*pending)[i];
                auto* n = plat::do2rur::New<iOS::LocalNotification>();
                n->set_alertAction(record->action);
                n->set_alertBody(record->body);
                n->set_hasAction(true);
                n->set_soundName(record->soundName);
                n->set_userInfo(record->userInfo != nullptr ? record->userInfo : plat::do2rur::New<Hashtable>());
                // A future date is kept. A date that passed while notifications were off fires
                // kLateFireSeconds from now. A record without a date fires one repeat unit from
                // now.
                if (record->fireDate.get_Ticks() > now.get_Ticks())
                    n->set_fireDate(record->fireDate);
                else if (record->fireDate.get_Ticks() != 0)
                    n->set_fireDate(NotificationTime::FromWallSeconds(NotificationTime::WallSeconds() + kLateFireSeconds));
                else
                    n->set_fireDate(NextFireDate(record->repeatInterval));
                n->set_repeatInterval(static_cast<iOS::CalendarUnit>(record->repeatInterval));
                iOS::NotificationServices::ScheduleLocalNotification(n);
            }
            pending = nullptr;
            pendingCount = 0;
            // The list is empty at this point, so saving deletes the file; if it stayed, the next
            // start would schedule the same notifications again.
            SavePending();
        }
        // While disabled, SetBadgeNumber only saves the count, so it is put on the icon now.
        SetBadgeNumber(GetBadgeNumber());
        return;
    }
    // The system's list has to be copied into records before CancelAll empties it.
    plat::do2rur::Array<iOS::LocalNotification*>* scheduled = iOS::NotificationServices::get_scheduledLocalNotifications();
    plat::do2rur::Array<ScheduledNotification*>* held = nullptr;
    std::int32_t heldCount = 0;
    if (scheduled != nullptr && scheduled->Length() > 0)
    {
        const DateTime now = NotificationTime::UtcNow();
        for (std::int32_t i = 0; i < scheduled->Length(); ++i)
            held = Append(held, heldCount, ToRecord((*scheduled)[i], now));
    }
    CancelAll();
    iOS::NotificationServices::UnregisterForRemoteNotifications();
    // Stored only after CancelAll, which also clears the pending list and deletes its file.
    if (held != nullptr)
    {
        pending = held;
        pendingCount = heldCount;
        SavePending();
    }
    // Clears the icon but not the saved count. If 4 was saved, switching on again restores 4, as
    // GetBadgeNumber takes the larger of the two.
    NativeSetBadge(0);
}

void IosNotificationScheduler::RegisterForNotifications()
{
    NotificationSettings* settings = NotificationSettings::get_Instance();
    const bool remote = settings != nullptr && settings->get_RemoteNotifications();
    // Tells Update to start polling for the push token; without remote notifications there is none
    // to wait for.
    remoteRegistrationPending = remote;
    // The engine's own registration is the fallback for a missing plugin function or one that
    // returns false.
    if (!NativeRegister(remote))
        iOS::NotificationServices::RegisterForNotifications(static_cast<iOS::NotificationType>(7), remote);
}

// Returns the moment one repeat unit from now. Days and longer units follow the local calendar, so
// a daily notification keeps its clock time across daylight saving changes; hours and shorter are
// fixed lengths.
DateTime IosNotificationScheduler::NextFireDate(std::int32_t unit)
{
    const double now = NotificationTime::WallSeconds();
    switch (unit)
    {
    case kYear: return NotificationTime::FromWallSeconds(AddCalendar(now, 1, 0, 0, 0.0));
    case kMonth: return NotificationTime::FromWallSeconds(AddCalendar(now, 0, 1, 0, 0.0));
    case kDay: return NotificationTime::FromWallSeconds(AddCalendar(now, 0, 0, 1, 0.0));
    case kHour: return NotificationTime::FromWallSeconds(now + 3600.0);
    case kMinute: return NotificationTime::FromWallSeconds(now + 60.0);
    case kSecond: return NotificationTime::FromWallSeconds(now + 1.0);
    case kWeek: return NotificationTime::FromWallSeconds(AddCalendar(now, 0, 0, 7, 0.0));
    case kQuarter: return NotificationTime::FromWallSeconds(AddCalendar(now, 0, 3, 0, 0.0));
    default: break;
    }
    ZizavEngine::Debug::LogWarning(String::New((std::string(kUnitWarning) + std::to_string(unit)).c_str()));
    // An unlisted unit, kEra included, gets the latest possible date, so the notification does not
    // fire soon.
    return DateTime::FromTicks(NotificationTime::kMaxTicks, DateTimeKind::Utc);
}

// Looks among delivered notifications, then scheduled ones, then pending records, and stops at the
// first of these places with a match. Ids are compared as decimal text, the form in which
// CreateNotification stores them.
void IosNotificationScheduler::Cancel(std::int32_t id)
{
    const std::string text = std::to_string(id);
    if (iOS::LocalNotification* found = FindById(iOS::NotificationServices::get_localNotifications(), text))
    {
        iOS::NotificationServices::CancelLocalNotification(found);
        return;
    }
    if (iOS::LocalNotification* found = FindById(iOS::NotificationServices::get_scheduledLocalNotifications(), text))
    {
        iOS::NotificationServices::CancelLocalNotification(found);
        return;
    }
    if (pending == nullptr)
        return;
    bool removed = false;
    // Going backwards means that closing a gap moves only entries already checked. Removing B from
    // A, B, C moves C to slot 1, clears slot 2 and leaves a count of 2.
    for (std::int32_t i = pendingCount - 1; i >= 0; --i)
        if (IdEntry((*pending)[i]->userInfo) == text)
        {
            for (std::int32_t j = i + 1; j < pendingCount; ++j)
                (*pending)[j - 1] = (*pending)[j];
            (*pending)[--pendingCount] = nullptr;
            removed = true;
        }
    if (removed)
        SavePending();
}

void IosNotificationScheduler::ReleaseDelivered(std::int32_t id)
{
    if (iOS::LocalNotification* found = FindById(iOS::NotificationServices::get_localNotifications(), std::to_string(id)))
        RearmOrCancel(found);
}

// Takes a delivered notification off the list without ending its repetition: a repeating one is
// replaced by a copy that fires one unit from now, not from the old fire date.
void IosNotificationScheduler::RearmOrCancel(iOS::LocalNotification* n)
{
    const auto unit = static_cast<std::int32_t>(n->get_repeatInterval());
    // A repeat value below 3 is treated as no repetition, so the notification is just cancelled.
    if (unit < 3)
    {
        iOS::NotificationServices::CancelLocalNotification(n);
        return;
    }
    auto* copy = plat::do2rur::New<iOS::LocalNotification>();
    copy->set_alertAction(n->get_alertAction());
    copy->set_alertBody(n->get_alertBody());
    copy->set_repeatInterval(n->get_repeatInterval());
    copy->set_hasAction(n->get_hasAction());
    copy->set_soundName(n->get_soundName());
    copy->set_userInfo(n->get_userInfo());
    copy->set_fireDate(NextFireDate(unit));
    // The copy is scheduled before the original is cancelled, so the repetition already has its
    // successor when the original goes.
    iOS::NotificationServices::ScheduleLocalNotification(copy);
    iOS::NotificationServices::CancelLocalNotification(n);
}

// Empties both delivered lists. Repeating local notifications are re-armed first, because clearing
// the list alone would not schedule their next run.
void IosNotificationScheduler::ClearDelivered()
{
    plat::do2rur::Array<iOS::LocalNotification*>* delivered = iOS::NotificationServices::get_localNotifications();
    for (std::int32_t i = 0; delivered != nullptr && i < delivered->Length(); ++i)
        RearmOrCancel((*delivered)[i]);
    iOS::NotificationServices::ClearLocalNotifications();
    if (iOS::NotificationServices::get_remoteNotificationCount() >= 1)
    {
        NativeRefreshBadge();
        iOS::NotificationServices::ClearRemoteNotifications();
    }
}

void IosNotificationScheduler::CancelAll()
{
    // Has to come before the cancel below: it schedules new copies of repeating notifications, and
    // the next call removes them too. In the opposite order those copies would survive.
    ClearDelivered();
    iOS::NotificationServices::CancelAllLocalNotifications();
    pending = nullptr;
    pendingCount = 0;
    SavePending();
}

std::int32_t IosNotificationScheduler::GetBadgeNumber()
{
    // The larger value wins: the saved count covers an icon that was cleared while disabled, and
    // the icon covers a count raised outside SetBadgeNumber.
    return std::max(ZizavEngine::PlayerPrefs::GetInt(NotifyText(NotifyNames::kBadgeKey), 0), NativeGetBadge());
}

// The count is saved even while disabled, so SetEnabled(true) can show it later.
void IosNotificationScheduler::SetBadgeNumber(std::int32_t count)
{
    if (enabled)
        NativeSetBadge(count);
    ZizavEngine::PlayerPrefs::SetInt(NotifyText(NotifyNames::kBadgeKey), count);
}

// Reverses the joining in CreateNotification: "Title\nText" gives "Title" and "Text". Only the
// first line feed splits, so later ones stay in the body. Without one, the title is empty and the
// whole text is the body.
void IosNotificationScheduler::SplitAlert(String* text, String*& title, String*& body)
{
    const std::string all = NotifyUtf8(text);
    const std::size_t feed = all.find('\n');
    if (feed == std::string::npos)
    {
        title = String::New("");
        body = String::New(all.c_str());
        return;
    }
    title = String::New(all.substr(0, feed).c_str());
    body = String::New(all.substr(feed + 1).c_str());
}

// Turns a system sound name back into the name the game passed in. The default sound and a missing
// name both become "", which CreateNotification in turn maps to the default sound.
String* IosNotificationScheduler::NormalizeSoundName(String* name)
{
    const std::string text = NotifyUtf8(name);
    if (text.empty() || text == NotifyUtf8(iOS::LocalNotification::get_defaultSoundName()))
        return String::New("");
    std::string result;
    const std::string prefix = NotifyNames::kSoundPrefix;
    for (std::size_t at = 0; at < text.size();)
    {
        // Removes the prefix wherever it occurs, not just at the start. The prefix must not be
        // empty: a match would then move the position by nothing and the loop would not end.
        if (text.compare(at, prefix.size(), prefix) == 0)
        {
            at += prefix.size();
            continue;
        }
        result.push_back(text[at++]);
    }
    return String::New(result.c_str());
}

String* IosNotificationScheduler::TokenToHex(plat::do2rur::Array<std::uint8_t>* bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::int32_t i = 0; bytes != nullptr && i < bytes->Length(); ++i)
    {
        // High half first, so the bytes 0A FF become "0aff"; the token text is twice as long as
        // the bytes.
        text.push_back(kDigits[(*bytes)[i] >> 4]);
        text.push_back(kDigits[(*bytes)[i] & 0x0f]);
    }
    return String::New(text.c_str());
}

String* IosNotificationScheduler::TokenToString(plat::do2rur::Array<std::uint8_t>* bytes)
{
    NotificationSettings* settings = NotificationSettings::get_Instance();
    const std::int32_t format = settings != nullptr ? settings->get_TokenFormat() : NotificationSettings::kTokenHex;
    if (format == NotificationSettings::kTokenHex)
        return TokenToHex(bytes);
    if (format == NotificationSettings::kTokenBase64)
    {
        const std::int32_t n = bytes != nullptr ? bytes->Length() : 0;
        // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds a
        // terminating zero, hence the extra byte. A 32-byte token needs 4 * 11 + 1 = 45 bytes, and
        // the resize below cuts the text to 44.
        std::string text(static_cast<std::size_t>(4 * ((n + 2) / 3)) + 1, '\0');
        const int written = n > 0 ? EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes->Data(), n) : 0;
        text.resize(static_cast<std::size_t>(written));
        return String::New(text.c_str());
    }
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "Exception", (std::string(kTokenFormatError) + std::to_string(format)).c_str()));
}

// Polls the system on each call: first for the outcome of remote registration, then for delivered
// notifications. Those are cleared only if a list was collected for listeners; otherwise they stay
// with the system.
void IosNotificationScheduler::Update()
{
    if (remoteRegistrationPending)
    {
        String* error = iOS::NotificationServices::get_registrationError();
        if (IsEmptyText(error))
        {
            plat::do2rur::Array<std::uint8_t>* token = iOS::NotificationServices::get_deviceToken();
            // Without a listener the token is left waiting and checked again on the next call, so
            // one that subscribes late still receives it.
            if (token != nullptr && token->Length() > 0 && HasTokenReceivedListeners())
            {
                // Cleared before the event, so a handler that throws is not called again on the
                // next update, and a new registration started by the handler is not overwritten.
                remoteRegistrationPending = false;
                RaiseTokenReceived(NotifyText(NotifyNames::kTokenKind), TokenToString(token));
            }
        }
        else
        {
            remoteRegistrationPending = false;
            ZizavEngine::Debug::LogError(String::New((std::string(kRegistrationError) + NotifyUtf8(error)).c_str()));
        }
    }
    const std::int32_t local = iOS::NotificationServices::get_localNotificationCount();
    const std::int32_t remote = iOS::NotificationServices::get_remoteNotificationCount();
    if (local == 0 && remote == 0)
        return;
    plat::do2rur::Array<ReceivedNotification*>* list = nullptr;
    // A null list means that nobody wants the received notifications; ReadReceived then only looks
    // for the one that launched the game. The size covers both kinds, so adding to it needs no
    // growth.
    if (reportReceived && HasReceivedListeners())
        list = plat::do2rur::NewArray<ReceivedNotification*>(local + remote);
    std::int32_t count = 0;
    if (!ReadReceived(list, count))
        return;
    if (list == nullptr || count == 0)
        return;
    plat::do2rur::Array<ReceivedNotification*>* received = plat::do2rur::NewArray<ReceivedNotification*>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*received)[i] = (*list)[i];
    // Cleared before the event is raised, so the same notifications are not reported again on the
    // next update even if a handler throws. The handler works with the copies made above.
    ClearDelivered();
    RaiseNotificationsReceived(received);
}

// Walks the delivered local and then remote notifications, raises the launch event for a match and
// adds each to the list if there is one. With no list, a local match ends the local loop and a
// remote match returns false.
bool IosNotificationScheduler::ReadReceived(plat::do2rur::Array<ReceivedNotification*>* list, std::int32_t& count)
{
    const auto make = [](System::Collections::IDictionary* info, String* alert, String* sound, std::int32_t id) {
        auto* r = plat::do2rur::New<ReceivedNotification>();
        r->userInfo = ToStringDictionary(info);
        // The id key is internal and is reported as the id field instead. It is removed only from
        // the copy, so the system's notification can still be found by its id.
        r->userInfo->Remove(NotifyText(NotifyNames::kIdKey));
        SplitAlert(alert, r->title, r->text);
        r->id = id;
        r->sound = NormalizeSoundName(sound);
        return r;
    };
    plat::do2rur::Array<iOS::LocalNotification*>* delivered = iOS::NotificationServices::get_localNotifications();
    for (std::int32_t i = 0; delivered != nullptr && i < delivered->Length(); ++i)
    {
        iOS::LocalNotification* n = (*delivered)[i];
        System::Collections::IDictionary* info = n->get_userInfo();
        const std::string idText = IdEntry(info);
        std::int32_t id = -1;
        if (!idText.empty())
        {
            char* end = nullptr;
            const long value = std::strtol(idText.c_str(), &end, 10);
            // The whole text has to be a number that fits 32 bits; "12a" or a missing entry gives
            // -1. The range check matters because long has 64 bits on current iOS devices.
            if (end != nullptr && *end == '\0' && value >= INT32_MIN && value <= INT32_MAX)
                id = static_cast<std::int32_t>(value);
        }
        ReceivedNotification* r = make(info, n->get_alertBody(), n->get_soundName(), id);
        if (HasLaunchedListeners() && NativeWasLaunchedByLocal(id))
        {
            RaiseLaunchedFromNotification(r);
            if (list == nullptr)
                break;
        }
        if (list != nullptr)
            (*list)[count++] = r;
    }
    plat::do2rur::Array<iOS::RemoteNotification*>* remote = iOS::NotificationServices::get_remoteNotifications();
    for (std::int32_t i = 0; remote != nullptr && i < remote->Length(); ++i)
    {
        iOS::RemoteNotification* n = (*remote)[i];
        // Remote notifications are numbered here, not from their user info. Starting at 1000 with
        // numbering on, two of them get 1000 and 1001; with it off, both get 1000.
        ReceivedNotification* r = make(n->get_userInfo(), n->get_alertBody(), n->get_soundName(), nextRemoteId);
        if (numberRemote)
            ++nextRemoteId;
        if (HasLaunchedListeners() && NativeWasLaunchedByRemote(n->get_alertBody()))
        {
            RaiseLaunchedFromNotification(r);
            if (list == nullptr)
                return false;
        }
        if (list != nullptr)
            (*list)[count++] = r;
    }
    return true;
}

// Plugin functions can be absent, so each wrapper checks its pointer and has a neutral result.
// Here false sends RegisterForNotifications to the engine's own registration.
bool IosNotificationScheduler::NativeRegister(bool remote)
{
    return s_Plugin.registerFor != nullptr && s_Plugin.registerFor(remote);
}

std::int32_t IosNotificationScheduler::NativeGetBadge()
{
    // Without the plugin this is 0, so GetBadgeNumber falls back to the saved count.
    return s_Plugin.getBadge != nullptr ? s_Plugin.getBadge() : 0;
}

void IosNotificationScheduler::NativeSetBadge(std::int32_t count)
{
    if (s_Plugin.setBadge != nullptr)
        s_Plugin.setBadge(count);
}

void IosNotificationScheduler::NativeRefreshBadge()
{
    if (s_Plugin.refreshBadge != nullptr)
        s_Plugin.refreshBadge();
}

bool IosNotificationScheduler::NativeWasLaunchedByLocal(std::int32_t id)
{
    return s_Plugin.wasLaunchedByLocal != nullptr && s_Plugin.wasLaunchedByLocal(id);
}

// Matches by the alert text, since remote ids are handed out locally and mean nothing to the
// plugin. A notification without text never counts as the one that launched the game.
bool IosNotificationScheduler::NativeWasLaunchedByRemote(String* text)
{
    if (text == nullptr || s_Plugin.wasLaunchedByRemote == nullptr)
        return false;
    return s_Plugin.wasLaunchedByRemote(text->ToUtf8().c_str());
}
}
