#pragma once

#include <cstdint>

#include <string>

#include "Scripts/Engine/NuboBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

namespace MlnBinding
{
class Analytics;
}

// The analytics reporter: the persistent manager through which the game reports its events. An
// event goes to the shell's native analytics plug-in and, once the cloud services are set up,
// to the cloud SDK's analytics proxy, which queues it for upload; a copy can go to a local log
// file. It also starts native tracking at start-up and reports every start of play with the
// days since the previous one, and each retention milestone once per installation.
namespace Cobblecart
{
// A parameter map of texts, in the order its keys were first set; keys compare by their
// characters.
class AnalyticsParameters : public System::Object
{
    DO2RUR_CLASS(AnalyticsParameters, System::Object)
public:
    DO2RUR_FIELD(Private, plat::do2rur::Array<System::String*>*, keys)
    DO2RUR_FIELD(Private, plat::do2rur::Array<System::String*>*, values)
    DO2RUR_FIELD(Private, std::int32_t, count)

    static AnalyticsParameters* Make();
    void Set(System::String* key, System::String* value);
    void Set(const char* key, const std::string& value);
    // Null when the key is not set.
    System::String* Get(System::String* key);
    std::string GetText(const char* key);
    bool ContainsKey(System::String* key);
    bool Remove(System::String* key);
    void Clear();
    std::int32_t get_Count();
    System::String* KeyAt(std::int32_t index);
    System::String* ValueAt(std::int32_t index);
    AnalyticsParameters* Copy();
    DO2RUR_END

private:
    std::int32_t IndexOf(System::String* key);
};

// The cloud SDK's analytics proxy. The one the services holder makes for its session hands each
// event to the SDK's analytics service, which uploads it; one made alone keeps what it is given
// (a stand-in where no cloud service runs).
class CloudAnalyticsProxy : public System::Object
{
    DO2RUR_CLASS(CloudAnalyticsProxy, System::Object)
public:
    DO2RUR_FIELD(Private, plat::do2rur::Array<System::String*>*, names)
    DO2RUR_FIELD(Private, plat::do2rur::Array<AnalyticsParameters*>*, parameters)
    DO2RUR_FIELD(Private, std::int32_t, count)
    DO2RUR_FIELD(Private, bool, toService)
    DO2RUR_FIELD(Private, std::int32_t, serviceNumber)

    static CloudAnalyticsProxy* Make();
    // A proxy of the SDK's service of the moment (CloudAnalytics::GetService); once that service
    // has gone, its events are dropped.
    static CloudAnalyticsProxy* MakeForService();
    void Log(System::String* name);
    void Log(System::String* name, AnalyticsParameters* values);
    bool get_IsForService() { return toService; }
    std::int32_t get_QueuedCount();
    System::String* QueuedName(std::int32_t index);
    // The event's parameters as they were when it was queued; null for an event without.
    AnalyticsParameters* QueuedParameters(std::int32_t index);
    DO2RUR_END
};

// Where the game finds the cloud SDK's analytics proxy: null while the cloud services are not set
// up, as in an offline start. The SDK's own service is native and lives with the session.
class CloudAnalytics
{
public:
    static CloudAnalyticsProxy* GetProxy() { return s_Proxy; }
    static void SetProxy(CloudAnalyticsProxy* proxy) { s_Proxy = proxy; }
    static MlnBinding::Analytics* GetService() { return s_Service; }
    static void SetService(MlnBinding::Analytics* service)
    {
        s_Service = service;
        ++s_ServiceNumber;
    }
    // Changes with every service set: a proxy reaches only the service it was made for.
    static std::int32_t GetServiceNumber() { return s_ServiceNumber; }

private:
    // Static data is a root of the collector.
    static inline CloudAnalyticsProxy* s_Proxy = nullptr;
    static inline MlnBinding::Analytics* s_Service = nullptr;
    static inline std::int32_t s_ServiceNumber = 0;
};

class AnalyticsReporter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AnalyticsReporter, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, AnalyticsParameters*, parameters)
    DO2RUR_FIELD(Private, std::int32_t, lastReportHour)
    DO2RUR_FIELD(Public, System::String*, serviceKey)
    DO2RUR_FIELD(Public, bool, logToFile)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    plat::do2rur::Iterator Start();
    DO2RUR_METHOD(Start)
    void OnApplicationPause(bool paused);
    DO2RUR_METHOD(OnApplicationPause)

    bool get_LogToFile() { return logToFile; }
    void set_LogToFile(bool value) { logToFile = value; }
    AnalyticsParameters* get_Parameters();
    std::int32_t get_LastReportHour() { return lastReportHour; }
    System::String* get_ServiceKey() { return serviceKey; }

    void StartTracking();
    void EndTracking();
    // An event that has only a name.
    void LogEvent(System::String* name);
    void LogEvent(System::String* name, AnalyticsParameters* values);
    void LogEvent(const char* name, AnalyticsParameters* values) { LogEvent(System::String::New(name), values); }
    void LogPlayStart();
    void LogRetentionDay(std::int32_t days);
    static System::String* SelectText(bool first, bool second);
    // Appends the message and a line end to the log file in the persistent data folder; false
    // when the file cannot be written.
    static bool WriteLogLine(const std::string& message);
    static std::string LogFilePath();
    // The native plug-in's parameter text of the map: "key::value##" per entry, in order; entries
    // whose key and value are both empty are left out.
    static std::string NativeParameterText(AnalyticsParameters* values);
    // Whole hours from 2012-05-07 00:00 UTC to now.
    static std::int32_t CurrentHourStamp();
    // Tests move the clock the start report reads; 0 for the real clock.
    static inline std::int64_t s_TestNowSeconds = 0;

    // The shared helpers of the game's reports: the reporter when analytics is on and it exists.
    static AnalyticsReporter* GetEnabled();
    // An event with the current scene and the value, when analytics is on.
    static void LogSceneEvent(const char* name, const std::string& value);
    // An event under its fixed name with the map, when analytics is on.
    static void LogFixedEvent(AnalyticsParameters* values);
    DO2RUR_END
};
}
