// User defaults read from a file of any bytes.
#include "Platform/Core/storage/UserDefaults.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteFuzzInputFile("defaults.json", data, size);
    {
        // The scope destroys the defaults before the file beside them, the path with ".corrupt"
        // added, is removed, so that none is left over for the next input.
        plat::UserDefaults defaults(path);
        defaults.Get("AppleLanguages").AsString();
        defaults.Get("volume").AsReal();
        defaults.Contains("");
    }
    remove((path + ".corrupt").c_str());
    return 0;
}
