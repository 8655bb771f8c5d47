// The client's texture calls: uploads whole and partial, native textures, copies, sparse textures,
// names, callback updates, formats and the bound textures and samplers.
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

// Outside recording, these calls pass their arguments straight to the real device. While
// recording, they write a command code to the current stream, then a fixed set of arguments and,
// for uploads, the pixels. The render thread reads the values back in the order and sizes written
// here, so a change to a record or to the order of writes must be made on the reading side too.
// Some calls submit at once without waiting, and CreateSparseTexture waits because its answer goes
// back to the caller. The format and readback queries ask the real device in either mode.
void GfxDeviceClient::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int size, int width,
    int height, int format, int mipCount, uint32_t uploadFlags, int usage)
{
    if (!m_Recording)
        return m_RealDevice->UploadTexture2D(texture, dimension, data, size, width, height, format, mipCount, uploadFlags,
            usage);
    MarkNotReplayable();
    // No data travels as a null reference, so the device still sees none. Pixels always travel
    // as a copy: the engine's textures give their image back as soon as this returns, before
    // the render thread has read it.
    if (data == nullptr)
        uploadFlags |= 1u;
    else
        uploadFlags &= ~1u;
    WriteCommand(kGfxCmd_UploadTexture2D);
    // Built only after bit 0 of the flags is settled, so the record and the last argument of
    // WriteBufferData agree. Flags of 7 with pixels travel as 6, and flags of 6 without pixels
    // travel as 7.
    GfxCmdUploadTexture2D header {texture.m_ID, dimension, size, width, height, format, mipCount, uploadFlags, usage};
    WriteValue(header);
    // The size stays in the header even when there are no pixels, so the reader must look at bit 0
    // before it expects any bytes.
    WriteBufferData(data, static_cast<uint32_t>(size), (uploadFlags & 1u) != 0);
}

namespace
{
// An upload's arguments after the texture: the words of its record, in the call's order.
template<int N>
struct UploadRecord
{
    // All members are four bytes wide, so the record has no padding. With six words it takes 4 +
    // 24 + 4 = 32 bytes.
    uint32_t texture;
    int32_t words[N];
    // The flags sit behind the words, so their offset moves with N. An argument added to one of
    // the calls below shifts them, and the reader of that command has to follow.
    uint32_t flags;
};
}

// The other uploads travel like the 2D one: the pixels always as a copy, no data as a null
// reference.
#define COBBLE_CLIENT_UPLOAD(Code, dataSize, ...)          \
    MarkNotReplayable();                                   \
    if (data == nullptr)                                   \
        uploadFlags |= 1u;                                 \
    else                                                   \
        uploadFlags &= ~1u;                                \
    WriteCommand(Code);                                    \
    const int32_t words[] = {__VA_ARGS__};                 \
    UploadRecord<sizeof(words) / sizeof(words[0])> record; \
    record.texture = texture.m_ID;                         \
    memcpy(record.words, words, sizeof(words));            \
    record.flags = uploadFlags;                            \
    WriteValue(record);                                    \
    WriteBufferData(data, static_cast<uint32_t>(std::max<int64_t>(0, dataSize)), (uploadFlags & 1u) != 0)

void GfxDeviceClient::UploadTextureCube(TextureID texture, const uint8_t* data, int faceDataSize, int size, int format,
    int mipCount, int usage, uint32_t uploadFlags)
{
    if (!m_Recording)
        return m_RealDevice->UploadTextureCube(texture, data, faceDataSize, size, format, mipCount, usage, uploadFlags);
    // The second argument is the number of bytes to copy, and those after it become the words of
    // the record. The product is taken in 64 bits because six faces can pass the range of int:
    // 400,000,000 bytes a face gives 2,400,000,000, which still fits the unsigned 32-bit length. A
    // negative product is sent as length 0.
    COBBLE_CLIENT_UPLOAD(kGfxCmd_UploadTextureCube, int64_t(faceDataSize) * 6, faceDataSize, size, format, mipCount, usage);
}

void GfxDeviceClient::UploadTexture3D(TextureID texture, const uint8_t* data, int size, int width, int height, int depth,
    int format, int mipCount, uint32_t uploadFlags)
{
    if (!m_Recording)
        return m_RealDevice->UploadTexture3D(texture, data, size, width, height, depth, format, mipCount, uploadFlags);
    // The size appears twice on purpose: first as the number of bytes to copy, then as the first
    // word of the record.
    COBBLE_CLIENT_UPLOAD(kGfxCmd_UploadTexture3D, size, size, width, height, depth, format, mipCount);
}

void GfxDeviceClient::UploadTexture2DArray(TextureID texture, const uint8_t* data, int elementSize, int width, int height,
    int count, int format, int mipCount, uint32_t uploadFlags)
{
    if (!m_Recording)
        return m_RealDevice->UploadTexture2DArray(texture, data, elementSize, width, height, count, format, mipCount,
            uploadFlags);
    // The elements lie one after another in the data, so 4 elements of 256 bytes copy 1024. Only
    // the size of one element is recorded, and the reader gets the total by multiplying it by the
    // count.
    COBBLE_CLIENT_UPLOAD(kGfxCmd_UploadTexture2DArray, int64_t(elementSize) * count, elementSize, width, height, count, format,
        mipCount);
}

