#include "Runtime/Files/File.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

namespace
{
constexpr double kOpenRetryDelaySeconds = 0.2;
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
    m_Entry.reset();
    m_Position = 0;
    if (!closed)
    {
        EngineString message("Closing file ");
        message += m_Path;
        LogString(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    return true;
}
