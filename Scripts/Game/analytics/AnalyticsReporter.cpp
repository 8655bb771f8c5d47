/*
 * Holds the ordered text map that events carry, the proxy that queues events or forwards them to
 * the analytics service, and the reporter that sends them out. The reporter registers itself as
 * the one persistent instance in Awake, picks a service key and starts tracking; Start then waits
 * for the proxy before logging the first events. Each event goes to the native analytics call, to
 * the proxy if there is one, and to a log file when logToFile is set. In the editor the logging
 * methods return before sending anything. A stored hour stamp limits how often the play start is
 * reported.
 */
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Binding/engagement/Analytics.h"

#include "Content/Manifest/services/Analytics.h"
#include "Libraries/NativeUtilities/NativeUtilities.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"

#include <chrono>
#include <cstdio>
#include <map>

namespace Cobblecart
{
namespace
{
namespace AnalyticsReporterNames = Manifest::Analytics;

// Returns an array with room for at least one element after the first count: the same array if it
// still has space, otherwise a larger copy. An empty start gives 8 slots, and a full array of 8
// gives 16. Callers must store the result, and a null array is allowed only with a count of 0,
// since the copy loop reads from it.
template<class T>
plat::do2rur::Array<T>* Grown(plat::do2rur::Array<T>* from, std::int32_t count)
{
    if (from != nullptr && count < from->Length())
        return from;
    auto* grown = plat::do2rur::NewArray<T>(count < 4 ? 8 : count * 2);
    for (std::int32_t i = 0; i < count; ++i)
        (*grown)[i] = (*from)[i];
    return grown;
}
}

AnalyticsParameters* AnalyticsParameters::Make()
{
    return plat::do2rur::New<AnalyticsParameters>();
}

// Compares the text and not the object, so two separate strings with the same characters are one
// key. The search is linear and returns the index shared by keys and values, or -1.
std::int32_t AnalyticsParameters::IndexOf(System::String* key)
{
    const std::string wanted = Utf8(key);
    for (std::int32_t i = 0; i < count; ++i)
        if (Utf8((*keys)[i]) == wanted)
            return i;
    return -1;
}

void AnalyticsParameters::Set(System::String* key, System::String* value)
{
    // An existing key keeps its position and only its value changes, so the order of first
    // insertion is what readers by index see.
    if (const std::int32_t at = IndexOf(key); at >= 0)
    {
        (*values)[at] = value;
        return;
    }
    // Both arrays grow from the same count, which keeps them parallel. A null key is stored as
    // empty text, while a null value is stored as it is.
    keys = Grown(keys, count);
    values = Grown(values, count);
    (*keys)[count] = key != nullptr ? key : System::String::New("");
    (*values)[count] = value;
    ++count;
}

void AnalyticsParameters::Set(const char* key, const std::string& value)
{
    Set(System::String::New(key), System::String::New(value.c_str()));
}

System::String* AnalyticsParameters::Get(System::String* key)
{
    const std::int32_t at = IndexOf(key);
    // Null can mean a missing key or a stored null value; ContainsKey tells the two apart.
    return at >= 0 ? (*values)[at] : nullptr;
}

std::string AnalyticsParameters::GetText(const char* key)
{
    return Utf8(Get(System::String::New(key)));
}

bool AnalyticsParameters::ContainsKey(System::String* key)
{
    return IndexOf(key) >= 0;
}

bool AnalyticsParameters::Remove(System::String* key)
{
    const std::int32_t at = IndexOf(key);
    if (at < 0)
        return false;
    // Later entries move down one place, which keeps their order, and the freed last slot is
    // nulled so that it holds no reference.
    for (std::int32_t i = at + 1; i < count; ++i)
    {
        (*keys)[i - 1] = (*keys)[i];
        (*values)[i - 1] = (*values)[i];
    }
    --count;
    (*keys)[count] = nullptr;
    (*values)[count] = nullptr;
    return true;
}

void AnalyticsParameters::Clear()
{
    // The arrays themselves stay, so a map that is cleared and refilled needs no new storage until
    // it outgrows them.
    for (std::int32_t i = 0; i < count; ++i)
        (*keys)[i] = (*values)[i] = nullptr;
    count = 0;
}

std::int32_t AnalyticsParameters::get_Count()
{
    return count;
}

System::String* AnalyticsParameters::KeyAt(std::int32_t index)
{
    return index >= 0 && index < count ? (*keys)[index] : nullptr;
}

System::String* AnalyticsParameters::ValueAt(std::int32_t index)
{
    return index >= 0 && index < count ? (*values)[index] : nullptr;
}

AnalyticsParameters* AnalyticsParameters::Copy()
{
    // The copy has its own arrays but shares the string objects, so later Set, Remove or Clear
    // calls on either map don't affect the other.
    AnalyticsParameters* copy = Make();
    for (std::int32_t i = 0; i < count; ++i)
        copy->Set((*keys)[i], (*values)[i]);
    return copy;
}

CloudAnalyticsProxy* CloudAnalyticsProxy::Make()
{
    return plat::do2rur::New<CloudAnalyticsProxy>();
}

void CloudAnalyticsProxy::Log(System::String* name)
{
    // A name logged alone is queued with null parameters, not with an empty map.
    Log(name, nullptr);
}

CloudAnalyticsProxy* CloudAnalyticsProxy::MakeForService()
{
    CloudAnalyticsProxy* proxy = Make();
    proxy->toService = true;
    // The number is remembered so that Log can tell whether the service is still the one this
    // proxy was made for.
    proxy->serviceNumber = CloudAnalytics::GetServiceNumber();
    return proxy;
}

void CloudAnalyticsProxy::Log(System::String* name, AnalyticsParameters* values)
{
    if (toService)
    {
        MlnBinding::Analytics* service = CloudAnalytics::GetService();
        // A proxy made when the number was 3 logs nothing once it has become 4. The event is
        // dropped, not queued.
        if (service == nullptr || name == nullptr || serviceNumber != CloudAnalytics::GetServiceNumber())
            return;
        // The service receives the fields sorted by key, since std::map doesn't keep the order of
        // insertion.
        std::map<std::string, std::string> fields;
        for (std::int32_t i = 0; values != nullptr && i < values->get_Count(); ++i)
        {
            if (System::String* key = values->KeyAt(i))
                fields[key->ToUtf8()] = Utf8(values->ValueAt(i));
        }
        service->Log(name->ToUtf8(), &fields);
        return;
    }
    // Names and parameters share one count, so both must grow and be filled before it goes up.
    names = Grown(names, count);
    parameters = Grown(parameters, count);
    (*names)[count] = name;
    // The queue keeps the event as it was sent: callers reuse their maps.
    (*parameters)[count] = values != nullptr ? values->Copy() : nullptr;
    ++count;
}

std::int32_t CloudAnalyticsProxy::get_QueuedCount()
{
    return count;
}

System::String* CloudAnalyticsProxy::QueuedName(std::int32_t index)
{
    return index >= 0 && index < count ? (*names)[index] : nullptr;
}

AnalyticsParameters* CloudAnalyticsProxy::QueuedParameters(std::int32_t index)
{
    return index >= 0 && index < count ? (*parameters)[index] : nullptr;
}

void AnalyticsReporter::Ctor()
{
    parameters = AnalyticsParameters::Make();
    logToFile = true;
    serviceKey = System::String::New("");
}

AnalyticsParameters* AnalyticsReporter::get_Parameters()
{
    if (parameters == nullptr)
        parameters = AnalyticsParameters::Make();
    return parameters;
}

void AnalyticsReporter::Awake()
{
    // The stored instance is compared with this one first, so that a second reporter destroys its
    // own object before it can replace the registration or start tracking again.
    AnalyticsReporter* kept = GenericSingleton<AnalyticsReporter>::GetStoredInstance();
    if (kept != nullptr && kept != this)
    {
        // A later scene's copy: the first reporter keeps the place and its tracking.
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    GenericSingleton<AnalyticsReporter>::SetPersistentInstance(this);
    if (!GameConfig::get_AnalyticsEnabled())
    {
        // With analytics off the registration just made is taken back, so the stored instance
        // doesn't stay pointing at an object on its way to being destroyed.
        ZizavEngine::Object::Destroy(get_gameObject());
        GenericSingleton<AnalyticsReporter>::SetPersistentInstance(nullptr);
        return;
    }
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    get_Parameters();
    lastReportHour = -1;
    // The service key: by the configuration, else by the platform and its flags.
    std::int32_t key = 0;
    // Key numbers start at 1, and 0 means that no key was chosen. The fixed-value setting wins
    // over the platform.
    if (GameConfig::get_Text2IsFixedValue())
        key = 1;
    else
        switch (GamePlatform::get_Current())
        {
        case 0: key = GameConfig::get_Flag10() ? 2 : 3; break;
        // Flag8 alone decides for 8. Otherwise the two other flags select 4 to 7: with Flag2 set
        // and Flag10 clear the sum is 4 + 0 + 1 = 5, and with Flag2 clear and Flag10 set it is 4 +
        // 2 + 0 = 6.
        case 1: key = GameConfig::get_Flag8() ? 8 : 4 + (GameConfig::get_Flag2() ? 0 : 2) + (GameConfig::get_Flag10() ? 0 : 1); break;
        case 5: key = 9; break;
        default: break;
        }
    // The minus one turns the key number into a table index; a platform without a case above gets
    // empty text.
    serviceKey = System::String::New(key > 0 ? AnalyticsReporterNames::kServiceKeys[key - 1] : "");
    // Must come after serviceKey is set, because StartTracking hands that text to the native call.
    StartTracking();
}

plat::do2rur::Iterator AnalyticsReporter::Start()
{
    // Checks again each time the coroutine is resumed. Logging earlier would leave the proxy
    // without the start-up event, since LogEvent skips a missing proxy.
    while (CloudAnalytics::GetProxy() == nullptr)
        co_yield nullptr;
    LogEvent(System::String::New(AnalyticsReporterNames::kStartUpEvent));
    LogPlayStart();
}

void AnalyticsReporter::OnApplicationPause(bool paused)
{
    // A game that stays in the background for a day or more still reports its play start on
    // return. Shorter pauses are filtered out by the hour stamp.
    if (!paused)
        LogPlayStart();
}

void AnalyticsReporter::StartTracking()
{
    if (ZizavEngine::Application::get_isEditor())
        return;
    AnalyticsStart(Utf8(serviceKey).c_str());
    if (logToFile)
        WriteLogLine(AnalyticsReporterNames::kStartTrackingPrefix + Utf8(serviceKey) + AnalyticsReporterNames::kStartTrackingSuffix);
}

void AnalyticsReporter::EndTracking()
{
    if (ZizavEngine::Application::get_isEditor())
        return;
    AnalyticsNoOp();
    if (logToFile)
        WriteLogLine(AnalyticsReporterNames::kEndTracking);
}

void AnalyticsReporter::LogEvent(System::String* name)
{
    if (ZizavEngine::Application::get_isEditor())
        return;
    AnalyticsLogEvent(Utf8(name).c_str());
    // The proxy is optional here: without one the event still reaches the native call and the log
    // file.
    if (CloudAnalyticsProxy* proxy = CloudAnalytics::GetProxy())
        proxy->Log(name);
    if (logToFile)
        WriteLogLine(Utf8(name));
}

// Flattens the map into one text for the native call: a=1 and b=2 become "a::1##b::2##", with the
// separator after the last pair as well. A pair is left out only when both its key and its value
// are empty, and a null map gives empty text.
std::string AnalyticsReporter::NativeParameterText(AnalyticsParameters* values)
{
    std::string text;
    for (std::int32_t i = 0; values != nullptr && i < values->get_Count(); ++i)
    {
        const std::string key = Utf8(values->KeyAt(i));
        const std::string value = Utf8(values->ValueAt(i));
        if (key.empty() && value.empty())
            continue;
        text += key + "::" + value + "##";
    }
    return text;
}

void AnalyticsReporter::LogEvent(System::String* name, AnalyticsParameters* values)
{
    if (ZizavEngine::Application::get_isEditor())
        return;
    const std::string text = NativeParameterText(values);
    AnalyticsLogEventWithParameters(Utf8(name).c_str(), text.c_str());
    if (logToFile)
        WriteLogLine(Utf8(name) + AnalyticsReporterNames::kLogSeparator + text);
    if (CloudAnalyticsProxy* proxy = CloudAnalytics::GetProxy())
        proxy->Log(name, values);
}

std::int32_t AnalyticsReporter::CurrentHourStamp()
{
    // 2012-05-07 00:00 UTC in seconds since 1970.
    constexpr std::int64_t kEpoch = 1336348800;
    // A test time other than 0 replaces the system clock.
    const std::int64_t now = s_TestNowSeconds != 0 ? s_TestNowSeconds
                                                   : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Whole hours, rounded down for times after the epoch: 90000 seconds past it gives 25.
    return static_cast<std::int32_t>((now - kEpoch) / 3600);
}

void AnalyticsReporter::LogPlayStart()
{
    const std::int32_t now = CurrentHourStamp();
    System::String* stampKey = System::String::New(AnalyticsReporterNames::kHourStampKey);
    // The default of -1 marks that no stamp has been stored yet.
    const std::int32_t last = ZizavEngine::PlayerPrefs::GetInt(stampKey, -1);
    lastReportHour = last;
    // Without a stored stamp this stays -1 and the interval check is skipped; days then comes out
    // as 0, because -1 / 24 truncates towards zero.
    std::int32_t d = -1;
    if (last != -1)
    {
        // With a stamp of 100, hour 110 gives 10 and returns, while hour 150 gives 50, which is
        // reported as 2 whole days.
        d = now - last;
        // Fewer than 24 hours since the last report, or a clock moved back: the stamp stays.
        if ((d >= 0 && d <= 23) || d < -1)
            return;
    }
    // Stored before anything is logged, so another call within the same day returns early. The
    // editor also moves the stamp, though it sends nothing.
    ZizavEngine::PlayerPrefs::SetInt(stampKey, now);
    ZizavEngine::PlayerPrefs::Save();
    if (ZizavEngine::Application::get_isEditor())
        return;
    const std::int32_t days = d / 24;
    AnalyticsParameters* values = AnalyticsParameters::Make();
    values->Set(AnalyticsReporterNames::kDaysKey, std::to_string(days));
    values->Set(System::String::New(AnalyticsReporterNames::kConfigKey), GameConfig::get_Text2());
    values->Set(AnalyticsReporterNames::kCounterKey, std::to_string(GameProgress::get_SaveCount()));
    LogEvent(AnalyticsReporterNames::kPlayStartEvent, values);
    // Reusing the map is possible because LogEvent is done with it on return: the native text is
    // already built and a queueing proxy has taken its own copy.
    values->Clear();
    values->Set(System::String::New(AnalyticsReporterNames::kConfigKey), GameConfig::get_Text2());
    LogEvent(AnalyticsReporterNames::kPlayStartConfigEvent, values);
    if (d == -1)
    {
        values->Clear();
        values->Set(System::String::New(AnalyticsReporterNames::kConfigKey), GameConfig::get_Text2());
        LogEvent(AnalyticsReporterNames::kFirstStartEvent, values);
    }
    // Only an exact match counts: a gap that falls between two listed days logs no retention
    // event.
    for (std::int32_t entry : AnalyticsReporterNames::kRetentionDays)
        if (days == entry)
            LogRetentionDay(days);
}

void AnalyticsReporter::LogRetentionDay(std::int32_t days)
{
    const std::string name = AnalyticsReporterNames::kRetentionPrefix + std::to_string(days) + AnalyticsReporterNames::kRetentionSuffix;
    // The flag is named after the event itself, so each listed day is logged once for as long as
    // the flag is kept.
    if (GameProgress::GetMarkedFlag(name))
        return;
    LogEvent(System::String::New(name.c_str()));
    GameProgress::SetMarkedFlag(name);
}

System::String* AnalyticsReporter::SelectText(bool first, bool second)
{
    // The first flag wins and gives empty text whatever the second is; otherwise the second picks
    // entry 1 when set and entry 0 when not.
    return System::String::New(first ? "" : AnalyticsReporterNames::kSelectTexts[second ? 1 : 0]);
}

std::string AnalyticsReporter::LogFilePath()
{
    return GamePlatform::get_PersistentDataPath() + "/" + AnalyticsReporterNames::kLogFile;
}

bool AnalyticsReporter::WriteLogLine(const std::string& message)
{
    // The file is opened for appending and closed again for each line, so no text waits in a
    // buffer between calls.
    std::FILE* file = std::fopen(LogFilePath().c_str(), "a");
    if (file == nullptr)
        return false;
    const std::string line = message + AnalyticsReporterNames::kLineEnd;
    const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    // fclose stands first so that it runs even after a short write; with the operands swapped, a
    // failed write would leave the file open. Closing can fail as well, as it flushes the buffer,
    // so both results count.
    return std::fclose(file) == 0 && written;
}

AnalyticsReporter* AnalyticsReporter::GetEnabled()
{
    // Reads the stored instance, so the result can still be null with analytics on, for example
    // before Awake has registered a reporter. Callers must check it.
    return GameConfig::get_AnalyticsEnabled() ? GenericSingleton<AnalyticsReporter>::GetStoredInstance() : nullptr;
}

void AnalyticsReporter::LogSceneEvent(const char* name, const std::string& value)
{
    AnalyticsReporter* reporter = GetEnabled();
    if (reporter == nullptr)
        return;
    AnalyticsParameters* values = AnalyticsParameters::Make();
    // The current scene's name is added here, so callers pass only the event and its value.
    values->Set(AnalyticsReporterNames::kLevelKey, CurrentSceneNameText());
    values->Set(AnalyticsReporterNames::kSceneValueKey, value);
    reporter->LogEvent(name, values);
}

void AnalyticsReporter::LogFixedEvent(AnalyticsParameters* values)
{
    if (AnalyticsReporter* reporter = GetEnabled())
        reporter->LogEvent(AnalyticsReporterNames::kFixedEvent, values);
}
}