void GfxDeviceClient::UploadTextureCubeArray(TextureID texture, const uint8_t* data, int faceDataSize, int width,
    int cubemapCount, int format, int mipCount, uint32_t uploadFlags)
{
    if (!m_Recording)
        return m_RealDevice->UploadTextureCubeArray(texture, data, faceDataSize, width, cubemapCount, format, mipCount,
            uploadFlags);
    // Widening the first factor keeps the whole product in 64 bits. Two cubemaps with faces of 256
    // bytes copy 256 * 6 * 2 = 3072 bytes.
    COBBLE_CLIENT_UPLOAD(kGfxCmd_UploadTextureCubeArray, int64_t(faceDataSize) * 6 * cubemapCount, faceDataSize, width,
        cubemapCount, format, mipCount);
}

#undef COBBLE_CLIENT_UPLOAD

void GfxDeviceClient::RegisterNativeTexture(TextureID texture, void* nativeTexture, int format)
{
    if (!m_Recording)
        return m_RealDevice->RegisterNativeTexture(texture, nativeTexture, format);
    WriteCommand(kGfxCmd_RegisterNativeTexture);
    // Only the pointer travels, not what it points to, so the native texture has to stay alive
    // until the render thread has replayed this command.
    GfxCmdRegisterNativeTexture record {texture.m_ID, nativeTexture, format};
    WriteValue(record);
    // Hands the command over now but does not wait: the registration may not have run yet when
    // this returns.
    SubmitCommands();
}

void GfxDeviceClient::UnregisterNativeTexture(TextureID texture)
{
    if (!m_Recording)
        return m_RealDevice->UnregisterNativeTexture(texture);
    WriteCommand(kGfxCmd_UnregisterNativeTexture);
    WriteValue<uint32_t>(texture.m_ID);
    // As with registering, nothing waits here, so the real device may still be using the native
    // texture when the caller gets control back.
    SubmitCommands();
}

void GfxDeviceClient::CopyTextureElement(TextureID source, int a, int b, int c, TextureID destination, int d, int e, int f)
{
    if (!m_Recording)
        return m_RealDevice->CopyTextureElement(source, a, b, c, destination, d, e, f);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_CopyTextureElement);
    // The ids are cast to signed so that everything fits one array of words, and casting back to
    // unsigned restores them. The source is word 0 and the destination word 4.
    const int32_t words[8] = {int32_t(source.m_ID), a, b, c, int32_t(destination.m_ID), d, e, f};
    memcpy(m_CurrentStream->GetWritePointer(sizeof(words)), words, sizeof(words));
}

void GfxDeviceClient::CopyTextureRegion(TextureID source, int a, int b, int c, int d, int e, int f, int g,
    TextureID destination, int h, int i, int j, int k, int l)
{
    if (!m_Recording)
        return m_RealDevice->CopyTextureRegion(source, a, b, c, d, e, f, g, destination, h, i, j, k, l);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_CopyTextureRegion);
    // Fourteen words, 56 bytes, with the source at index 0 and the destination at index 8.
    const int32_t words[14] = {int32_t(source.m_ID), a, b, c, d, e, f, g, int32_t(destination.m_ID), h, i, j, k, l};
    memcpy(m_CurrentStream->GetWritePointer(sizeof(words)), words, sizeof(words));
}

void GfxDeviceClient::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int size, int mip, int x, int y,
    int width, int height, int format)
{
    if (!m_Recording)
        return m_RealDevice->UploadTextureSubData2D(texture, data, size, mip, x, y, width, height, format);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_UploadTextureSubData2D);
    GfxCmdUploadTextureSubData2D header {texture.m_ID, size, mip, x, y, width, height, format};
    WriteValue(header);
    // Unlike the whole uploads, this one has no form without data: the caller must supply size
    // readable bytes.
    WriteBufferData(data, static_cast<uint32_t>(size), false);
}

void GfxDeviceClient::DeleteTexture(TextureID texture)
{
    if (!m_Recording)
        return m_RealDevice->DeleteTexture(texture);
    WriteCommand(kGfxCmd_DeleteTexture);
    // The deletion takes its place in the stream behind the commands already recorded there, so
    // those still find the texture when they are replayed.
    WriteValue<uint32_t>(texture.m_ID);
}

void GfxDeviceClient::CreateSparseTexture(int tileSize[2], TextureID texture, int width, int height, int format,
    int mipCount)
{
    // This asks RecordsToRing instead of m_Recording, and the two can differ, which is why the
    // mark below has its own condition.
    if (!RecordsToRing())
        return m_RealDevice->CreateSparseTexture(tileSize, texture, width, height, format, mipCount);
    if (m_Recording)
        MarkNotReplayable();
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    // Set before the command is written, because the render thread may read the array as soon as
    // it is submitted. If the device leaves it alone, the caller sees a tile of 1 by 1.
    tileSize[0] = tileSize[1] = 1;
    WriteCommand(kGfxCmd_CreateSparseTexture);
    // The record holds the address of the caller's array, and the device's tile size is written
    // straight into it.
    GfxCmdCreateSparseTexture args {texture.m_ID, width, height, format, mipCount, tileSize};
    WriteValue(args);
    // The wait keeps the caller's array valid while the render thread uses its address. A plain
    // submit would let this return before the answer was there.
    SubmitAndWait();
}

