/*
 * Answers the internal calls of the script class Application from the player's native state.
 * RegisterApplicationInternalCalls hands the script runtime a table pairing call names with
 * functions, and each function then asks the settings, path, bundle or platform services when a
 * script calls it. Log entries travel the other way: Application_SetLogCallbackDefined puts
 * ScriptLogBridge among the engine's log callbacks, and the bridge passes entries to the script
 * method CallLogCallback. The version text and the looked-up log method are the main state kept
 * between calls.
 */
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"

#include "Platform/Core/storage/Bundle.h"
#include "PlatformDependent/iPhonePlayer/PlatformFiles.h"
#include "PlatformDependent/iPhonePlayer/PlatformStrings.h"
#include "PlatformDependent/iPhonePlayer/SystemInfo.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/PlayerFolders.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Nubo/bindings/AdvertisingIdentifierRequest.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/StartupInstanceHolder.h"
#include "Runtime/Scripting/NuboManager.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/ScriptingServices.h"
#include "Runtime/Settings/PlayerSettings.h"

#include <atomic>

namespace
{
constexpr int32_t kIPhonePlayerPlatform = 8;

// The size goes along with the pointer, so the length comes from the string itself: "1.2" is
// passed with length 3, an empty text with length 0.
ScriptingStringPtr NewScriptText(const EngineString& text)
{
    return scripting_string_new_len(text.c_str(), static_cast<int32_t>(text.size()));
}

void Application_Quit()
{
    // Quitting is only requested here, so the call returns to the script. Without an input manager
    // the request is dropped.
    if (InputManager* input = GetInputManagerPtr())
        input->RequestQuit();
}

int32_t Application_get_isPlaying()
{
    return IsPlaying() ? 1 : 0;
}

int32_t Application_get_isEditor()
{
    return 0;
}

int32_t Application_get_platform()
{
    return kIPhonePlayerPlatform;
}

int32_t Application_get_runInBackground()
{
    PlayerSettings* settings = GetPlayerSettingsIfExists();
    // The null test comes first and short-circuits, so missing settings read as 0.
    return settings != nullptr && settings->GetRunInBackground() ? 1 : 0;
}

// The written value is dropped: the getter goes on answering from the player settings.
void Application_set_runInBackground(int32_t) {}

ScriptingStringPtr Application_get_dataPath()
{
    return NewScriptText(GetDataPath());
}

ScriptingStringPtr Application_get_streamingAssetsPath()
{
    return NewScriptText(GetStreamingAssetsPath());
}

ScriptingStringPtr Application_get_persistentDataPath()
{
    // Asked for once, on the first call, and kept for the life of the process; a later change of
    // the folder would not show here. The data path above is asked for on each call instead.
    static const EngineString path = GetPersistentDataPath();
    return NewScriptText(path);
}

ScriptingStringPtr Application_get_temporaryCachePath()
{
    static const EngineString path = GetTemporaryCachePath();
    return NewScriptText(path);
}

ScriptingStringPtr Application_get_zizavVersion()
{
    return scripting_string_new("2017.4.26f1");
}

// Tries the short version first and falls back to CFBundleVersion. A key that is present but holds
// no text is passed over like a missing one, and with neither usable the result is empty.
EngineString BundleVersion()
{
    plat::Bundle& bundle = plat::Bundle::Main();
    for (const char* key : {"CFBundleShortVersionString", "CFBundleVersion"})
        if (bundle.HasInfoValue(key))
        {
            // The value is a copy: the text is taken while it lives.
            const plat::PropertyValue value = bundle.InfoValue(key);
            if (const std::string* text = value.AsString())
                return EngineString(text->c_str());
        }
    return EngineString();
}

// The application's version texts, kept from the start-up pass to the shutdown pass; the
// version is read from the bundle the first time it is asked for after each start-up pass.
struct ApplicationVersionStrings
{
    EngineString version;
    // A separate flag, because an empty version is a valid result: a bundle without one is still
    // searched only once per pass.
    bool versionRead = false;
};

StartupInstanceHolder<ApplicationVersionStrings> s_VersionStrings("", "", StartupInstanceHolder<ApplicationVersionStrings>::kCreateAtStartup, 0);

// With the holder filled, a bundle that changes from 1.2 to 1.3 after the first call still gives
// 1.2 until the next start-up pass.
ScriptingStringPtr Application_get_version()
{
    ApplicationVersionStrings* strings = s_VersionStrings.Get();
    // Before the start-up pass nothing keeps the text: it is read each time.
    if (strings == nullptr)
        return NewScriptText(BundleVersion());
    if (!strings->versionRead)
    {
        strings->version = BundleVersion();
        strings->versionRead = true;
    }
    return NewScriptText(strings->version);
}

ScriptingStringPtr Application_get_productName()
{
    PlayerSettings* settings = GetPlayerSettingsIfExists();
    // Missing settings give the script an empty string object, not null.
    return NewScriptText(settings != nullptr ? settings->productName : EngineString());
}

ScriptingStringPtr Application_get_companyName()
{
    PlayerSettings* settings = GetPlayerSettingsIfExists();
    return NewScriptText(settings != nullptr ? settings->companyName : EngineString());
}

void Application_OpenURL(ScriptingStringPtr url)
{
    // The converted text is a temporary that lives until the end of this statement, so the pointer
    // is good only during the call.
    PlatformOpenURL(ScriptingStringToCoreString(url).c_str());
}

int32_t Application_get_systemLanguage()
{
    return GetSystemLanguage();
}

int32_t Application_get_internetReachability()
{
    return GetInternetReachability();
}

// Set while the bridge runs on a thread: what a failing script handler logs does not come back
// to the handlers.
thread_local bool t_InLogBridge = false;
// Atomic because entries can be logged on several threads at once. Two threads may both find it
// null and look the method up; each then stores its own result.
std::atomic<ScriptingMethodPtr> s_CallLogCallback {nullptr};

// Forwards one log entry to the script handlers. An entry is dropped, not queued, when this thread
// is already inside the bridge, when the script runtime is unavailable, or when the thread is not
// attached to it. These tests come before any script call is made.
void ScriptLogBridge(const LogEntryData& entry, LogType type, bool isMainThread)
{
    if (t_InLogBridge || !IsScriptRuntimeAvailable() || !scripting_thread_is_attached())
        return;
    ScriptingMethodPtr method = s_CallLogCallback.load();
    if (method == nullptr)
    {
        // A failed lookup is not remembered, so the next entry tries again.
        method = FindMethodInAssembly("ZizavEngine.CoreModule.dll", "ZizavEngine", "Application", "CallLogCallback");
        if (method == nullptr)
            return;
        s_CallLogCallback.store(method);
    }
    // Must stay set until the exception below has been logged: LogException makes a log entry of
    // its own, which would otherwise enter the bridge again and call the failing handler for its
    // own failure.
    t_InLogBridge = true;
    ScriptCall call(method);
    // Null texts are replaced by empty ones, so handlers can use both strings without a null
    // check.
    call.AddString(entry.message != nullptr ? entry.message : "");
    call.AddString(entry.strippedStackTrace != nullptr ? entry.strippedStackTrace : "");
    call.AddInt(static_cast<int32_t>(type));
    call.AddBoolean(isMainThread ? 1 : 0);
    // The call is told not to log the exception, since it is logged below; otherwise one failure
    // could be reported twice.
    call.SetLogExceptions(false);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
    if (exception != nullptr)
        Scripting::LogException(exception, 0, "");
    t_InLogBridge = false;
}

int32_t Application_RequestAdvertisingIdentifierAsync(ScriptingObjectPtr callback)
{
    // The result only says whether the request was accepted; the identifier itself goes to the
    // callback.
    return RequestAdvertisingIdentifier(callback) ? 1 : 0;
}

void Application_SetLogCallbackDefined(int32_t defined)
{
    // One entry however often scripts add handlers, left in its slot so the callbacks keep
    // their order.
    if (defined == 0)
        UnregisterLogCallback(&ScriptLogBridge);
    else if (!IsLogCallbackRegistered(&ScriptLogBridge))
        RegisterLogCallback(&ScriptLogBridge);
}

// The pointers lose their types here, so nothing checks a signature against the script side:
// parameters and results must match by hand, with booleans passed as int32_t. A new function needs
// a row here to be reachable from scripts.
const InternalCall kApplicationCalls[] = {
    {"ZizavEngine.Application::Quit", reinterpret_cast<const void*>(&Application_Quit)},
    {"ZizavEngine.Application::get_isPlaying", reinterpret_cast<const void*>(&Application_get_isPlaying)},
    {"ZizavEngine.Application::get_isEditor", reinterpret_cast<const void*>(&Application_get_isEditor)},
    {"ZizavEngine.Application::get_platform", reinterpret_cast<const void*>(&Application_get_platform)},
    {"ZizavEngine.Application::get_runInBackground", reinterpret_cast<const void*>(&Application_get_runInBackground)},
    {"ZizavEngine.Application::set_runInBackground", reinterpret_cast<const void*>(&Application_set_runInBackground)},
    {"ZizavEngine.Application::get_dataPath", reinterpret_cast<const void*>(&Application_get_dataPath)},
    {"ZizavEngine.Application::get_streamingAssetsPath", reinterpret_cast<const void*>(&Application_get_streamingAssetsPath)},
    {"ZizavEngine.Application::get_persistentDataPath", reinterpret_cast<const void*>(&Application_get_persistentDataPath)},
    {"ZizavEngine.Application::get_temporaryCachePath", reinterpret_cast<const void*>(&Application_get_temporaryCachePath)},
    {"ZizavEngine.Application::get_zizavVersion", reinterpret_cast<const void*>(&Application_get_zizavVersion)},
    {"ZizavEngine.Application::get_version", reinterpret_cast<const void*>(&Application_get_version)},
    {"ZizavEngine.Application::get_productName", reinterpret_cast<const void*>(&Application_get_productName)},
    {"ZizavEngine.Application::get_companyName", reinterpret_cast<const void*>(&Application_get_companyName)},
    {"ZizavEngine.Application::OpenURL", reinterpret_cast<const void*>(&Application_OpenURL)},
    {"ZizavEngine.Application::RequestAdvertisingIdentifierAsync", reinterpret_cast<const void*>(&Application_RequestAdvertisingIdentifierAsync)},
    {"ZizavEngine.Application::get_systemLanguage", reinterpret_cast<const void*>(&Application_get_systemLanguage)},
    {"ZizavEngine.Application::get_internetReachability", reinterpret_cast<const void*>(&Application_get_internetReachability)},
    {"ZizavEngine.Application::SetLogCallbackDefined", reinterpret_cast<const void*>(&Application_SetLogCallbackDefined)},
};
}

// The functions above have internal linkage, so this is the way in from other code.
void RegisterApplicationInternalCalls()
{
    AddInternalCalls(kApplicationCalls);
}
