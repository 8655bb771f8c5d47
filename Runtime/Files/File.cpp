/*
 * Offers file and folder operations by path on top of the virtual file system. The free functions
 * turn a path into an entry and put their question to the handler behind it, while File keeps an
 * accessor between calls and adds a position for sequential reads. An accessor is present exactly
 * while the file is open, and the other methods test for it first. Paths are made absolute against
 * the current directory, except in the lock query, which uses them as given.
 */
#include "Runtime/Files/File.h"

#include "Runtime/Files/PathNames.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <cerrno>
#include <cstring>
#include <strings.h>

namespace
{
constexpr double kOpenRetryDelaySeconds = 0.2;

// An entry for the path, made absolute unless it is to be used as given.
void MakePathEntry(FileSystemEntry& entry, const EngineString& path, bool resolve = true)
{
    FileSystem& fileSystem = GetFileSystem();
    // The absolute path is a temporary that lives until the end of this whole statement, so its
    // characters stay valid while the entry is made. Storing the pointer in a variable first would
    // leave it dangling.
    fileSystem.MakeEntry(entry, resolve ? fileSystem.ToAbsolute(path.c_str()).c_str() : path.c_str());
}

// What ask answers of the entry for the path.
template<class Ask>
auto AskPathEntry(const EngineString& path, Ask ask, bool resolve = true)
{
    // The entry exists only for this call. The plain auto return type hands the answer back by
    // value, so no reference into the entry can escape.
    FileSystemEntry entry;
    MakePathEntry(entry, path, resolve);
    return ask(entry);
}
}

File::File()
    : m_Position(0)
{
}

File::~File()
{
    Close();
}

bool File::Open(const EngineString& path, int mode, int behaviourFlags)
{
    Close();
    m_Position = 0;
    // Resolved once before the attempts, so a change of the current directory during the waits
    // cannot lead a retry to another file. The member keeps the path as the caller gave it.
    const EngineString absolute = GetFileSystem().ToAbsolute(path.c_str());
    const int attempts = (behaviourFlags & kRetryOpen) != 0 ? kOpenAttempts : 1;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (attempt > 0)
            Thread::Sleep(kOpenRetryDelaySeconds);
        // A failed open is closed with its accessor, which releases what the handler left.
        auto accessor = std::make_unique<FileAccessor>();
        if (accessor->Open(absolute.c_str(), static_cast<FilePermission>(mode), static_cast<uint32_t>(behaviourFlags)))
        {
            // The accessor is stored only after it has opened; after a failed Open the File is
            // closed, even if it held another file before.
            m_Accessor = std::move(accessor);
            m_Path = path;
            return true;
        }
    }
    return false;
}

size_t File::Read(uint64_t position, void* buffer, size_t size)
{
    if (m_Accessor == nullptr)
        return 0;
    size_t done = 0;
    // A handler may answer a large read in parts.
    while (done < size)
    {
        // With 100 bytes asked and 60 answered, the next round reads 40 at position + 60 into the
        // buffer behind the first 60. A failure and the end of the file both end the loop, so the
        // caller sees a short count either way.
        uint64_t read = 0;
        if (!m_Accessor->ReadAt(position + done, size - done, static_cast<char*>(buffer) + done, &read) || read == 0)
            break;
        done += static_cast<size_t>(read);
    }
    // A read at a given position also moves the sequential one, so the next read without a
    // position continues behind it.
    m_Position = position + done;
    return done;
}

size_t File::Read(void* buffer, size_t size)
{
    return Read(m_Position, buffer, size);
}

bool File::Write(const void* buffer, size_t size)
{
    if (m_Accessor == nullptr)
        return false;
    uint64_t written = 0;
    const bool succeeded = m_Accessor->Write(size, buffer, &written);
    // Bytes reported as written move the position even when the call fails or stops short, and
    // both of those cases answer false.
    m_Position += written;
    return succeeded && written == size;
}

uint64_t File::GetFileLength() const
{
    return m_Accessor != nullptr ? m_Accessor->Size() : 0;
}

bool File::Lock(int operation)
{
    if (m_Accessor == nullptr)
        return false;
    FileSystemEntry& entry = m_Accessor->GetEntry();
    return entry.handler != nullptr && entry.handler->Lock(entry, operation);
}

