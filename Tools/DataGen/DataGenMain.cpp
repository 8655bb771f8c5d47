// cobble-datagen: the data-authoring tool. "--write DIR" writes the player's default data set
// into DIR; "--dump FILE" prints a serialized file; "--archive DIR ARCHIVE NAME..." writes the
// named files of DIR as one data archive.
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Player/PlayerClassRegistration.h"
#include "Runtime/Threads/Thread.h"
#include "Tools/DataGen/writing/DataArchive.h"
#include "Tools/DataGen/DefaultDataSet.h"
#include "Tools/DataGen/writing/SerializedFileDump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
int Dump(const char* path)
{
    // A file that cannot be opened is said as such, not as a file of the wrong kind.
    struct stat info;
    const char* unreadable = stat(path, &info) != 0 ? strerror(errno) : S_ISDIR(info.st_mode) ? "it is a folder"
                                                                    : access(path, R_OK) != 0 ? strerror(errno)
                                                                                              : nullptr;
    if (unreadable != nullptr)
    {
        fprintf(stderr, "cobble-datagen: cannot read %s: %s\n", path, unreadable);
        return 1;
    }
    // The player's classes give the listing its class names.
    Object::InitializeObjectSystem();
    RegisterPlayerClasses();
    EngineString listing;
    const int result = DumpSerializedFileAt(path, listing);
    if (result != 0)
    {
        fprintf(stderr, "cobble-datagen: %s: %s\n", path, result == 1 ? "the file's format is newer than this tool reads" : "not a serialized file this tool reads");
        return 1;
    }
    fwrite(listing.c_str(), 1, listing.size(), stdout);
    return 0;
}

int Write(const char* folder)
{
    StartAuthoringEngine();
    EngineString error;
    const bool written = WriteDefaultDataSet(folder, &error);
    StopAuthoringEngine();
    if (!written)
    {
        fprintf(stderr, "cobble-datagen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
}

int main(int argc, char** argv)
{
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    if (argc == 3 && strcmp(argv[1], "--dump") == 0)
        return Dump(argv[2]);
    if (argc == 3 && strcmp(argv[1], "--write") == 0)
        return Write(argv[2]);
    if (argc >= 5 && strcmp(argv[1], "--archive") == 0)
    {
        char error[512];
        if (!WriteDataArchive(argv[2], argv[3], const_cast<const char**>(argv + 4), argc - 4, error, sizeof(error)))
        {
            fprintf(stderr, "cobble-datagen: %s\n", error);
            return 1;
        }
        return 0;
    }
    fprintf(stderr, "usage: cobble-datagen --write DIR | --dump FILE | --archive DIR ARCHIVE NAME...\n");
    return 2;
}
