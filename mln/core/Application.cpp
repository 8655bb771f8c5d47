#include "mln/core/Application.h"

#include "mln/core/TesselLogger.h"

#include <atomic>

namespace mln
{
namespace
{

std::atomic<Application::LogCallback> s_logCallback {nullptr};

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

} // namespace mln
