#pragma once

#include <atomic>
#include <mutex>
#include <string>

// One ICMP echo round trip, shared by reference count between its owner, the manager's
// queue and the running job. Time and done are read and written under the mutex.
struct PingTime
{
    explicit PingTime(const std::string& pingAddress)
        : address(pingAddress) {}

    int GetTime();
    bool GetIsDone();
    void Retain() { references.fetch_add(1); }
    // At zero the record is freed.
    void Release();

    int time = -1;
    bool done = false;
    std::string address;
    std::atomic<int> references {1};
    std::recursive_mutex mutex;
};

// The job: resolves the address, sends one echo request over an ICMP datagram socket and
// waits a second for the answer; releases the reference the job was started with.
void PingJob(void* userData);
