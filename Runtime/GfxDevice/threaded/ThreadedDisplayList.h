#pragma once

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Misc/ThreadSharedObject.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class GfxDevice;
class GfxDeviceClient;
class ShaderPropertySheet;
class ThreadedStreamBuffer;

// A recorded piece of device work that can be called again later.
class GfxDisplayList : public ThreadSharedObject<GfxDisplayList>
{
public:
    explicit GfxDisplayList(MemLabelId label)
        : ThreadSharedObject<GfxDisplayList>(label) {}
    // Replays what was recorded; the recorded shader property values are made anew from the
    // sheet (without one, the values of the recording are replayed).
    virtual void Call(const ShaderPropertySheet* sheet = nullptr) = 0;
};

// The per-kind evaluators of a patch entry: each writes exactly the entry's elements (values 4
// bytes, vectors 16, matrices 64, a 16-byte texture binding, a 4-byte buffer handle) from the
// call's sheet only; built-in names take the device's own values (texture entries as they are).
// A property of another kind, or absent from the sheet, leaves its elements at the defaults
// (zeros, the identity matrix, handle 0); at its recorded location a property keeps the
// recorded array size; an array longer than the entry is cut to it.
namespace DisplayListPatch
{
struct Result
{
    int written = 0;
    int count = 0;
};
Result Evaluate(const GfxPatch& entry, uint8_t* destination, int kind, size_t elementSize, GfxDevice& device,
    const ShaderPropertySheet& sheet);
size_t EvaluateValues(const GfxPatch& entry, uint8_t* destination, GfxDevice& device, const ShaderPropertySheet& sheet);
size_t EvaluateVectors(const GfxPatch& entry, uint8_t* destination, GfxDevice& device, const ShaderPropertySheet& sheet);
size_t EvaluateMatrices(const GfxPatch& entry, uint8_t* destination, GfxDevice& device, const ShaderPropertySheet& sheet);
void EvaluateTexture(const GfxTexturePatch& entry, uint8_t* destination, const ShaderPropertySheet& sheet);
void EvaluateBuffer(const GfxBufferPatch& entry, uint8_t* destination, const ShaderPropertySheet& sheet);
}

// A display list of the device client: called on the render thread through the command ring
// when the client records, else replayed at once on the calling thread. The shader parameter
// values the recording wrote are filled in anew from the sheet of every call.
class ThreadedDisplayList : public GfxDisplayList
{
public:
    // What the recording leaves besides its bytes.
    struct RecordState
    {
        bool shadersSet = false;
        uint8_t stageFlags[6] = {};
        int32_t deviceWord = 0;
    };

    ThreadedDisplayList(MemLabelId label, GfxDeviceClient& client, const void* commands, uint32_t size,
        const GfxPatchInfo& patches, const RecordState& state);
    // Drops the references of the lists its recording called.
    ~ThreadedDisplayList() override;
    // The lists called while this one was recorded: their calls are in its bytes, so it holds a
    // reference to each for as long as it lives (taken over from the recording).
    void AdoptCalledLists(std::vector<ThreadedDisplayList*>&& lists) { m_CalledLists = std::move(lists); }
    // Made with reference count 1 under the device's label.
    static ThreadedDisplayList* Create(GfxDeviceClient& client, const void* commands, uint32_t size,
        const GfxPatchInfo& patches, const RecordState& state);

    void Call(const ShaderPropertySheet* sheet = nullptr) override;
    const dynamic_array<uint8_t>& GetCommands() const { return m_Commands; }
    const GfxPatchInfo& GetPatches() const { return m_Patches; }
    const RecordState& GetRecordState() const { return m_State; }
    // The bytes of the five value blocks one call sends.
    size_t GetPatchValuesSize() const;

    // Client side: a call's values in five blocks (one reservation each) after the list's command.
    void WritePatchValues(ThreadedStreamBuffer& stream, const ShaderPropertySheet* sheet);
    // Client side, replaying on the calling thread: the values written into the recorded bytes.
    void PatchInPlace(const ShaderPropertySheet* sheet);
    // Render-thread side: the blocks a call sent, copied into the recorded bytes.
    void ApplyPatchValues(ThreadedStreamBuffer& stream);

private:
    // The values of every entry in the five blocks' order, into consecutive places (a stream's
    // reservations) or each at its offset in the recorded bytes.
    void EvaluateTable(int table, uint8_t* destination, bool inPlace, const ShaderPropertySheet* sheet);
    size_t TableSize(int table) const;

    GfxDeviceClient& m_Client;
    dynamic_array<uint8_t> m_Commands = dynamic_array<uint8_t>(kMemDynamicArray);
    GfxPatchInfo m_Patches;
    // The recording's own values of the five blocks, which a call without a sheet sends again.
    dynamic_array<uint8_t> m_RecordedValues = dynamic_array<uint8_t>(kMemDynamicArray);
    RecordState m_State;
    std::vector<ThreadedDisplayList*> m_CalledLists;
};