bool File::Close()
{
    if (m_Accessor == nullptr)
        return true;
    const bool closed = m_Accessor->Close();
    // Copied before the reset, which destroys the entry along with the accessor; the error message
    // still needs the path.
    const EngineString path = m_Accessor->GetEntry().path;
    m_Accessor.reset();
    m_Position = 0;
    // The File is already closed by this point, so a failure is reported once and a second Close
    // answers true.
    if (!closed)
    {
        EngineString message("Closing file ");
        message += path;
        LogString(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    return true;
}

bool IsDirectoryCreated(const EngineString& path)
{
    return AskPathEntry(path, [](FileSystemEntry& entry) { return entry.handler->Exists(entry) && entry.handler->IsDirectory(entry); });
}

bool IsFileCreated(const EngineString& path)
{
    return AskPathEntry(path, [](FileSystemEntry& entry) { return !entry.handler->IsDirectory(entry) && entry.handler->Exists(entry); });
}

bool CreateDirectory(const EngineString& path)
{
    return AskPathEntry(path, [](FileSystemEntry& entry) {
        // An existing folder counts as success, while a file in the way gives false without a
        // message.
        if (entry.handler->Exists(entry))
            return entry.handler->IsDirectory(entry);
        // Cleared first so that a handler failing without setting errno does not get an older
        // error printed. The value is saved right after the failure because building the message
        // may change it.
        errno = 0;
        if (entry.handler->CreateAsDir(entry))
            return true;
        const int error = errno;
        ConsolePrintf("CreateDirectory '%s' failed: %s (current dir: %s)\n", entry.path.c_str(), std::strerror(error), GetCurrentDirectory().c_str());
        return false;
    });
}

bool CreateDirectoryRecursive(const EngineString& path)
{
    if (path.empty())
        return CreateDirectory(path);
    if (IsDirectoryCreated(path))
        return true;
    // With only "/a" present, "/a/b/c" finds its parent "/a/b" missing and recurses; that call
    // makes "/a/b" below "/a", and then "/a/b/c" is made here.
    const EngineString parent = DeleteLastPathNameComponent(GetFileSystem().ToAbsolute(path.c_str()));
    if (IsDirectoryCreated(parent))
        return !IsFileCreated(path) && CreateDirectory(path);
    if (parent.empty())
        return true;
    return CreateDirectoryRecursive(parent) && CreateDirectory(path);
}

bool DeleteFileOrDirectory(const EngineString& path)
{
    FileSystem& fileSystem = GetFileSystem();
    return fileSystem.Delete(fileSystem.ToAbsolute(path.c_str()).c_str(), true);
}

uint64_t GetFileLength(const EngineString& path)
{
    return AskPathEntry(path, [](FileSystemEntry& entry) { return entry.accessorHandler->Size(entry); });
}

bool SetFileFlags(const EngineString& path, uint32_t mask, uint32_t values)
{
    return AskPathEntry(path, [&](FileSystemEntry& entry) { return entry.handler->SetAttributes(entry, mask, values); });
}

bool IsFileLocked(const EngineString& path)
{
    return AskPathEntry(
        path, [](FileSystemEntry& entry) { return entry.handler->IsLocked(entry); }, false);
}

bool ReadFromFile(const EngineString& path, void* buffer, uint64_t position, size_t size)
{
    File file;
    // A file shorter than the requested range gives false, though the buffer may already hold its
    // first part. The local File closes itself on return.
    return file.Open(path) && file.Read(position, buffer, size) == size;
}

bool GetFolderContentsAtPath(const EngineString& path, int filter, std::set<EngineString>& paths, int naming, const EngineString& basePath)
{
    FileSystemEntry entry;
    MakePathEntry(entry, path);
    const EngineString prefix = naming == kNamesRelativeToBasePath ? basePath : GetCurrentDirectory();
    FileEntryInfoList listed;
    entry.handler->Enumerate(entry, listed, false, 0, static_cast<uint32_t>(filter));
    for (size_t i = 0; i < listed.size(); ++i)
    {
        const char* name = listed[i].path;
        // With the prefix "/data", the name "/data/a/b" becomes "a/b", as the slashes after the
        // prefix go too. Names that do not begin with the prefix are inserted whole.
        if (naming != kNamesAbsolute && std::strncmp(name, prefix.c_str(), prefix.size()) == 0)
        {
            name += prefix.size();
            while (*name == '/')
                ++name;
        }
        paths.insert(EngineString(name));
    }
    // True even when nothing was listed, so callers have to look at the set, which is added to and
    // not cleared first.
    return true;
}

bool IsAbsoluteFilePath(const EngineString& path)
{
    return GetFileSystem().IsAbsolute(path.c_str());
}

EngineString GetCurrentDirectory()
{
    return GetFileSystem().GetCurrentDirectory();
}

void SetCurrentDirectory(const EngineString& path)
{
    GetFileSystem().SetCurrentDirectory(path);
}

void ResetCurrentDirectory()
{
    GetFileSystem().SetCurrentDirectory(EngineString());
}
