#pragma once

#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

// The local disk's handler interface: the file-system operations plus the player's folders.
class LocalFileSystemHandler : public FileSystemHandler
{
public:
    virtual EngineString GetApplicationPath() const = 0;
    virtual EngineString GetApplicationContentsPath() const = 0;
    virtual EngineString GetManagedPath() const = 0;
    virtual EngineString GetDataPath() const = 0;
    virtual EngineString GetApplicationPathAlias() const = 0;
    virtual EngineString GetCachesPath() const = 0;
    virtual EngineString GetUserDataPath() const = 0;
    virtual EngineString GetUserConfigFolder() const = 0;
    virtual EngineString GetLastErrorMessage() const = 0;
    virtual int QueryZero() const = 0;
    // The volume's free bytes; false after printing why it could not be asked.
    virtual bool GetAvailableDiskSpace(const char* path, uint64_t& bytes) const = 0;
};
