/*
 * Forwards the script-side application calls to the SDK's native exports and carries SDK log lines
 * back to a script logger. Calls make sure the binding is ready, run the export and, where texts
 * are passed, raise the error the export left pending. Log lines take the opposite path: SetLogger
 * stores the logger in shared state and connects OnNativeLog, which picks the stored logger up for
 * each line.
 */
#include "Scripts/Binding/Application.h"

#include "Scripts/Binding/commerce/Ads.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/MlnSdkServiceChecks.h"

#include <memory>
#include <mutex>

namespace MlnBinding
{
namespace application_proxy
{
// The script logger last given; the SDK may log from any thread, so it is read under the lock.
std::mutex s_LoggerLock;
// Shared ownership lets a thread that is still inside a replaced logger finish its call before
// that logger is destroyed.
std::shared_ptr<const MlnSdkLogCallback> s_Logger;
// Set while this thread runs the script logger: a line it logs itself is not handed back to it.
thread_local bool t_InLogger = false;

// Texts handed to the exports; an export that reported raises it after the call.
template<class Call>
void checked(const Call& call)
{
    // The order matters: the binding must be ready before the export runs, and a pending error
    // exists only once the export has returned. Left unraised, it would surface at a later,
    // unrelated check.
    MlnSdkPInvoke::Ensure();
    call();
    MlnSdkPendingException::ThrowIfPending();
}
}

Application::Application()
{
    MlnSdkPInvoke::Ensure();
    // The instance owns this object, so disposing of the proxy releases it through the delete
    // export named in the base class.
    nativePtr = MlnSdkPInvoke::Mln_new_Application();
    ownsNative = true;
}

std::string Application::ServerProduction()
{
    MlnSdkPInvoke::Ensure();
    return MlnSdkPInvoke::Mln_Application_ServerProduction_get();
}

std::string Application::ServerStaging()
{
    MlnSdkPInvoke::Ensure();
    return MlnSdkPInvoke::Mln_Application_ServerStaging_get();
}

std::string Application::ServerDevelopment()
{
    MlnSdkPInvoke::Ensure();
    return MlnSdkPInvoke::Mln_Application_ServerDevelopment_get();
}

void Application::SetRequestTimeout(std::int32_t milliseconds)
{
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Application_SetRequestTimeout(milliseconds);
}

// The overloads map to numbered exports by how many texts are given: two go to _0, one to _1 and
// none to _2.
void Application::Initialize(MlnSdkText first, MlnSdkText second)
{
    application_proxy::checked([&] { MlnSdkPInvoke::Mln_Application_Initialize_0(first, second); });
}

void Application::Initialize(MlnSdkText first)
{
    application_proxy::checked([&] { MlnSdkPInvoke::Mln_Application_Initialize_1(first); });
}

void Application::Initialize()
{
    // With no text to reject, this overload skips the pending-error check that its siblings make.
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Application_Initialize_2();
}

void Application::InitializeWithPath(MlnSdkText path)
{
    application_proxy::checked([&] { MlnSdkPInvoke::Mln_Application_InitializeWithPath_0(path); });
}

void Application::InitializeWithPath()
{
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Application_InitializeWithPath_1();
}

void Application::Update()
{
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Application_Update();
}

void Application::Activate()
{
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Application_Activate();
}

void Application::Suspend()
{
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Application_Suspend();
}

void Application::UrlOpened(MlnSdkText url, MlnSdkText sourceApplication)
{
    application_proxy::checked([&] { MlnSdkPInvoke::Mln_Application_UrlOpened_0(url, sourceApplication); });
}

void Application::UrlOpened(MlnSdkText url)
{
    application_proxy::checked([&] { MlnSdkPInvoke::Mln_Application_UrlOpened_1(url); });
}

void Application::Destroy()
{
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Application_Destroy();
}

void Application::SetLogger(const MlnSdkLogCallback& logger)
{
    // An empty function is stored as a null pointer, so a single null test later covers the case
    // of no logger.
    std::shared_ptr<const MlnSdkLogCallback> kept = logger ? std::make_shared<const MlnSdkLogCallback>(logger) : nullptr;
    // Taken before the move below, which leaves kept null.
    const bool connect = kept != nullptr;
    {
        // The new logger is stored before the SDK is connected, so the first line to arrive
        // already finds it. When disconnecting, a line that arrives between the two steps finds
        // null and is dropped. The lock ends before the SDK is called.
        std::lock_guard<std::mutex> lock(application_proxy::s_LoggerLock);
        application_proxy::s_Logger = std::move(kept);
    }
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Application_SetLogger(connect ? &Application::OnNativeLog : nullptr);
}

void Application::OnNativeLog(const char* line)
{
    // A line logged by the script logger on this same thread is dropped here; otherwise a logger
    // that logs would call itself without end.
    if (application_proxy::t_InLogger)
        return;
    std::shared_ptr<const MlnSdkLogCallback> logger;
    {
        std::lock_guard<std::mutex> lock(application_proxy::s_LoggerLock);
        // Copied so that the logger runs without the lock held. A logger that calls SetLogger
        // would otherwise block on a mutex its own thread already holds, and other threads would
        // wait for the script.
        logger = application_proxy::s_Logger;
    }
    // Replaced by an empty one after this line was on its way.
    if (!logger)
        return;
    // The flag is per thread, so lines from other threads still reach the logger meanwhile, and
    // the logger may run on several threads at once.
    application_proxy::t_InLogger = true;
    // What the script logger throws stays here: the SDK's logging cannot take it, nor log it.
    try
    {
        (*logger)(line != nullptr ? line : "");
    }
    catch (...)
    {
    }
    // Reached after a throw as well, since the catch above takes everything; left set, it would
    // silence this thread for good.
    application_proxy::t_InLogger = false;
}

void Application::EnableInternalLogger()
{
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Application_EnableInternalLogger();
}

void Application::DisableInternalLogger()
{
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Application_DisableInternalLogger();
}

bool Application::IsInternalLoggerEnabled()
{
    MlnSdkPInvoke::Ensure();
    return MlnSdkPInvoke::Mln_Application_IsInternalLoggerEnabled();
}

void Application::OverwriteServiceConfiguration(MlnSdkText service, MlnSdkText configuration,
    const std::map<std::string, std::string>* values)
{
    // The conversion raises the error for a null map, so the export is not reached in that case.
    // The converted map is a local that stays alive until the export has returned.
    const StringDict map = MlnSdkStringDict(values);
    MlnSdkPInvoke::Mln_Application_OverwriteServiceConfiguration(service, configuration, StringDict::GetNativePtr(&map));
    MlnSdkPendingException::ThrowIfPending();
}

void Application::StartFlurrySession(MlnSdkText key)
{
    application_proxy::checked([&] { MlnSdkPInvoke::Mln_Application_StartFlurrySession(key); });
}

void Application::RequestRatingsPrompt()
{
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Application_RequestRatingsPrompt();
}

bool Application::IsRatingsPromptSupported()
{
    MlnSdkPInvoke::Ensure();
    return MlnSdkPInvoke::Mln_Application_IsRatingsPromptSupported();
}

// The level crosses as its integer value, so Warning arrives as 2; the enum's numbers must stay in
// step with what the export expects.
void Application::LogRemote(LogLevel level, MlnSdkText tag, MlnSdkText message)
{
    application_proxy::checked(
        [&] { MlnSdkPInvoke::Mln_Application_LogRemote(static_cast<std::int32_t>(level), tag, message); });
}
}
