#include "Runtime/Files/TemporaryCacheDirectory.h"

#include "Runtime/Files/File.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Misc/UUID.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

bool CreateTemporaryCacheDirectory(EngineString& path, const EngineString& prefix, int attempts)
{
    FileSystem& fileSystem = GetFileSystem();
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        const EngineString candidate = prefix + UUIDToString(GenerateUUID());
        FileSystemEntry entry;
        fileSystem.MakeEntry(entry, fileSystem.ToAbsolute(candidate.c_str()).c_str());
        if (entry.handler->Exists(entry))
        {
            LogString(Format("Temporary cache directory '%s' exists", candidate.c_str()).c_str(), 0, "", 0, kLogModeWarning);
            continue;
        }
        if (!entry.handler->CreateAsDir(entry))
        {
            LogString(Format("Failed to create temporary cache directory '%s'", candidate.c_str()).c_str(), 0, "", 0, kLogModeWarning);
            continue;
        }
        path = candidate;
        return true;
    }
    path.clear();
    return false;
}

bool ReadStringFromFile(EngineString& text, const EngineString& path)
{
    File file;
    if (!file.Open(path))
    {
        text.clear();
        return false;
    }
    const uint64_t size = file.GetFileLength();
    text.resize(static_cast<size_t>(size));
    if (size > 0 && file.Read(0, &text[0], static_cast<size_t>(size)) != size)
    {
        text.clear();
        return false;
    }
    return true;
}
