#pragma once

#include <cstdint>

// The options of FileSystemEntry::Copy, MoveWithBackup and MoveByCopying.
enum FileSystemEntryCopyOptions
{
    // Delete the target (recursively) first.
    kCopyReplaceTarget = 1 << 0,
    // A move keeps an existing target as "<target>.bak" until it succeeded.
    kMoveKeepBackup = 1 << 1,
    // Files the source still has are left as they are (the roll-back of a directory move).
    kCopySkipExisting = 1 << 2,
};
