// A bundle cache entry's "__info" file of any bytes.
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Files/CachingManager.h"
#include "Runtime/Threads/Thread.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <string>
#include <vector>

// Stores each input as an entry's info file and reads it back through its folder, once for the
// time and once for the names.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteFuzzInputFile("__info", data, size);
    // The reader takes the folder, so the last seven characters, "/__info", are cut off; the path
    // must end in them.
    const EngineString folder(path.substr(0, path.size() - std::string("/__info").size()).c_str());
    int64_t time = 0;
    ReadCacheEntryInfo(folder, &time, nullptr);
    std::vector<EngineString> names;
    ReadCacheEntryInfo(folder, nullptr, &names);
    return 0;
}
