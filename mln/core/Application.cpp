#include "mln/core/Application.h"

#include "Platform/Core/ClassRegistry.h"
#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/IOSSyslog.h"
#include "Tessel/lang/System.h"
#include "mln/core/Cloud.h"
#include "mln/core/Logging.h"
#include "mln/core/TesselLogger.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace mln
{
namespace
{

std::atomic<Application::LogCallback> s_logCallback {nullptr};
std::atomic<uint64_t> s_lastUpdate {0};
std::mutex s_internalLoggerMutex;
std::unique_ptr<IOSSyslog> s_internalLogger;

} // namespace

void Application::setLogger(LogCallback callback)
{
    // Never destroyed: threads may still log while the process exits.
    static TesselLogger* clientLogger = new TesselLogger;
    s_logCallback.store(callback);
    lang::log::addListener(clientLogger);
}

Application::LogCallback Application::logCallback()
{
    return s_logCallback.load();
}

void Application::update()
{
    const uint64_t now = lang::System::currentTimeMillis();
    float elapsed = static_cast<float>(now - s_lastUpdate.load()) * 0.001f;
    elapsed = std::max(std::min(elapsed, 0.2f), 0.0f);
    lang::event::process(elapsed);
    s_lastUpdate.store(now);
}

void Application::activate()
{
    s_lastUpdate.store(lang::System::currentTimeMillis());
    lang::event::getGlobalEventProcessor().dispatch(Cloud::SIGNET_ACTIVATE);
}

void Application::suspend()
{
    lang::event::getGlobalEventProcessor().dispatch(Cloud::SIGNET_PRE_SUSPEND);
    lang::event::getGlobalEventProcessor().dispatch(Cloud::SIGNET_SUSPEND);
}

void Application::destroy()
{
    lang::event::getGlobalEventProcessor().dispatch(Cloud::SIGNET_DESTROY);
}

void Application::enableInternalLogger()
{
    std::lock_guard<std::mutex> lock(s_internalLoggerMutex);
    if (!s_internalLogger)
        s_internalLogger = std::make_unique<IOSSyslog>();
}

void Application::disableInternalLogger()
{
    std::lock_guard<std::mutex> lock(s_internalLoggerMutex);
    s_internalLogger.reset();
}

bool Application::isInternalLoggerEnabled()
{
    std::lock_guard<std::mutex> lock(s_internalLoggerMutex);
    return s_internalLogger != nullptr;
}

void Application::startFlurrySession(const std::string key)
{
    const plat::ClassInfo* flurry = plat::LookupClass("FlurrySdk");
    if (flurry == nullptr)
    {
        logInternalTag(1, "Flurry", "Fail to start session, Flurry library is missing");
        return;
    }
    // The class method "startSession:" is added to the class by the analytics adapter.
    using StartSession = void (*)(const std::string& key);
    if (void* method = plat::FindAddedMethod("FlurrySdk", "startSession:"))
        reinterpret_cast<StartSession>(method)(key);
}

} // namespace mln
