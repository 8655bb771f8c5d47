#pragma once

#include <cstddef>
#include <cstdint>

// The procedural-texture kit: a linker that turns graphs of assemblies into a linked binary
// with channel-shuffled outputs, and an engine that evaluates a linked binary on the CPU into
// output images. Every operation returns 0 on success (CONTRACT.md).
namespace plat::substance
{
struct LinkerContext;
struct LinkerHandle;
struct EngineContext;
struct EngineHandle;

enum KitResult : int
{
    kKitOk = 0,
    kKitInvalidArgument = 1,
    kKitInvalidData = 2,
    kKitUnsupportedFormat = 3,
    kKitUnknownUid = 4,
    kKitIndexOutOfRange = 5,
    kKitOutOfMemory = 6,
};

// Kit output formats the engine generates.
enum KitOutputFormat : uint8_t
{
    kKitFormatRGBA8 = 0,
    kKitFormatRGBAFloat = 64,
    kKitFormatRGFloat = 80,
};

// Callback kinds of the linker context.
constexpr uint32_t kLinkerCallbackUidCollision = 4;
// UID-collision kinds.
constexpr uint32_t kCollisionOutput = 0;
constexpr uint32_t kCollisionInput = 1;

// One destination channel of a shuffled output.
struct ShuffleChannel
{
    uint32_t sourceUid;
    uint32_t sourceChannel;
    float levelLow;
    float levelHigh;
};

// 68 bytes: the four destination channels, then whether the levels apply.
struct ShuffleDescription
{
    ShuffleChannel channels[4];
    uint32_t levels;
};
static_assert(sizeof(ShuffleDescription) == 68);

using UidCollisionCallback = void (*)(uint32_t kind, uint32_t oldUid, uint32_t newUid);

int LinkerContextInit(LinkerContext** context, uint32_t version, uint32_t platform);
int LinkerContextSetCallback(LinkerContext* context, uint32_t kind, UidCollisionCallback callback);
int LinkerContextRelease(LinkerContext* context);
int LinkerHandleInit(LinkerHandle** handle, LinkerContext* context);
int LinkerHandlePushAssemblyMemory(LinkerHandle* handle, const void* bytes, size_t size);
// A new output: the description's channels read from existing outputs of pushed graphs.
int LinkerHandleCreateShuffledOutput(LinkerHandle* handle, uint32_t* newUid, uint32_t format, int32_t mipmaps, uint32_t mode,
    const ShuffleDescription& description);
int LinkerHandleSetConstant(LinkerHandle* handle, uint32_t inputUid, const int32_t values[4]);
// Mode 2: only the outputs selected afterwards are kept (without it every output is).
int LinkerHandleSelectOutputs(LinkerHandle* handle, uint32_t mode, uint32_t reserved);
// Mode 1: keep this shuffled output, or every shuffled output whose first channel reads this
// graph output.
int LinkerHandleSelect(LinkerHandle* handle, uint32_t mode, uint32_t uid);
// The linked binary; valid until the handle is released.
int LinkerHandleLink(LinkerHandle* handle, const uint8_t** data, size_t* size);
int LinkerHandleRelease(LinkerHandle* handle);

// An output image: pixels of the whole mip chain, allocated through the context's allocator and
// owned by whoever the output callback hands them to.
struct OutputImage
{
    void* pixels;
    uint16_t width;
    uint16_t height;
    uint8_t format;
    uint8_t extra;
    // 0 is the full chain for the size.
    uint8_t mipCount;
};

using KitMalloc = void* (*)(size_t size, size_t alignment);
using KitFree = void (*)(void* memory);
// Called on the thread that runs HandleComplete, once per computed output.
using OutputCallback = void (*)(void* user, EngineHandle* handle, uint32_t outputUid, const OutputImage& image);

int EngineContextInit(EngineContext** context, KitMalloc allocate, KitFree release, OutputCallback callback, void* user);
int EngineContextRelease(EngineContext* context);

struct InputDescription
{
    uint32_t uid;
    uint32_t type;
};

// Set-input flag: a hint only (no value).
constexpr uint32_t kInputHint = 0x800;
// Request-output flag: a hint only (nothing is computed for it).
constexpr uint32_t kOutputsHint = 0x800;

int HandleInit(EngineHandle** handle, EngineContext* context, const void* data, size_t size, void* reserved);
// Past the last input: kKitIndexOutOfRange.
int HandleGetInputDescription(EngineHandle* handle, uint32_t index, InputDescription* description);
// The 24-byte value of an image input: RGBA bytes (format 0), rows top first. The pixels stay
// the caller's and must live until the computation that reads them completes.
struct ImageDescription
{
    uint32_t width;
    uint32_t height;
    uint32_t format;
    uint32_t rowBytes;
    const uint8_t* pixels;
};
static_assert(sizeof(ImageDescription) == 24, "the kit's image description is 24 bytes");

// Values: 4 floats for float types, 4 ints for int types, a 24-byte image description for
// images, a zero-terminated string for strings.
int HandleSetInput(EngineHandle* handle, uint32_t flags, uint32_t index, uint32_t type, const void* value, void* reserved);
int HandleRequestOutputs(EngineHandle* handle, uint32_t flags, const uint32_t* uids, uint32_t count, void* reserved);
int HandleStart(EngineHandle* handle, uint32_t flags);
// Computes what the last start took and delivers it; returns when every output is delivered.
int HandleComplete(EngineHandle* handle);
// The 88-byte budget record: bytes 4..35 the processor table, bytes 68..71 the memory budget.
int HandleSetMemoryBudget(EngineHandle* handle, const uint8_t* record);
int HandleRelease(EngineHandle* handle);

// What a handle has done, for tests.
uint32_t HandleGetComputedOutputCount(const EngineHandle* handle);
uint32_t HandleGetMemoryBudget(const EngineHandle* handle);
// Handles alive in the process.
int GetLiveHandleCount();
}
