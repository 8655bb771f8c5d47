/*
 * Carries out file operations through direct POSIX calls and works out the player's folders on the
 * local disk. Opening an entry hangs a heap cell with the descriptor on it; reading, writing,
 * seeking and locking take the descriptor from that cell, and closing frees it, so even a failed
 * open has to be paired with a close. Queries such as existence, type or time go by the entry's
 * path and need no open. The data and managed folders are derived from one process-wide
 * application path, the config and cache folders from the user's home.
 */
#include "Runtime/VirtualFileSystem/LocalFileSystemPosix.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <pwd.h>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utime.h>

namespace
{
// Upper bound of one piece in Copy; a smaller file gets a buffer of just its own size.
constexpr size_t kLocalCopyBufferSize = 65536;

int* DescriptorCell(const FileSystemEntry& file)
{
    return static_cast<int*>(file.data);
}

// An entry that was never opened and one whose open failed both give -1, so a system call on
// either fails with EBADF instead of touching another file.
int DescriptorOf(const FileSystemEntry& file)
{
    const int* cell = DescriptorCell(file);
    return cell != nullptr ? *cell : -1;
}

// Error 0 clears the entry's code and answers true, which lets Move pass its outcome straight
// through. Callers hand errno over at once, before another call can change it.
bool StoreError(FileSystemEntry& file, int error)
{
    file.error = FileSystemErrorFromErrno(error);
    return file.error == kFileSystemErrorNone;
}

// The mode 0666 counts only when the file is created, and the umask narrows it. O_CLOEXEC keeps
// the descriptor from leaking into programs the process starts.
int OpenRetrying(const char* path, int flags)
{
    int descriptor;
    do
        descriptor = ::open(path, flags | O_CLOEXEC, 0666);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

int FlockRetrying(int descriptor, int operation)
{
    int result;
    do
        result = ::flock(descriptor, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

// The entries a directory lists, in name order.
std::set<std::string> ListedPaths(FileSystemHandler& handler, const FileSystemEntry& directory)
{
    FileEntryInfoList list;
    // The result is ignored: a directory that cannot be opened yields an empty set, and the
    // caller's next step on it decides the outcome.
    handler.Enumerate(directory, list, false, 0, 0);
    std::set<std::string> items;
    for (size_t i = 0; i < list.size(); ++i)
        items.insert(list[i].path);
    return items;
}

// An entry for a path of the local disk, attached to the handler.
void LocalEntry(FileSystemHandler& handler, FileSystemEntry& entry, const char* path)
{
    entry.path = EngineString(path);
    handler.AttachEntry(entry);
}
}

// Only the causes that callers can act on keep a code of their own. EXDEV is one, as a refused
// rename can still be done as copy and delete; ENOTEMPTY or EBADF, for example, fall under the
// general code.
int FileSystemErrorFromErrno(int error)
{
    switch (error)
    {
    case 0:
        return kFileSystemErrorNone;
    case ENOENT:
        return kFileSystemErrorNotFound;
    case EPERM:
    case EACCES:
        return kFileSystemErrorAccessDenied;
    case EXDEV:
        return kFileSystemErrorCrossDevice;
    default:
        return kFileSystemErrorOther;
    }
}

LocalFileSystemPosix::LocalFileSystemPosix()
    : m_HomeDirectoryKnown(false)
{
}

bool LocalFileSystemPosix::Open(FileSystemEntry& file, FilePermission permission, uint32_t)
{
    int flags;
    switch (permission)
    {
    case kFileWritePermission:
        flags = O_WRONLY | O_CREAT | O_TRUNC;
        break;
    // No O_CREAT or O_TRUNC here, so an existing file keeps its contents.
    case kFileReadWritePermission:
        flags = O_RDWR;
        break;
    case kFileAppendPermission:
        flags = O_WRONLY | O_CREAT | O_APPEND;
        break;
    default:
        flags = O_RDONLY;
        break;
    }
    int descriptor = OpenRetrying(file.path.c_str(), flags);
    // Reached when the plain open failed, typically because the file is missing; this second try
    // creates it.
    if (descriptor < 0 && permission == kFileReadWritePermission)
        descriptor = OpenRetrying(file.path.c_str(), O_RDWR | O_CREAT | O_TRUNC);
    // Saved now because the seek and the allocation below may overwrite errno.
    const int error = descriptor < 0 ? errno : 0;
    // O_APPEND moves to the end only at each write; until then the offset would be 0. The seek
    // makes Position report the end straight away.
    if (descriptor >= 0 && permission == kFileAppendPermission)
        ::lseek(descriptor, 0, SEEK_END);
    // A reopened entry reuses its cell. The cell is written even when the open failed, with -1, so
    // Close has something to free in both cases.
    int* cell = DescriptorCell(file);
    if (cell == nullptr)
    {
        cell = ZIZAV_NEW(int, kMemFile)(-1);
        file.data = cell;
    }
    *cell = descriptor;
    AttachEntry(file);
    return StoreError(file, error);
}

// Moves the entry's own position first, so a later Read goes on behind the bytes read here:
// reading 3 bytes at 2 leaves the position at 5.
bool LocalFileSystemPosix::ReadAt(FileSystemEntry& file, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead)
{
    if (!Seek(file, position, kFileOriginBegin))
    {
        if (bytesRead != nullptr)
            *bytesRead = 0;
        return false;
    }
    return Read(file, count, buffer, bytesRead);
}

bool LocalFileSystemPosix::Read(FileSystemEntry& file, uint64_t count, void* buffer, uint64_t* bytesRead)
{
    ssize_t read;
    // A signal that arrives before any byte was transferred ends the call with EINTR, which is no
    // failure of the file, so the call is repeated.
    do
        read = ::read(DescriptorOf(file), buffer, static_cast<uint32_t>(count));
    while (read < 0 && errno == EINTR);
    if (bytesRead != nullptr)
        *bytesRead = read > 0 ? static_cast<uint64_t>(read) : 0;
    // Fewer bytes than asked for still count as success; callers must look at bytesRead.
    if (read > 0)
        return true;
    // End of file stores error 0, so the entry's code tells it apart from a real read error
    // although both answer false.
    StoreError(file, read < 0 ? errno : 0);
    return false;
}

bool LocalFileSystemPosix::WriteAt(FileSystemEntry& file, uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten)
{
    if (!Seek(file, position, kFileOriginBegin))
    {
        if (bytesWritten != nullptr)
            *bytesWritten = 0;
        return false;
    }
    return Write(file, count, buffer, bytesWritten);
}

// A partial write answers true as well. A caller that needs all its bytes written has to compare
// bytesWritten with count, as Copy does.
bool LocalFileSystemPosix::Write(FileSystemEntry& file, uint64_t count, const void* buffer, uint64_t* bytesWritten)
{
    ssize_t written;
    do
        written = ::write(DescriptorOf(file), buffer, count);
    while (written < 0 && errno == EINTR);
    if (bytesWritten != nullptr)
        *bytesWritten = written >= 0 ? static_cast<uint64_t>(written) : 0;
    if (written >= 0)
        return true;
    StoreError(file, errno);
    return false;
}

bool LocalFileSystemPosix::Close(FileSystemEntry& file)
{
    int* cell = DescriptorCell(file);
    if (cell == nullptr)
        return true;
    const int descriptor = *cell;
    // The cell goes before the descriptor is closed, so the entry counts as not open whatever
    // close answers, and a second call finds nothing to do.
    ZIZAV_DELETE(cell, kMemFile);
    file.data = nullptr;
    if (descriptor < 0)
        return true;
    // A close interrupted by a signal has released the descriptor already.
    if (::close(descriptor) == 0 || errno == EINTR)
        return true;
    StoreError(file, errno);
    return false;
}

// The unsigned offset is turned back into a signed one, so a step backwards is passed as a wrapped
// value: uint64_t(-2) from the end of a 6-byte file lands on 4. An origin that is neither current
// nor end counts from the beginning.
bool LocalFileSystemPosix::Seek(FileSystemEntry& file, uint64_t offset, int origin)
{
    const int whence = origin == kFileOriginCurrent ? SEEK_CUR : origin == kFileOriginEnd ? SEEK_END
                                                                                          : SEEK_SET;
    off_t result;
    do
        result = ::lseek(DescriptorOf(file), static_cast<off_t>(offset), whence);
    while (result < 0 && errno == EINTR);
    if (result < 0)
        StoreError(file, errno);
    return result != -1;
}

uint64_t LocalFileSystemPosix::Position(const FileSystemEntry& file) const
{
    const int descriptor = DescriptorOf(file);
    if (descriptor < 0)
        return 0;
    return static_cast<uint64_t>(::lseek(descriptor, 0, SEEK_CUR));
}

// Works on the path, so the entry need not be open. Growing a file fills the new part with zeros;
// an open descriptor keeps its position.
bool LocalFileSystemPosix::SetFileLength(FileSystemEntry& file, uint64_t length)
{
    if (::truncate(file.path.c_str(), static_cast<off_t>(length)) == 0)
        return true;
    StoreError(file, errno);
    return false;
}

uint64_t LocalFileSystemPosix::Size(const FileSystemEntry& file) const
{
    struct stat status;
    const int descriptor = DescriptorOf(file);
    // An open entry is asked through its descriptor, which still reaches the same file after its
    // path was renamed or replaced. A failure gives 0, the same as an empty file.
    const int result = descriptor >= 0 ? ::fstat(descriptor, &status) : ::stat(file.path.c_str(), &status);
    return result == 0 ? static_cast<uint64_t>(status.st_size) : 0;
}

// Accepts any path, which suits a handler that takes what no mounted one claims.
bool LocalFileSystemPosix::IsHandled(const char*) const
{
    return true;
}

const EngineString& LocalFileSystemPosix::HomeDirectory() const
{
    if (!m_HomeDirectoryKnown)
    {
        // Set before the lookup, so a user without any home folder is also looked up just once. A
        // later change of HOME does not show here, while GetUserConfigFolder reads the variable on
        // each call.
        m_HomeDirectoryKnown = true;
        if (const char* home = std::getenv("HOME"))
            m_HomeDirectory = EngineString(home);
        else if (const passwd* user = ::getpwuid(::getuid()))
            m_HomeDirectory = EngineString(user->pw_dir);
    }
    return m_HomeDirectory;
}

EngineString LocalFileSystemPosix::ToAbsolute(const char* path) const
{
    if (IsAbsolute(path))
        return EngineString(path);
    // Only the tilde is cut off, and the slash after it stays: with the home "/home/u", "~/name"
    // becomes "/home/u/name".
    if (path != nullptr && path[0] == '~')
        return HomeDirectory() + EngineString(path + 1);
    // A null path is treated like an empty one and leads to the current directory.
    return AppendPathName(GetFileSystem().GetCurrentDirectory(), EngineString(path != nullptr ? path : ""));
}

// access follows links, so a link whose target is gone does not exist by this answer, though
// IsSymLink still sees it.
bool LocalFileSystemPosix::Exists(const FileSystemEntry& file) const
{
    return ::access(file.path.c_str(), F_OK) == 0;
}

// Makes one level only: the parent must exist, and a folder that is already there is a failure.
bool LocalFileSystemPosix::CreateAsDir(FileSystemEntry& file)
{
    if (::mkdir(file.path.c_str(), 0755) == 0)
        return true;
    StoreError(file, errno);
    return false;
}

bool LocalFileSystemPosix::Delete(FileSystemEntry& file, bool recursive)
{
    // Asked first because IsDirectory follows links. Without it, deleting a link to a folder would
    // empty the folder behind it.
    const bool link = IsSymLink(file);
    if (!link && IsDirectory(file))
    {
        if (recursive)
        {
            // The whole listing is taken before the first deletion, so no directory is changed
            // while it is being read.
            const std::set<std::string> items = ListedPaths(*this, file);
            for (const std::string& item : items)
            {
                FileSystemEntry child;
                LocalEntry(*this, child, item.c_str());
                // A child that cannot be deleted is not reported here; it keeps the folder
                // non-empty, so the rmdir below fails and stores the error.
                Delete(child, true);
            }
        }
        if (::rmdir(file.path.c_str()) == 0)
            return true;
        StoreError(file, errno);
        return false;
    }
    if (::unlink(file.path.c_str()) == 0)
        return true;
    StoreError(file, errno);
    return false;
}

bool LocalFileSystemPosix::Enumerate(const FileSystemEntry& file, FileEntryInfoList& list, bool recursive, uint32_t reserved, uint32_t filterFlags)
{
    DIR* directory = ::opendir(file.path.c_str());
    if (directory == nullptr)
        return false;
    // The listed paths are the folder's path plus the name, so exactly one slash must stand
    // between them: "/a" and "/a/" both give "/a/x".
    EngineString base = file.path;
    if (base.empty() || base[base.size() - 1] != '/')
        base.push_back('/');
    bool succeeded = true;
    while (succeeded)
    {
        const dirent* item = ::readdir(directory);
        if (item == nullptr)
            break;
        // Following these two would make a recursive listing run in circles or climb out of the
        // folder.
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            continue;
        const EngineString path = base + EngineString(item->d_name);
        struct stat status;
        // stat looks through links, so a link to a folder is listed as a folder, and recursion
        // enters it. A broken link is still listed, as no directory and with time 0.
        const bool known = ::stat(path.c_str(), &status) == 0;
        const bool isDirectory = known && S_ISDIR(status.st_mode);
        const bool hidden = item->d_name[0] == '.';
        if (!EnumerationSkips(path.c_str(), isDirectory, hidden, filterFlags))
        {
            struct stat linkStatus;
            FileEntryInfo& info = list.Add(path.c_str());
            info.isDirectory = isDirectory;
            info.isHidden = hidden;
            // Needs lstat, as the status above already describes the link's target.
            info.isSymLink = ::lstat(path.c_str(), &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode);
            info.lastModified = known ? static_cast<int64_t>(status.st_mtime) : 0;
        }
        // Stands outside the filter: a folder left out of the list is still searched. A subfolder
        // that cannot be opened ends the whole listing with false, with the entries found so far
        // kept in the list.
        if (recursive && isDirectory)
        {
            FileSystemEntry child;
            child.path = path;
            succeeded = Enumerate(child, list, true, reserved, filterFlags);
        }
    }
    ::closedir(directory);
    return succeeded;
}

bool LocalFileSystemPosix::ExistsUnlessFlagged(FileSystemEntry& file, int flag)
{
    return flag == 0 && Exists(file);
}

// realpath needs the target to exist, so a broken link fails with the not-found code. On failure
// the target entry is left alone.
bool LocalFileSystemPosix::ResolveLink(FileSystemEntry& file, FileSystemEntry& target)
{
    // The system allocates the answer, so no fixed buffer can be overrun.
    char* resolved = ::realpath(file.path.c_str(), nullptr);
    if (resolved == nullptr)
        return StoreError(file, errno);
    GetFileSystem().MakeEntry(target, resolved);
    std::free(resolved);
    return true;
}

bool LocalFileSystemPosix::IsAbsolute(const char* path) const
{
    return path != nullptr && path[0] == '/';
}

// Works on a copy with backslashes turned into slashes, drops trailing slashes and cuts at the
// last one left. "/a/b/" ends at 4, the slash before is at 2, and the parent is "/a". "/a" has the
// empty string as parent and answers true; "/" and "name" answer false and leave the parent
// unchanged.
bool LocalFileSystemPosix::GetParent(const char* path, EngineString& parent) const
{
    EngineString copy(path != nullptr ? path : "");
    for (size_t i = 0; i < copy.size(); ++i)
        if (copy[i] == '\\')
            copy[i] = '/';
    size_t end = copy.size();
    while (end > 0 && copy[end - 1] == '/')
        --end;
    const size_t slash = copy.rfind('/', end == 0 ? 0 : end - 1);
    if (end == 0 || slash == EngineString::npos)
        return false;
    parent = copy.substr(0, slash);
    return true;
}

// The answer points into the caller's string and lives only as long as it. Backslashes count only
// when the path holds no slash; a path ending in its separator gives an empty name.
const char* LocalFileSystemPosix::GetLastPathComponent(const char* path) const
{
    if (path == nullptr)
        return nullptr;
    if (const char* slash = std::strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = std::strrchr(path, '\\'))
        return backslash + 1;
    return path;
}

bool LocalFileSystemPosix::IsDirectory(FileSystemEntry& file)
{
    struct stat status;
    return ::stat(file.path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool LocalFileSystemPosix::IsSymLink(FileSystemEntry& file)
{
    struct stat status;
    return ::lstat(file.path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Looks at the owner's write bit alone, not at whether this process may write. A missing file is
// not read-only.
bool LocalFileSystemPosix::IsReadOnly(FileSystemEntry& file)
{
    struct stat status;
    return ::lstat(file.path.c_str(), &status) == 0 && (status.st_mode & S_IWUSR) == 0;
}

// Seconds since the epoch; 0 also stands for a file that cannot be queried.
int64_t LocalFileSystemPosix::GetLastModified(FileSystemEntry& file)
{
    struct stat status;
    return ::stat(file.path.c_str(), &status) == 0 ? static_cast<int64_t>(status.st_mtime) : 0;
}

bool LocalFileSystemPosix::IsLocked(FileSystemEntry& file)
{
    // Folders are searched recursively, and the first locked file ends the search.
    if (IsDirectory(file) && Exists(file))
    {
        const std::set<std::string> items = ListedPaths(*this, file);
        for (const std::string& item : items)
        {
            FileSystemEntry child;
            LocalEntry(*this, child, item.c_str());
            if (IsLocked(child))
                return true;
        }
        return false;
    }
    // Checked before opening, since a failed open below counts as locked and a missing file must
    // not.
    if (!Exists(file))
        return false;
    // The test needs an open of its own: flock locks belong to the open file, so a lock held
    // through another entry conflicts even inside this process. The caller's entry also stays
    // untouched.
    FileSystemEntry copy;
    LocalEntry(*this, copy, file.path.c_str());
    if (!Open(copy, kFileReadPermission, 0))
    {
        Close(copy);
        return true;
    }
    // An exclusive request is refused by shared and exclusive locks alike, and LOCK_NB makes it
    // answer instead of wait.
    const bool locked = FlockRetrying(DescriptorOf(copy), LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        FlockRetrying(DescriptorOf(copy), LOCK_UN);
    Close(copy);
    return locked;
}

// Accepts any attributes and stores nothing; a derived handler can give them a meaning.
bool LocalFileSystemPosix::SetAttributes(FileSystemEntry&, uint32_t, uint32_t)
{
    return true;
}

bool LocalFileSystemPosix::CreateAsFile(FileSystemEntry& file)
{
    // Opening for writing would truncate, so an existing file has to be turned away first.
    if (Exists(file))
        return false;
    FileSystemEntry created;
    LocalEntry(*this, created, file.path.c_str());
    const bool opened = Open(created, kFileWritePermission, 0);
    file.error = created.error;
    // Close comes first in the condition so that the cell is freed after a failed open too.
    return Close(created) && opened;
}

bool LocalFileSystemPosix::Lock(FileSystemEntry& file, int operation)
{
    if (operation == kFileLockUnlock)
    {
        // An entry without a descriptor holds no lock, so unlocking twice answers false the second
        // time.
        if (DescriptorOf(file) < 0)
            return false;
        if (FlockRetrying(DescriptorOf(file), LOCK_UN) != 0)
        {
            StoreError(file, errno);
            return false;
        }
        return Close(file);
    }
    if (DescriptorOf(file) < 0 && !Open(file, kFileReadWritePermission, 0))
    {
        // Frees the cell that the failed open left behind; the entry keeps its error code.
        Close(file);
        return false;
    }
    const int lock = operation == kFileLockExclusive ? LOCK_EX : LOCK_SH;
    if (FlockRetrying(DescriptorOf(file), lock | LOCK_NB) == 0)
        return true;
    // The error is stored before Close, which may change errno. A refused lock leaves the entry
    // closed, even if it was open before the call.
    StoreError(file, errno);
    Close(file);
    return false;
}

bool LocalFileSystemPosix::SetReadOnly(FileSystemEntry& file, bool readOnly)
{
    struct stat status;
    if (::lstat(file.path.c_str(), &status) != 0)
        return StoreError(file, errno);
    // Removing takes the write bit from all three classes, giving back restores the owner's alone:
    // 0666 becomes 0444 and then 0644. The mask below strips the file type, which chmod does not
    // take.
    const mode_t mode = readOnly ? (status.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (status.st_mode | S_IWUSR);
    if (::chmod(file.path.c_str(), mode & 07777) == 0)
        return true;
    return StoreError(file, errno);
}

bool LocalFileSystemPosix::Copy(FileSystemEntry& from, FileSystemEntry& to)
{
    // Entries of its own keep the callers' entries from being opened or closed; only the error
    // codes are handed back at the end.
    FileSystemEntry source;
    FileSystemEntry target;
    LocalEntry(*this, source, from.path.c_str());
    LocalEntry(*this, target, to.path.c_str());
    // The source is closed with its accessor.
    FileAccessor reader;
    FileAccessor writer;
    // The target is opened only after the source, so a missing source neither creates nor
    // truncates it.
    const bool opened = reader.OpenEntry(source, kFileReadPermission) && writer.OpenEntry(target, kFileWritePermission);
    bool copied = opened;
    const uint64_t size = opened ? reader.Size() : 0;
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    buffer.resize_uninitialized(static_cast<size_t>(std::min<uint64_t>(size, kLocalCopyBufferSize)));
    // 200000 bytes go in three pieces of 65536 and one of 3392. An empty source skips the loop,
    // and opening the target has already created the empty copy. A short write ends the copy as
    // failed.
    for (uint64_t done = 0; copied && done < size;)
    {
        uint64_t read = 0;
        uint64_t written = 0;
        copied = reader.Read(buffer.size(), buffer.data(), &read) && writer.Write(read, buffer.data(), &written) && written == read;
        done += written;
    }
    from.error = reader.GetEntry().error;
    to.error = writer.GetEntry().error;
    // Closing the writer is part of the result, as a write error may show up only then.
    return copied && writer.Close();
}

// Both paths are made absolute first, since rename knows nothing of "~" or the engine's current
// directory. Across devices it fails with EXDEV and moves nothing.
bool LocalFileSystemPosix::Move(FileSystemEntry& from, FileSystemEntry& to)
{
    const EngineString source = ToAbsolute(from.path.c_str());
    const EngineString target = ToAbsolute(to.path.c_str());
    return StoreError(from, ::rename(source.c_str(), target.c_str()) == 0 ? 0 : errno);
}

// A null time means now, for both access and modification; a missing file is not created.
bool LocalFileSystemPosix::Touch(FileSystemEntry& file)
{
    if (::utime(file.path.c_str(), nullptr) == 0)
        return true;
    return StoreError(file, errno);
}

namespace
{
// Made on first use and never destroyed, so the path can still be read while other static objects
// are torn down.
EngineString& ApplicationPath()
{
    static EngineString* s_Path = new EngineString(kMemFile);
    return *s_Path;
}

// Makes the folder when it is missing; false when it cannot be made.
bool EnsureFolder(const EngineString& path, mode_t permissions)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 || ::mkdir(path.c_str(), permissions) == 0;
}
}

void LocalFileSystemPosix::SetApplicationPath(const EngineString& path)
{
    // Longer paths are cut to the limit, not refused.
    ApplicationPath() = path.size() > kMaxEntryPathLength ? path.substr(0, kMaxEntryPathLength) : path;
}

EngineString LocalFileSystemPosix::GetApplicationPath() const
{
    return ApplicationPath();
}

// For "/opt/game/player" this is "/opt/game", which puts the data folder at "/opt/game/Data". A
// path without any separator gives an empty string.
EngineString LocalFileSystemPosix::GetApplicationContentsPath() const
{
    EngineString parent;
    return GetParent(GetApplicationPath().c_str(), parent) ? parent : EngineString();
}

EngineString LocalFileSystemPosix::GetManagedPath() const
{
    return AppendPathName(GetDataPath(), EngineString("Managed"));
}

EngineString LocalFileSystemPosix::GetDataPath() const
{
    return AppendPathName(GetApplicationContentsPath(), EngineString("Data"));
}

EngineString LocalFileSystemPosix::GetApplicationPathAlias() const
{
    return GetApplicationPath();
}

EngineString LocalFileSystemPosix::GetCachesPath() const
{
    const EngineString userData = GetUserDataPath();
    if (userData.empty())
        return EngineString();
    const EngineString caches = AppendPathName(userData, EngineString("Caches"));
    // The outcome is not checked: the path is returned even when the folder could not be made.
    EnsureFolder(caches, 0755);
    return caches;
}

EngineString LocalFileSystemPosix::GetUserDataPath() const
{
    return GetUserConfigFolder();
}

EngineString LocalFileSystemPosix::GetUserConfigFolder() const
{
    const char* home = std::getenv("HOME");
    if (home == nullptr)
        return EngineString();
    const EngineString folder = AppendPathName(EngineString(home), EngineString(".config/zizav3d"));
    struct stat status;
    if (::stat(folder.c_str(), &status) != 0)
    {
        ConsolePrintf("Creating user config folder: %s\n", folder.c_str());
        // mkdir makes one level at a time, so ".config" has to come before the folder inside it.
        EnsureFolder(AppendPathName(EngineString(home), EngineString(".config")), 0700);
        EnsureFolder(folder, 0700);
    }
    return folder;
}

bool LocalFileSystemPosix::GetAvailableDiskSpace(const char* path, uint64_t& bytes) const
{
    struct statvfs status;
    if (::statvfs(path, &status) != 0)
    {
        ConsolePrintf("statvfs failed with errno=%d; path was %s\n", errno, path);
        return false;
    }
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
    // give 4096000 bytes. Both are widened first so the product cannot overflow 32 bits. On
    // failure bytes keeps its old value.
    bytes = static_cast<uint64_t>(status.f_frsize) * static_cast<uint64_t>(status.f_bavail);
    return true;
}

const void* LocalFileSystemPosix::MapForReading(const char* path, uint64_t* size) const
{
    *size = 0;
    const EngineString local = ToAbsolute(path);
    const int descriptor = ::open(local.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat info;
    void* bytes = MAP_FAILED;
    // mmap refuses a length of 0, hence the size check; folders and devices are ruled out too. The
    // mapping stays valid after the descriptor is closed.
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        bytes = ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, 0);
    ::close(descriptor);
    if (bytes == MAP_FAILED)
        return nullptr;
    *size = uint64_t(info.st_size);
    return bytes;
}

uint8_t* LocalFileSystemPosix::MapPrivateRange(FileSystemEntry& file, uint64_t position, size_t size, void*& base, size_t& length) const
{
#if !defined(MADV_POPULATE_READ)
    constexpr int MADV_POPULATE_READ = 22;
#endif
    static const uint64_t page = uint64_t(sysconf(_SC_PAGESIZE));
    const int descriptor = DescriptorOf(file);
    // mmap takes only page-aligned offsets, so the start is rounded down; the mask works because a
    // page size is a power of two. With 4096-byte pages, position 10000 and size 100, start is
    // 8192, 1908 bytes are mapped and the result is base + 1808.
    const uint64_t start = position & ~(page - 1);
    if (descriptor < 0 || size == 0)
        return nullptr;
    const size_t mapped = size_t(position - start) + size;
    void* bytes = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE, descriptor, off_t(start));
    if (bytes == MAP_FAILED)
        return nullptr;
    // Read-populated, the pages are the cache's own; a write-populate would copy every one. Only
    // advice: without it the first reads fault them in.
    ::madvise(bytes, mapped, MADV_POPULATE_READ);
    // Set only on success. The caller must unmap with these two, not with the returned pointer,
    // which may lie inside the first page.
    base = bytes;
    length = mapped;
    return static_cast<uint8_t*>(bytes) + (position - start);
}

// Takes the address and size that MapForReading gave, or the base and length from MapPrivateRange;
// null is ignored.
void LocalFileSystemPosix::Unmap(const void* bytes, uint64_t size)
{
    if (bytes != nullptr)
        ::munmap(const_cast<void*>(bytes), size_t(size));
}
