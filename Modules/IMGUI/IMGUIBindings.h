#pragma once

// Adds the internal calls of the immediate-mode GUI's script classes to the registry.
void RegisterIMGUIInternalCalls();
