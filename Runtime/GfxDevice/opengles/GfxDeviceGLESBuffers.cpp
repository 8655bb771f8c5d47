// The OpenGL ES device's buffers: vertex, index and compute buffers over the data-buffer pool,
// and the constant buffers as uniform buffers.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cstring>

int BufferGLES::UsageOf(const GfxBufferDesc& desc)
{
    const uint32_t mode = desc.usage;
    // Order decides for buffers with several targets: compute wins over index, and index over
    // vertex.
    if ((desc.target & kComputeFlags) != 0)
        return kDataBufferUsageCompute;
    // Usages 0, 1 and 2 become 4, 5 and 6, clear of the vertex values 0 to 3. A larger usage falls
    // back to 5, so 3 gives 5 and not 7.
    if ((desc.target & kGfxBufferTargetIndex) != 0)
        return mode <= 2 ? int(mode) + 4 : 5;
    if ((desc.target & kGfxBufferTargetVertex) != 0)
        return mode <= 3 ? int(mode) : 1;
    return 0;
}

BufferGLES::BufferGLES(const GfxBufferDesc& desc, const void* initialData, bool upload)
    : GfxBuffer(desc), usage(UsageOf(desc))
{
    const bool compute = (desc.target & kComputeFlags) != 0;
    // Without compute support the buffer stays without storage, counter and record, which is why
    // callers test dataBuffer and computeRecord for null.
    if (compute && (GetGraphicsCaps().shaderCaps & kShaderCapsCompute) == 0)
        return;
    TakeDataBuffer(desc.size);
    if ((desc.target & kAppendCounterFlags) != 0)
        counterBuffer = DataBufferPoolGLES::Get().Acquire(4, kDataBufferUsageCompute, false);
    if (initialData != nullptr && upload && desc.size > 0)
    {
        // The replaced storage is handed back unreleased, so dropping this result would keep it
        // from returning to the pool.
        if (DataBufferGLES* replaced = TakeDataBuffer(desc.size))
            replaced->Release();
        dataBuffer->Upload(0, desc.size, initialData);
        definedEnd = desc.size;
    }
    if (compute)
    {
        computeRecord = std::make_unique<ComputeRecord>();
        // The description's indirect-arguments flag is the record's.
        computeRecord->flags = desc.target & ComputeRecord::kIndirectArguments;
    }
}

BufferGLES::~BufferGLES()
{
    ReleaseDataBuffers();
}

// Clearing both pointers lets this run twice: DestroyBufferPool calls it on buffers that still
// exist, and their destructor calls it again later.
void BufferGLES::ReleaseDataBuffers()
{
    if (dataBuffer != nullptr)
        dataBuffer->Release();
    if (counterBuffer != nullptr)
        counterBuffer->Release();
    dataBuffer = counterBuffer = nullptr;
}

// Keeps the current storage if it is large enough and idle, else acquires another. The old storage
// is returned because the caller may still have to copy from it; the caller must release it. Null
// means nothing was replaced.
DataBufferGLES* BufferGLES::TakeDataBuffer(uint32_t size)
{
    DataBufferGLES* replaced = nullptr;
    if (dataBuffer != nullptr && (dataBuffer->GetSize() < size || dataBuffer->IsInFlight()))
    {
        replaced = dataBuffer;
        dataBuffer = nullptr;
    }
    if (dataBuffer == nullptr)
        dataBuffer = DataBufferPoolGLES::Get().Acquire(size, usage, (m_Desc.target & kComputeFlags) != 0);
    if (usage == 3)
        dataBuffer->Reserve(size);
    return replaced;
}

GfxBuffer* GfxDeviceGLES::CreateBuffer(const GfxBufferDesc& desc, const void* initialData)
{
    const bool upload = m_CallLayer && HasCurrentContext();
    BufferGLES* buffer = new BufferGLES(desc, initialData, upload);
    RegisterBuffer(buffer);
    // The map holds plain pointers for FindComputeBuffer, so DeleteBuffer has to take the entry
    // out again. Id 0 means the buffer has no id and is not entered.
    if (buffer->computeRecord && desc.computeBufferID.m_ID != 0)
        m_ComputeBuffers[desc.computeBufferID.m_ID] = buffer;
    if (upload && m_Level == kGLLevelES20 && desc.size > 0)
    {
        // ES 2.0 cannot map a buffer for reading, so GetBufferData answers from this copy. Bytes
        // without initial data read as zero.
        buffer->shadow.assign(desc.size, 0);
        if (initialData != nullptr)
            memcpy(buffer->shadow.data(), initialData, desc.size);
    }
    return buffer;
}

