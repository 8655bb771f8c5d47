#pragma once

#include "Runtime/VirtualFileSystem/LocalFileSystemPosix.h"

// The device's local disk: the POSIX handler, with attributes that stand for the platform's
// backup exclusion.
class LocalFileSystemiPhone : public LocalFileSystemPosix
{
public:
    // Attribute bits 0 and 3 (values 1 and 8) both mean "exclude from backup": a mask with
    // neither changes nothing; a mask with bit 3, or values with bit 0 or 3, sets the mark
    // (values with either bit) or removes it (values with neither). True when nothing had to
    // change or the change succeeded.
    bool SetAttributes(FileSystemEntry& file, uint32_t mask, uint32_t values) override;

    // The app bundle, as the player's start-up recorded it.
    EngineString GetApplicationPath() const override;
    // The bundle itself.
    EngineString GetApplicationContentsPath() const override;
    // The app's Caches folder of the user domain.
    EngineString GetCachesPath() const override;
    // The app's Library folder of the user domain.
    EngineString GetUserDataPath() const override;
};
