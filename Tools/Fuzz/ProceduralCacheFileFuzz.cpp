// A procedural texture cache file ("%u.cache") of any bytes.
#include "Modules/Substance/SubstanceCache.h"
#include "Modules/Substance/SubstanceSystem.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Threads/Thread.h"
#include "Tools/Fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The record's output format decides the size the header must describe.
    for (int32_t format : {4, 20})
    {
        SubstanceOutputImage image;
        SubstanceCache::DecodeCacheFile(data, size, format, true, nullptr);
        if (SubstanceCache::DecodeCacheFile(data, size, format, false, &image))
            SubstanceSystem::OnFree(image.pixels);
    }
    return 0;
}
