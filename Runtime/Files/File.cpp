#include "Runtime/Files/File.h"

#include "Runtime/Files/PathNames.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <cerrno>
#include <cstring>
#include <strings.h>

namespace
{
constexpr double kOpenRetryDelaySeconds = 0.2;

// An entry for the path, made absolute unless it is to be used as given.
void MakePathEntry(FileEntryData& entry, const EngineString& path, bool resolve = true)
{
    FileSystem& fileSystem = GetFileSystem();
    fileSystem.MakeEntry(entry, resolve ? fileSystem.ToAbsolute(path.c_str()).c_str() : path.c_str());
}

bool EndsWithNoCase(const char* name, const char* suffix)
{
    const size_t length = std::strlen(name);
    const size_t suffixLength = std::strlen(suffix);
    return length >= suffixLength && strcasecmp(name + length - suffixLength, suffix) == 0;
}

bool Skipped(const char* path, bool directory, int filter)
{
    const char* slash = std::strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    const bool hidden = name[0] == '.';
    if ((filter & kSkipHiddenFiles) != 0 && hidden && !directory)
        return true;
    if ((filter & kSkipHiddenDirectories) != 0 && hidden && directory)
        return true;
    if ((filter & kSkipVisibleFiles) != 0 && !hidden && !directory)
        return true;
    if ((filter & kSkipVisibleDirectories) != 0 && !hidden && directory)
        return true;
    if ((filter & kSkipVersionControlAndBackups) != 0 && (hidden || strcasecmp(name, "cvs") == 0 || EndsWithNoCase(name, "~")))
        return true;
    return (filter & kSkipTemporaryFiles) != 0 && !directory && EndsWithNoCase(name, ".tmp");
}

struct FolderContents
{
    int filter;
    std::set<EngineString>* paths;
    int naming;
    const EngineString* prefix;
};

bool AddFolderEntry(const char* path, void* userData)
{
    FolderContents& contents = *static_cast<FolderContents*>(userData);
    FileEntryData entry;
    GetFileSystem().MakeEntry(entry, path);
    if (Skipped(path, entry.handler->IsDirectory(entry), contents.filter))
        return true;
    const char* name = path;
    const EngineString& prefix = *contents.prefix;
    if (contents.naming != kNamesAbsolute && std::strncmp(name, prefix.c_str(), prefix.size()) == 0)
    {
        name += prefix.size();
        while (*name == '/')
            ++name;
    }
    contents.paths->insert(EngineString(name));
    return true;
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
    FileSystem& fileSystem = GetFileSystem();
    const EngineString absolute = fileSystem.ToAbsolute(path.c_str());
    const int attempts = (behaviourFlags & kRetryOpen) != 0 ? kOpenAttempts : 1;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (attempt > 0)
            Thread::Sleep(kOpenRetryDelaySeconds);
        auto entry = std::make_unique<FileEntryData>();
        fileSystem.MakeEntry(*entry, absolute.c_str());
        FileSystemHandler* handler = entry->boundHandler;
        if (handler->Open(*entry, static_cast<FilePermission>(mode), static_cast<uint32_t>(behaviourFlags)))
        {
            m_Entry = std::move(entry);
            m_Path = path;
            return true;
        }
        // A failed open may leave state of its own behind.
        if (entry->handlerData != nullptr && entry->boundHandler != nullptr)
            entry->boundHandler->Close(*entry);
    }
    return false;
}

size_t File::Read(uint64_t position, void* buffer, size_t size)
{
    if (m_Entry == nullptr)
        return 0;
    size_t done = 0;
    // A handler may answer a large read in parts.
    while (done < size)
    {
        uint64_t read = 0;
        if (!m_Entry->boundHandler->Read(*m_Entry, position + done, size - done, static_cast<char*>(buffer) + done, &read) || read == 0)
            break;
        done += static_cast<size_t>(read);
    }
    m_Position = position + done;
    return done;
}

size_t File::Read(void* buffer, size_t size)
{
    return Read(m_Position, buffer, size);
}

bool File::Write(const void* buffer, size_t size)
{
    if (m_Entry == nullptr)
        return false;
    uint64_t written = 0;
    const bool succeeded = m_Entry->boundHandler->Write(*m_Entry, size, buffer, &written);
    m_Position += written;
    return succeeded && written == size;
}

uint64_t File::GetFileLength() const
{
    return m_Entry != nullptr ? m_Entry->boundHandler->Size(*m_Entry) : 0;
}

bool File::Lock(int operation)
{
    return m_Entry != nullptr && m_Entry->handler->Lock(*m_Entry, operation);
}

bool File::Close()
{
    if (m_Entry == nullptr)
        return true;
    const bool closed = m_Entry->boundHandler->Close(*m_Entry);
    const EngineString path = m_Entry->path;
    m_Entry.reset();
    m_Position = 0;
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
    FileEntryData entry;
    MakePathEntry(entry, path);
    return entry.handler->Exists(entry) && entry.handler->IsDirectory(entry);
}

bool IsFileCreated(const EngineString& path)
{
    FileEntryData entry;
    MakePathEntry(entry, path);
    return !entry.handler->IsDirectory(entry) && entry.handler->Exists(entry);
}

bool CreateDirectory(const EngineString& path)
{
    FileEntryData entry;
    MakePathEntry(entry, path);
    if (entry.handler->Exists(entry))
        return entry.handler->IsDirectory(entry);
    errno = 0;
    if (entry.handler->CreateAsDir(entry))
        return true;
    const int error = errno;
    ConsolePrintf("CreateDirectory '%s' failed: %s (current dir: %s)\n", entry.path.c_str(), std::strerror(error), GetCurrentDirectory().c_str());
    return false;
}

bool CreateDirectoryRecursive(const EngineString& path)
{
    if (path.empty())
        return CreateDirectory(path);
    if (IsDirectoryCreated(path))
        return true;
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
    FileEntryData entry;
    MakePathEntry(entry, path);
    return entry.handler->Size(entry);
}

bool SetFileFlags(const EngineString& path, uint32_t mask, uint32_t values)
{
    FileEntryData entry;
    MakePathEntry(entry, path);
    return entry.handler->SetAttributes(entry, mask, values);
}

bool IsFileLocked(const EngineString& path)
{
    FileEntryData entry;
    MakePathEntry(entry, path, false);
    return entry.handler->IsLocked(entry);
}

bool ReadFromFile(const EngineString& path, void* buffer, uint64_t position, size_t size)
{
    File file;
    return file.Open(path) && file.Read(position, buffer, size) == size;
}

bool GetFolderContentsAtPath(const EngineString& path, int filter, std::set<EngineString>& paths, int naming, const EngineString& basePath)
{
    FileEntryData entry;
    MakePathEntry(entry, path);
    const EngineString prefix = naming == kNamesRelativeToBasePath ? basePath : GetCurrentDirectory();
    FolderContents contents {filter, &paths, naming, &prefix};
    entry.handler->Enumerate(entry, false, &AddFolderEntry, &contents);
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
