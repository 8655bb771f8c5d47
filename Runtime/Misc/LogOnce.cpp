#include "Runtime/Misc/LogOnce.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Utilities/EngineString.h"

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

RuntimeStatic<LogMessageSet> s_LogMessages(kMemUtility, "LogMessages", nullptr, true, 0);
}

void LogOnce(const char* message, uint32_t mode, int instanceID)
{
    if (LogMessageSet* messages = s_LogMessages.GetIfExists())
    {
        if (!messages->insert(LogOnceKey {EngineString(message, kMemUtility), mode, instanceID}).second)
            return;
    }
    LogString(message, 0, "", 0, mode, instanceID, 0, 0);
}

void ClearLogOnce()
{
    if (LogMessageSet* messages = s_LogMessages.GetIfExists())
        messages->clear();
}
