#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/contraption/ListContainer.h"

namespace ZizavEngine
{
class TextAsset;
}

// The player's machines, one enciphered file each under the persistent data folder, named from a
// digest of the machine's key; the plain layouts that ship as text assets; and a few static
// helpers of the game's (a bit scan, viewport geometry).
namespace Cobblecart
{
class ContraptionFiles
{
public:
    enum class LoadResult
    {
        kLoaded,
        kMissing,
        // Unreadable, not deciphered under the key, or not a layout.
        kDamaged,
    };

    // The first ten bytes of the key's SHA-1 digest in upper-case hexadecimal, then the extension.
    static std::string FileNameForKey(const std::string& key);
    // The files' folder under the persistent data folder.
    static std::string GetFolder();
    static std::string GetPathForKey(const std::string& key) { return PathIn(GetFolder(), key); }
    // Written through a synced temporary file that replaces the old one, so a save cut short
    // leaves the old file or the new one; false when the file system refuses.
    static bool SaveDataset(const std::string& key, const ListContainer& dataset) { return SaveDatasetIn(GetFolder(), key, dataset); }
    // An empty layout for a key never saved or a damaged file; never fails outward.
    static ListContainer LoadDataset(const std::string& key);
    static LoadResult LoadDataset(const std::string& key, ListContainer& dataset) { return LoadDatasetIn(GetFolder(), key, dataset); }
    // A plain layout shipped in a text asset; the empty layout when it does not read as one.
    static ListContainer LoadDatasetFromAsset(ZizavEngine::TextAsset* asset);

    static bool SaveDatasetIn(const std::string& folder, const std::string& key, const ListContainer& dataset);
    // On anything but kLoaded the dataset is left empty.
    static LoadResult LoadDatasetIn(const std::string& folder, const std::string& key, ListContainer& dataset);
    static std::string PathIn(const std::string& folder, const std::string& key);
    // The development export: the plain layout under the data folder's export folder (the
    // numbered one, the file named with index + 1, when `numbered`). The game does not call it. A
    // name that would leave the folder is refused.
    static constexpr const char* kExportFolder = "LayoutExports";
    static constexpr const char* kNumberedExportFolder = "LayoutExports/Numbered";
    static constexpr const char* kExportNumberFormat = "_{0}";
    static constexpr const char* kExportExtension = ".xml";
    static bool ExportDataset(const std::string& name, const ListContainer& dataset, bool numbered, std::int32_t index);
    static bool ExportDatasetIn(const std::string& root, const std::string& name, const ListContainer& dataset, bool numbered, std::int32_t index);
    static std::string ExportFileName(const std::string& name, bool numbered, std::int32_t index);
    // The cipher's key text: a setting, this default until set.
    static void SetKeyText(const std::string& keyText);

    // The index of the highest set bit among bits 30 down to 0; -1 when none is set.
    static std::int32_t HighestBit(std::int32_t value);
    // Where the main camera's ray through the viewport point meets the plane z = 0.
    static ZizavEngine::Vector3 ViewportToGroundPlane(float vx, float vy);
    // The point on the way from `from` to `to` where it leaves the main camera's viewport, or `to`
    // while it stays inside.
    static ZizavEngine::Vector3 ClipToViewport(ZizavEngine::Vector3 from, ZizavEngine::Vector3 to);
    // The same clip in viewport coordinates.
    static ZizavEngine::Vector3 ClipViewportSegment(ZizavEngine::Vector3 from, ZizavEngine::Vector3 to);
    template<class T>
    static T PassThrough(T value)
    {
        return value;
    }
};
}
