/*
 * Performs file operations through POSIX calls and layers three rooted variants on top.
 * BasicFileSystem works on the path as given and turns failed calls into IOException, apart from
 * tolerated cases such as a folder that cannot be opened during a listing. The rooted classes
 * first map their argument through abspath, which fetches the configured root on each call and
 * throws when it is empty, then delegate to BasicFileSystem or open a stream. The cache variant
 * also creates its root before making a file or folder.
 */
#include "Tessel/io/FileSystems.h"

#include "Tessel/io/AppDataStreams.h"
#include "Tessel/io/FileStreams.h"
#include "Tessel/io/IOException.h"
#include "Tessel/io/PathName.h"
#include "Tessel/lang/Format.h"

#include <cerrno>
#include <cstdio>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace io
{
namespace
{

// The mode of `path`, or 0 when it does not exist.
mode_t modeOf(const std::string& path)
{
    // stat follows symbolic links, so a link reports the mode of its target and a dangling one
    // counts as absent.
    struct stat info;
    if (::stat(path.c_str(), &info) == 0)
        return info.st_mode;
    const int error = errno;
    // ENOTDIR arises when a parent in the path is a plain file, as in "a.json/x", so nothing can
    // exist there either. The resulting 0 is neither a folder nor a regular file, which lets
    // isDirectory and isFile answer false; other errors, such as denied access, throw.
    if (error == ENOENT || error == ENOTDIR)
        return 0;
    throw IOException(lang::Format("call to stat({0}) failed with errno {1} ({2})", path, error,
        detail::errorText(error)));
}

struct stat statOrThrow(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
    {
        const int error = errno;
        throw IOException(lang::Format("Failed to stat file '{0}' with errno {1} ({2})", path, error,
            detail::errorText(error)));
    }
    return info;
}

// Callback for the nftw walk in BasicFileSystem::remove. A non-zero result stops the walk and
// becomes the result of nftw, with errno still describing the entry that failed.
int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}

void throwRename(const std::string& from, const std::string& to, int error)
{
    throw IOException(lang::Format("Failed to rename '{0}' to '{1}' with errno {2} ({3})", from, to, error,
        detail::errorText(error)));
}

std::vector<std::string> patternSegments(const std::string& pattern)
{
    std::vector<std::string> segments;
    if (pattern.empty())
        return segments;
    const size_t last = pattern.rfind('/');
    if (last != std::string::npos)
    {
        size_t start = 0;
        while (start < last)
        {
            // start is below the last slash here, so find always succeeds and end never passes
            // that slash.
            const size_t end = pattern.find('/', start);
            if (end > start)
                segments.push_back(pattern.substr(start, end - start));
            start = end + 1;
        }
    }
    segments.push_back(last == std::string::npos ? pattern : pattern.substr(last + 1));
    return segments;
}

// The root joined to a relative path, or the path itself when it already lies under the root.
std::string rootedPath(const std::string& root, const std::string& path, const char* notSupported)
{
    if (root.empty())
        throw IOException(lang::Format(notSupported));
    const std::string normalised = PathName(path).fullPath();
    // With root "/r", both "x" and "/x" become "/r/x", while "/r/x" comes back unchanged. Mapping
    // a rooted path again is therefore harmless, and CacheFileSystem::createOutputStream relies on
    // that for the parent folder.
    if (normalised.compare(0, root.size(), root) == 0)
        return normalised;
    return PathName(root, normalised).fullPath();
}

} // namespace

bool BasicFileSystem::exists(const std::string& path)
{
    // Any failure of access reads as absent, so this answers false where isDirectory might throw.
    return ::access(path.c_str(), F_OK) == 0;
}

bool BasicFileSystem::isDirectory(const std::string& path)
{
    return S_ISDIR(modeOf(path));
}

bool BasicFileSystem::isFile(const std::string& path)
{
    return S_ISREG(modeOf(path));
}

