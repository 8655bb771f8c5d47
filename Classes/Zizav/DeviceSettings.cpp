/*
 * Answers questions about the device, its folders, language, fonts and identifiers, keeping the
 * answers in file-level statics. Text answers go through one small cache that copies the first
 * value found, and numeric answers use an out-of-range starting value to mean not asked yet. The
 * hardware model string leads to a generation code, and that code in turn decides the screen
 * density and stylus support. Nothing here takes a lock, so callers on several threads must
 * arrange their own order. The advertising entry points at the end keep no state and give fixed
 * answers.
 */
#include "Classes/Zizav/DeviceSettings.h"

#include "Platform/Core/storage/Bundle.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/storage/ExtendedAttributes.h"
#include "Platform/Core/storage/UserDefaults.h"
#include "Platform/Core/storage/UserFolders.h"
#include "Platform/UI/Device.h"
#include "Platform/UI/PlatformClasses.h"
#include "Platform/UI/Screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace
{
// Holds one heap copy of a text, made with strdup and owned by this struct. It has no destructor;
// ResetDeviceSettings frees the copy.
struct CachedText
{
    char* text = nullptr;
    // Answers the cached copy, making it from the query on the first answer that exists.
    template<class Query>
    const char* Get(Query query)
    {
        if (text == nullptr)
        {
            std::optional<std::string> value = query();
            // An empty string still counts as a value and is kept. No value leaves text null, so
            // the next call runs the query again.
            if (value)
                text = strdup(value->c_str());
        }
        return text;
    }
};

CachedText s_BundlePath, s_DocumentsPath, s_LibraryPath, s_CachesPath;
CachedText s_Vendor, s_Unique, s_DeviceName, s_SystemName, s_SystemVersion, s_Model, s_Language;
char* s_AdvertisingIdentifier = nullptr;
int32_t s_ProcessorCount = -1;
int32_t s_Generation = 0;
float s_DPI = -1.0f;
const char* s_FallbackFonts[19] = {};
bool s_FallbackFontsMade = false;

std::optional<std::string> Folder(plat::UserFolder folder)
{
    std::string path = plat::GetUserFolder(folder);
    // An empty path is turned into no value, which keeps CachedText from storing it for good.
    if (path.empty())
        return std::nullopt;
    return path;
}

bool StartsWith(const char* text, const char* prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

// The text must already be known to start with the prefix, since the offset is not checked. atoi
// stops at the first character that is not a digit and gives 0 when there is no digit at all.
int NumberAfter(const char* text, const char* prefix)
{
    return atoi(text + strlen(prefix));
}

// Goes from exact models to families: a model that no specific rule settles falls to the family
// codes at the end, and a name outside the three families gets 0. The comma in the prefixes
// matters, as it keeps "iPhone3," from matching a model such as "iPhone30,1".
int32_t GenerationFromModel(const char* model)
{
    if (strcmp(model, "iPhone2,1") == 0)
        return 3;
    if (StartsWith(model, "iPhone3,"))
        return 8;
    if (StartsWith(model, "iPhone4,"))
        return 11;
    // "iPhone5,3" gives 3, which is above 2, so the code is 17; "iPhone5,2" gives 13.
    if (StartsWith(model, "iPhone5,"))
        return NumberAfter(model, "iPhone5,") > 2 ? 17 : 13;
    if (StartsWith(model, "iPhone6,"))
        return 18;
    struct Prefix
    {
        const char* prefix;
        int32_t code;
    };
    static const Prefix kPhones[] = {
        {"iPhone7,2", 21},
        {"iPhone7,1", 22},
        {"iPhone8,1", 25},
        {"iPhone8,2", 26},
        {"iPhone8,4", 29},
        {"iPhone9,1", 31},
        {"iPhone9,3", 31},
        {"iPhone9,2", 32},
        {"iPhone9,4", 32},
        {"iPhone10,1", 37},
        {"iPhone10,4", 37},
        {"iPhone10,2", 38},
        {"iPhone10,5", 38},
        {"iPhone10,3", 39},
        {"iPhone10,6", 39},
        {"iPhone11,8", 42},
        {"iPhone11,2", 40},
        {"iPhone11,4", 41},
        {"iPhone11,6", 41},
    };
    // No prefix in the table is the start of another, so the order of the entries does not affect
    // the result. A new entry must keep that true or stand before the shorter one.
    for (const Prefix& entry : kPhones)
    {
        if (StartsWith(model, entry.prefix))
            return entry.code;
    }
    if (strcmp(model, "iPod4,1") == 0)
        return 9;
    if (StartsWith(model, "iPod5,"))
        return 14;
    if (StartsWith(model, "iPod7,"))
        return 33;
    if (StartsWith(model, "iPad2,"))
        return NumberAfter(model, "iPad2,") > 4 ? 15 : 10;
    if (StartsWith(model, "iPad3,"))
        return NumberAfter(model, "iPad3,") > 3 ? 16 : 12;
    if (StartsWith(model, "iPad4,"))
    {
        int n = NumberAfter(model, "iPad4,");
        return n >= 7 ? 23 : n < 4 ? 19
                                   : 20;
    }
    // From here on a known family can still hold an unknown number. "iPad5,0" gives n = 0, passes
    // both tests without returning, skips the other branches and ends at the general iPad code
    // 10002.
    if (StartsWith(model, "iPad5,"))
    {
        int n = NumberAfter(model, "iPad5,");
        if (n == 1 || n == 2)
            return 28;
        if (n >= 3)
            return 24;
    }
    else if (StartsWith(model, "iPad6,"))
    {
        int n = NumberAfter(model, "iPad6,");
        if (n == 7 || n == 8)
            return 27;
        if (n == 3 || n == 4)
            return 30;
        if (n == 11 || n == 12)
            return 34;
    }
    else if (StartsWith(model, "iPad7,"))
    {
        int n = NumberAfter(model, "iPad7,");
        if (n == 1 || n == 2)
            return 35;
        if (n == 3 || n == 4)
            return 36;
    }
    else if (StartsWith(model, "iPad8,"))
    {
        int n = NumberAfter(model, "iPad8,");
        if (n >= 1 && n <= 4)
            return 43;
        if (n >= 5)
            return 44;
    }
    // These codes catch models that have a familiar family name but no rule above, so they must
    // stay last; moved up, they would hide the specific ones.
    if (StartsWith(model, "iPhone"))
        return 10001;
    if (StartsWith(model, "iPad"))
        return 10002;
    if (StartsWith(model, "iPod"))
        return 10003;
    return 0;
}

// Codes with their own density are listed in the switch. The others from 3 to 44, and the general
// phone and iPod codes, share 326 after it; 37 for "iPhone10,4" is one of these. Code 0 and
// unlisted values outside the range give 0. A new code above 44 needs the range widened or a case
// of its own.
float DensityOfGeneration(int32_t code)
{
    switch (code)
    {
    case 10002:
    case 12:
    case 16:
    case 19:
    case 24:
    case 27:
    case 30:
    case 34:
    case 35:
    case 36:
    case 43:
    case 44: return 264.0f;
    case 3:
    case 15: return 163.0f;
    case 10: return 132.0f;
    case 22:
    case 26:
    case 32:
    case 38: return 401.0f;
    case 39:
    case 40:
    case 41: return 458.0f;
    case 4:
    case 5:
    case 6:
    case 7: return 0.0f;
    default: break;
    }
    if (code == 10001 || code == 10003 || (code >= 3 && code <= 44))
        return 326.0f;
    return 0.0f;
}

// Looks the framework up at run time and answers null when its bundle is absent, does not load or
// lacks the class. The pointer refers to a shared object, so callers must not delete it.
plat::ui::AdvertisingIdentifierManager* IdentifierManager()
{
    plat::Bundle* bundle = plat::Bundle::AtPath(plat::kAdSupportFramework);
    if (bundle == nullptr || !bundle->Load() || bundle->ClassNamed("ASIdentifierManager") == nullptr)
        return nullptr;
    return &plat::ui::AdvertisingIdentifierManager::SharedManager();
}
}

const char* BundlePath()
{
    return s_BundlePath.Get([] { return std::optional<std::string>(plat::Bundle::Main().Path()); });
}

const char* DocumentsPath()
{
    return s_DocumentsPath.Get([] { return Folder(plat::UserFolder::kDocuments); });
}

const char* LibraryPath()
{
    return s_LibraryPath.Get([] { return Folder(plat::UserFolder::kLibrary); });
}

const char* CachesPath()
{
    return s_CachesPath.Get([] { return Folder(plat::UserFolder::kCaches); });
}

bool SetExcludedFromBackup(const char* path, bool excluded)
{
    if (path == nullptr)
        return false;
    if (excluded)
    {
        const char one = 1;
        return plat::SetExtendedAttribute(path, "com.apple.MobileBackup", &one, 1);
    }
    return plat::RemoveExtendedAttribute(path, "com.apple.MobileBackup");
}

const char* AdvertisingIdentifier()
{
    plat::ui::AdvertisingIdentifierManager* manager = IdentifierManager();
    // Without the manager the last text seen is returned, which is null if there never was one.
    if (manager == nullptr)
        return s_AdvertisingIdentifier;
    std::string identifier = manager->AdvertisingIdentifier();
    // The copy is replaced only when the text differs, so an unchanged identifier keeps the same
    // pointer from call to call. The null test comes first because the comparison reads the old
    // text.
    if (s_AdvertisingIdentifier == nullptr || identifier != s_AdvertisingIdentifier)
    {
        free(s_AdvertisingIdentifier);
        s_AdvertisingIdentifier = strdup(identifier.c_str());
    }
    return s_AdvertisingIdentifier;
}

bool IsAdvertisingTrackingEnabled()
{
    plat::ui::AdvertisingIdentifierManager* manager = IdentifierManager();
    return manager != nullptr && manager->IsAdvertisingTrackingEnabled();
}

const char* VendorIdentifier()
{
    return s_Vendor.Get([] { return std::optional<std::string>(plat::ui::Device::Current().IdentifierForVendor()); });
}

const char* DeviceUniqueIdentifier()
{
    // Same text as the vendor identifier but in a separate buffer, since each cache frees its own
    // copy.
    return s_Unique.Get([] {
        const char* vendor = VendorIdentifier();
        return vendor != nullptr ? std::optional<std::string>(vendor) : std::nullopt;
    });
}

const char* DeviceName()
{
    return s_DeviceName.Get([] { return plat::ui::Device::Current().Name(); });
}

const char* SystemName()
{
    return s_SystemName.Get([] { return plat::ui::Device::Current().SystemName(); });
}

const char* SystemVersion()
{
    return s_SystemVersion.Get([] { return plat::ui::Device::Current().SystemVersion(); });
}

const char* HardwareModel()
{
    return s_Model.Get([] { return std::optional<std::string>(plat::GetDeviceProfile().hardwareModel); });
}

int32_t ProcessorCount()
{
    // A count of zero or less is treated as not known, and the profile is asked again on the next
    // call.
    if (s_ProcessorCount <= 0)
        s_ProcessorCount = plat::GetDeviceProfile().processorCount;
    return s_ProcessorCount;
}

const char* PreferredLanguage()
{
    return s_Language.Get([]() -> std::optional<std::string> {
        plat::PropertyValue languages = plat::UserDefaults::Standard().Get("AppleLanguages");
        const plat::PropertyValue::Array* list = languages.AsArray();
        // The stored value can be missing, of another type, an empty list or a list that starts
        // with something other than text. Each of these gives no value, so nothing is cached.
        if (list == nullptr || list->empty() || list->front().AsString() == nullptr)
            return std::nullopt;
        return *list->front().AsString();
    });
}

// The list is built on the first call and then kept, so a later change of language shows only
// after a reset. The array is shared by all callers and ends with a null entry at index 18.
const char** SystemFallbackFontNames()
{
    if (!s_FallbackFontsMade)
    {
        s_FallbackFontsMade = true;
        static const char* const kFonts[18] = {"Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "Apple SD Gothic Neo", ".Sukhumvit Set UI",
            "AppleGothic", "Noto Sans Yi", "Helvetica", "Helvetica Neue", "Arial Hebrew", "Kohinoor Devanagari",
            "Kohinoor Bangla", "Kohinoor Telugu", "Lao Sangam MN", "Geeza Pro", "Kailasa", ".PhoneFallback",
            ".LastResort"};
        for (int i = 0; i < 18; ++i)
            s_FallbackFonts[i] = kFonts[i];
        s_FallbackFonts[18] = nullptr;
        const char* language = PreferredLanguage();
        if (language != nullptr && strncmp(language, "ko", 2) == 0)
        {
            // The same four names as the default start, only reordered, so overwriting the first
            // four slots neither loses nor repeats a font.
            const char* first[4] = {"Apple SD Gothic Neo", "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC"};
            std::copy(first, first + 4, s_FallbackFonts);
        }
        else if (language != nullptr && strncmp(language, "zh", 2) == 0)
        {
            const char* first[4] = {"Heiti TC", "Heiti SC", "Hiragino Kaku Gothic ProN", "Apple SD Gothic Neo"};
            std::copy(first, first + 4, s_FallbackFonts);
        }
    }
    return s_FallbackFonts;
}

int32_t GetDeviceGeneration()
{
    // Zero means both not worked out yet and unknown model, so an unknown model is matched anew on
    // each call, with the same result.
    if (s_Generation == 0)
    {
        const char* model = HardwareModel();
        s_Generation = model != nullptr ? GenerationFromModel(model) : 0;
    }
    return s_Generation;
}

float DeviceDPI()
{
    // Only a negative value means not asked yet. A density of 0 for an unknown model is a real
    // answer and is kept.
    if (s_DPI < 0.0f)
        s_DPI = DensityOfGeneration(GetDeviceGeneration());
    return s_DPI;
}

bool IsStylusCapableDevice()
{
    int32_t code = GetDeviceGeneration();
    // Codes 27 and 30 come from "iPad6,7", "iPad6,8", "iPad6,3" and "iPad6,4"; 35 and 36 come from
    // "iPad7,1" to "iPad7,4".
    return code == 27 || code == 30 || code == 35 || code == 36;
}

bool IsWideGamutDisplay()
{
    plat::ui::Screen* screen = plat::ui::Screen::Main();
    // A screen that cannot report its gamut gives -1 here, and so counts as not wide.
    return screen != nullptr && screen->DisplayGamut().value_or(-1) == 1;
}

// Frees the cached texts, so pointers returned earlier must not be used afterwards. The font array
// needs only its flag cleared: it points at string literals, and the next call fills it again.
void ResetDeviceSettings()
{
    for (CachedText* cache : {&s_BundlePath, &s_DocumentsPath, &s_LibraryPath, &s_CachesPath, &s_Vendor, &s_Unique, &s_DeviceName, &s_SystemName,
             &s_SystemVersion, &s_Model, &s_Language})
    {
        free(cache->text);
        cache->text = nullptr;
    }
    free(s_AdvertisingIdentifier);
    s_AdvertisingIdentifier = nullptr;
    s_ProcessorCount = -1;
    s_Generation = 0;
    s_DPI = -1.0f;
    s_FallbackFontsMade = false;
}

void ZizavAdsEngineInitialize(const char*, bool)
{
}

void ZizavAdsEngineShow(const char*)
{
}

void ZizavAdsEngineSetDebugMode(bool)
{
}

void ZizavAdsEngineSetMetaData(const char*, const char*)
{
}

void ZizavAdsEngineSetReadyCallback(void*)
{
}

void ZizavAdsEngineSetDidErrorCallback(void*)
{
}

void ZizavAdsEngineSetDidStartCallback(void*)
{
}

void ZizavAdsEngineSetDidFinishCallback(void*)
{
}

bool ZizavAdsEngineGetDebugMode()
{
    return false;
}

bool ZizavAdsEngineIsSupported()
{
    return false;
}

bool ZizavAdsEngineIsReady(const char*)
{
    return false;
}

bool ZizavAdsEngineIsInitialized()
{
    return false;
}

const char* ZizavAdsEngineGetVersion()
{
    return nullptr;
}

// Answers -1 for any placement, in line with the other queries, which report the engine as
// unsupported, not ready and not initialized.
int32_t ZizavAdsEngineGetPlacementState(const char*)
{
    return -1;
}
