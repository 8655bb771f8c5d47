#include "Runtime/Files/File.h"

#include "Runtime/Logging/LogAssert.h"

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

bool File::Open(const EngineString& path, int mode, int)
{
    Close();
    if (mode != kReadPermission)
        return false;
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
    if (m_Descriptor < 0)
        return true;
    int result = ::close(m_Descriptor);
    m_Descriptor = -1;
    if (result != 0)
    {
        EngineString message("Closing file ");
        message += m_Path;
        LogString(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    return true;
}
