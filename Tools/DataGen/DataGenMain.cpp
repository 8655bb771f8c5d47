// cobble-datagen: the data-authoring tool. "--dump FILE" prints a serialized file.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Tools/DataGen/SerializedFileDump.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    GetMemoryManager().AttachMainThread();
    if (argc != 3 || strcmp(argv[1], "--dump") != 0)
    {
        fprintf(stderr, "usage: cobble-datagen --dump FILE\n");
        return 2;
    }
    Object::InitializeObjectSystem();
    InitializeRuntimeTypes();
    SerializedFile* file = new SerializedFile();
    const int result = file->OpenForRead(argv[2], nullptr, kBuiltinResourcesFile);
    if (result != 0)
    {
        fprintf(stderr, "%s: %s\n", argv[2], result == 1 ? "the file's format is newer than this tool reads" : "not a serialized file this tool reads");
        file->Release();
        return 1;
    }
    const EngineString listing = DumpSerializedFile(*file);
    fwrite(listing.c_str(), 1, listing.size(), stdout);
    file->Release();
    return 0;
}
