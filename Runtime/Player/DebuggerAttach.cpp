/*
 * Holds the two debugger boot options and prints a one-time notice for the native one.
 */
#include "Runtime/Player/DebuggerAttach.h"

#include "Runtime/Logging/Console.h"
#include "Runtime/Misc/BootConfig.h"

namespace
{
const BootConfigBoolOption s_WaitForNativeDebugger("wait-for-native-debugger", false);
const BootConfigBoolOption s_WaitForManagedDebugger("wait-for-managed-debugger", false);
bool s_NoticeShown = false;
}

const BootConfigBoolOption& GetWaitForNativeDebuggerOption()
{
    return s_WaitForNativeDebugger;
}

const BootConfigBoolOption& GetWaitForManagedDebuggerOption()
{
    return s_WaitForManagedDebugger;
}

void DisplayAttachDialog()
{
    if (s_NoticeShown)
        return;
    if (!s_WaitForNativeDebugger.Get())
        return;
    ConsolePrintf("DisplayAttachDialog:'%s' not implemented.\n", "You can attach a native debugger now if you want");
    // Set only after printing, so a call made while the option is off does not use up the one
    // notice.
    s_NoticeShown = true;
}
