/*
 * Fixes the shared byte format in which one side writes graphics commands to a stream and the
 * other reads them back. A single table expands into the enum, into the test for codes without an
 * operation and, in the worker, into the handler lookup, so an edited row reaches all three. The
 * arguments behind a code are plain structs moved as raw bytes, or variable blocks padded to
 * words. The stream does not describe its own layout, so a record's type, field order and padding
 * must be the same where it is written and where it is read.
 */
#pragma once

#include "Runtime/Math/ColorRGBA.h"

#include <cstdint>

// The records below hold only pointers to these types, so declarations are enough. Storing one of
// them by value would need its full definition here.
class GfxBuffer;
class GpuProgram;
class GpuProgramParameters;
class ThreadedBuffer;
class ThreadedVertexDeclaration;
struct ClientRenderSurface;
struct ImageReference;

// The command codes of the threaded device's stream: a 4-byte code followed by the operation's
// arguments, written by the device client and read back in the same reservations by the worker.
// One row per code, in code order: Replayed(Name, Code) for a command the worker replays, through
// its handler GfxDeviceWorker::Replay<kGfxCmd_Name>; Named(Name, Code) for one it reports as not
// handled; Unused(Code) for a code with no operation. A new command is a row here, its writer in
// the client and its handler in the worker.
// clang-format off
#define COBBLE_GFX_COMMANDS(Replayed, Named, Unused)  \
    Replayed(InvalidateState, 10001)                  \
    Replayed(SetDeviceWord, 10002)                    \
    Replayed(Clear, 10003)                            \
    Replayed(SetUserBackfaceMode, 10004)              \
    Replayed(SetForceCullMode, 10005)                 \
    Replayed(SetInvertProjectionMatrix, 10006)        \
    Replayed(BlendBarrier, 10007)                     \
    Replayed(CreateBlendState, 10008)                 \
    Replayed(CreateDepthState, 10009)                 \
    Replayed(CreateStencilState, 10010)               \
    Replayed(CreateRasterState, 10011)                \
    Replayed(SetBlendState, 10012)                    \
    Replayed(SetDepthState, 10013)                    \
    Replayed(SetStencilState, 10014)                  \
    Replayed(SetRasterState, 10015)                   \
    Replayed(SetSRGBWrite, 10016)                     \
    Replayed(SetWorldMatrix, 10017)                   \
    Replayed(SetViewMatrix, 10018)                    \
    Replayed(SetProjectionMatrix, 10019)              \
    Replayed(UpdateViewProjectionMatrix, 10020)       \
    Replayed(SetStereoMatrix, 10021)                  \
    Replayed(UpdateStereoMatrices, 10022)             \
    Replayed(SetSinglePassStereoEyeMask, 10023)       \
    Replayed(SaveStereoState, 10024)                  \
    Replayed(RestoreStereoState, 10025)               \
    Replayed(SetBackfaceMode, 10026)                  \
    Replayed(SetViewport, 10027)                      \
    Replayed(SetStereoVector, 10028)                  \
    Replayed(SetStereoVectorPair, 10029)              \
    Replayed(SetScissorRect, 10030)                   \
    Replayed(DisableScissor, 10031)                   \
    Replayed(SetTextures, 10032)                      \
    Replayed(SetSamplers, 10033)                      \
    Replayed(SetTextureParams, 10034)                 \
    Replayed(SetShaderPropertiesCopied, 10035)        \
    Named(SetShaderPropertiesShared, 10036)           \
    Replayed(SetShadersMainThread, 10037)             \
    Replayed(DestroySubProgram, 10038)                \
    Replayed(UpdateConstantBuffer, 10039)             \
    Replayed(UpdateConstantBufferBindings, 10040)     \
    Named(CommitConstantBufferUpdates, 10041)         \
    Named(SetStereoConstantBuffer, 10042)             \
    Named(EndGeometryJobFrame, 10043)                 \
    Named(EndGeometryJob, 10044)                      \
    Named(BeginGeometryJobs, 10045)                   \
    Named(ScheduleGeometryJobs, 10046)                \
    Unused(10047)                                     \
    Named(BeginDynamicBatching, 10048)                \
    Named(DynamicBatchMesh, 10049)                    \
    Named(EndDynamicBatching, 10050)                  \
    Named(AddBatchingStats, 10051)                    \
    Named(ReleaseSharedMeshData, 10052)               \
    Named(ReleaseSharedObject89, 10053)               \
    Named(ReleaseSharedObject90, 10054)               \
    Replayed(CreateGPUSkinPoseBuffer, 10055)          \
    Replayed(DeleteGPUSkinPoseBuffer, 10056)          \
    Replayed(UpdateSkinPoseBuffer, 10057)             \
    Replayed(SkinWithPoseBuffer, 10058)               \
    Replayed(UpdateSkinBonePoses, 10059)              \
    Replayed(CreateColorRenderSurfacePlatform, 10060) \
    Replayed(CreateDepthRenderSurfacePlatform, 10061) \
    Named(SetColorSurfaceValue, 10062)                \
    Named(SetDepthSurfaceValue, 10063)                \
    Named(SetColorSurfaceRegion, 10064)               \
    Named(SetDepthSurfaceRegion, 10065)               \
    Named(SetRenderSurfaceScale, 10066)               \
    Named(AliasRenderSurfaceTexture, 10067)           \
    Replayed(DestroyRenderSurface, 10068)             \
    Named(SetBackBufferOption, 10069)                 \
    Replayed(DiscardContents, 10070)                  \
    Replayed(SetRenderTargets, 10071)                 \
    Replayed(ResolveColorSurface, 10072)              \
    Replayed(ResolveDepthSurface, 10073)              \
    Replayed(SetBackBufferColorDepthSurface, 10074)   \
    Replayed(SetRenderSurfaceFlags, 10075)            \
    Replayed(GenerateMips, 10076)                     \
    Replayed(RegisterNativeTexture, 10077)            \
    Replayed(UnregisterNativeTexture, 10078)          \
    Replayed(UploadTexture2D, 10079)                  \
    Replayed(UploadTextureSubData2D, 10080)           \
    Replayed(UploadTextureCube, 10081)                \
    Replayed(UploadTexture3D, 10082)                  \
    Replayed(UploadTexture2DArray, 10083)             \
    Replayed(UploadTextureCubeArray, 10084)           \
    Replayed(DeleteTexture, 10085)                    \
    Replayed(CreateSparseTexture, 10086)              \
    Replayed(UploadSparseTextureTile, 10087)          \
    Replayed(CopyTexture, 10088)                      \
    Replayed(CopyTextureElement, 10089)               \
    Replayed(CopyTextureRegion, 10090)                \
    Replayed(BeginFrame, 10091)                       \
    Replayed(EndFrame, 10092)                         \
    Replayed(PresentFrameWithValue, 10093)            \
    Replayed(HandleInvalidState, 10094)               \
    Replayed(FinishRendering, 10095)                  \
    Replayed(FinishRenderingAndWait, 10096)           \
    Replayed(InsertCPUFence, 10097)                   \
    Replayed(ImmediateVertex, 10098)                  \
    Replayed(ImmediateNormal, 10099)                  \
    Replayed(ImmediateColor, 10100)                   \
    Replayed(ImmediateTexCoordAll, 10101)             \
    Replayed(ImmediateTexCoord, 10102)                \
    Replayed(ImmediateBegin, 10103)                   \
    Replayed(ImmediateEnd, 10104)                     \
    Replayed(CaptureScreenshot, 10105)                \
    Replayed(ReadbackImage, 10106)                    \
    Replayed(GrabIntoRenderTexture, 10107)            \
    Replayed(SetActiveContext, 10108)                 \
    Replayed(ResetFrameStats, 10109)                  \
    Replayed(BeginFrameStats, 10110)                  \
    Replayed(EndFrameStats, 10111)                    \
    Replayed(SaveDrawStats, 10112)                    \
    Replayed(RestoreDrawStats, 10113)                 \
    Replayed(SynchronizeStats, 10114)                 \
    Replayed(SetGlobalDepthBias, 10115)               \
    Replayed(SetWireframe, 10116)                     \
    Replayed(Quit, 10117)                             \
    Replayed(CreateBuffer, 10118)                     \
    Replayed(DeleteBuffer, 10119)                     \
    Replayed(UpdateBuffer, 10120)                     \
    Replayed(EndBufferWrite, 10121)                   \
    Unused(10122)                                     \
    Replayed(DrawBuffers, 10123)                      \
    Replayed(DrawBuffersIndirect, 10124)              \
    Replayed(DynVBOChunkData, 10125)                  \
    Replayed(DynVBODrawChunk, 10126)                  \
    Replayed(NewDynamicVBOFrame, 10127)               \
    Replayed(DisplayList, 10128)                      \
    Replayed(DisplayListEnd, 10129)                   \
    Unused(10130)                                     \
    Unused(10131)                                     \
    Unused(10132)                                     \
    Unused(10133)                                     \
    Unused(10134)                                     \
    Unused(10135)                                     \
    Unused(10136)                                     \
    Unused(10137)                                     \
    Replayed(AllocRenderSurface, 10138)               \
    Replayed(CopyRenderSurfaceDesc, 10139)            \
    Replayed(DeallocRenderSurface, 10140)             \
    Replayed(ReleaseThreadOwnership, 10141)           \
    Replayed(AcquireThreadOwnership, 10142)           \
    Unused(10143)                                     \
    Unused(10144)                                     \
    Unused(10145)                                     \
    Unused(10146)                                     \
    Unused(10147)                                     \
    Unused(10148)                                     \
    Unused(10149)                                     \
    Unused(10150)                                     \
    Unused(10151)                                     \
    Named(ExecuteAsyncReadback, 10152)                \
    Replayed(UpdateTextureByCallback, 10153)          \
    Named(InvokeRenderingEvent, 10154)                \
    Named(InvokeRenderingCallback, 10155)             \
    Replayed(IssuePluginEventCallback, 10156)         \
    Replayed(UpdateBufferRange, 10157)                \
    Replayed(GetBufferData, 10158)                    \
    Named(SetBufferCounterValue, 10159)               \
    Named(CopyComputeBufferCount, 10160)              \
    Replayed(SetRandomWriteTargetTexture, 10161)      \
    Replayed(SetRandomWriteTargetBuffer, 10162)       \
    Replayed(ClearRandomWriteTargets, 10163)          \
    Replayed(CreateComputeProgram, 10164)             \
    Replayed(DestroyComputeProgram, 10165)            \
    Replayed(ResolveComputeProgramResources, 10166)   \
    Named(CreateComputeConstantBuffers, 10167)        \
    Named(DestroyComputeConstantBuffers, 10168)       \
    Named(UpdateComputeConstantBuffers, 10169)        \
    Replayed(PrepareComputeDispatch, 10170)           \
    Named(UpdateComputeResources, 10171)              \
    Replayed(DispatchComputeProgram, 10172)           \
    Replayed(DispatchComputeProgramIndirect, 10173)   \
    Replayed(DrawNullGeometry, 10174)                 \
    Replayed(DrawNullGeometryIndirect, 10175)         \
    Replayed(DrawIndexedNullGeometry, 10176)          \
    Replayed(DrawIndexedNullGeometryIndirect, 10177)  \
    Unused(10178)                                     \
    Replayed(DestroyGpuProgram, 10179)                \
    Replayed(SetStereoActiveEye, 10180)               \
    Replayed(FinishStereoEye, 10181)                  \
    Replayed(SetSinglePassStereo, 10182)              \
    Named(SetStereoTarget, 10183)                     \
    Replayed(BeginRenderPassImpl, 10184)              \
    Replayed(NextSubPassImpl, 10185)                  \
    Replayed(EndRenderPassImpl, 10186)                \
    Replayed(NestedStream, 10187)                     \
    Replayed(StopStream, 10188)                       \
    Replayed(CreateGpuProgram, 10189)                 \
    Replayed(SetTextureName, 10190)                   \
    Replayed(SetRenderSurfaceName, 10191)             \
    Replayed(SetBufferName, 10192)                    \
    Replayed(SetGpuProgramName, 10193)                \
    Replayed(SetObjectName, 10194)                    \
    Replayed(SetActiveDisplay, 10195)                 \
    Named(InsertCustomMarker, 10196)                  \
    Named(WaitForMarker, 10197)                       \
    Replayed(SetComputeOption230, 10198)              \
    Named(ExecuteWithObject, 10199)                   \
    Named(ExecuteWithValue, 10200)                    \
    Replayed(SetStereoViewport, 10201)                \
    Replayed(SetStereoScissorRects, 10202)
