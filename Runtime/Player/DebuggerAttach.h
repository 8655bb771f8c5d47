#pragma once

class BootConfigBoolOption;

// The boot options "wait-for-native-debugger" and "wait-for-managed-debugger" (both false
// by default).
const BootConfigBoolOption& GetWaitForNativeDebuggerOption();
const BootConfigBoolOption& GetWaitForManagedDebuggerOption();

// Prints, once per process, the notice that a native debugger may be attached now when the
// native-debugger option is set. Nothing waits.
void DisplayAttachDialog();
