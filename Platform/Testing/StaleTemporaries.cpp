/*
 * Writes a table of small files into the folder, lets the caller's `open` do its cleaning, then
 * checks each file's presence against the table.
 */
#include "Platform/Testing/StaleTemporaries.h"

#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace plat::testing
{
std::vector<std::string> WronglyKeptOrRemoved(const std::string& folder, const std::string& file, const std::function<void()>& open)
{
    const struct
    {
        std::string name;
        bool old;
        bool kept;
    } files[] = {
        {file + ".Ab3xYz", true, false},
        {file + ".R5t6y7", false, true},
        {file + ".tmp", false, true},
        {file + ".corrupt", true, true},
        {"other" + file + ".Ab3xYz", true, true},
    };
    std::vector<std::string> wrong;
    for (const auto& entry : files)
    {
        const std::string at = folder + "/" + entry.name;
        std::ofstream(at) << "half";
        // Only the modification time is set: an hour back for old entries, now for the others. The
        // stream above is closed by then, so its write cannot renew the time.
        const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - (entry.old ? 3600 : 0), 0}};
        if (::utimensat(AT_FDCWD, at.c_str(), times, 0) != 0)
            wrong.push_back(entry.name + " (not made)");
    }
    open();
    for (const auto& entry : files)
    {
        const std::string at = folder + "/" + entry.name;
        // Wrong in both directions: a file that should be gone is there, or one that should stay
        // is missing.
        if ((::access(at.c_str(), F_OK) == 0) != entry.kept)
            wrong.push_back(entry.name);
        ::unlink(at.c_str());
    }
    return wrong;
}
}