// clang-format on

// Takes a row of the table and gives nothing, for the kinds a use of the table skips.
#define COBBLE_GFX_IGNORE(...)

// The underlying type is fixed at 32 bits because RunCommand reads the code as an int32_t; another
// width would shift the arguments behind it. The values are spelled out in the table, so removing
// a row does not renumber the rest.
enum GfxCommand : int32_t
{
// Joins the prefix and the name, so the row for Clear becomes kGfxCmd_Clear = 10003. Replayed and
// named rows both pass through it, so having an enumerator does not mean that a handler exists.
#define COBBLE_GFX_NAMED_CODE(Name, Code) kGfxCmd_##Name = Code,
// A row without a name is called after its number: 10047 becomes kGfxCmd_Unused10047.
#define COBBLE_GFX_UNUSED_CODE(Code) kGfxCmd_Unused##Code = Code,
    // The table's parameters are positional: the macro for replayed rows comes first, then the one
    // for named rows, then the one for unused rows.
    COBBLE_GFX_COMMANDS(COBBLE_GFX_NAMED_CODE, COBBLE_GFX_NAMED_CODE, COBBLE_GFX_UNUSED_CODE)
#undef COBBLE_GFX_NAMED_CODE
#undef COBBLE_GFX_UNUSED_CODE
};

