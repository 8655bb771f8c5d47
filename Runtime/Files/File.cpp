#include "Runtime/Files/File.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

File::File()
    : m_Descriptor(-1)
{
}

File::~File()
{
    Close();
}

bool File::Open(const EngineString& path, int mode, int behaviourFlags)
{
    Close();
    if (mode != kReadPermission)
        return false;
    if (FileSystemHandler* handler = GetFileSystem().HandlerForPath(path.c_str()))
    {
        auto entry = std::make_unique<FileEntryData>();
        entry->path = path;
        if (!handler->Open(*entry, kFileReadPermission, static_cast<uint32_t>(behaviourFlags)))
            return false;
        entry->handler = handler;
        m_Entry = std::move(entry);
        m_Path = path;
        return true;
    }
    int descriptor;
    do
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return false;
    m_Descriptor = descriptor;
    m_Path = path;
    return true;
}

size_t File::Read(uint64_t position, void* buffer, size_t size)
{
    if (m_Entry != nullptr)
    {
        uint64_t read = 0;
        if (!m_Entry->handler->Read(*m_Entry, position, size, buffer, &read))
            return 0;
        return static_cast<size_t>(read);
    }
    if (m_Descriptor < 0)
        return 0;
    size_t done = 0;
    while (done < size)
    {
        ssize_t n = ::pread(m_Descriptor, static_cast<char*>(buffer) + done, size - done, static_cast<off_t>(position + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

bool File::Close()
{
    bool closed = true;
    if (m_Entry != nullptr)
    {
        closed = m_Entry->handler->Close(*m_Entry);
        m_Entry.reset();
    }
    else if (m_Descriptor >= 0)
    {
        closed = ::close(m_Descriptor) == 0;
        m_Descriptor = -1;
    }
    else
        return true;
    if (!closed)
    {
        EngineString message("Closing file ");
        message += m_Path;
        LogString(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    return true;
}
