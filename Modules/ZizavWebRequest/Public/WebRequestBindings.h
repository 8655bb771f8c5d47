#pragma once

// Registers the internal calls of the web request script classes.
void RegisterWebRequestInternalCalls();