// The worker sizes its handler table from these two bounds, 10202 - 10001 + 1 = 202 entries, and
// subtracts the first to get an index.
constexpr int32_t kGfxCommandFirst = 10001;
// Must be raised by hand when a row is added at the end. A replayed row beyond it would index
// outside the handler table while that is built as a constant, which does not compile; a named row
// beyond it gives no such error.
constexpr int32_t kGfxCommandLast = 10202;

// True for the codes that have no operation; the worker reports them.
constexpr bool IsUnhandledGfxCommand(int32_t code)
{
    // Sorts codes by whether they have a name, not by whether they have a handler: 10002 and 10036
    // both give false, though only the first is replayed, while 10047 and a stray value such as 0
    // give true. Named codes without a handler are caught later, in ReplayCommand.
    switch (code)
    {
// Turning rows into case labels also guards the table: two named rows with the same code would be
// a duplicate case and fail to compile.
#define COBBLE_GFX_CODE_CASE(Name, Code) case Code:
        COBBLE_GFX_COMMANDS(COBBLE_GFX_CODE_CASE, COBBLE_GFX_CODE_CASE, COBBLE_GFX_IGNORE)
        return false;
#undef COBBLE_GFX_CODE_CASE
    // Reached by the unused rows, whose macro expands to nothing, and by values outside the table.
    default:
        return true;
    }
}

