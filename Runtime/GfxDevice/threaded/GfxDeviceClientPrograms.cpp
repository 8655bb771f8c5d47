// The client's program calls: GPU programs, the shaders set and their properties, constant
// buffers, random-write targets and compute programs with their dispatches.
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include "Runtime/GfxDevice/threaded/ClientMainRingScope.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/VectorInt.h"
#include "Runtime/Misc/TimeUtility.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cstdlib>
#include <cstring>

// Sends program, constant-buffer and compute calls to the real device, at once when m_Recording is
// false and otherwise as commands in the current stream: a command code followed by its operands
// in a fixed order, which the replay has to read back in that same order. Two calls need an
// answer, creating a GPU program and resolving compute resources, so they use the main ring and
// block. A compute handle is a box around the real program, which lets later commands name a
// program that the render thread has yet to create. The stage flags live in the record of the
// current recording depth.
void GfxDeviceClient::DestroySubProgram(void* subProgram)
{
    if (!m_Recording)
        return m_RealDevice->DestroySubProgram(subProgram);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_DestroySubProgram);
    WriteValue(subProgram);
}

void GfxDeviceClient::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (!m_Recording)
        return m_RealDevice->SetGpuProgramName(program, name);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_SetGpuProgramName);
    // A null name goes into the stream as an empty string, since the text is written there; the
    // direct branch passes the null on unchanged.
    WriteName(static_cast<const void*>(program), name != nullptr ? name : "");
}

// Needs the new program as its return value, so the threaded path hands the render thread a
// request and blocks until it is answered.
GpuProgram* GfxDeviceClient::CreateGpuProgram(int programType, const GpuProgramSource& source,
    CreateGpuProgramOutput& output)
{
    // Until the render thread runs, or while it has handed the device here, this thread owns it;
    // the render thread itself owns it too, and a request from it would wait on its own replay.
    if (!m_Threaded || !m_Worker->HasThread() || m_OwnedHere || m_Worker->IsRenderThread())
        return m_RealDevice->CreateGpuProgram(programType, source, output);
    GpuProgram* program = nullptr;
    // The request takes the address of the local program and is queued before its command is
    // published, so the render thread finds it on reaching the command. The local must stay alive
    // until the wait below returns.
    GpuProgramRequest* request = QueueGpuProgramRequest(m_Worker->GetRequestQueue(), programType, source, output, &program);
    // Always on the main ring, also while a list is recorded.
    m_CommandQueue->WriteValueType<int32_t>(kGfxCmd_CreateGpuProgram);
    // Publishes the command before the wait; an unpublished command would leave this thread
    // waiting for work the render thread cannot see.
    m_CommandQueue->WriteSubmitData();
    WaitForGpuProgramRequest(request);
    return program;
}

void GfxDeviceClient::DestroyGpuProgram(GpuProgram* program)
{
    if (!m_Recording)
        return m_RealDevice->DestroyGpuProgram(program);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_DestroyGpuProgram);
    WriteValue(program);
}

namespace
{
// The stage a program stands for: a GLSL program is the vertex and the fragment stage at once
// (kind 6); any other program is the stage it is set at.
int ProgramStageKind(const GpuProgram& program, int stage)
{
    const int type = program.GetType();
    // Types 2 to 8, both ends included, give 6: type 2 set at stage 3 gives 6, while type 9 at
    // stage 3 gives 3.
    return type >= 2 && type <= 8 ? 6 : stage;
}
}

// Rebuilds the stage flags of the current recording depth from an array of six programs, null
// where a stage is unset. Both SetShadersMainThread overloads call it before they choose a branch,
// so IsShaderActive answers alike in direct and recording mode.
void GfxDeviceClient::NoteShadersSet(GpuProgram* const programs[])
{
    StreamRecord& record = m_Records[m_RecordingDepth];
    // The flags are cleared in a pass of their own because a GLSL program can mark a slot other
    // than the one being visited; clearing inside the next loop could wipe such a mark.
    for (int stage = 0; stage < 6; ++stage)
        record.stageFlags[stage] = 0;
    for (int stage = 0; stage < 6; ++stage)
    {
        if (programs[stage] == nullptr)
            continue;
        const int kind = ProgramStageKind(*programs[stage], stage);
        // Slots 1 and 2 are marked whatever slot the program came in. A program of type 3 passed
        // alone at stage 1 leaves the flags 0,1,1,0,0,0.
        if (kind == 6)
            record.stageFlags[1] = record.stageFlags[2] = 1;
        else
            record.stageFlags[stage] = kind == stage ? 1 : 0;
    }
    record.shadersSet = true;
}

