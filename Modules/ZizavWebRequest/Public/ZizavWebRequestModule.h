#pragma once

// The web request module's entries at engine initialization and clean-up: the manager is
// initialized and shut down, the internal calls are registered.
void InitializeWebRequestModule();
void CleanupWebRequestModule();
