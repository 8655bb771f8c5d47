/*
 * Points descriptor 1 at a temporary file between Start and Stop, and reads the text back from
 * that file.
 */
#include "Platform/Testing/StdoutCapture.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace plat::testing
{
namespace
{
std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    off_t offset = 0;
    while (true)
    {
        // pread leaves the file offset alone. Descriptor 1 shares that offset, so moving it would
        // misplace later output.
        ssize_t n = pread(fd, buffer, sizeof(buffer), offset);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
        offset += n;
    }
    return text;
}
}

StdoutCapture::~StdoutCapture()
{
    Stop();
}

void StdoutCapture::Start()
{
    if (IsCapturing())
        return;
    // Text buffered before the capture belongs to the old output.
    fflush(stdout);
    std::cout.flush();
    char path[] = "/tmp/cobble-stdout-XXXXXX";
    m_File = mkstemp(path);
    if (m_File < 0)
        return;
    // The open descriptor keeps the nameless file alive until it is closed.
    unlink(path);
    m_Saved = dup(1);
    dup2(m_File, 1);
    m_Stopped.clear();
}

void StdoutCapture::Stop()
{
    // Keeps a second Stop, such as the destructor's, from replacing the kept text.
    if (!IsCapturing())
        return;
    fflush(stdout);
    std::cout.flush();
    m_Stopped = ReadAll(m_File);
    dup2(m_Saved, 1);
    close(m_Saved);
    close(m_File);
    m_Saved = -1;
    m_File = -1;
}

std::string StdoutCapture::Text()
{
    if (!IsCapturing())
        return m_Stopped;
    fflush(stdout);
    std::cout.flush();
    return ReadAll(m_File);
}
}