unsigned long BasicFileSystem::getSize(const std::string& path)
{
    return static_cast<unsigned long>(statOrThrow(path).st_size);
}

long long BasicFileSystem::getLastModifiedTime(const std::string& path)
{
    return static_cast<long long>(statOrThrow(path).st_mtime);
}

void BasicFileSystem::touch(const std::string& path)
{
    // A null time argument sets both times to now. Only ENOENT leads on to creating the file.
    if (::utime(path.c_str(), nullptr) == 0)
        return;
    int error = errno;
    if (error != ENOENT)
        throw IOException(lang::Format("utime() failed for file '{0}' with errno {1} ({2})", path, error,
            detail::errorText(error)));
    // Without O_TRUNC, a file that another process creates between the two calls keeps its
    // content.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
    {
        error = errno;
        throw IOException(lang::Format("open() failed for file '{0}' with errno {1} ({2})", path, error,
            detail::errorText(error)));
    }
    if (::close(fd) != 0)
    {
        error = errno;
        throw IOException(lang::Format("close() failed for file '{0}' with errno {1} ({2})", path, error,
            detail::errorText(error)));
    }
}

// Takes folders from a queue, so shallower ones are listed before deeper ones. Each queued folder
// carries the index of the pattern segment that its entries must match. Entries matching the last
// segment are reported if the type mask admits them; folders matching an earlier one are queued
// for the next segment. With recursive set, every subfolder is also searched from the first
// segment.
std::vector<DirEntry> BasicFileSystem::enumerate(const std::string& path, const std::string& pattern,
    int typeMask, bool recursive)
{
    struct Pending
    {
        std::string full;
        std::string relative;
        // Index into the segments, not the nesting level: folders queued by the recursive branch
        // start again at 0.
        size_t depth;
    };
    const std::vector<std::string> segments = patternSegments(pattern);
    std::vector<DirEntry> result;
    std::deque<Pending> queue {{path, "", 0}};
    while (!queue.empty())
    {
        const Pending folder = queue.front();
        queue.pop_front();
        // A folder that cannot be opened is passed over, so a missing start path gives an empty
        // result instead of an exception.
        DIR* dir = ::opendir(folder.full.c_str());
        if (!dir)
            continue;
        for (;;)
        {
            // readdir returns null both at the end and on failure, and only errno tells them
            // apart. It is cleared before each call so that a leftover value is not taken for a
            // failure.
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (!entry)
            {
                // Saved before closedir, which may change errno.
                const int error = errno;
                ::closedir(dir);
                if (error != 0)
                    throw IOException(lang::Format("Call to readdir_r() failed"));
                break;
            }
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string full = folder.full + "/" + name;
            bool isDir = entry->d_type == DT_DIR;
            bool isReg = entry->d_type == DT_REG;
            // Some file systems do not fill in d_type, so the mode is looked up instead. That
            // lookup can throw, and the folder handle must be closed before the exception leaves.
            if (entry->d_type == DT_UNKNOWN)
            {
                mode_t mode;
                try
                {
                    mode = modeOf(full);
                }
                catch (...)
                {
                    ::closedir(dir);
                    throw;
                }
                isDir = S_ISDIR(mode);
                isReg = S_ISREG(mode);
            }
            // Pipes, sockets and entries typed as symbolic links end here, so the walk does not
            // descend through such links.
            if (!isDir && !isReg)
                continue;
            const std::string relative = folder.relative.empty() ? name : folder.relative + "/" + name;
            // This precedes the name test so that folders which do not match are still searched: a
            // recursive "*.json" finds "s/c.json" although "s" itself does not match.
            if (recursive && isDir)
                queue.push_back({full, relative, 0});
            const size_t d = folder.depth;
            const size_t n = segments.size();
            if (d < n && ::fnmatch(segments[d].c_str(), name.c_str(), FNM_PATHNAME) != 0)
                continue;
            // True when there is no pattern or the matched segment is the last one.
            if (n == 0 || d + 1 >= n)
            {
                const DirEntry::Type type = isDir ? DirEntry::TYPE_DIRECTORY : DirEntry::TYPE_FILE;
                if (typeMask & type)
                    result.push_back({relative, type});
            }
            else if (isDir)
            {
                queue.push_back({full, relative, d + 1});
            }
        }
    }
    return result;
}

