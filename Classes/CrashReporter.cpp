/*
 * Logs an uncaught exception, then passes it to the handler that was in place before, which
 * InstallUncaughtExceptionHandler() keeps in s_PreviousHandler.
 */
#include "Classes/CrashReporter.h"

#include "Platform/Core/Exception.h"
#include "Platform/Core/SystemLog.h"

namespace
{
plat::UncaughtExceptionHandler s_PreviousHandler = nullptr;
}

void InstallUncaughtExceptionHandler()
{
    plat::UncaughtExceptionHandler current = plat::GetUncaughtExceptionHandler();
    // Installing twice must not chain the logger to itself.
    if (current == UncaughtExceptionHandler)
        return;
    // Saved before the switch, so the logger already has its successor when the first exception
    // reaches it.
    s_PreviousHandler = current;
    plat::SetUncaughtExceptionHandler(UncaughtExceptionHandler);
}

void UncaughtExceptionHandler(const plat::Exception& exception)
{
    plat::SystemLog("Uncaught exception: %s: %s\n%s", exception.Name().c_str(), exception.Reason().c_str(), exception.CallStackText().c_str());
    if (s_PreviousHandler != nullptr)
        s_PreviousHandler(exception);
}
