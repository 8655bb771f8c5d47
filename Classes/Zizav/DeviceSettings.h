#pragma once

#include <cstdint>

// The shell's answers about the device and the application's folders, for the engine and for
// plugins. Texts are NUL-terminated UTF-8 copies made once and kept for the process (callers
// must not free them); a query that finds nothing answers null and asks again next time.

const char* BundlePath();
const char* DocumentsPath();
const char* LibraryPath();
const char* CachesPath();
// Sets (flag set: the one byte 1) or removes the "com.apple.MobileBackup" attribute; answers
// whether that succeeded.
bool SetExcludedFromBackup(const char* path, bool excluded);

// The advertising identifier as UUID text (checked for changes on every call); null without
// the advertising framework.
const char* AdvertisingIdentifier();
bool IsAdvertisingTrackingEnabled();
const char* VendorIdentifier();
const char* DeviceUniqueIdentifier();
const char* DeviceName();
const char* SystemName();
const char* SystemVersion();
const char* HardwareModel();
int32_t ProcessorCount();
// The first entry of "AppleLanguages" in the standard user defaults.
const char* PreferredLanguage();
// Eighteen font names and a null entry; the first four follow the preferred language.
const char** SystemFallbackFontNames();
// The device's generation code from its hardware model, and its screen density.
int32_t GetDeviceGeneration();
float DeviceDPI();
bool IsStylusCapableDevice();
bool IsWideGamutDisplay();

// Forgets every cached answer (tests).
void ResetDeviceSettings();

// Entry points for scripts that do nothing on this platform.
extern "C"
{
    void ZizavAdsEngineInitialize(const char* gameId, bool testMode);
    void ZizavAdsEngineShow(const char* placementId);
    void ZizavAdsEngineSetDebugMode(bool debugMode);
    void ZizavAdsEngineSetMetaData(const char* category, const char* data);
    void ZizavAdsEngineSetReadyCallback(void* callback);
    void ZizavAdsEngineSetDidErrorCallback(void* callback);
    void ZizavAdsEngineSetDidStartCallback(void* callback);
    void ZizavAdsEngineSetDidFinishCallback(void* callback);
    bool ZizavAdsEngineGetDebugMode();
    bool ZizavAdsEngineIsSupported();
    bool ZizavAdsEngineIsReady(const char* placementId);
    bool ZizavAdsEngineIsInitialized();
    const char* ZizavAdsEngineGetVersion();
    int32_t ZizavAdsEngineGetPlacementState(const char* placementId);
}
