#pragma once

#include "Runtime/Utilities/EngineString.h"

// The installation's anonymous identifier for the cloud services: 32 lower-case hexadecimal
// digits, kept in the preference "zizav.cloud_userid". The first request of a process reads the
// preference, else adopts the identifier of the older analytics files, else makes a new one
// and saves the preferences at once; later requests answer the same identifier. Main thread.
const EngineString& GetCloudUserId();
// The identifier when the connect settings manager exists, else "".
EngineString GetCloudUserIdIfConnected();
// The build settings' build GUID in the same text form; "" without build settings.
EngineString GetBuildGUIDString();
// Crash-report metadata: the renderer text at the head of the graphics capabilities.
EngineString GetGraphicsDeviceDescription();

// The engine's cloud-services state; either flag hides the device identifier.
struct CloudServicesState
{
    bool deviceIdentifierHidden = false;
    bool deviceIdentifierRestricted = false;
};
CloudServicesState& GetCloudServicesState();
// "unknown" when the state hides it, else the device's identifier for the vendor, read once.
const char* GetDeviceIdentifierOrUnknown(const CloudServicesState& state);

// Forgets the identifier of this process (tests).
void ResetCloudUserIdForTests();
