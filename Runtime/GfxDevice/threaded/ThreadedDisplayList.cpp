#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr size_t kElementSizes[GfxPatchInfo::kTableCount] = {4, 16, 64, sizeof(GfxTextureParam), 4};
// What a vector no sheet holds reads as: the values writer's zeros.
constexpr float kDefaultVector[4] = {0.0f, 0.0f, 0.0f, 0.0f};

// The bytes one entry of a table takes in a call's block.
size_t EntrySize(int table, int count)
{
    if (table < 0 || table >= GfxPatchInfo::kTableCount)
        return 0;
    return table <= GfxPatchInfo::kMatrices ? size_t(count) * kElementSizes[table] : kElementSizes[table];
}

template<class Visitor>
void ForEachEntry(const GfxPatchInfo& patches, int table, Visitor&& visit)
{
    switch (table)
    {
    case GfxPatchInfo::kValues:
    case GfxPatchInfo::kVectors:
    case GfxPatchInfo::kMatrices:
        for (const GfxPatch& entry : patches.ValueTable(table))
            visit(entry.offset, EntrySize(table, entry.count));
        break;
    case GfxPatchInfo::kTextures:
        for (const GfxTexturePatch& entry : patches.textures)
            visit(entry.offset, EntrySize(table, 1));
        break;
    default:
        for (const GfxBufferPatch& entry : patches.buffers)
            visit(entry.offset, EntrySize(table, 1));
        break;
    }
}
}

namespace DisplayListPatch
{
Result Evaluate(const GfxPatch& entry, uint8_t* destination, int kind, size_t elementSize, GfxDevice& device,
    const ShaderPropertySheet& sheet)
{
    Result result;
    result.count = entry.count;
    const uint32_t tag = uint32_t(entry.nameID) & ShaderLab::kBuiltinTagMask;
    if (entry.nameID == -1 || tag == 0)
    {
        // An ordinary property: only the call's sheet; one it lacks keeps the defaults. A recorded
        // location that still holds the name reads the recorded array size (never past what the
        // sheet holds there); one found by name reads the sheet's.
        const int position = FindSheetProperty(sheet, entry.nameID, kind, entry.location);
        if (position < 0)
            return result;
        int size = sheet.GetArrayLengthAt(position);
        if (position == entry.location)
            size = std::min<int>(size, entry.arraySize);
        result.written = std::min(size, result.count);
        memcpy(destination, sheet.GetValueData(position), size_t(result.written) * elementSize);
        return result;
    }
    // A built-in: the device's values, an array reading on into the following ones as the
    // values writer reads them.
    const int index = int(uint32_t(entry.nameID) & ShaderLab::kBuiltinIndexMask);
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    const float* data = nullptr;
    int floats = 0;
    if (tag == ShaderLab::kBuiltinTagMatrix && index < kBuiltinMatrixCount)
    {
        // The view-projection follows the view and the projection as they are now.
        if (index <= kShaderMatViewProj)
            device.GfxDevice::UpdateViewProjectionMatrix();
        data = builtins.matrices[index].GetPtr();
        floats = 16 * (kBuiltinMatrixCount - index);
    }
    else if (tag == ShaderLab::kBuiltinTagVector && index < kBuiltinVectorCount)
    {
        data = &builtins.vectors[index].x;
        floats = 4 * (kBuiltinVectorCount - index);
    }
    else if (tag == ShaderLab::kBuiltinTagTexture && index < kBuiltinTextureCount)
    {
        // The texture entries are copied as they are, with no update.
        data = reinterpret_cast<const float*>(&builtins.textures[index][0]);
        floats = 6 * (kBuiltinTextureCount - index);
    }
    if (data == nullptr)
        return result;
    result.written = std::min(result.count, floats / int(elementSize / 4));
    memcpy(destination, data, size_t(result.written) * elementSize);
    return result;
}

size_t EvaluateValues(const GfxPatch& entry, uint8_t* destination, GfxDevice& device, const ShaderPropertySheet& sheet)
{
    const Result result = Evaluate(entry, destination, ShaderPropertySheet::kKindFloat, 4, device, sheet);
    memset(destination + 4 * size_t(result.written), 0, 4 * size_t(result.count - result.written));
    return 4 * size_t(result.count);
}

size_t EvaluateVectors(const GfxPatch& entry, uint8_t* destination, GfxDevice& device, const ShaderPropertySheet& sheet)
{
    const Result result = Evaluate(entry, destination, ShaderPropertySheet::kKindVector, 16, device, sheet);
    for (int i = result.written; i < result.count; ++i)
        memcpy(destination + 16 * size_t(i), kDefaultVector, 16);
    return 16 * size_t(result.count);
}

size_t EvaluateMatrices(const GfxPatch& entry, uint8_t* destination, GfxDevice& device, const ShaderPropertySheet& sheet)
{
    const Result result = Evaluate(entry, destination, ShaderPropertySheet::kKindMatrix, 64, device, sheet);
    static constexpr Matrix4x4f kIdentity {Matrix4x4f::IdentityTag {}};
    for (int i = result.written; i < result.count; ++i)
        memcpy(destination + 64 * size_t(i), kIdentity.GetPtr(), 64);
    return 64 * size_t(result.count);
}

void EvaluateTexture(const GfxTexturePatch& entry, uint8_t* destination, const ShaderPropertySheet& sheet)
{
    GpuProgramParameters::TextureParameter texture;
    texture.nameID = entry.nameID;
    texture.unit = entry.unit;
    texture.samplerUnit = entry.samplerUnit;
    texture.dimension = entry.dimension;
    texture.multisampled = entry.multisampled != 0;
    int location = entry.location;
    GfxTextureParam binding;
    // The recording bound something here; a call that finds nothing binds no texture to the sampler.
    if (!ResolveTextureParameter(texture, sheet, location, binding))
        binding.texture = TextureID();
    memcpy(destination, &binding, sizeof(binding));
}

void EvaluateBuffer(const GfxBufferPatch& entry, uint8_t* destination, const ShaderPropertySheet& sheet)
{
    // Only the call's sheet: a buffer it lacks patches the handle to 0.
    const int position = FindSheetProperty(sheet, entry.nameID, ShaderPropertySheet::kKindBuffer, entry.location);
    uint32_t handle = 0;
    if (position >= 0)
        memcpy(&handle, sheet.GetValueData(position), 4);
    memcpy(destination, &handle, 4);
}
}

