/*
 * Saves a file by writing a uniquely named temporary beside it, syncing that and renaming it over
 * the target, so a reader finds either the old content or the new. WriteFileAtomically chains
 * these steps and then syncs the folder. When a step before that fails, its errno is kept across
 * the clean-up calls. RemoveStaleTemporaries sweeps up leftovers by name and age, and MoveAside
 * renames a damaged file to a free name.
 */
#include "Platform/Core/storage/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat
{
namespace
{
constexpr const char* kNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Must equal the number of X's in the mkstemp templates below, or leftovers would no longer be
// recognised.
constexpr size_t kUniqueLength = 6;
constexpr time_t kStaleSeconds = 60;

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // Keeps at least one character, so "/a" gives "/" rather than an empty string; "/x/a" gives
    // "/x" and "a" gives ".".
    return slash == std::string::npos ? std::string(".") : path.substr(0, std::max<size_t>(slash, 1));
}
}

std::string WriteUniqueTemporary(const std::string& stem, const std::string& bytes)
{
    std::string temporary = stem + ".XXXXXX";
    // mkstemp replaces the X's in place, so the string holds the real name afterwards.
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return std::string();
    int failure = 0;
    size_t written = 0;
    // One write may take fewer bytes than asked, so the loop goes on from `written`. Empty content
    // skips it and leaves an empty file.
    while (failure == 0 && written < bytes.size())
    {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes sets no errno, so it is reported as a full disk instead of being
        // retried forever.
        if (n <= 0)
            failure = n < 0 && errno != 0 ? errno : ENOSPC;
        else
            written += static_cast<size_t>(n);
    }
    // Synced before any rename, since otherwise a power cut could leave the final name on data
    // that never reached the disk.
    if (failure == 0 && fsync(fd) != 0)
        failure = errno;
    // Runs after a failure too, to release the descriptor, but its own error counts only if
    // nothing failed earlier.
    if (close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure != 0)
    {
        unlink(temporary.c_str());
        errno = failure;
        return std::string();
    }
    return temporary;
}

std::string ReserveUniqueTemporary(const std::string& stem)
{
    std::string temporary = stem + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return std::string();
    close(fd);
    return temporary;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes)
{
    const std::string temporary = WriteUniqueTemporary(path, bytes);
    if (temporary.empty())
        return false;
    if (rename(temporary.c_str(), path.c_str()) != 0)
    {
        // Saved because unlink may overwrite errno.
        const int failure = errno;
        unlink(temporary.c_str());
        errno = failure;
        return false;
    }
    SyncFolderOf(path);
    return true;
}

void SyncFolderOf(const std::string& path)
{
    const int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
    {
        fsync(folder);
        close(folder);
    }
}

int RemoveStaleTemporaries(const std::string& stem)
{
    const size_t slash = stem.find_last_of('/');
    const std::string folder = FolderOf(stem);
    // For "/data/save.dat" the prefix is "save.dat.", so "save.dat.a1B2c3" fits at 9 + 6
    // characters, while "save.dat.corrupt" is one too long and is kept.
    const std::string prefix = (slash == std::string::npos ? stem : stem.substr(slash + 1)) + ".";
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return 0;
    const time_t now = time(nullptr);
    int removed = 0;
    while (const dirent* entry = readdir(directory))
    {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + kUniqueLength || name.compare(0, prefix.size(), prefix) != 0 ||
            name.find_first_not_of(kNameCharacters, prefix.size()) != std::string::npos)
            continue;
        const std::string temporary = folder + "/" + name;
        struct stat info;
        // lstat looks at a link itself, so links are skipped as not being regular files. A file
        // aged exactly 60 seconds is already removed.
        if (lstat(temporary.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || now - info.st_mtime < kStaleSeconds)
            continue;
        if (unlink(temporary.c_str()) == 0)
            ++removed;
    }
    closedir(directory);
    return removed;
}

std::string MoveAside(const std::string& path)
{
    std::string aside = path + ".corrupt";
    for (int n = 1; n < 1000 && access(aside.c_str(), F_OK) == 0; ++n)
        aside = path + ".corrupt." + std::to_string(n);
    // The search can also end with its last candidate, ".corrupt.999", taken; rename would replace
    // that file, so nothing is moved.
    if (access(aside.c_str(), F_OK) == 0)
        return std::string();
    return rename(path.c_str(), aside.c_str()) == 0 ? aside : std::string();
}
}
