#pragma once

// Fixed answers this platform gives to scripts.

// The runtime platform code of the phone player.
inline int GetApplicationPlatform() { return 8; }
// The operating-system family: "other".
inline int GetOperatingSystemFamily() { return 0; }
inline bool GetSupportsAccelerometer() { return true; }
inline bool GetSupportsLocationService() { return true; }
