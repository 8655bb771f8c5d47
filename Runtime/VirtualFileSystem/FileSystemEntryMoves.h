#pragma once

#include <cstdint>

struct FileSystemEntry;

// Copy and move between any two entries, also of different handlers.
enum FileSystemEntryCopyOptions
{
    // Delete the target (recursively) first.
    kCopyReplaceTarget = 1 << 0,
    // A move keeps an existing target as "<target>.bak" until it succeeded.
    kMoveKeepBackup = 1 << 1,
    // Files the source still has are left as they are (the roll-back of a directory move).
    kCopySkipExisting = 1 << 2,
};

// A directory is copied item by item; two entries of one handler use its own copy; others are
// streamed in chunks of 64 KiB.
bool CopyFileSystemEntry(FileSystemEntry& from, FileSystemEntry& to, uint32_t options);
// A rename where the handler can; else a copy and delete. With kMoveKeepBackup alone an
// existing target is moved aside first and put back when the move fails.
bool MoveFileSystemEntryWithBackup(FileSystemEntry& from, FileSystemEntry& to, uint32_t options);
// The copy-then-delete part of a move, rolling back what it can.
bool MoveFileSystemEntryByCopying(FileSystemEntry& from, FileSystemEntry& to, uint32_t options);
