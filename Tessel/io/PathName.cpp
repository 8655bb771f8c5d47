/*
 * Joins, normalises and splits paths inside a fixed in-object buffer, and keeps the process-wide
 * storage roots. Except for copying, construction goes through parse(), which builds the full path
 * first and then cuts drive, directory, base name and extension from it in that order. The parts
 * are pointers into the object's own buffer, so copying has to move them along. The roots are
 * shared strings without locking, and the cache root is derived from the application-data root on
 * first use.
 */
#include "Tessel/io/PathName.h"

#include "Tessel/io/IOException.h"

#include <cstring>

namespace io
{
namespace
{

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Removes "." and ".." segments that are followed by a slash; returns the new length.
size_t collapseDots(char* path, size_t length)
{
    // Compacts in place with out never ahead of in, so unread input is not overwritten. For
    // "a/b/../c", out is 4 after "a/b/", the ".." takes it back to 2, and "c" lands there, giving
    // "a/c".
    size_t out = 0;
    size_t in = 0;
    while (in < length)
    {
        size_t end = in;
        while (end < length && path[end] != '/')
            ++end;
        size_t segment = end - in;
        // A last segment without a slash is kept, so "a/.." stays as it is.
        bool followed = end < length;
        if (followed && segment == 1 && path[in] == '.')
        {
            in = end + 1;
            continue;
        }
        if (followed && segment == 2 && path[in] == '.' && path[in + 1] == '.')
        {
            if (out == 0)
            {
                // A leading ".." cannot go further up: the rest stays as it is.
                std::memmove(path + out, path + in, length - in);
                return out + (length - in);
            }
            // Drop the previous segment (possibly empty) and the slash after it.
            size_t previous = out - 1;
            while (previous > 0 && path[previous - 1] != '/')
                --previous;
            out = previous;
            in = end + 1;
            continue;
        }
        size_t take = segment + (followed ? 1 : 0);
        std::memmove(path + out, path + in, take);
        out += take;
        in += take;
    }
    return out;
}

} // namespace

PathName::PathName(const char* path)
{
    parse(path ? path : "", nullptr);
}

PathName::PathName(const std::string& path)
{
    parse(path.c_str(), nullptr);
}

PathName::PathName(const std::string& base, const std::string& relative)
{
    parse(base.c_str(), relative.c_str());
}

PathName::PathName(const PathName& base, const PathName& relative)
{
    parse(base.fullPath(), relative.fullPath());
}

PathName::PathName(const PathName& other)
{
    *this = other;
}

PathName& PathName::operator=(const PathName& other)
{
    if (this == &other)
        return *this;
    std::memcpy(m_buffer, other.m_buffer, other.m_used);
    m_used = other.m_used;
    // Offsets are kept and the base address is swapped; the raw pointers would still aim at the
    // other object's buffer.
    auto rebase = [&](const char* p) { return m_buffer + (p - other.m_buffer); };
    m_fullPath = rebase(other.m_fullPath);
    m_drive = rebase(other.m_drive);
    m_directory = rebase(other.m_directory);
    m_baseName = rebase(other.m_baseName);
    m_extension = rebase(other.m_extension);
    return *this;
}

char* PathName::allocate(unsigned long count)
{
    if (m_used + count > BUFFER_SIZE)
        throw IOException(lang::Format("Path name buffer overflow, {0} bytes. Initial path name was \"{1}\".",
            m_used + count, m_fullPath ? m_fullPath : ""));
    char* start = m_buffer + m_used;
    std::memset(start, 0, count);
    m_used += static_cast<unsigned>(count);
    return start;
}

char* PathName::copy(const char* start, size_t length)
{
    // The extra byte, already zeroed by allocate(), ends the string.
    char* text = allocate(length + 1);
    std::memcpy(text, start, length);
    return text;
}

void PathName::parse(const char* base, const char* relative)
{
    size_t baseLength = std::strlen(base);
    // One leading separator is dropped, but only after a non-empty base: "dir" and "/file" give
    // "dir/file", while "" and "/file" keep "/file".
    if (relative && baseLength > 0 && isSeparator(relative[0]))
        ++relative;

    m_used = 0;
    m_fullPath = nullptr;
    // The parts share this empty string until one is found, so the accessors need no null check.
    char* empty = allocate(1);
    m_fullPath = m_drive = m_directory = m_baseName = m_extension = empty;

    size_t relativeLength = relative ? std::strlen(relative) : 0;
    // The two extra bytes hold the joining slash and the terminator.
    char* full = allocate(baseLength + relativeLength + 2);
    std::memcpy(full, base, baseLength);
    size_t length = baseLength;
    if (relative)
    {
        if (baseLength > 0 && !isSeparator(base[baseLength - 1]))
            full[length++] = '/';
        std::memcpy(full + length, relative, relativeLength);
        length += relativeLength;
    }
    // Has to come before collapseDots(), which splits at '/' only.
    for (size_t i = 0; i < length; ++i)
        if (full[i] == '\\')
            full[i] = '/';
    length = collapseDots(full, length);
    full[length] = 0;
    m_fullPath = full;

    const char* rest = full;
    if (const char* colon = std::strchr(full, ':'))
    {
        // Raised before the copy, so that fullPath() and drive() agree.
        if (full[0] >= 'a' && full[0] <= 'z')
            full[0] = static_cast<char>(full[0] - 'a' + 'A');
        m_drive = copy(full, static_cast<size_t>(colon - full) + 1);
        rest = colon + 1;
    }
    if (const char* slash = std::strrchr(rest, '/'))
    {
        m_directory = copy(rest, static_cast<size_t>(slash - rest) + 1);
        rest = slash + 1;
    }
    // rest now starts after the last slash, so dots in folder names do not count. A name such as
    // ".hidden" gives an empty base name and the extension ".hidden".
    if (const char* dot = std::strrchr(rest, '.'))
    {
        m_baseName = copy(rest, static_cast<size_t>(dot - rest));
        m_extension = copy(dot, std::strlen(dot));
    }
    else if (*rest)
    {
        m_baseName = copy(rest, std::strlen(rest));
    }
}

PathName PathName::parent() const
{
    std::string path(m_fullPath);
    // Without this step the parent of "a/b/" would be "a/b" instead of "a".
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    size_t slash = path.rfind('/');
    path.resize(slash == std::string::npos ? 0 : slash);
    return PathName(path);
}

namespace detail
{
namespace
{

struct Roots
{
    std::string bundle = ".";
    std::string appdata = ".";
    std::string fileCache;
};

Roots& roots()
{
    static Roots instance;
    return instance;
}

} // namespace

const std::string& bundlePath()
{
    return roots().bundle;
}

const std::string& appdataPath()
{
    return roots().appdata;
}

const std::string& fileCachePath()
{
    Roots& r = roots();
    // Empty means not set, so passing an empty string to setFileCachePath() makes the next call
    // derive the path anew.
    if (r.fileCache.empty())
        r.fileCache = PathName(r.appdata, "Tessel-Cache/").fullPath();
    return r.fileCache;
}

void setBundlePath(const std::string& path)
{
    roots().bundle = path;
}

void setAppdataPath(const std::string& path)
{
    roots().appdata = path;
}

void setFileCachePath(const std::string& path)
{
    roots().fileCache = path;
}

} // namespace detail
} // namespace io