ThreadedDisplayList::ThreadedDisplayList(MemLabelId label, GfxDeviceClient& client, const void* commands, uint32_t size,
    const GfxPatchInfo& patches, const RecordState& state)
    : GfxDisplayList(label)
    , m_Client(client)
    , m_Patches(patches)
    , m_State(state)
{
    m_Commands.assign(static_cast<const uint8_t*>(commands), static_cast<const uint8_t*>(commands) + size);
    // Entries the writer placed outside the recorded bytes would be written out of bounds.
    bool inside = true;
    for (int table = 0; table < GfxPatchInfo::kTableCount; ++table)
        ForEachEntry(m_Patches, table, [&](int32_t offset, size_t bytes) {
            inside = inside && offset >= 0 && size_t(offset) + bytes <= m_Commands.size();
        });
    if (!inside)
        m_Patches.Clear();
    m_RecordedValues.resize_uninitialized(GetPatchValuesSize());
    size_t at = 0;
    for (int table = 0; table < GfxPatchInfo::kTableCount; ++table)
        ForEachEntry(m_Patches, table, [&](int32_t offset, size_t bytes) {
            memcpy(m_RecordedValues.data() + at, m_Commands.data() + offset, bytes);
            at += bytes;
        });
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (ThreadedDisplayList* list : m_CalledLists)
        list->Release();
}

ThreadedDisplayList* ThreadedDisplayList::Create(GfxDeviceClient& client, const void* commands, uint32_t size,
    const GfxPatchInfo& patches, const RecordState& state)
{
    return NewSharedObject<ThreadedDisplayList>(kMemGfxDevice, client, commands, size, patches, state);
}

size_t ThreadedDisplayList::TableSize(int table) const
{
    if (table <= GfxPatchInfo::kMatrices)
        return size_t(m_Patches.counters[table]) * kElementSizes[table];
    return (table == GfxPatchInfo::kTextures ? m_Patches.textures.size() : m_Patches.buffers.size()) * kElementSizes[table];
}

size_t ThreadedDisplayList::GetPatchValuesSize() const
{
    size_t size = 0;
    for (int table = 0; table < GfxPatchInfo::kTableCount; ++table)
        size += TableSize(table);
    return size;
}