void BasicFileSystem::createDirectory(const std::string& path, bool recursive)
{
    if (recursive)
    {
        // Missing parents are made first, outermost to innermost: for "a/b/c" with only "a"
        // present, "b" is created and then "c". An existing parent folder or an empty parent path
        // ends the recursion.
        const std::string parent = PathName(path).parent().fullPath();
        struct stat info;
        if (!parent.empty() && (::stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)))
            createDirectory(parent, true);
    }
    // EEXIST counts as success, so the call can be repeated and tolerates another process making
    // the folder first. What exists there is not checked, so a plain file also passes.
    if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST)
        return;
    const int error = errno;
    throw IOException(lang::Format("Failed to create directory {0} with errno {1} ({2})", path, error,
        detail::errorText(error)));
}

void BasicFileSystem::remove(const std::string& path)
{
    // Keeps this value when modeOf finds nothing, so a missing path is reported as such.
    int error = ENOENT;
    const mode_t mode = modeOf(path);
    if (S_ISREG(mode))
    {
        if (::unlink(path.c_str()) == 0)
            return;
        error = errno;
    }
    else if (S_ISDIR(mode))
    {
        // FTW_DEPTH visits the content before its folder, which must be empty to be removed.
        // FTW_PHYS keeps the walk from following symbolic links, so a link is deleted and its
        // target stays. The 64 limits how many folders are held open at once.
        if (::nftw(path.c_str(), removeEntry, 64, FTW_DEPTH | FTW_PHYS) == 0)
            return;
        error = errno;
    }
    throw IOException(lang::Format("Failed to remove {0} with errno {1} ({2})", path, error,
        detail::errorText(error)));
}

void BasicFileSystem::move(const std::string& from, const std::string& to, bool)
{
    // rename cannot replace a folder that has content, so a destination folder is removed first. A
    // plain file is left for rename to replace.
    if (isDirectory(to))
        remove(to);
    rename(from, to);
}

void BasicFileSystem::rename(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        throwRename(from, to, errno);
}

void BasicFileSystem::setExcludeFromBackupFlag(const std::string& path, bool)
{
    // exists() ends in access, so errno still holds the reason for the message.
    if (!exists(path))
        throw IOException(lang::Format("setExcludeFromBackupFlag_iOS() FAILED path {0} error:{1}", path,
            detail::errorText(errno)));
}

lang::Ptr<InputStream> AppDataFileSystem::createInputStream(const std::string& path)
{
    return lang::Ptr<InputStream>(new AppDataInputStream(path));
}

std::string AppDataFileSystem::abspath(const std::string& path)
{
    return rootedPath(detail::appdataPath(), path,
        "AppDataFileSystem::abspath() not supported; application data is not accessible through "
        "the file system");
}

bool AppDataFileSystem::exists(const std::string& path)
{
    return BasicFileSystem::exists(abspath(path));
}

bool AppDataFileSystem::isDirectory(const std::string& path)
{
    return BasicFileSystem::isDirectory(abspath(path));
}

std::vector<DirEntry> AppDataFileSystem::enumerate(const std::string& path, const std::string& pattern,
    int typeMask, bool recursive)
{
    return BasicFileSystem::enumerate(abspath(path), pattern, typeMask, recursive);
}

void AppDataFileSystem::createDirectory(const std::string& path, bool recursive)
{
    BasicFileSystem::createDirectory(abspath(path), recursive);
}

void AppDataFileSystem::remove(const std::string& path)
{
    BasicFileSystem::remove(abspath(path));
}

