#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"
#include "Content/Manifest/services/Backend.h"
#include "Scripts/Engine/Object.h"

// The backend client's settings: a script data object in the app's resources, read through
// static properties, and the client-wide device identifier state the device report writes.
namespace Cobblecart
{
class BackendClientSettings : public ZizavEngine::ScriptableObject
{
    DO2RUR_CLASS(BackendClientSettings, ZizavEngine::ScriptableObject)
public:
    // The asset's stored form, in this order.
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_FIELD(Public, System::String*, serverUrl)
    DO2RUR_FIELD(Public, std::int32_t, connectionMode)
    DO2RUR_FIELD(Public, std::int32_t, timeoutMs)
    DO2RUR_FIELD(Public, bool, keepAlive)
    DO2RUR_FIELD(Public, bool, compressRequests)
    DO2RUR_FIELD(Public, std::int32_t, logLevels)
    DO2RUR_FIELD(Public, System::String*, logCaptureTarget)
    DO2RUR_FIELD(Public, std::int32_t, reservedNumberA)
    DO2RUR_FIELD(Public, bool, logCaptureEnabled)
    DO2RUR_FIELD(Public, std::int32_t, reservedNumberB)

    // Written by the device report only.
    static inline System::String* deviceIdKind = nullptr;
    static inline System::String* deviceIdValue = nullptr;
    static inline bool adTrackingLimited = false;
    static inline BackendClientSettings* cachedAsset = nullptr;

    static constexpr const char* kResourcePath = Manifest::Backend::kSettingsPath;
    static constexpr const char* kDefaultServerUrl = ".backend.cobblecart.invalid";
    // An address that begins with it is a whole URL prefix; any other is a host suffix.
    static constexpr const char* kUrlPrefixTest = "http";
    static constexpr const char* kLeadingUrlText = "https://";
    static constexpr const char* kLoadFailure = "The backend client needs exactly one settings asset; found ";

    static BackendClientSettings* get_Instance();
    static BackendClientSettings* get_Settings() { return get_Instance(); }
    static BackendClientSettings* LoadAsset();
    // A freshly loaded asset; the cache is left alone.
    static BackendClientSettings* LoadFreshAsset() { return LoadAsset(); }

    static System::String* get_ApplicationId() { return get_Instance()->applicationId; }
    static void set_ApplicationId(System::String* value) { get_Instance()->applicationId = value; }
    static System::String* get_ServerUrl();
    static void set_ServerUrl(System::String* value) { get_Instance()->serverUrl = value; }
    static System::String* get_ServerAddress() { return get_ServerUrl(); }
    static void set_ServerAddress(System::String* value) { set_ServerUrl(value); }
    static std::int32_t get_ConnectionMode() { return get_Instance()->connectionMode; }
    static void set_ConnectionMode(std::int32_t value) { get_Instance()->connectionMode = value; }
    static std::int32_t get_TimeoutMs() { return get_Instance()->timeoutMs; }
    static void set_TimeoutMs(std::int32_t value) { get_Instance()->timeoutMs = value; }
    static bool get_KeepAlive() { return get_Instance()->keepAlive; }
    static void set_KeepAlive(bool value) { get_Instance()->keepAlive = value; }
    static bool get_CompressRequests() { return get_Instance()->compressRequests; }
    static void set_CompressRequests(bool value) { get_Instance()->compressRequests = value; }
    static std::int32_t get_LogLevels() { return get_Instance()->logLevels; }
    static void set_LogLevels(std::int32_t value) { get_Instance()->logLevels = value; }
    static System::String* get_LogCaptureTarget() { return get_Instance()->logCaptureTarget; }
    static void set_LogCaptureTarget(System::String* value) { get_Instance()->logCaptureTarget = value; }
    static std::int32_t get_ReservedNumberA() { return get_Instance()->reservedNumberA; }
    static void set_ReservedNumberA(std::int32_t value) { get_Instance()->reservedNumberA = value; }
    static bool get_LogCaptureEnabled() { return get_Instance()->logCaptureEnabled; }
    static void set_LogCaptureEnabled(bool value) { get_Instance()->logCaptureEnabled = value; }
    static std::int32_t get_ReservedNumberB() { return get_Instance()->reservedNumberB; }
    static void set_ReservedNumberB(std::int32_t value) { get_Instance()->reservedNumberB = value; }

    static System::String* get_DefaultServerUrl() { return System::String::New(kDefaultServerUrl); }
    static System::String* get_DeviceUniqueId();
    static System::String* BuildUrl(System::String* path);
    static void Refresh() {}
    DO2RUR_END
};
}
