/*
 * Stores images as numbered files in one folder and works out the next number from the folder's
 * listing at each save, so no counter is kept in memory. A save picks the path and runs the writer
 * at once on the calling thread; only the completion waits for the main run loop. Saving and
 * listing share one name filter, so files with other names are neither counted nor returned.
 */
#include "Platform/UI/PhotoAlbum.h"

#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Core/storage/UserFolders.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>

namespace plat::ui
{
namespace
{
std::vector<std::string> ListPhotos(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            std::string name = entry->d_name;
            if (name.size() == 12 && name.compare(0, 4, "IMG_") == 0 && name.compare(8, 4, ".png") == 0)
                names.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order. With zero-padded numbers, name order is number order, so the last
    // name holds the highest number.
    std::sort(names.begin(), names.end());
    return names;
}
}

std::string PhotoAlbumFolder()
{
    std::string home = GetHomeFolder();
    return home.empty() ? std::string() : home + "/Media/DCIM";
}

void SaveImageToSavedPhotosAlbum(const ImageWriter& write, std::function<void(const Error*)> completion)
{
    std::string folder = PhotoAlbumFolder();
    std::string reason;
    bool saved = false;
    if (folder.empty())
        reason = "no home folder";
    else if (!CreateFolder(folder))
        reason = "the album folder cannot be made";
    else
    {
        std::vector<std::string> names = ListPhotos(folder);
        // After "IMG_0041.png" the next number is 42. Gaps left by removed files are not filled.
        int next = names.empty() ? 1 : std::stoi(names.back().substr(4, 4)) + 1;
        // Room for the longest int that %04d can print, so the name is never cut.
        char name[sizeof("IMG_-2147483648.png")];
        snprintf(name, sizeof(name), "IMG_%04d.png", next);
        // "IMG_10000.png" has 13 characters, which ListPhotos would skip.
        if (next > 9999)
            reason = "the album is full";
        else
            saved = write && write(folder + "/" + name, &reason);
    }
    std::optional<Error> error;
    if (!saved)
        error = Error {"ALAssetsLibraryErrorDomain", -3301, reason.empty() ? "Write failed" : reason};
    RunLoop::Main().Post([completion = std::move(completion), error] {
        if (completion)
            completion(error ? &*error : nullptr);
    });
}

std::vector<std::string> SavedPhotos()
{
    std::string folder = PhotoAlbumFolder();
    std::vector<std::string> paths;
    for (const std::string& name : ListPhotos(folder))
        paths.push_back(folder + "/" + name);
    return paths;
}
}
