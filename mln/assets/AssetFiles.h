#pragma once

#include "mln/assets/Assets.h"

#include <string>

namespace mln::assets
{

// Where downloaded assets, their temporary and partial files live under the app-data root.
class FileHelper
{
public:
    static std::string assetFileName(const std::string& name) { return "assets_service/" + name; }
    static std::string tempFileName(const std::string& path) { return path + ".tmp"; }
    static std::string partialFileName(const std::string& path) { return path + ".part"; }
    static std::string partToFileName(const std::string& name);
    static std::string assetsFileFullPath(const std::string& name);
    // False when the asset's path (or its temporary or partial file) would pass through a link
    // already on disk, the assets folder's own included: such a path may lead out of the folder.
    static bool staysInAssetsFolder(const std::string& name);
};

// The MD5 of each stored asset, kept in the SDK's secure storage under "assets#" + name and
// reported only while the asset's file exists.
class Checksum
{
public:
    std::string get(const std::string& name) const;
    void put(const std::string& name, const std::string& value) const;
    void remove(const std::string& name) const;
    // Throws mln::Exception("File <path> does not exist.") for a missing file.
    std::string calculate(const std::string& name) const;
    static std::string calculateMD5(const std::string& path);
};
// Small tests of the loader, and the backup mark of stored assets.
class AssetsUtils
{
public:
    static bool endsWith(const std::string& text, const std::string& suffix);
    // A partial file of the asset is there.
    static bool partialFileExists(const Assets::Info& info);
    // The partial file was begun for the hash the backend lists now.
    static bool assetHashUnchanged(const Assets::Info& info);
    // Marks a file below the user's Documents folder as excluded from device backups; false when
    // that fails (no such file there).
    static bool addSkipBackupAttributeToFileWithName(const std::string& relativePath);
};
} // namespace mln::assets