bool GfxDeviceClient::UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data,
    int size, int rowPitch)
{
    if (!m_Recording)
        return m_RealDevice->UploadSparseTextureTile(texture, tileX, tileY, mip, data, size, rowPitch);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_UploadSparseTextureTile);
    // No data releases the tile's page; the pixels follow the header only when there are some.
    const int32_t sent = data != nullptr && size > 0 ? size : 0;
    // The size recorded is the one really sent, and the reader tells from it whether pixels
    // follow. A null pointer with size 4096 is recorded as 0, and so is a negative size.
    GfxCmdUploadSparseTextureTile header {texture.m_ID, tileX, tileY, mip, sent, rowPitch};
    WriteValue(header);
    if (sent != 0)
        WriteBufferData(data, uint32_t(sent), false);
    // True means only that the command was recorded. The real device's own answer does not come
    // back.
    return true;
}

void GfxDeviceClient::CopyTexture(TextureID source, TextureID destination)
{
    if (!m_Recording)
        return m_RealDevice->CopyTexture(source, destination);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_CopyTexture);
    GfxCmdCopyTexture args {source.m_ID, destination.m_ID};
    WriteValue(args);
}

void GfxDeviceClient::SetTextureName(TextureID texture, const char* name)
{
    if (!m_Recording)
        return m_RealDevice->SetTextureName(texture, name);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_SetTextureName);
    // A null name is sent as the empty string, so WriteName gets a valid pointer.
    WriteName(texture.m_ID, name != nullptr ? name : "");
}

void GfxDeviceClient::UpdateTextureByCallback(void (*callback)(int, void*), PluginCustomTextureUpdateParams& params)
{
    if (!m_Recording)
        return m_RealDevice->UpdateTextureByCallback(callback, params);
    // The render thread calls the plug-in with a copy: the caller's record is not filled in.
    WriteCommand(kGfxCmd_UpdateTextureByCallback);
    // Only the function's address is written, so the plug-in has to stay loaded until the render
    // thread has made the call.
    WriteValue(callback);
    WriteValue(params);
    SubmitCommands();
}

int GfxDeviceClient::GetNativeTextureFormatValue()
{
    // Asked on the calling thread even while recording, with no command and no wait. A real device
    // must be set.
    return m_RealDevice->GetNativeTextureFormatValue();
}

int GfxDeviceClient::GetDefaultTextureFormatValue()
{
    return m_RealDevice->GetDefaultTextureFormatValue();
}

bool GfxDeviceClient::SupportsTextureReadback() const
{
    // Unlike the two queries above, this may be asked before there is a real device, and the
    // answer is then false.
    return m_RealDevice != nullptr && m_RealDevice->SupportsTextureReadback();
}

void GfxDeviceClient::SetTextures(int shaderStage, int count, const GfxTextureParam* textures)
{
    if (!m_Recording)
        return m_RealDevice->SetTextures(shaderStage, count, textures);
    WriteCommand(kGfxCmd_SetTextures);
    GfxCmdSetTextures header {shaderStage, count};
    WriteValue(header);
    // The count in the header tells the reader how many entries follow. The pointer is requested
    // even for a count of zero, but nothing is copied then, so textures may be null in that case.
    void* destination = m_CurrentStream->GetWritePointer(uint32_t(count) * sizeof(GfxTextureParam));
    if (count > 0)
        memcpy(destination, textures, size_t(count) * sizeof(GfxTextureParam));
}

void GfxDeviceClient::SetSamplers(int shaderStage, int count, const GfxSamplerParam* samplers)
{
    if (!m_Recording)
        return m_RealDevice->SetSamplers(shaderStage, count, samplers);
    WriteCommand(kGfxCmd_SetSamplers);
    GfxCmdSetSamplers header {shaderStage, count};
    WriteValue(header);
    // Laid out like the textures: header first, then count entries in one block, and samplers may
    // be null when count is zero.
    void* destination = m_CurrentStream->GetWritePointer(uint32_t(count) * sizeof(GfxSamplerParam));
    if (count > 0)
        memcpy(destination, samplers, size_t(count) * sizeof(GfxSamplerParam));
}

void GfxDeviceClient::SetTextureParams(TextureID texture, const GfxSamplerSettings& settings)
{
    if (!m_Recording)
        return m_RealDevice->SetTextureParams(texture, settings);
    WriteCommand(kGfxCmd_SetTextureParams);
    WriteValue<uint32_t>(texture.m_ID);
    // Written as a value of its own after the id, not as one struct with it, so the reader has to
    // take the two separately.
    WriteValue(settings);
    SubmitCommands();
}
