#pragma once

// Adds the internal calls of the immediate-mode GUI's script classes to the registry.
void RegisterIMGUIInternalCalls();

// Frees the event records script events still own (the module's clean-up: the master event
// lives as long as the process).
void ReleaseScriptEventRecords();
