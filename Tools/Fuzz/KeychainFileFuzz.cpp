// The keychain read from an owner-only file of any bytes.
#include "Platform/Keychain/Keychain.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdlib>
#include <sys/stat.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteFuzzInputFile("keychain.json", data, size);
    if (chmod(path.c_str(), 0600) != 0)
        abort();
    plat::keychain::SetFilePath(path);
    plat::keychain::Item item;
    const plat::keychain::Status status = plat::keychain::CopyMatching("service", "account", &item);
    // The reader may refuse or fail to decode the file, never anything else.
    if (status != plat::keychain::kSuccess && status != plat::keychain::kItemNotFound && status != plat::keychain::kDecode)
        abort();
    return 0;
}
