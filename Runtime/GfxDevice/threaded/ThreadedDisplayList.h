#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

class GfxDeviceClient;
class GpuProgramParameters;
class ShaderPropertySheet;
class ThreadedStreamBuffer;

// A recorded run of device commands, called again later: on the render thread through the
// command ring when the client records, else replayed at once on the calling thread. The shader
// parameter values the recording wrote are filled in anew from the sheet of every call.
class ThreadedDisplayList
{
public:
    // One program's values block in the recorded bytes, made again from a sheet at each call.
    struct ParameterPatch
    {
        uint32_t offset = 0;
        uint32_t size = 0;
        const GpuProgramParameters* parameters = nullptr;
    };

    ThreadedDisplayList(GfxDeviceClient& client, const void* commands, uint32_t size, std::vector<ParameterPatch> patches = {});
    ThreadedDisplayList(const ThreadedDisplayList&) = delete;
    ThreadedDisplayList& operator=(const ThreadedDisplayList&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    // Destroys the list when the last reference goes.
    void Release();

    // Replays what was recorded; with a sheet, the recorded parameter values are made from it.
    void Call(const ShaderPropertySheet* sheet = nullptr);
    const std::vector<uint8_t>& GetCommands() const { return m_Commands; }
    const std::vector<ParameterPatch>& GetPatches() const { return m_Patches; }

    // Client side: a patched call's values, one block per patch, after the list's command.
    void WritePatchValues(ThreadedStreamBuffer& stream, const ShaderPropertySheet& sheet) const;
    // Client side, replaying on the calling thread: the values written into the recorded bytes.
    void PatchInPlace(const ShaderPropertySheet& sheet);
    // Render-thread side: the blocks a patched call sent, copied into the recorded bytes.
    void ApplyPatchValues(ThreadedStreamBuffer& stream);

private:
    ~ThreadedDisplayList() = default;

    GfxDeviceClient& m_Client;
    std::vector<uint8_t> m_Commands;
    std::vector<ParameterPatch> m_Patches;
    std::atomic<int> m_RefCount {1};
};
