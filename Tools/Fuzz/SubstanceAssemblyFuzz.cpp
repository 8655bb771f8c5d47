// A procedural graph package's assembly bytes of any content, pushed and linked by the kit.
#include "Platform/Substance/SubstanceGraph.h"
#include "Platform/Substance/SubstanceKit.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdlib>

namespace
{
// std::aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up:
// 100 bytes at alignment 16 become 112.
void* Allocate(size_t size, size_t alignment)
{
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void Drop(void*, plat::substance::EngineHandle*, uint32_t, const plat::substance::OutputImage& image)
{
    std::free(image.pixels);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace plat::substance;
    // Refused bytes leave before a context exists, so there is nothing to release.
    if (!ReadAssembly(data, size))
        return 0;
    LinkerContext* context = nullptr;
    LinkerHandle* linker = nullptr;
    EngineContext* engine = nullptr;
    // The order matters: the linker handle is made from the context, and || stops at the first
    // non-zero result, so no later call receives a null context.
    if (LinkerContextInit(&context, 0x10001, 27) != 0 || LinkerHandleInit(&linker, context) != 0 || EngineContextInit(&engine, &Allocate, &std::free, &Drop, nullptr) != 0)
        return 0;
    const uint8_t* binary = nullptr;
    size_t binarySize = 0;
    // HandleInit uses the binary the linker reported, so the linker is released only afterwards.
    if (LinkerHandlePushAssemblyMemory(linker, data, size) == 0 && LinkerHandleLink(linker, &binary, &binarySize) == 0)
    {
        EngineHandle* handle = nullptr;
        if (HandleInit(&handle, engine, binary, binarySize, nullptr) == 0)
            HandleRelease(handle);
    }
    LinkerHandleRelease(linker);
    LinkerContextRelease(context);
    EngineContextRelease(engine);
    return 0;
}
