#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include <cstring>

namespace
{
// The values of one patch from the sheet, at exactly the recorded block's size (a program's
// values buffer has one size whatever the sheet holds; anything else leaves the block alone).
bool MakePatchValues(const ThreadedDisplayList::ParameterPatch& patch, const ShaderPropertySheet& sheet, std::vector<uint8_t>& values)
{
    values.clear();
    patch.parameters->PrepareValues(sheet, values);
    return values.size() == patch.size;
}
}

ThreadedDisplayList::ThreadedDisplayList(GfxDeviceClient& client, const void* commands, uint32_t size, std::vector<ParameterPatch> patches)
    : m_Client(client)
    , m_Commands(static_cast<const uint8_t*>(commands), static_cast<const uint8_t*>(commands) + size)
    , m_Patches(std::move(patches))
{
}

void ThreadedDisplayList::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

void ThreadedDisplayList::Call(const ShaderPropertySheet* sheet)
{
    const bool patched = sheet != nullptr && !m_Patches.empty();
    if (m_Client.IsRecording())
    {
        // The worker drops this reference once it has run the list.
        AddRef();
        m_Client.WriteCommand(kGfxCmd_DisplayList);
        m_Client.WriteValue(this);
        m_Client.WriteValue<uint32_t>(patched ? 1u : 0u);
        if (patched)
            WritePatchValues(*m_Client.GetCurrentStream(), *sheet);
        m_Client.SubmitCommands();
        return;
    }
    if (patched)
        PatchInPlace(*sheet);
    m_Client.GetWorker()->RunDisplayList(*this);
}

void ThreadedDisplayList::WritePatchValues(ThreadedStreamBuffer& stream, const ShaderPropertySheet& sheet) const
{
    std::vector<uint8_t> values;
    for (const ParameterPatch& patch : m_Patches)
    {
        const bool made = MakePatchValues(patch, sheet, values);
        stream.WriteValueType<uint32_t>(made ? 1u : 0u);
        if (made)
            memcpy(stream.GetWritePointer((patch.size + 3u) & ~3u), values.data(), patch.size);
    }
}

void ThreadedDisplayList::PatchInPlace(const ShaderPropertySheet& sheet)
{
    std::vector<uint8_t> values;
    for (const ParameterPatch& patch : m_Patches)
        if (MakePatchValues(patch, sheet, values) && size_t(patch.offset) + patch.size <= m_Commands.size())
            memcpy(m_Commands.data() + patch.offset, values.data(), patch.size);
}

void ThreadedDisplayList::ApplyPatchValues(ThreadedStreamBuffer& stream)
{
    for (const ParameterPatch& patch : m_Patches)
    {
        if (stream.ReadValueType<uint32_t>() == 0)
            continue;
        const void* values = stream.GetReadDataPointer((patch.size + 3u) & ~3u);
        if (size_t(patch.offset) + patch.size <= m_Commands.size())
            memcpy(m_Commands.data() + patch.offset, values, patch.size);
    }
}
