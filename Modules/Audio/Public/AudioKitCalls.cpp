/*
 * Turns a failed kit call into one error line in the log and hands the result back unchanged, so
 * callers can test it inline.
 */
#include "Modules/Audio/Public/AudioKitCalls.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"

plat::audiokit::Result LogKitResult(const char* file, int line, const char* call, plat::audiokit::Result result)
{
    if (result != plat::audiokit::kOk)
    {
        const EngineString message = Format("%s(%d) : Error executing %s (%s)", file, line, call, plat::audiokit::ErrorString(result));
        LogString(message.c_str(), 0, "", line, kLogModeError);
    }
    return result;
}
