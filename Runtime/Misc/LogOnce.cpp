#include "Runtime/Misc/LogOnce.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Misc/StartupObjectHolder.h"
#include "Runtime/Utilities/EngineString.h"

#include <mutex>
#include <set>

namespace
{
struct LogOnceKey
{
    EngineString message;
    uint32_t mode;
    int instanceID;

    bool operator<(const LogOnceKey& other) const
    {
        if (instanceID != other.instanceID)
            return instanceID < other.instanceID;
        if (mode != other.mode)
            return mode < other.mode;
        return message < other.message;
    }
};

using LogMessageSet = std::set<LogOnceKey>;

// Worker threads log once too: the set, and its making and unmaking by the start-up table, are
// touched only under this lock. The message itself is logged outside it, so a log callback may
// log once again.
std::mutex s_LogMessagesLock;

void MakeLogMessages(void*);
void UnmakeLogMessages(void*);

// Equal orders run in registration order: the first entry makes the set before the static's
// own entry would, the last unmakes it before the static's own clean-up.
RegisterRuntimeInitializeAndCleanup s_MakeLogMessages(&MakeLogMessages, nullptr, 0);
StartupObjectHolder<LogMessageSet> s_LogMessages(kMemUtility, "LogMessages", nullptr, true, 0);
RegisterRuntimeInitializeAndCleanup s_UnmakeLogMessages(nullptr, &UnmakeLogMessages, 0);

void MakeLogMessages(void*)
{
    std::lock_guard<std::mutex> guard(s_LogMessagesLock);
    s_LogMessages.Get();
}

void UnmakeLogMessages(void*)
{
    std::lock_guard<std::mutex> guard(s_LogMessagesLock);
    s_LogMessages.Destroy();
}
}

void LogOnce(const char* message, uint32_t mode, int instanceID)
{
    {
        std::lock_guard<std::mutex> guard(s_LogMessagesLock);
        if (LogMessageSet* messages = s_LogMessages.GetIfExists())
        {
            if (!messages->insert(LogOnceKey {EngineString(message, kMemUtility), mode, instanceID}).second)
                return;
        }
    }
    LogString(message, 0, "", 0, mode, instanceID, 0, 0);
}

void ClearLogOnce()
{
    std::lock_guard<std::mutex> guard(s_LogMessagesLock);
    if (LogMessageSet* messages = s_LogMessages.GetIfExists())
        messages->clear();
}
