// The program commands: GPU programs, shaders and their properties, constant buffers, random-write
// targets and compute programs with their dispatches.
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Jobs/LockFreeQueue.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/threaded/ThreadedResources.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/VectorInt.h"
#include "Runtime/Threads/Thread.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

// Replays commands for GPU and compute programs, their parameters and their dispatches on the real
// device. Most arguments come straight from the stream, while requests to create GPU programs wait
// in a separate queue. A compute program is named by a client box whose realProgram is filled on
// creation, read by the resolve, prepare and dispatch commands, and freed with the box on
// destruction, so those commands have to come in that order.
template<>
void GfxDeviceWorker::Replay<kGfxCmd_DestroySubProgram>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.DestroySubProgram(Read<void*>(stream));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetGpuProgramName>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const auto [argument, name] = ReadNamed<GpuProgram*>(stream);
    device.SetGpuProgramName(argument, name);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_CreateGpuProgram>(GfxDevice& device, ThreadedStreamBuffer&)
{
    // Nothing is read from the stream: the requests lie in m_Requests, and one has to be queued
    // before this command is read to be served by it.
    DrainGpuProgramRequests(*m_Requests, device);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_DestroyGpuProgram>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.DestroyGpuProgram(Read<GpuProgram*>(stream));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetShadersMainThread>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    GfxCmdSetShadersMainThread header;
    header = Read<decltype(header)>(stream);
    // Stages without a program keep a null entry.
    const uint8_t* values[6] = {};
    for (int stage = 0; stage < 6; ++stage)
    {
        // The writer sends a size and a block only for stages that have a program, so skipping has
        // to match on both sides. With programs in stages 0 and 4 alone, two pairs are read, and
        // values[0] and values[4] are the ones that can be set.
        if (header.programs[stage] == nullptr)
            continue;
        const uint32_t size = Read<uint32_t>(stream);
        const void* block = stream.GetReadDataPointer(RoundUpToWord(size));
        // A size of 0 is passed on as null, not as a pointer to whatever comes next in the stream.
        values[stage] = size != 0 ? static_cast<const uint8_t*>(block) : nullptr;
    }
    // The device's dynamic type picks the entry point; both get the same arguments, with values
    // still pointing into the stream's memory.
    if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(&device))
        threadable->SetShadersThreadable(header.programs, header.parameters, values);
    else
        device.SetShadersMainThread(header.programs, header.parameters, values);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetShaderPropertiesCopied>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const uint32_t size = Read<uint32_t>(stream);
    // The reader moves on by the padded size, while the sheet below is given the exact one, so
    // padding is never taken for properties.
    const uint8_t* block = static_cast<const uint8_t*>(stream.GetReadDataPointer(RoundUpToWord(size)));
    // Made on first use and then kept, so later commands refill the same sheet instead of
    // allocating one each time.
    if (!m_PropertyView)
        m_PropertyView = std::make_unique<ShaderPropertySheet>();
    m_PropertyView->ReadFromBuffer(block, size);
    device.SetShaderPropertiesCopied(*m_PropertyView);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_UpdateConstantBuffer>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    GfxCmdUpdateConstantBuffer header;
    header = Read<decltype(header)>(stream);
    // A size of 0 means that no bulk block follows; the buffer still gets its call, with null and
    // 0.
    if (header.size != 0)
    {
        const void* data = BeginLargeData(&stream, header.size, false);
        device.UpdateConstantBuffer(header.id, header.second, data, header.size);
        EndLargeData(&stream);
    }
    else
    {
        device.UpdateConstantBuffer(header.id, header.second, nullptr, 0);
    }
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_UpdateConstantBufferBindings>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const int32_t count = Read<int32_t>(stream);
    // Both arrays have this same length, old bindings first: a count of 3 reads three old and then
    // three new. A negative count reads no bytes, so the value after the arrays is still found,
    // but the device gets the count as it was sent.
    const uint32_t bytes = uint32_t(count > 0 ? count : 0) * sizeof(ConstantBufferBinding);
    const void* oldBindings = stream.GetReadDataPointer(bytes);
    const void* newBindings = stream.GetReadDataPointer(bytes);
    const int32_t value = Read<int32_t>(stream);
    device.UpdateConstantBufferBindings(static_cast<const ConstantBufferBinding*>(oldBindings),
        static_cast<const ConstantBufferBinding*>(newBindings), count, value);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetRandomWriteTargetTexture>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    // Read ahead of the call, as the order in which arguments are evaluated is not fixed.
    const int32_t index = Read<int32_t>(stream);
    device.SetRandomWriteTargetTexture(index, TextureID(Read<uint32_t>(stream)));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetRandomWriteTargetBuffer>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const int32_t index = Read<int32_t>(stream);
    device.SetRandomWriteTargetBuffer(index, ComputeBufferID(Read<uint32_t>(stream)));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_ClearRandomWriteTargets>(GfxDevice& device, ThreadedStreamBuffer&)
{
    device.ClearRandomWriteTargets();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_CreateComputeProgram>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ClientComputeProgram* box = Read<ClientComputeProgram*>(stream);
    const uint32_t size = Read<uint32_t>(stream);
    const void* code = BeginLargeData(&stream, size, false);
    // The code's bytes hold only until EndLargeData, so the program is created before it. The
    // result goes into the client's box for later commands.
    box->realProgram = device.CreateComputeProgram(static_cast<const uint8_t*>(code), int(size));
    EndLargeData(&stream);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_DestroyComputeProgram>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ClientComputeProgram* box = Read<ClientComputeProgram*>(stream);
    device.DestroyComputeProgram(box->realProgram);
    // Freed on replay, once the commands ahead of it in the stream that name the box have run.
    delete box;
}

// Synchronous: the client's resources object is handed to the device by reference and has to live
// until the signal.
template<>
void GfxDeviceWorker::Replay<kGfxCmd_ResolveComputeProgramResources>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ClientComputeProgram* box = Read<ClientComputeProgram*>(stream);
    ComputeKernelResources* resources = Read<ComputeKernelResources*>(stream);
    void* first = Read<void*>(stream);
    void* second = Read<void*>(stream);
    const bool flag = Read<uint8_t>(stream) != 0;
    device.ResolveComputeProgramResources(box->realProgram, *resources, first, second, flag);
    // Comes last, so that a thread waiting in WaitForSignal() goes on only after the device call
    // has returned.
    m_CompletionSemaphore.Signal();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_PrepareComputeDispatch>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    // The real program is looked up at replay, so the command that creates it has to be earlier in
    // the stream.
    device.PrepareComputeDispatch(Read<ClientComputeProgram*>(stream)->realProgram);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_DispatchComputeProgram>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ClientComputeProgram* box = Read<ClientComputeProgram*>(stream);
    // The three group counts come in one read, which keeps x, y and z in order.
    struct
    {
        int32_t x, y, z;
    } groups = Read<decltype(groups)>(stream);
    device.DispatchComputeProgram(box->realProgram, groups.x, groups.y, groups.z);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_DispatchComputeProgramIndirect>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ClientComputeProgram* box = Read<ClientComputeProgram*>(stream);
    // The group counts are not in the command; it names a compute buffer and an offset instead.
    // The id is read first to keep it ahead of the offset.
    const uint32_t buffer = Read<uint32_t>(stream);
    device.DispatchComputeProgramIndirect(box->realProgram, ComputeBufferID(buffer), Read<uint32_t>(stream));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetComputeOption230>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.SetComputeOption230(Read<int32_t>(stream));
}