// Variable blocks are padded to whole words.
constexpr uint32_t RoundUpToWord(uint32_t size)
{
    // Adding 3 and clearing the two low bits gives 0 for 0, 8 for 5 and 8 for 8. Sizes above
    // 0xFFFFFFFC wrap round to 0, so callers must stay at or below that.
    return (size + 3u) & ~3u;
}

// The records both sides read as one reservation.
struct GfxCmdClear
{
    // The flags, depth and stencil take 12 of the 28 bytes, which leaves 16 for the colour. The
    // colour travels by value, so the writer's copy may change once the record is written.
    uint32_t flags;
    ColorRGBAf color;
    float depth;
    int32_t stencil;
};
// The records with an asserted size contain no pointers, so the figure holds for 32-bit and 64-bit
// builds alike.
static_assert(sizeof(GfxCmdClear) == 28, "the clear record is 28 bytes");

struct GfxCmdPresent
{
    // Only bit 0 is tested by the worker; when it is set, the present also raises the signal count
    // and the present semaphore.
    uint8_t signalPresent;
    // Fills the first word, so that value starts at offset 4 without padding added by the
    // compiler.
    uint8_t unused[3];
    // -1 stands for no value and selects the plain PresentFrame; anything else, 0 included, is
    // passed to PresentFrameWithValue.
    int32_t value;
    // Published by the worker as the last presented frame, whether or not a signal was asked for.
    int32_t frameId;
};
static_assert(sizeof(GfxCmdPresent) == 12, "the present record is 12 bytes");

// The argument records of the other commands that travel as one reservation, named after their
// command: the client writes each and the worker reads it back as the same type.
struct GfxCmdCaptureScreenshot
{
    // The worker writes through both pointers below before it signals completion, so the memory
    // behind them must stay valid until the requester has been woken.
    int32_t x, y, width, height;
    uint8_t* destination;
    // Receives 1 for success and 0 for failure. It is written without a null test, so it must
    // point at real storage.
    int32_t* result;
};

struct GfxCmdCopyTexture
{
    uint32_t source, destination;
};

struct GfxCmdCreateSparseTexture
{
    uint32_t texture;
    int32_t width, height, format, mipCount;
    // Only the address travels, so the storage behind it has to outlive the replay of this
    // command, not just the writing of it.
    int* tileSize;
};

struct GfxCmdDrawBuffers
{
    // The buffer and the declaration are passed by address and must still exist when the command
    // is replayed, which can be well after it was written.
    GfxBuffer* indexBuffer;
    // These are counts only; the streams and ranges themselves are not part of this record.
    int32_t indexSize, streamCount, rangeCount;
    ThreadedVertexDeclaration* declaration;
    uint32_t channels;
    int32_t stereo;
};