void GfxDeviceGLES::PrepareBufferWrite(BufferGLES& buffer, size_t offset, size_t size)
{
    // The storage always holds the whole buffer, so a replacement never drops written bytes past
    // the write.
    DataBufferGLES* previous = buffer.TakeDataBuffer(buffer.GetSize());
    // The storage was kept, so its bytes and definedEnd still hold.
    if (previous == nullptr)
        return;
    const size_t kept = std::min(buffer.definedEnd, size_t(previous->GetSize()));
    // With 256 defined bytes, a write of 64 at offset 128 is not covered, and the 256 old bytes
    // are carried over first. A write of 256 at offset 0 covers them; definedEnd then drops to 0
    // and WriteBufferBytes can map without waiting.
    const bool covered = offset == 0 && size >= kept;
    if (!covered && kept > 0 && previous->IsAllocated())
    {
        // The bytes this write leaves alone go over first: on the GPU, behind the draws that read
        // them, or from the copy the device keeps where there are no buffer copies.
        if (GetGraphicsCaps().gles.hasCopyBuffer)
            buffer.dataBuffer->CopyFrom(*previous, 0, 0, uint32_t(kept));
        else if (buffer.shadow.size() >= kept)
            buffer.dataBuffer->Upload(0, uint32_t(kept), buffer.shadow.data());
    }
    else
        buffer.definedEnd = 0;
    previous->Release();
}

void GfxDeviceGLES::WriteBufferBytes(BufferGLES& buffer, size_t offset, size_t size, const void* data)
{
    DataBufferGLES& storage = *buffer.dataBuffer;
    // A write past every byte written since the storage was taken overlaps no pending draw's
    // bytes: it goes in without waiting for them.
    if (offset >= buffer.definedEnd && m_Level != kGLLevelES20 && storage.IsAllocated())
    {
        if (void* mapped = storage.Map(uint32_t(offset), uint32_t(size),
                GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT))
        {
            memcpy(mapped, data, size);
            // A failed unmap means the mapped contents were lost, so control falls through to the
            // plain upload of the same bytes.
            if (storage.Unmap())
            {
                buffer.definedEnd = offset + size;
                return;
            }
        }
    }
    storage.Upload(uint32_t(offset), uint32_t(size), data);
    // An upload may land inside the defined range, so the end must not move backwards.
    buffer.definedEnd = std::max(buffer.definedEnd, offset + size);
}

// Replaces the whole buffer, so data must hold GetSize() bytes. Starting at offset 0 with the full
// size, the write covers whatever was defined and nothing is carried over.
void GfxDeviceGLES::UpdateBuffer(GfxBuffer* base, const void* data, uint32_t)
{
    if (base == nullptr || data == nullptr || !m_CallLayer)
        return;
    BufferGLES& buffer = *static_cast<BufferGLES*>(base);
    if (buffer.dataBuffer == nullptr)
        return;
    PrepareBufferWrite(buffer, 0, buffer.GetSize());
    WriteBufferBytes(buffer, 0, buffer.GetSize(), data);
    if (!buffer.shadow.empty())
        memcpy(buffer.shadow.data(), data, buffer.shadow.size());
}

// Returns a place in a staging copy as large as the buffer, so offsets are the same in both.
// Current GPU contents are not read back: the caller must fill the bytes it later reports. One
// offset is remembered per buffer, so finish a write before beginning the next.
void* GfxDeviceGLES::BeginBufferWrite(GfxBuffer* base, size_t offset, size_t size)
{
    if (base == nullptr || offset > base->GetSize())
        return nullptr;
    BufferGLES& buffer = *static_cast<BufferGLES*>(base);
    if (size == 0)
        size = buffer.GetSize() - offset;
    // Writes go to a CPU copy, uploaded by EndBufferWrite in one call.
    if (buffer.staging.size() < buffer.GetSize())
        buffer.staging.resize(buffer.GetSize());
    buffer.writeOffset = offset;
    return buffer.staging.data() + offset;
}

