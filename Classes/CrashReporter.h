#pragma once

namespace plat
{
class Exception;
}

// Chains a logger in front of the process's uncaught-exception handler: the exception's name,
// reason and call stack go to the system log before the earlier handler (if any) runs.
void InstallUncaughtExceptionHandler();
void UncaughtExceptionHandler(const plat::Exception& exception);
