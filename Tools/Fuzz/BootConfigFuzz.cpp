// The player's boot.config file of any bytes.
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Misc/BootConfig.h"
#include "Runtime/Misc/BootConfigInit.h"
#include "Runtime/Threads/Thread.h"
#include "Tools/Fuzz/FuzzTarget.h"

// Writes each input to a file, loads it as the boot configuration beside a fixed command line,
// then looks values up by key and through a typed option. The main thread is registered once,
// before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteFuzzInputFile("boot.config", data, size);
    const char* const arguments[] = {"cobblecart", "-force-gles"};
    BootConfigInitFromFile(arguments, 2, "%s", path.c_str());
    const BootConfigStore& store = GetBootConfig();
    // The bound is one past the count, so a key with two values is asked for indices 0, 1 and 2,
    // and a missing key still for index 0.
    for (const char* key : {"", "force-gles", "gfx-enable-gfx-jobs", "player-connection-ip"})
        for (int i = 0; i < store.GetValueCount(key) + 1; ++i)
            store.GetValue(key, i);
    BootConfigBoolOption("wait-for-native-debugger", false).Get();
    return 0;
}
