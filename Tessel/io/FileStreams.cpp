/*
 * Wraps C stdio files as input and output streams that hold their FILE from construction to
 * destruction. The constructors resolve the path through PathName and throw when the file cannot
 * be opened, so the other methods use the handle without checking it. Failed reads, writes and
 * skips throw an IOException that names the resolved path, while seek reports through its result.
 */
#include "Tessel/io/FileStreams.h"

#include "Tessel/io/IOException.h"
#include "Tessel/io/PathName.h"

#include <cerrno>
#include <cstdio>

namespace io
{

struct FileInputStream::Impl
{
    std::string path;
    FILE* file = nullptr;
};

FileInputStream::FileInputStream(const std::string& path)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->path = PathName(path).fullPath();
    const std::string& p = m_impl->path;
    // fopen can succeed on a folder in read mode on some platforms, so a name ending in a
    // separator is refused first. No system call has failed yet, hence the fixed EINVAL.
    if (!p.empty() && (p.back() == '/' || p.back() == '\\'))
        throw IOException(lang::Format("Failed to open {0} with errno {1}", p, EINVAL));
    m_impl->file = std::fopen(p.c_str(), "rb");
    if (!m_impl->file)
    {
        // Copied at once, because building the message may change errno.
        int error = errno;
        throw IOException(lang::Format("Failed to open {0} with errno {1} ({2})", p, error, detail::errorText(error)));
    }
}

FileInputStream::~FileInputStream()
{
    std::fclose(m_impl->file);
}

unsigned long FileInputStream::read(void* buffer, unsigned long size)
{
    size_t got = std::fread(buffer, 1, size, m_impl->file);
    // A short count alone means the end of the file: asking for 100 bytes with 40 left returns 40.
    // Only the error flag makes it a failure.
    if (got < size && std::ferror(m_impl->file))
        throw IOException(lang::Format("Failed to read {0} bytes from {1}", size, m_impl->path));
    return got;
}

unsigned long FileInputStream::skip(unsigned long count)
{
    if (std::fseek(m_impl->file, static_cast<long>(count), SEEK_CUR) != 0)
        throw IOException(lang::Format("Failed to skip {0} bytes from {1}", count, m_impl->path));
    return count;
}

bool FileInputStream::seek(long long offset, SeekMode mode)
{
    int origin = mode == SEEK_FROM_START ? SEEK_SET : mode == SEEK_FROM_CURRENT ? SEEK_CUR
                                                                                : SEEK_END;
    // The conditional above maps an unknown mode to SEEK_END, so it has to be caught here before
    // the file is moved.
    if (mode != SEEK_FROM_START && mode != SEEK_FROM_CURRENT && mode != SEEK_FROM_END)
        return false;
    return std::fseek(m_impl->file, static_cast<long>(offset), origin) == 0;
}

long FileInputStream::tell() const
{
    return std::ftell(m_impl->file);
}

long FileInputStream::available() const
{
    // The size is found by moving to the end and back, so the next read continues where it was: 10
    // bytes at position 4 gives 6.
    FILE* file = m_impl->file;
    long position = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    long end = std::ftell(file);
    std::fseek(file, position, SEEK_SET);
    if (std::ferror(file) || position < 0 || end < 0)
        throw IOException(lang::Format("Failed to seek {0}", m_impl->path));
    return end - position;
}

std::string FileInputStream::toString() const
{
    return m_impl->path;
}

struct FileOutputStream::Impl
{
    std::string path;
    FILE* file = nullptr;

    // A throw from here makes the calling constructor fail, so the stream's destructor does not
    // run and fclose is not given a null file.
    void open(const std::string& name, const char* mode)
    {
        path = PathName(name).fullPath();
        file = std::fopen(path.c_str(), mode);
        if (!file)
        {
            int error = errno;
            throw IOException(lang::Format("Failed to open {0} for writing with errno {1} ({2})", path, error,
                detail::errorText(error)));
        }
    }
};

FileOutputStream::FileOutputStream(const std::string& path)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->open(path, "wb");
}

FileOutputStream::FileOutputStream(const std::string& path, append_t)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->open(path, "ab");
}

FileOutputStream::~FileOutputStream()
{
    // Written bytes may wait in the stdio buffer until this call, so other readers cannot count on
    // them while the stream lives.
    std::fclose(m_impl->file);
}

void FileOutputStream::write(const void* data, unsigned long size)
{
    size_t written = std::fwrite(data, 1, size, m_impl->file);
    if (written < size && std::ferror(m_impl->file))
        throw IOException(lang::Format("Failed to write {0} bytes to {1}", size, m_impl->path));
}

std::string FileOutputStream::toString() const
{
    return m_impl->path;
}

} // namespace io