void AppDataFileSystem::move(const std::string& from, const std::string& to, bool flag)
{
    BasicFileSystem::move(abspath(from), abspath(to), flag);
}

lang::Ptr<InputStream> BundleFileSystem::createInputStream(const std::string& path)
{
    return lang::Ptr<InputStream>(new BundleInputStream(path, BundleInputStream::READ_MODE_DEFAULT));
}

std::string BundleFileSystem::abspath(const std::string& path)
{
    return rootedPath(detail::bundlePath(), path,
        "BundleFileSystem::abspath() not supported; application bundle is not accessible through "
        "the file system");
}

std::vector<DirEntry> BundleFileSystem::enumerate(const std::string& path, const std::string& pattern,
    int typeMask, bool recursive)
{
    return BasicFileSystem::enumerate(abspath(path), pattern, typeMask, recursive);
}

lang::Ptr<InputStream> CacheFileSystem::createInputStream(const std::string& path)
{
    return lang::Ptr<InputStream>(new FileInputStream(abspath(path)));
}

lang::Ptr<OutputStream> CacheFileSystem::createOutputStream(const std::string& path, bool createParents)
{
    // The root comes first, so that a file directly below it can be opened even when createParents
    // is false.
    if (!BasicFileSystem::exists(detail::fileCachePath()))
        BasicFileSystem::createDirectory(detail::fileCachePath(), true);
    const std::string full = abspath(path);
    if (createParents)
    {
        const std::string parent = PathName(full).parent().fullPath();
        // parent comes from a path that is already rooted, so abspath leaves it as it is. For
        // "a/b/c.bin" it is the folder "a/b" under the cache root.
        if (!parent.empty() && !BasicFileSystem::isDirectory(abspath(parent)))
            BasicFileSystem::createDirectory(abspath(parent), true);
    }
    // Opening the stream creates the file, which must exist before the flag call below, since that
    // throws for a missing path.
    lang::Ptr<OutputStream> stream(new FileOutputStream(full));
    BasicFileSystem::setExcludeFromBackupFlag(full, true);
    return stream;
}

std::string CacheFileSystem::abspath(const std::string& path)
{
    return rootedPath(detail::fileCachePath(), path,
        "CacheFileSystem::abspath() not supported; file cache is not accessible through the file "
        "system");
}

bool CacheFileSystem::isDirectory(const std::string& path)
{
    return BasicFileSystem::isDirectory(abspath(path));
}

bool CacheFileSystem::isFile(const std::string& path)
{
    return BasicFileSystem::isFile(abspath(path));
}

unsigned long CacheFileSystem::getSize(const std::string& path)
{
    return BasicFileSystem::getSize(abspath(path));
}

long long CacheFileSystem::getLastModifiedTime(const std::string& path)
{
    return BasicFileSystem::getLastModifiedTime(abspath(path));
}

void CacheFileSystem::touch(const std::string& path)
{
    BasicFileSystem::touch(abspath(path));
}

std::vector<DirEntry> CacheFileSystem::enumerate(const std::string& path, const std::string& pattern,
    int typeMask, bool recursive)
{
    return BasicFileSystem::enumerate(abspath(path), pattern, typeMask, recursive);
}

void CacheFileSystem::createDirectory(const std::string& path, bool recursive)
{
    // Without the root, a non-recursive request for a single folder would fail, because mkdir
    // makes only the last level.
    if (!BasicFileSystem::exists(detail::fileCachePath()))
        BasicFileSystem::createDirectory(detail::fileCachePath(), true);
    BasicFileSystem::createDirectory(abspath(path), recursive);
}

void CacheFileSystem::remove(const std::string& path)
{
    BasicFileSystem::remove(abspath(path));
}

void CacheFileSystem::rename(const std::string& from, const std::string& to)
{
    BasicFileSystem::rename(abspath(from), abspath(to));
}

} // namespace io
