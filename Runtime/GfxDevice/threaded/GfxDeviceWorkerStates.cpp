// The device state commands: invalidation, clears, culling, matrices, viewport and scissor, the
// state objects, depth bias, wireframe and the stereo eyes.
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

template<>
void GfxDeviceWorker::Replay<kGfxCmd_InvalidateState>(GfxDevice& device, ThreadedStreamBuffer&)
{
    device.InvalidateState();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetDeviceWord>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.SetDeviceWord(Read<int32_t>(stream));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_Clear>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const GfxCmdClear args = Read<GfxCmdClear>(stream);
    device.Clear(args.flags, args.color, args.depth, args.stencil);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetUserBackfaceMode>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.SetUserBackfaceMode(Read<int32_t>(stream) != 0);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetForceCullMode>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.SetForceCullMode(Read<int32_t>(stream));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetInvertProjectionMatrix>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.SetInvertProjectionMatrix(Read<int32_t>(stream) != 0);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_BlendBarrier>(GfxDevice& device, ThreadedStreamBuffer&)
{
    device.BlendBarrier();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetSRGBWrite>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.SetSRGBWrite(Read<int32_t>(stream) != 0);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetWorldMatrix>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.SetWorldMatrix(Read<Matrix4x4f>(stream));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetViewMatrix>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.SetViewMatrix(Read<Matrix4x4f>(stream));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetProjectionMatrix>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.SetProjectionMatrix(Read<Matrix4x4f>(stream));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_UpdateViewProjectionMatrix>(GfxDevice& device, ThreadedStreamBuffer&)
{
    device.UpdateViewProjectionMatrix();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetBackfaceMode>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.SetBackfaceMode(Read<uint8_t>(stream) != 0);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetViewport>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.SetViewport(Read<RectInt>(stream));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetScissorRect>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.SetScissorRect(Read<RectInt>(stream));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_DisableScissor>(GfxDevice& device, ThreadedStreamBuffer&)
{
    device.DisableScissor();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetGlobalDepthBias>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const float bias = Read<float>(stream);
    const float slopeBias = Read<float>(stream);
    device.SetGlobalDepthBias(bias, slopeBias);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetWireframe>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.SetWireframe(Read<int32_t>(stream) != 0);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_CreateBlendState>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ClientBlendState* record = Read<ClientBlendState*>(stream);
    record->deviceState = device.CreateBlendState(record->sourceState);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_CreateDepthState>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ClientDepthState* record = Read<ClientDepthState*>(stream);
    record->deviceState = device.CreateDepthState(record->sourceState);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_CreateStencilState>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ClientStencilState* record = Read<ClientStencilState*>(stream);
    record->deviceState = device.CreateStencilState(record->sourceState);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_CreateRasterState>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ClientRasterState* record = Read<ClientRasterState*>(stream);
    record->deviceState = device.CreateRasterState(record->sourceState);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetBlendState>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const ClientBlendState* record = Read<const ClientBlendState*>(stream);
    device.SetBlendState(record != nullptr ? record->deviceState : nullptr);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetDepthState>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const ClientDepthState* record = Read<const ClientDepthState*>(stream);
    device.SetDepthState(record != nullptr ? record->deviceState : nullptr);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetStencilState>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const ClientStencilState* record = Read<const ClientStencilState*>(stream);
    const int32_t stencilRef = Read<int32_t>(stream);
    device.SetStencilState(record != nullptr ? record->deviceState : nullptr, stencilRef);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetRasterState>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const ClientRasterState* record = Read<const ClientRasterState*>(stream);
    device.SetRasterState(record != nullptr ? record->deviceState : nullptr);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetStereoMatrix>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const int32_t eye = Read<int32_t>(stream);
    const int32_t kind = Read<int32_t>(stream);
    device.SetStereoMatrix(eye, kind, Read<Matrix4x4f>(stream));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_UpdateStereoMatrices>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.UpdateStereoMatrices(Read<int32_t>(stream));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetSinglePassStereoEyeMask>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.SetSinglePassStereoEyeMask(Read<int32_t>(stream));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SaveStereoState>(GfxDevice& device, ThreadedStreamBuffer&)
{
    device.SaveStereoState();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_RestoreStereoState>(GfxDevice& device, ThreadedStreamBuffer&)
{
    device.RestoreStereoState();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetStereoVector>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const int32_t eye = Read<int32_t>(stream);
    GfxCmdSetStereoVector vector = Read<GfxCmdSetStereoVector>(stream);
    device.SetStereoVector(eye, vector.v);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetStereoVectorPair>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    GfxCmdSetStereoVectorPair pair = Read<GfxCmdSetStereoVectorPair>(stream);
    device.SetStereoVectorPair(pair.v);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetStereoActiveEye>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.SetStereoActiveEye(Read<int32_t>(stream));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_FinishStereoEye>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.FinishStereoEye(Read<int32_t>(stream));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetSinglePassStereo>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.SetSinglePassStereo(Read<int32_t>(stream));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetStereoViewport>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const int32_t eye = Read<int32_t>(stream);
    device.SetStereoViewport(eye, Read<RectInt>(stream));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetStereoScissorRects>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    RectInt rects[2];
    rects[0] = Read<RectInt>(stream);
    rects[1] = Read<RectInt>(stream);
    device.SetStereoScissorRects(rects);
}