void GfxDeviceGLES::EndBufferWrite(GfxBuffer* base, size_t bytesWritten)
{
    if (base == nullptr || !m_CallLayer)
        return;
    BufferGLES& buffer = *static_cast<BufferGLES*>(base);
    const size_t offset = buffer.writeOffset;
    // Clamps to the buffer's end: with size 100 and offset 80, a report of 50 becomes 20. The
    // inner minimum stops the unsigned subtraction from wrapping.
    bytesWritten = std::min(bytesWritten, buffer.GetSize() - std::min(offset, size_t(buffer.GetSize())));
    if (bytesWritten > 0 && buffer.dataBuffer != nullptr && buffer.staging.size() >= offset + bytesWritten)
    {
        // A streamed buffer is filled in chunks from its start each frame: only the first chunk
        // takes storage the GPU is done with (and drops the rest); later ones follow it there.
        const bool streamed = buffer.GetDesc().usage == kGfxBufferUsageStream;
        // With nothing defined, PrepareBufferWrite copies no old bytes. A first chunk of 64 bytes
        // then sets definedEnd to 64, and a second one at offset 64 goes in unsynchronized.
        if (streamed && offset == 0)
            buffer.definedEnd = 0;
        if (!streamed || offset == 0)
            PrepareBufferWrite(buffer, offset, bytesWritten);
        WriteBufferBytes(buffer, offset, bytesWritten, buffer.staging.data() + offset);
        if (!buffer.shadow.empty())
            memcpy(buffer.shadow.data() + offset, buffer.staging.data() + offset, bytesWritten);
    }
    // Swapping with an empty vector frees the memory, which clear() would not. Buffers of other
    // usages keep their staging for the next write.
    if (buffer.GetDesc().usage == 0)
        std::vector<uint8_t>().swap(buffer.staging);
}

void GfxDeviceGLES::DeleteBuffer(GfxBuffer* base)
{
    // Skinning requests waiting for their batch's flush run while the buffer is still there.
    FlushSkinningRequestsUsing(base);
    // The buffer's storage goes back to the pool with it; its counter slot and id go too.
    if (BufferGLES* buffer = static_cast<BufferGLES*>(base); buffer != nullptr && buffer->computeRecord)
    {
        auto found = m_ComputeBuffers.find(buffer->GetDesc().computeBufferID.m_ID);
        // The id is erased only if it still leads to this buffer, so another buffer registered
        // under it stays reachable.
        if (found != m_ComputeBuffers.end() && found->second == buffer)
            m_ComputeBuffers.erase(found);
        // BindComputeBuffer follows these pointers to save an evicted owner's count, so none may
        // outlive the buffer.
        for (BufferGLES*& owner : m_CounterOwners)
            if (owner == buffer)
                owner = nullptr;
        if (buffer->computeRecord->bufferView.IsValid())
            DeleteTexture(buffer->computeRecord->bufferView);
    }
    GfxThreadableDevice::DeleteBuffer(base);
}

void GfxDeviceGLES::GetBufferData(GfxBuffer* base, void* destination, int offset, int size)
{
    if (base == nullptr || destination == nullptr || offset < 0 || size <= 0 || !m_CallLayer)
        return;
    BufferGLES& buffer = *static_cast<BufferGLES*>(base);
    if (size_t(offset) + size_t(size) > buffer.GetSize())
        return;
    if (m_Level == kGLLevelES20)
    {
        if (buffer.shadow.size() >= size_t(offset) + size_t(size))
            memcpy(destination, buffer.shadow.data() + offset, size_t(size));
        return;
    }
    if (buffer.dataBuffer == nullptr)
        return;
    // Shader writes need a buffer-update barrier, kind 8, before a map can see them.
    if (buffer.computeRecord)
        BarrierIfWritten(buffer.computeRecord->writeSerial, 8);
    void* mapped = buffer.dataBuffer->Map(uint32_t(offset), uint32_t(size), GL_MAP_READ_BIT);
    if (mapped == nullptr)
        return;
    memcpy(destination, mapped, size_t(size));
    buffer.dataBuffer->Unmap();
}

// The result is the GL name stored in a pointer value, not an address, and must not be
// dereferenced.
void* GfxDeviceGLES::GetNativeBufferPointer(GfxBuffer* buffer)
{
    return buffer != nullptr ? reinterpret_cast<void*>(uintptr_t(static_cast<BufferGLES*>(buffer)->GetGLName()))
                             : nullptr;
}

