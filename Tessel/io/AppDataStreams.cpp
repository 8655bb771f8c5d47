/*
 * Opens files under the app data and bundle roots, and makes writing a file an all-or-nothing
 * replacement. Output goes to a temporary next to the target, and destroying the stream renames it
 * over the target. If a write, sync, close or rename fails, the temporary is removed and the
 * target stays as it was. Failures while opening or writing throw, while those during destruction
 * are only logged, so a caller gets no other sign of them.
 */
#include "Tessel/io/AppDataStreams.h"

#include "Platform/Core/storage/AtomicFile.h"
#include "Tessel/io/IOException.h"
#include "Tessel/io/PathName.h"
#include "Tessel/lang/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace io
{
namespace
{

const char* const SOURCE = "modules/io/source/std/AppDataOutputStream";

// Drops one leading slash, so "/save.dat" and "save.dat" name the same file under the root.
std::string rooted(const std::string& root, const std::string& name)
{
    std::string relative = (!name.empty() && name[0] == '/') ? name.substr(1) : name;
    return PathName(root, relative).fullPath();
}

} // namespace

AppDataInputStream::AppDataInputStream(const std::string& relativePath)
    : FileInputStream(rooted(detail::appdataPath(), relativePath)) {}

BundleInputStream::BundleInputStream(const std::string& relativePath, ReadModeHint)
    : FileInputStream(rooted(detail::bundlePath(), relativePath)) {}

class AppDataOutputStream::Impl
{
public:
    Impl(const std::string& relativePath, bool synchronize)
        : m_path(rooted(detail::appdataPath(), relativePath)), m_synchronized(synchronize)
    {
        // A temporary of its own: two writers of the same file never share one.
        std::string pattern = m_path + ".XXXXXX";
        // mkstemp replaces the X characters in place, so afterwards `pattern` holds the real name.
        // Being in the target's directory keeps the later rename within one file system.
        const int descriptor = mkstemp(pattern.data());
        if (descriptor >= 0)
        {
            m_temporaryPath = pattern;
            m_file = fdopen(descriptor, "wb");
            if (!m_file)
            {
                // close and remove may overwrite errno, which the exception below still has to
                // report. A throwing constructor never reaches ~Impl, so the cleanup must happen
                // here.
                const int error = errno;
                close(descriptor);
                std::remove(m_temporaryPath.c_str());
                errno = error;
            }
        }
        if (!m_file)
        {
            int error = errno;
            throw IOException(lang::Format("Failed to open {0} for writing, with errno {1} ({2})", m_path, error,
                detail::errorText(error)));
        }
    }

    // Destruction is the commit: what was written by then becomes the file, unless a write failed.
    ~Impl()
    {
        if (m_broken)
        {
            std::fclose(m_file);
            std::remove(m_temporaryPath.c_str());
            return;
        }
        // fflush must come first, since fsync covers only data that has already left the stdio
        // buffer.
        if (m_synchronized && (std::fflush(m_file) != 0 || fsync(fileno(m_file)) != 0))
        {
            logError(141, "Failed to synchronize, not saving %s: %s");
            // Does not return yet, because the file still has to be closed before its temporary is
            // removed.
            m_broken = true;
        }
        if (std::fclose(m_file) != 0)
        {
            // Logged before the removal, because logError reads errno and remove could change it.
            logError(147, "Cannot close file, not saving %s: %s");
            std::remove(m_temporaryPath.c_str());
            return;
        }
        if (m_broken)
        {
            std::remove(m_temporaryPath.c_str());
            return;
        }
        if (std::rename(m_temporaryPath.c_str(), m_path.c_str()) != 0)
        {
            logError(153, "Cannot replace file, not saving %s: %s");
            std::remove(m_temporaryPath.c_str());
        }
    }

    void write(const void* data, unsigned long size)
    {
        if (m_broken)
            throw IOException(lang::Format("Writing to {0} failed, stream state broken", m_path));
        // Data may stay in the stdio buffer, so success here does not prove it reached the file; a
        // late error shows up at the flush or close.
        size_t written = std::fwrite(data, 1, size, m_file);
        if (written < size && std::ferror(m_file))
        {
            m_broken = true;
            throw IOException(lang::Format("Failed to write {1} bytes to {0}", m_path, size));
        }
    }

    const std::string& path() const { return m_path; }

private:
    void logError(int line, const char* format) const
    {
        std::string reason = detail::errorText(errno);
        lang::log::log("AppDataOutputStream", SOURCE, "~Impl", line, lang::log::PRIORITY_ERROR, format,
            m_path.c_str(), reason.c_str());
    }

    std::string m_path;
    std::string m_temporaryPath;
    FILE* m_file = nullptr;
    // Set by a failed write or sync and never cleared; later writes throw, and the target is not
    // replaced.
    bool m_broken = false;
    bool m_synchronized = false;
};

AppDataOutputStream::AppDataOutputStream(const std::string& relativePath)
    : m_impl(std::make_unique<Impl>(relativePath, false)) {}

AppDataOutputStream::AppDataOutputStream(const std::string& relativePath, synchronized_t)
    : m_impl(std::make_unique<Impl>(relativePath, true)) {}

AppDataOutputStream::~AppDataOutputStream() = default;

void AppDataOutputStream::write(const void* data, unsigned long size)
{
    m_impl->write(data, size);
}

std::string AppDataOutputStream::toString() const
{
    return m_impl->path();
}

std::string AppDataOutputStream::path()
{
    return detail::appdataPath();
}

int AppDataOutputStream::removeStaleTemporaries(const std::string& relativePath)
{
    return plat::RemoveStaleTemporaries(rooted(detail::appdataPath(), relativePath));
}

} // namespace io
