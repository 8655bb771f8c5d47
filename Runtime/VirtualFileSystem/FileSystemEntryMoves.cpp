/*
 * Copies and moves entries within one handler or across two. A move tries the handler's own rename
 * first, then falls back to copying the source and deleting it, with an optional backup of the
 * target around that fallback. The copy walks directories by calling itself for each item and ends
 * in either the handler's own copy or a stream through two accessors. Results come back as a bool,
 * with error codes left in the entries; those codes also steer the control flow, since only
 * cross-device and not-supported lead from a rename to the copy.
 */
#include "Runtime/VirtualFileSystem/FileSystemEntryMoves.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <set>
#include <string>

namespace
{
constexpr uint64_t kStreamCopyChunkSize = 65536;
// Roll-back failures are errors that must reach the user.
constexpr uint32_t kLogModeRollBackError = 17;

void LogMoveError(const EngineString& message, uint32_t mode)
{
    LogString(message.c_str(), 0, "", 0, mode);
}

// Both pointers must match: an entry whose I/O goes through an adapter shares the handler but not
// the accessor handler, so it is streamed and not passed to the handler's own copy or move.
bool SameHandlers(const FileSystemEntry& a, const FileSystemEntry& b)
{
    return a.handler == b.handler && a.accessorHandler == b.accessorHandler;
}

EngineString LastComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return EngineString(slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1);
}

bool StreamCopy(FileSystemEntry& from, FileSystemEntry& to)
{
    FileAccessor reader;
    FileAccessor writer;
    bool copied = reader.Open(from.path.c_str(), kFileReadPermission, 0);
    copied = copied && writer.Open(to.path.c_str(), kFileWritePermission, 0);
    const uint64_t size = copied ? reader.Size() : 0;
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    // The buffer is no larger than the file. A file of 150,000 bytes goes in chunks of 65,536,
    // 65,536 and 18,928; an empty one skips the loop, but opening the writer has already created
    // or truncated the target.
    buffer.resize_uninitialized(static_cast<size_t>(std::min(size, kStreamCopyChunkSize)));
    for (uint64_t done = 0; copied && done < size;)
    {
        uint64_t read = 0;
        uint64_t written = 0;
        copied = reader.Read(buffer.size(), buffer.data(), &read) && writer.Write(read, buffer.data(), &written) && written == read;
        done += written;
    }
    from.error = reader.GetEntry().error;
    to.error = writer.GetEntry().error;
    // A failed close fails the whole copy; a writer that never opened has nothing to close and
    // counts as closed.
    const bool closed = !writer.IsMarkedOpen() || writer.Close();
    reader.Close();
    return copied && closed;
}

bool DeleteRecursively(FileSystemEntry& entry)
{
    return entry.handler != nullptr && entry.handler->Delete(entry, true);
}

void CleanUpCopy(FileSystemEntry& from, FileSystemEntry& to)
{
    if (!DeleteRecursively(to))
        LogMoveError(Format("Unable to cleanup copied data after failed file move operation from '%s' to '%s'.", from.path.c_str(), to.path.c_str()), kLogModeError);
}
}

bool FileSystemEntry::Copy(FileSystemEntry& to, uint32_t options)
{
    FileSystemEntry& from = *this;
    if (from.handler == nullptr || to.handler == nullptr)
        return false;
    // The result is ignored because the target may simply not exist.
    if ((options & kCopyReplaceTarget) != 0)
        to.handler->Delete(to, true);
    if (from.handler->IsDirectory(from))
    {
        FileEntryInfoList listed;
        from.handler->Enumerate(from, listed, false, 0, 0);
        // The paths are gathered before the target directory is made, and the set drops
        // duplicates, so each item is copied once and in sorted order.
        std::set<std::string> items;
        for (size_t i = 0; i < listed.size(); ++i)
            items.insert(listed[i].path);
        to.handler->CreateAsDir(to);
        for (const std::string& item : items)
        {
            FileSystemEntry source;
            FileSystemEntry target;
            GetFileSystem().MakeEntry(source, item.c_str());
            GetFileSystem().MakeEntry(target, (to.path + "/" + LastComponent(item)).c_str());
            if (!source.Copy(target, options))
                return false;
        }
        return true;
    }
    // Tested after the directory branch, so existing directories are still walked and merged; just
    // single files are skipped.
    if ((options & kCopySkipExisting) != 0 && to.handler->Exists(to))
        return true;
    if (SameHandlers(from, to))
        return from.handler->Copy(from, to);
    return StreamCopy(from, to);
}

