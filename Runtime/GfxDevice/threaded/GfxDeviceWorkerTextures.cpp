// The texture commands: uploads whole and partial, native textures, copies, sparse textures,
// names, callback updates and the bound textures and samplers.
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
void GfxDeviceWorker::Replay<kGfxCmd_UploadTexture2D>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    GfxCmdUploadTexture2D header;
    header = Read<decltype(header)>(stream);
    const void* data = BeginLargeData(&stream, static_cast<uint32_t>(header.size), (header.flags & 1u) != 0);
    device.UploadTexture2D(TextureID(header.texture), header.dimension, static_cast<const uint8_t*>(data), header.size,
        header.width, header.height, header.format, header.mipCount, header.flags, header.usage);
    EndLargeData(&stream);
}

void GfxDeviceWorker::ReplayLayeredTextureUpload(int32_t code, GfxDevice& device, ThreadedStreamBuffer& stream)
{
    // Texture, the call's words, the upload flags; then the pixels.
    const bool six = code == kGfxCmd_UploadTextureCube || code == kGfxCmd_UploadTextureCubeArray;
    int32_t words[8] = {};
    const int count = six ? 7 : 8;
    memcpy(words, stream.GetReadDataPointer(uint32_t(count) * 4), size_t(count) * 4);
    const TextureID texture {uint32_t(words[0])};
    const uint32_t flags = uint32_t(words[count - 1]);
    int64_t bytes = 0;
    if (code == kGfxCmd_UploadTextureCube)
        bytes = int64_t(words[1]) * 6;
    else if (code == kGfxCmd_UploadTexture3D)
        bytes = words[1];
    else if (code == kGfxCmd_UploadTexture2DArray)
        bytes = int64_t(words[1]) * words[4];
    else
        bytes = int64_t(words[1]) * 6 * words[3];
    const uint8_t* data =
        static_cast<const uint8_t*>(BeginLargeData(&stream, uint32_t(std::max<int64_t>(0, bytes)), (flags & 1u) != 0));
    if (code == kGfxCmd_UploadTextureCube)
        device.UploadTextureCube(texture, data, words[1], words[2], words[3], words[4], words[5], flags);
    else if (code == kGfxCmd_UploadTexture3D)
        device.UploadTexture3D(texture, data, words[1], words[2], words[3], words[4], words[5], words[6], flags);
    else if (code == kGfxCmd_UploadTexture2DArray)
        device.UploadTexture2DArray(texture, data, words[1], words[2], words[3], words[4], words[5], words[6], flags);
    else
        device.UploadTextureCubeArray(texture, data, words[1], words[2], words[3], words[4], words[5], flags);
    EndLargeData(&stream);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_UploadTextureCube>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ReplayLayeredTextureUpload(kGfxCmd_UploadTextureCube, device, stream);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_UploadTexture3D>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ReplayLayeredTextureUpload(kGfxCmd_UploadTexture3D, device, stream);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_UploadTexture2DArray>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ReplayLayeredTextureUpload(kGfxCmd_UploadTexture2DArray, device, stream);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_UploadTextureCubeArray>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ReplayLayeredTextureUpload(kGfxCmd_UploadTextureCubeArray, device, stream);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_RegisterNativeTexture>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    GfxCmdRegisterNativeTexture record;
    record = Read<decltype(record)>(stream);
    device.RegisterNativeTexture(TextureID(record.texture), record.native, record.format);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_UnregisterNativeTexture>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.UnregisterNativeTexture(TextureID(Read<uint32_t>(stream)));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_CopyTextureElement>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    int32_t w[8];
    memcpy(w, stream.GetReadDataPointer(sizeof(w)), sizeof(w));
    device.CopyTextureElement(TextureID(uint32_t(w[0])), w[1], w[2], w[3], TextureID(uint32_t(w[4])), w[5], w[6], w[7]);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_CopyTextureRegion>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    int32_t w[14];
    memcpy(w, stream.GetReadDataPointer(sizeof(w)), sizeof(w));
    device.CopyTextureRegion(TextureID(uint32_t(w[0])), w[1], w[2], w[3], w[4], w[5], w[6], w[7], TextureID(uint32_t(w[8])),
        w[9], w[10], w[11], w[12], w[13]);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_UploadTextureSubData2D>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    GfxCmdUploadTextureSubData2D header;
    header = Read<decltype(header)>(stream);
    const void* data = BeginLargeData(&stream, static_cast<uint32_t>(header.size), false);
    device.UploadTextureSubData2D(TextureID(header.texture), static_cast<const uint8_t*>(data), header.size,
        header.mip, header.x, header.y, header.width, header.height, header.format);
    EndLargeData(&stream);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_DeleteTexture>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.DeleteTexture(TextureID(Read<uint32_t>(stream)));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_CreateSparseTexture>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    GfxCmdCreateSparseTexture args;
    args = Read<decltype(args)>(stream);
    device.CreateSparseTexture(args.tileSize, TextureID(args.texture), args.width, args.height, args.format,
        args.mipCount);
    m_CompletionSemaphore.Signal();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_UploadSparseTextureTile>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    GfxCmdUploadSparseTextureTile header;
    header = Read<decltype(header)>(stream);
    if (header.size == 0)
    {
        device.UploadSparseTextureTile(TextureID(header.texture), header.tileX, header.tileY, header.mip, nullptr, 0,
            header.rowPitch);
        return;
    }
    const void* data = BeginLargeData(&stream, uint32_t(header.size), false);
    device.UploadSparseTextureTile(TextureID(header.texture), header.tileX, header.tileY, header.mip,
        static_cast<const uint8_t*>(data), header.size, header.rowPitch);
    EndLargeData(&stream);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_CopyTexture>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    GfxCmdCopyTexture args;
    args = Read<decltype(args)>(stream);
    device.CopyTexture(TextureID(args.source), TextureID(args.destination));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetTextureName>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const auto [argument, name] = ReadNamed<uint32_t>(stream);
    device.SetTextureName(TextureID(argument), name);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_UpdateTextureByCallback>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    auto callback = Read<void (*)(int, void*)>(stream);
    PluginCustomTextureUpdateParams params = Read<PluginCustomTextureUpdateParams>(stream);
    device.UpdateTextureByCallback(callback, params);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetTextures>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    GfxCmdSetTextures header;
    header = Read<decltype(header)>(stream);
    const void* textures = stream.GetReadDataPointer(uint32_t(header.count) * sizeof(GfxTextureParam));
    device.SetTextures(header.stage, header.count, static_cast<const GfxTextureParam*>(textures));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetSamplers>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    GfxCmdSetSamplers header;
    header = Read<decltype(header)>(stream);
    const void* samplers = stream.GetReadDataPointer(uint32_t(header.count) * sizeof(GfxSamplerParam));
    device.SetSamplers(header.stage, header.count, static_cast<const GfxSamplerParam*>(samplers));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetTextureParams>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const uint32_t texture = Read<uint32_t>(stream);
    device.SetTextureParams(TextureID(texture), Read<GfxSamplerSettings>(stream));
}