void ThreadedDisplayList::Call(const ShaderPropertySheet* sheet)
{
    if (m_Client.IsRecording())
    {
        // Sent through the ring, the worker drops this reference once it has run the list; recorded
        // into another list, that list holds it for every replay of its own.
        Retain();
        if (m_Client.IsRecordingDisplayList())
            m_Client.KeepCalledList(this);
        m_Client.WriteCommand(kGfxCmd_DisplayList);
        m_Client.WriteValue(this);
        WritePatchValues(*m_Client.GetCurrentStream(), sheet);
        m_Client.SubmitCommands();
    }
    else
    {
        PatchInPlace(sheet);
        m_Client.GetWorker()->RunDisplayList(*this);
    }
    if (m_State.shadersSet)
        m_Client.SetCurrentStageFlags(m_State.stageFlags);
    m_Client.SetSecondDeviceWord(m_State.deviceWord);
}

void ThreadedDisplayList::EvaluateTable(int table, uint8_t* destination, bool inPlace, const ShaderPropertySheet* sheet)
{
    auto place = [&](int32_t offset, size_t bytes) {
        uint8_t* at = inPlace ? m_Commands.data() + offset : destination;
        if (!inPlace)
            destination += bytes;
        return at;
    };
    switch (table)
    {
    case GfxPatchInfo::kValues:
        for (const GfxPatch& entry : m_Patches.values)
            DisplayListPatch::EvaluateValues(entry, place(entry.offset, EntrySize(table, entry.count)), m_Client, *sheet);
        break;
    case GfxPatchInfo::kVectors:
        for (const GfxPatch& entry : m_Patches.vectors)
            DisplayListPatch::EvaluateVectors(entry, place(entry.offset, EntrySize(table, entry.count)), m_Client, *sheet);
        break;
    case GfxPatchInfo::kMatrices:
        for (const GfxPatch& entry : m_Patches.matrices)
            DisplayListPatch::EvaluateMatrices(entry, place(entry.offset, EntrySize(table, entry.count)), m_Client, *sheet);
        break;
    case GfxPatchInfo::kTextures:
        for (const GfxTexturePatch& entry : m_Patches.textures)
            DisplayListPatch::EvaluateTexture(entry, place(entry.offset, EntrySize(table, 1)), *sheet);
        break;
    default:
        for (const GfxBufferPatch& entry : m_Patches.buffers)
            DisplayListPatch::EvaluateBuffer(entry, place(entry.offset, EntrySize(table, 1)), *sheet);
        break;
    }
}

void ThreadedDisplayList::WritePatchValues(ThreadedStreamBuffer& stream, const ShaderPropertySheet* sheet)
{
    size_t recorded = 0;
    for (int table = 0; table < GfxPatchInfo::kTableCount; ++table)
    {
        const size_t size = TableSize(table);
        if (size == 0)
            continue;
        uint8_t* block = static_cast<uint8_t*>(stream.GetWritePointer(uint32_t(size)));
        if (sheet != nullptr)
            EvaluateTable(table, block, false, sheet);
        else
            memcpy(block, m_RecordedValues.data() + recorded, size);
        recorded += size;
    }
}

void ThreadedDisplayList::PatchInPlace(const ShaderPropertySheet* sheet)
{
    if (sheet != nullptr)
    {
        for (int table = 0; table < GfxPatchInfo::kTableCount; ++table)
            EvaluateTable(table, nullptr, true, sheet);
        return;
    }
    size_t at = 0;
    for (int table = 0; table < GfxPatchInfo::kTableCount; ++table)
        ForEachEntry(m_Patches, table, [&](int32_t offset, size_t bytes) {
            memcpy(m_Commands.data() + offset, m_RecordedValues.data() + at, bytes);
            at += bytes;
        });
}

void ThreadedDisplayList::ApplyPatchValues(ThreadedStreamBuffer& stream)
{
    for (int table = 0; table < GfxPatchInfo::kTableCount; ++table)
    {
        const size_t size = TableSize(table);
        if (size == 0)
            continue;
        const uint8_t* block = static_cast<const uint8_t*>(stream.GetReadDataPointer(uint32_t(size)));
        ForEachEntry(m_Patches, table, [&](int32_t offset, size_t bytes) {
            memcpy(m_Commands.data() + offset, block, bytes);
            block += bytes;
        });
    }
}
