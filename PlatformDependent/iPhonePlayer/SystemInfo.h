#pragma once

#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// System queries answered to engine code and scripts. Values read once are cached for the
// process; a value equal to its "not yet" marker is computed again on the next call.

// "<system name> <system version>".
EngineString GetOperatingSystemName();
// major * 10000 + minor * 100 + patch of the system version; 0 when it does not parse.
int32_t GetOSVersionNumber();
// The local architecture's name, or "UNKNOWN".
EngineString GetProcessorType();
int32_t GetProcessorCount();
int32_t GetSystemMemoryMB();
// A quarter of the system memory rounded up to a power of two.
int32_t GetGraphicsMemoryMBEstimate();
EngineString GetDeviceModel();
EngineString GetDeviceName();
EngineString GetDeviceUniqueIdentifier();
// The device's advertising identifier as UUID text; empty when the device offers none.
EngineString GetAdvertisingIdentifier();
// Whether the user allows advertising tracking (the shell's own query has the plain name).
bool GetAdvertisingTrackingEnabled();
// The script API's language number of the preferred language; 42 when none matches.
int32_t GetSystemLanguage();

enum InternetReachability
{
    kNotReachable = 0,
    kReachableViaCarrierDataNetwork = 1,
    kReachableViaLocalAreaNetwork = 2,
};
int32_t GetInternetReachability();

// Forgets the cached values (for tests that change the device's facts).
void ClearCachedSystemInfo();