void GfxDeviceGLES::MarkBuffersUsed(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount)
{
    if (indexBuffer != nullptr)
        if (DataBufferGLES* storage = static_cast<BufferGLES*>(indexBuffer)->dataBuffer)
            storage->MarkUsedByGPU();
    for (int i = 0; i < streamCount; ++i)
        if (streams[i].buffer != nullptr)
            if (DataBufferGLES* storage = static_cast<BufferGLES*>(streams[i].buffer)->dataBuffer)
                storage->MarkUsedByGPU();
    m_DeviceState.constantBuffers.MarkUsed();
}

// Order matters: the constant buffers, the compute state and the buffers let go of their storage
// while the pool still exists. Without GL, the pool forgets its storage before it is destroyed.
void GfxDeviceGLES::DestroyBufferPool(bool withGL)
{
    m_DeviceState.constantBuffers.DestroyAll();
    ReleaseComputeState();
    // Buffers that outlive the device keep no storage of a pool that is gone.
    for (ListNode<GfxBuffer>* node = GetBufferList().begin(); node != GetBufferList().end(); node = node->GetNext())
        static_cast<BufferGLES*>(node->GetData())->ReleaseDataBuffers();
    if (DataBufferPoolGLES* pool = DataBufferPoolGLES::GetIfAny(); pool != nullptr && !withGL)
        pool->ForgetAll();
    DataBufferPoolGLES::Destroy();
}

// Unlike DestroyBufferPool, the buffers keep their data-buffer objects and lose just the storage
// behind them.
void GfxDeviceGLES::ForgetBufferStorage()
{
    for (ListNode<GfxBuffer>* node = GetBufferList().begin(); node != GetBufferList().end(); node = node->GetNext())
    {
        BufferGLES& buffer = *static_cast<BufferGLES*>(node->GetData());
        if (buffer.dataBuffer != nullptr)
            buffer.dataBuffer->ForgetStorage();
        if (buffer.counterBuffer != nullptr)
            buffer.counterBuffer->ForgetStorage();
        // No written bytes remain, so the next write must not try to preserve them.
        buffer.definedEnd = 0;
    }
    m_DeviceState.constantBuffers.ForgetStorage();
    if (DataBufferPoolGLES* pool = DataBufferPoolGLES::GetIfAny())
        pool->ForgetAll();
}

void GfxDeviceGLES::UpdateConstantBuffer(int id, int size, const void* data, uint32_t dataSize)
{
    if (!m_CallLayer || !GetGraphicsCaps().gles.hasUniformBuffers)
        return;
    m_DeviceState.constantBuffers.FindOrAdd(id, size, data, dataSize);
}

void GfxDeviceGLES::UpdateConstantBufferBindings(const ConstantBufferBinding* oldBindings,
    const ConstantBufferBinding* newBindings, int count, int layout)
{
    m_ConstantBufferLayout = layout;
    if (!m_CallLayer || !GetGraphicsCaps().gles.hasUniformBuffers || oldBindings == nullptr || newBindings == nullptr)
        return;
    UniformBufferListGLES& list = m_DeviceState.constantBuffers;
    for (int i = 0; i < count; ++i)
    {
        const ConstantBufferBinding& from = oldBindings[i];
        const ConstantBufferBinding& to = newBindings[i];
        // An unchanged pair keeps its binding. Otherwise the binding moves from the old entry to
        // the new one, which is added without data if it is missing.
        if (from.id == to.id && from.size == to.size)
            continue;
        const int source = list.Find(from.id, from.size);
        if (source >= 0)
            list.MoveBinding(source, list.FindOrAdd(to.id, to.size, nullptr, 0));
    }
}

void GfxDeviceGLES::BindProgramConstantBuffers()
{
    UniformBufferListGLES& list = m_DeviceState.constantBuffers;
    // Clearing comes before the early return, so a previous program's bindings do not linger when
    // there is no program.
    list.ClearBindings();
    if (m_ProgramParameters == nullptr || !GetGraphicsCaps().gles.hasUniformBuffers)
        return;
    // The program's blocks are bound to points in their own order.
    const std::vector<GpuProgramParameters::ConstantBuffer>& blocks = m_ProgramParameters->GetConstantBuffers();
    for (size_t i = 0; i < blocks.size(); ++i)
        list.SetBinding(list.FindOrAdd(blocks[i].nameID, blocks[i].size, nullptr, 0), int(i));
}
