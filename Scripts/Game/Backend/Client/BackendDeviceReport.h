#pragma once

#include "Scripts/Game/Backend/Api/BackendMessageClasses.h"
#include "Scripts/Game/Backend/Client/BackendCallRecord.h"

// After each sign-in the client reports the device when the backend asks for it, and
// identifies it by its identifier (the advertising one, when tracking is allowed).
namespace Cobblecart
{
class BackendDeviceReport : public System::Object
{
    DO2RUR_CLASS(BackendDeviceReport, System::Object)
public:
    static constexpr const char* kPrimaryKind = "primary";
    static constexpr const char* kAdvertisingKind = "advertising";
    static constexpr const char* kIdentifiedSuffix = "-identified";

    static inline bool identifyEnabled = false;
    static inline bool deviceReportEnabled = false;
    // One callback object per callback, made on first use.
    static inline BackendResultHandler<BackendResult009>* identifyDone = nullptr;
    static inline BackendResultHandler<BackendResult015>* reportDone = nullptr;
    static inline BackendErrorCallback* reportFailed = nullptr;
    static inline System::MulticastDelegate* advertisingId = nullptr;

    static void OnSessionResult(BackendResultBase* result);
    static void Identify();
    static void OnIdentifyDone(BackendResult009* result);
    static void ReportDevice();
    static void OnReportDone(BackendResult015*) {}
    static void OnReportFailed(BackendError*) {}
    static void RequestAdvertisingId();
    static void OnAdvertisingId(System::String* advertisingId, bool trackingEnabled, System::String* errorText);
    // The device's facts, read from the engine now.
    static BackendData20* ReadDeviceInfo();
    // A header line, then one "name: value" line per field of the record in order.
    static System::String* DeviceText(BackendData20* info);
    DO2RUR_END
};
}
