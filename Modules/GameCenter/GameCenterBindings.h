#pragma once

// Registers the internal calls of the script Game Center classes.
void RegisterGameCenterInternalCalls();
