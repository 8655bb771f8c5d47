#pragma once

#include "Platform/Core/SystemLog.h"

#include <mutex>
#include <string>
#include <vector>

namespace lang::testing
{

// Records the system log's lines while alive, in place of the host's log (a test helper; header
// only). One at a time.
class RecordingSystemLog
{
public:
    RecordingSystemLog()
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines().clear();
        m_previous = plat::SetSystemLogSink(&record);
    }
    ~RecordingSystemLog() { plat::SetSystemLogSink(m_previous); }
    RecordingSystemLog(const RecordingSystemLog&) = delete;
    RecordingSystemLog& operator=(const RecordingSystemLog&) = delete;

    std::vector<std::string> recorded() const
    {
        std::lock_guard<std::mutex> lock(mutex());
        return lines();
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex instance;
        return instance;
    }
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> instance;
        return instance;
    }
    static void record(const char* line)
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines().push_back(line);
    }

    plat::SystemLogSink m_previous;
};

} // namespace lang::testing