// An out-of-range stage, such as -1 or 6, reads as inactive instead of indexing past the six
// flags.
bool GfxDeviceClient::IsShaderActive(int stage) const
{
    return stage >= 0 && stage < 6 && m_Records[m_RecordingDepth].stageFlags[stage] != 0;
}

// Overwrites the six flags of the current depth without touching shadersSet.
void GfxDeviceClient::SetCurrentStageFlags(const uint8_t flags[6])
{
    memcpy(m_Records[m_RecordingDepth].stageFlags, flags, 6);
}

void GfxDeviceClient::SetSecondDeviceWord(int value)
{
    GfxDevice::SetSecondDeviceWord(value);
    m_Records[m_RecordingDepth].deviceWord = value;
}

// Takes value blocks that are already built. The recording branch copies them, so the caller's
// buffers can be reused once it returns.
void GfxDeviceClient::SetShadersMainThread(GpuProgram* const programs[], const GpuProgramParameters* const parameters[],
    const uint8_t* const parameterBuffers[])
{
    NoteShadersSet(programs);
    if (!m_Recording)
    {
        if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(m_RealDevice))
            return threadable->SetShadersThreadable(programs, parameters, parameterBuffers);
        return m_RealDevice->SetShadersMainThread(programs, parameters, parameterBuffers);
    }
    WriteCommand(kGfxCmd_SetShadersMainThread);
    GfxCmdSetShadersMainThread header;
    for (int stage = 0; stage < 6; ++stage)
    {
        // The header carries the six pairs with their nulls, because a null program is how the
        // replay can tell that no size word and no block follow for that stage.
        header.programs[stage] = programs[stage];
        header.parameters[stage] = parameters != nullptr ? parameters[stage] : nullptr;
    }
    WriteValue(header);
    // Values given ready-made are replayed as they are.
    for (int stage = 0; stage < 6; ++stage)
    {
        if (programs[stage] == nullptr)
            continue;
        const uint8_t* values = parameterBuffers != nullptr ? parameterBuffers[stage] : nullptr;
        // A set stage without values or without parameters still writes a size of 0, which keeps
        // the stream in step with the header.
        const uint32_t size =
            values != nullptr && header.parameters[stage] != nullptr ? uint32_t(header.parameters[stage]->GetValuesSize()) : 0;
        WriteValue<uint32_t>(size);
        void* destination = m_CurrentStream->GetWritePointer(RoundUpToWord(size));
        if (size != 0)
            memcpy(destination, values, size);
    }
    SubmitCommands();
}

// Evaluates the sheet during the call, into m_ShaderValues or straight into the stream, so the
// recorded values are those the sheet holds now.
void GfxDeviceClient::SetShadersMainThread(GpuProgram* const programs[], const GpuProgramParameters* const parameters[],
    const ShaderPropertySheet& sheet, uint32_t flags)
{
    NoteShadersSet(programs);
    if (!m_Recording)
    {
        GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(m_RealDevice);
        if (threadable == nullptr)
            return m_RealDevice->SetShadersMainThread(programs, parameters, sheet, flags);
        // The device may read the values until the next programs are set.
        GraphicsHelper::StageProgram stages[GraphicsHelper::kStageCount];
        for (int stage = 0; stage < GraphicsHelper::kStageCount; ++stage)
            stages[stage] = {programs[stage], parameters != nullptr ? parameters[stage] : nullptr};
        GpuProgram* bound[GraphicsHelper::kStageCount];
        const GpuProgramParameters* boundParameters[GraphicsHelper::kStageCount];
        const uint8_t* values[GraphicsHelper::kStageCount];
        // Drops the values staged by the previous call, which may go because new programs are
        // being set here.
        m_ShaderValues.clear();
        GraphicsHelper::SetupShaderParameters(m_ShaderValues, stages, sheet, flags, bound, boundParameters, values);
        // The matrix-changed bits stay as the device leaves them: both devices upload the view
        // and projection at the next draw from what setting the programs marked.
        return threadable->SetShadersThreadable(bound, boundParameters, values);
    }
    WriteCommand(kGfxCmd_SetShadersMainThread);
    GfxCmdSetShadersMainThread header;
    for (int stage = 0; stage < 6; ++stage)
    {
        header.programs[stage] = programs[stage];
        header.parameters[stage] = parameters != nullptr ? parameters[stage] : nullptr;
    }
    WriteValue(header);
    StreamRecord& record = m_Records[m_RecordingDepth];
    // Patch positions are offsets into the display list's own stream, so they are collected just
    // when the commands really go there.
    const bool patching = IsRecordingDisplayList() && m_CurrentStream == &m_DisplayListStream;
    for (int stage = 0; stage < 6; ++stage)
    {
        if (programs[stage] == nullptr)
            continue;
        const GpuProgramParameters* stageParameters = header.parameters[stage];
        const uint32_t size = stageParameters != nullptr ? uint32_t(stageParameters->GetValuesSize()) : 0;
        WriteValue<uint32_t>(size);
        uint8_t* destination = static_cast<uint8_t*>(m_CurrentStream->GetWritePointer(RoundUpToWord(size)));
        if (size == 0)
            continue;
        bool unpatchable = false;
        // The write pointer has already been taken, so the stream size includes this block and
        // subtracting its rounded size gives its start: a size of 200 after a block of 64 gives
        // 136.
        const uint32_t at = patching ? m_DisplayListStream.GetCurrentSize() - RoundUpToWord(size) : 0;
        const size_t written =
            stageParameters->PrepareValues(sheet, destination, patching ? &record.patches : nullptr, at, &unpatchable);
        // The block's size is fixed; what the writer left out (textures not bound) reads as zeros.
        memset(destination + written, 0, RoundUpToWord(size) - written);
        // One such stage is enough to rule out replay; later stages do not lower the flag again.
        if (unpatchable)
            record.notReplayable = true;
    }
    SubmitCommands();
}