bool FileSystemEntry::MoveWithBackup(FileSystemEntry& to, uint32_t options)
{
    FileSystemEntry& from = *this;
    if (from.handler == nullptr || to.handler == nullptr)
        return false;
    if (SameHandlers(from, to))
    {
        if (from.handler->Move(from, to))
            return true;
        // Errors 10 and 15 mean that a rename cannot do this move, so copying is worth trying. Any
        // other code, such as 9 for access denied, ends the move before a backup or copy is begun.
        if (from.error != kFileSystemErrorCrossDevice && from.error != kFileSystemErrorNotSupported)
            return false;
    }
    else
        from.error = kFileSystemErrorCrossDevice;

    FileSystemEntry backup;
    bool backedUp = false;
    // Mask 3 covers the replace and backup bits: options 2 gives a backup, while 3 gives none,
    // because the copy then deletes the target first.
    if ((options & 3) == kMoveKeepBackup && to.handler->Exists(to))
    {
        GetFileSystem().MakeEntry(backup, (to.path + ".bak").c_str());
        if (!SameHandlers(backup, to))
        {
            to.error = kFileSystemErrorCrossDevice;
            return false;
        }
        if (!to.handler->Move(to, backup))
            return false;
        // Bits 0 and 1 set, bit 3 cleared.
        backup.handler->SetAttributes(backup, 11, 3);
        backedUp = true;
    }

    if (from.MoveByCopying(to, options))
    {
        // The data has arrived by now, so a leftover backup is logged and the move still succeeds.
        if (backedUp && !DeleteRecursively(backup))
            LogMoveError(Format("Unable to delete backup after file move operation from '%s' to '%s'.", from.path.c_str(), to.path.c_str()), kLogModeError);
        return true;
    }
    if (!backedUp)
        return false;
    bool restored = false;
    if (SameHandlers(backup, to))
        restored = backup.handler->Move(backup, to);
    else
        backup.error = kFileSystemErrorCrossDevice;
    if (!restored)
        LogMoveError(Format("Error while rolling data back after failed file move operation from '%s' to '%s'. Backup is located at '%s'", from.path.c_str(), to.path.c_str(), backup.path.c_str()), kLogModeRollBackError);
    return false;
}

bool FileSystemEntry::MoveByCopying(FileSystemEntry& to, uint32_t options)
{
    FileSystemEntry& from = *this;
    if (!from.Copy(to, options))
    {
        CleanUpCopy(from, to);
        return false;
    }
    if (from.handler->IsDirectory(from))
    {
        FileSystemEntry temporary;
        GetFileSystem().MakeEntry(temporary, (from.path + ".tmp").c_str());
        // Points at what gets deleted: the renamed directory when the rename worked, otherwise the
        // source itself.
        FileSystemEntry* doomed = &from;
        if (SameHandlers(temporary, from))
        {
            if (from.handler->Move(from, temporary))
                doomed = &temporary;
            else if (from.error != kFileSystemErrorCrossDevice && from.error != kFileSystemErrorNotSupported)
            {
                // The source has not been touched yet, so dropping the copy undoes the move.
                CleanUpCopy(from, to);
                return false;
            }
        }
        else
            from.error = kFileSystemErrorCrossDevice;
        if (DeleteRecursively(*doomed))
            return true;
        // The caller sees just the source entry, so the temporary entry's error must be carried
        // over to it.
        from.error = doomed->error;
        if (doomed == &temporary)
            temporary.handler->Move(temporary, from);
        // A recursive delete may have removed some files before failing. Copying back from the
        // target with existing files skipped refills the gaps and leaves the survivors alone.
        if (!to.Copy(from, kCopySkipExisting))
            LogMoveError(Format("Error while rolling data back after failed file move operation from '%s' to '%s'. Backup is located at '%s'", from.path.c_str(), to.path.c_str(), to.path.c_str()), kLogModeRollBackError);
        return false;
    }
    if (from.handler->Delete(from, false))
        return true;
    // The source file is still there, so its copy is removed to avoid leaving two.
    if (!to.handler->Delete(to, false))
        LogMoveError(Format("Unable to cleanup copied data after failed file move operation from '%s' to '%s'.", from.path.c_str(), to.path.c_str()), kLogModeError);
    return false;
}
