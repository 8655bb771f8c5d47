#pragma once

#include "Scripts/Binding/MlnSdkProxy.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

// The SDK application's script-side entry points: start-up, the per-frame event pump (which
// delivers every result of the session and service proxies on the calling thread), pause,
// resume, the end, and the SDK's log lines handed to a script logger. Nearly every member is
// static; an instance only owns the empty native object the export makes.
namespace MlnBinding
{
// The binding's log callback: receives every SDK log line, from whichever thread logged it.
using MlnSdkLogCallback = std::function<void(const std::string& line)>;

class Application : public MlnSdkProxy<Application, MlnSdkPInvoke::Mln_delete_Application>
{
public:
    static constexpr const char* kProxyName = "Application";
    // The levels a remote log line travels with, as their integer values.
    enum class LogLevel : std::int32_t
    {
        Error = 1,
        Warning = 2,
        Info = 3,
        Debug = 4,
        Verbose = 5,
    };

    Application();
    Application(const Application&) = delete;
    Application(Application&&) = default;

    static std::string ServerProduction();
    static std::string ServerStaging();
    static std::string ServerDevelopment();

    static void SetRequestTimeout(std::int32_t milliseconds);
    static void Initialize(MlnSdkText first, MlnSdkText second);
    static void Initialize(MlnSdkText first);
    static void Initialize();
    static void InitializeWithPath(MlnSdkText path);
    static void InitializeWithPath();
    static void Update();
    static void Activate();
    static void Suspend();
    static void UrlOpened(MlnSdkText url, MlnSdkText sourceApplication);
    static void UrlOpened(MlnSdkText url);
    static void Destroy();

    // Replaces the script logger; an empty one stops the SDK from calling back.
    static void SetLogger(const MlnSdkLogCallback& logger);
    static void EnableInternalLogger();
    static void DisableInternalLogger();
    static bool IsInternalLoggerEnabled();

    // A null map raises the null-reference error before the call; a null text is the native
    // side's null-argument error, raised after it, here as in every member taking texts.
    static void OverwriteServiceConfiguration(MlnSdkText service, MlnSdkText configuration,
        const std::map<std::string, std::string>* values);
    static void StartFlurrySession(MlnSdkText key);
    static void RequestRatingsPrompt();
    static bool IsRatingsPromptSupported();
    static void LogRemote(LogLevel level, MlnSdkText tag, MlnSdkText message);

private:
    // The entry point the SDK calls with each log line.
    static void OnNativeLog(const char* line);
};
}