void GfxDeviceClient::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    // An empty sheet costs no command and no device call, in either mode.
    if (properties.IsEmpty())
        return;
    if (!m_Recording)
        return m_RealDevice->SetShaderPropertiesCopied(properties);
    WriteCommand(kGfxCmd_SetShaderPropertiesCopied);
    // The size word and the block are both sized by this value, so it must equal what
    // WriteToBuffer produces.
    const uint32_t size = uint32_t(properties.GetSerializedSize());
    WriteValue<uint32_t>(size);
    properties.WriteToBuffer(static_cast<uint8_t*>(m_CurrentStream->GetWritePointer(RoundUpToWord(size))));
}

void GfxDeviceClient::UpdateConstantBuffer(int id, int second, const void* data, uint32_t size)
{
    if (!m_Recording)
        return m_RealDevice->UpdateConstantBuffer(id, second, data, size);
    // Null data with a size of 64 is sent as size 0, so the header does not announce bytes that
    // are not there.
    const bool hasData = data != nullptr && size != 0;
    WriteCommand(kGfxCmd_UpdateConstantBuffer);
    GfxCmdUpdateConstantBuffer header {id, second, hasData ? size : 0u};
    WriteValue(header);
    if (hasData)
        WriteBufferData(data, size, false);
    else
        SubmitCommands();
}

void GfxDeviceClient::UpdateConstantBufferBindings(const ConstantBufferBinding* oldBindings,
    const ConstantBufferBinding* newBindings, int count, int value)
{
    if (!m_Recording)
        return m_RealDevice->UpdateConstantBufferBindings(oldBindings, newBindings, count, value);
    WriteCommand(kGfxCmd_UpdateConstantBufferBindings);
    WriteValue<int32_t>(count);
    // A negative count gives two empty blocks, although the count itself is written as given. The
    // checks below keep memcpy away from array pointers that may be null when there is nothing to
    // copy.
    const size_t bytes = size_t(count > 0 ? count : 0) * sizeof(ConstantBufferBinding);
    void* oldDestination = m_CurrentStream->GetWritePointer(uint32_t(bytes));
    if (bytes != 0)
        memcpy(oldDestination, oldBindings, bytes);
    void* newDestination = m_CurrentStream->GetWritePointer(uint32_t(bytes));
    if (bytes != 0)
        memcpy(newDestination, newBindings, bytes);
    WriteValue<int32_t>(value);
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    if (!m_Recording)
        return m_RealDevice->SetRandomWriteTargetTexture(index, texture);
    WriteCommand(kGfxCmd_SetRandomWriteTargetTexture);
    WriteValue<int32_t>(index);
    WriteValue<uint32_t>(texture.m_ID);
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    if (!m_Recording)
        return m_RealDevice->SetRandomWriteTargetBuffer(index, buffer);
    WriteCommand(kGfxCmd_SetRandomWriteTargetBuffer);
    WriteValue<int32_t>(index);
    WriteValue<uint32_t>(buffer.m_ID);
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    if (!m_Recording)
        return m_RealDevice->ClearRandomWriteTargets();
    WriteCommand(kGfxCmd_ClearRandomWriteTargets);
}

