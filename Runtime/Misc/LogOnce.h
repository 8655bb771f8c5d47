#pragma once

#include <cstdint>

// Logs a message through LogString unless the same (message, mode, context instance ID) was
// logged before. The remembered set exists from the start-up table's initialization to its
// clean-up; outside that window every call logs.
void LogOnce(const char* message, uint32_t mode, int instanceID = 0);

// Forgets every remembered message.
void ClearLogOnce();
