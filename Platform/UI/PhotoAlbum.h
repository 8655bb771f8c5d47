#pragma once

#include "Platform/UI/Application.h"

#include <functional>
#include <string>
#include <vector>

namespace plat::ui
{
// The saved-photos album: a folder under the home folder, "<home>/Media/DCIM", holding one
// file per saved image, "IMG_0001.png", "IMG_0002.png", ... in saving order.
std::string PhotoAlbumFolder();

// Saves an image: `write` is given the next file's path and writes the image there (false with
// a reason when it cannot). The completion runs in a later turn of the main run loop, with the
// error when the image could not be saved.
using ImageWriter = std::function<bool(const std::string& path, std::string* error)>;
void SaveImageToSavedPhotosAlbum(const ImageWriter& write, std::function<void(const Error*)> completion);

// The files in the album, oldest first.
std::vector<std::string> SavedPhotos();
}