void GfxDeviceClient::SetComputeOption230(int value)
{
    if (!m_Recording)
        return m_RealDevice->SetComputeOption230(value);
    WriteCommand(kGfxCmd_SetComputeOption230);
    WriteValue<int32_t>(value);
}

// Returns a box cast to the program type, not a real program. In recording mode the handle is
// valid at once, while realProgram is filled when the command is replayed.
ComputeProgram* GfxDeviceClient::CreateComputeProgram(const uint8_t* code, int size)
{
    ClientComputeProgram* box = new ClientComputeProgram();
    if (!m_Recording)
    {
        box->realProgram = m_RealDevice->CreateComputeProgram(code, size);
        return reinterpret_cast<ComputeProgram*>(box);
    }
    // The box is filled once, on the render thread: a replayed list would make a second program.
    MarkNotReplayable();
    // Null code or a size of zero or less is recorded as 0 bytes.
    const uint32_t bytes = code != nullptr && size > 0 ? uint32_t(size) : 0u;
    WriteCommand(kGfxCmd_CreateComputeProgram);
    WriteValue(box);
    WriteValue<uint32_t>(bytes);
    WriteBufferData(code, bytes, false);
    return reinterpret_cast<ComputeProgram*>(box);
}

void GfxDeviceClient::DestroyComputeProgram(ComputeProgram*& program)
{
    ClientComputeProgram* box = ComputeProgramBox(program);
    if (box == nullptr)
        return;
    // Cleared before the branch, so the caller's handle is null on return in both modes, even if
    // the real program is still waiting to be destroyed.
    program = nullptr;
    if (m_Recording)
    {
        // The render thread destroys the real program and frees the box.
        WriteCommand(kGfxCmd_DestroyComputeProgram);
        // Commands written earlier may still point at the box, so it cannot be deleted on this
        // thread here.
        WriteValue(box);
        SubmitCommands();
        return;
    }
    m_RealDevice->DestroyComputeProgram(box->realProgram);
    delete box;
}

void GfxDeviceClient::ResolveComputeProgramResources(ComputeProgram* program, ComputeKernelResources& resources, void* first,
    void* second, bool flag)
{
    ClientComputeProgram* box = ComputeProgramBox(program);
    if (box == nullptr)
        return;
    if (!RecordsToRing())
        return m_RealDevice->ResolveComputeProgramResources(box->realProgram, resources, first, second, flag);
    // The caller reads what the render thread fills in.
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_ResolveComputeProgramResources);
    WriteValue(box);
    // The stream holds addresses of the caller's memory rather than copies. They stay valid
    // because SubmitAndWait keeps the caller here until the render thread is done with them.
    WriteValue(&resources);
    WriteValue(first);
    WriteValue(second);
    WriteValue<uint8_t>(flag ? 1 : 0);
    SubmitAndWait();
}

void GfxDeviceClient::PrepareComputeDispatch(ComputeProgram* program)
{
    ClientComputeProgram* box = ComputeProgramBox(program);
    if (box == nullptr)
        return;
    if (!m_Recording)
        return m_RealDevice->PrepareComputeDispatch(box->realProgram);
    WriteCommand(kGfxCmd_PrepareComputeDispatch);
    // The box is written instead of realProgram, which may still be unset on this thread; the
    // creation command comes earlier in the stream and fills it first.
    WriteValue(box);
}

void GfxDeviceClient::DispatchComputeProgram(ComputeProgram* program, int x, int y, int z)
{
    ClientComputeProgram* box = ComputeProgramBox(program);
    if (box == nullptr)
        return;
    if (!m_Recording)
        return m_RealDevice->DispatchComputeProgram(box->realProgram, x, y, z);
    WriteCommand(kGfxCmd_DispatchComputeProgram);
    WriteValue(box);
    WriteValue<int32_t>(x);
    WriteValue<int32_t>(y);
    WriteValue<int32_t>(z);
}

void GfxDeviceClient::DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID buffer, uint32_t offset)
{
    ClientComputeProgram* box = ComputeProgramBox(program);
    if (box == nullptr)
        return;
    if (!m_Recording)
        return m_RealDevice->DispatchComputeProgramIndirect(box->realProgram, buffer, offset);
    WriteCommand(kGfxCmd_DispatchComputeProgramIndirect);
    // The indirect form records the buffer's ID and an offset in place of the three counts, so the
    // counts are not known on this thread.
    WriteValue(box);
    WriteValue<uint32_t>(buffer.m_ID);
    WriteValue<uint32_t>(offset);
}
