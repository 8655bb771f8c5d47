#include "Tessel/lang/Platform.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <pthread.h>

namespace lang::platform {
namespace {

class HostClock : public Clock {
public:
    uint64_t millisSinceBoot() override {
        timespec now{};
        clock_gettime(CLOCK_BOOTTIME, &now);
        return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
    }
    int64_t calendarSeconds() override { return static_cast<int64_t>(std::time(nullptr)); }
};

HostClock s_hostClock;
std::atomic<Clock*> s_clock{&s_hostClock};

thread_local std::string t_threadName;

std::mutex s_logMutex;
std::function<void(const std::string&)> s_logWriter;

} // namespace

Clock& clock() {
    return *s_clock.load(std::memory_order_acquire);
}

void setClock(Clock* clock) {
    s_clock.store(clock ? clock : &s_hostClock, std::memory_order_release);
}

void setCurrentThreadName(const std::string& name) {
    t_threadName = name;
    // Linux refuses names over 15 bytes; cut at a character boundary.
    size_t length = name.size() < 15 ? name.size() : 15;
    while (length > 0 && length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    pthread_setname_np(pthread_self(), name.substr(0, length).c_str());
}

std::string currentThreadName() {
    if (!t_threadName.empty())
        return t_threadName;
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

void writeSystemLog(const std::string& line) {
    std::lock_guard<std::mutex> lock(s_logMutex);
    if (s_logWriter) {
        s_logWriter(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void setSystemLogWriter(std::function<void(const std::string&)> writer) {
    std::lock_guard<std::mutex> lock(s_logMutex);
    s_logWriter = std::move(writer);
}

} // namespace lang::platform
