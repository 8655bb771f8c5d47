#pragma once

// The internal calls of the script Ping, registered by name.
void RegisterPingInternalCalls();
