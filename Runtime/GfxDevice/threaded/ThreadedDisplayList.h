#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

class GfxDeviceClient;

// A recorded run of device commands, called again later: on the render thread through the
// command ring when the client records, else replayed at once on the calling thread.
class ThreadedDisplayList
{
public:
    ThreadedDisplayList(GfxDeviceClient& client, const void* commands, uint32_t size);
    ThreadedDisplayList(const ThreadedDisplayList&) = delete;
    ThreadedDisplayList& operator=(const ThreadedDisplayList&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    // Destroys the list when the last reference goes.
    void Release();

    void Call();
    const std::vector<uint8_t>& GetCommands() const { return m_Commands; }

private:
    ~ThreadedDisplayList() = default;

    GfxDeviceClient& m_Client;
    std::vector<uint8_t> m_Commands;
    std::atomic<int> m_RefCount {1};
};