struct GfxCmdDrawBuffersIndirect
{
    GfxBuffer* indexBuffer;
    int32_t streamCount;
    ThreadedVertexDeclaration* declaration;
    int32_t topology;
    uint32_t channels;
    // Unlike the index buffer, which is a pointer, the arguments are given as a 32-bit value, so
    // the two cannot be handled alike.
    uint32_t arguments;
    uint32_t offset;
};

struct GfxCmdDrawIndexedNullGeometry
{
    // With 8-byte pointers, 4 bytes of padding follow this field and 4 more end the record, making
    // 32 bytes for 24 bytes of fields. Reading the fields one by one would miss that padding; the
    // record has to be read whole.
    int32_t topology;
    GfxBuffer* indexBuffer;
    int32_t indexCount, instanceCount, startIndex;
};

struct GfxCmdDrawIndexedNullGeometryIndirect
{
    // The same padding follows this field here, so the record takes 24 bytes where pointers have
    // 8.
    int32_t topology;
    GfxBuffer* indexBuffer;
    uint32_t arguments, offset;
};

struct GfxCmdEndBufferWrite
{
    ThreadedBuffer* buffer;
    // Offset comes before size here, while GfxCmdUpdateBufferRange has size first. Both are
    // int32_t, so a positional initialiser with the two swapped would compile without complaint.
    int32_t offset;
    int32_t size;
};

struct GfxCmdGrabIntoRenderTexture
{
    // These are the client's surface objects, passed by address, so they must not be destroyed
    // before this command has been replayed.
    ClientRenderSurface* color;
    ClientRenderSurface* depth;
    int32_t x, y, width, height;
};

struct GfxCmdImmediateBegin
{
    int32_t primitive, channelMask;
    uint32_t flags;
};

struct GfxCmdImmediateTexCoord
{
    int32_t unit;
    float x, y, z;
};

struct GfxCmdReadbackImage
{
    // The worker dereferences the image and the result without testing them, so neither may be
    // null, and both must live until completion is signalled.
    ImageReference* image;
    // The source rectangle comes first and then the position in the destination, the order in
    // which the worker hands them to ReadbackImage.
    int32_t x, y, width, height, destinationX, destinationY;
    int32_t* result;
};

struct GfxCmdRegisterNativeTexture
{
    uint32_t texture;
    void* native;
    int32_t format;
};

struct GfxCmdSetSamplers
{
    int32_t stage, count;
};

struct GfxCmdSetShadersMainThread
{
    // Both arrays have six fixed places, so the record has the same size however many are in use.
    // Programs and parameters go by address and must outlive the replay.
    GpuProgram* programs[6];
    const GpuProgramParameters* parameters[6];
};

struct GfxCmdSetStereoVector
{
    float v[4];
};

struct GfxCmdSetStereoVectorPair
{
    // Two vectors of four floats, 32 bytes, against 16 for the single form. They are copied into
    // the stream, so the caller may reuse its own at once.
    float v[2][4];
};

struct GfxCmdSetTextures
{
    int32_t stage, count;
};

struct GfxCmdUpdateBuffer
{
    ThreadedBuffer* buffer;
    uint32_t flags;
    // A full word instead of a bool: with an 8-byte pointer and the flags it makes 16 bytes and
    // leaves no padding.
    uint32_t hasData;
};

struct GfxCmdUpdateBufferRange
{
    ThreadedBuffer* buffer;
    // Size comes first here, the reverse of GfxCmdEndBufferWrite; set the fields by name when
    // moving code between the two.
    int32_t size, offset;
};

struct GfxCmdUpdateConstantBuffer
{
    int32_t id, second;
    uint32_t size;
};

struct GfxCmdUploadSparseTextureTile
{
    uint32_t texture;
    int32_t tileX, tileY, mip, size, rowPitch;
};
// Six words of 4 bytes. A field added here changes what both sides reserve, and the assert makes
// that a deliberate step.
static_assert(sizeof(GfxCmdUploadSparseTextureTile) == 24, "the tile record is 24 bytes");

struct GfxCmdUploadTexture2D
{
    uint32_t texture;
    int32_t dimension, size, width, height, format, mipCount;
    uint32_t flags;
    int32_t usage;
};
static_assert(sizeof(GfxCmdUploadTexture2D) == 36, "the upload record is 36 bytes");

struct GfxCmdUploadTextureSubData2D
{
    uint32_t texture;
    int32_t size, mip, x, y, width, height, format;
};
// Eight words, one fewer than the full upload record. The two are not prefixes of each other: the
// third word is the mip here and the size there.
static_assert(sizeof(GfxCmdUploadTextureSubData2D) == 32, "the sub-upload record is 32 bytes");
