#pragma once

#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// The app's documents and caches folders; "" when the system gives none.
EngineString GetDocumentsPath();
EngineString GetCachesPath();
// The app's library folder (the cache folders lie below it); "" without a home folder.
EngineString GetLibraryPath();

// File flags of the local file system: mask bits 0x1 and 0x8 both stand for the backup
// exclusion, set when flags has bit 0x1 or 0x8. Answers whether the change (if any) succeeded.
bool SetFileBackupFlags(const char* path, uint32_t mask, uint32_t flags);

// The main bundle's "UILaunchStoryboardName" as UTF-8, read once; null when missing.
const char* LaunchStoryboardName();
// Forgets the name read, so the next call reads it again (tests).
void ResetLaunchStoryboardName();
