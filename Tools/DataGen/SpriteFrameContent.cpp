/*
 * Writes two tab-separated text tables describing a square sprite sheet, one with each entry's
 * frame in pixels and one with its rectangle as fractions of the texture. Both are built in one
 * pass over the sheet's entries, so their order agrees. They are added as text resources, and an
 * object carrying the frame table script is then made.
 */
#include "Tools/DataGen/art/SpriteFrameContent.h"

#include "Content/Manifest/menus/SpriteFrames.h"
#include "Content/Manifest/menus/SpriteSheet.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Nubo/TextAsset.h"
#include "Scripts/Game/sprites/SpriteFrameTable.h"

#include <cstdio>
#include <string>

namespace
{
namespace Frames = Manifest::SpriteFrames;
namespace Sheet = Manifest::SpriteSheet;

// Six significant digits without trailing zeros, so 0.125 stays "0.125" and a third becomes
// "0.333333".
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
    return text;
}
}

// Lists the asset as a resource object, as an asset and under its path. The length is passed
// along, so the text may hold any bytes.
TextAsset& AddTextResource(const char* objectName, const char* path, const std::string& text, GameLevelContent& content)
{
    TextAsset* asset = CreateObjectOfType<TextAsset>();
    asset->SetName(objectName);
    asset->SetScript(text.data(), text.size());
    content.resourceObjects.push_back(asset);
    content.assets.push_back(asset);
    content.resources.emplace_back(path, asset);
    return *asset;
}

void MakeSpriteFrameContent(GameLevelContent& content)
{
    // Frame lines: key, quoted name, atlas, the cell's rectangle, pivot offset, drawn origin,
    // drawn size, a spare column and, for bordered frames, the border.
    constexpr int kColumns = Sheet::kTextureSize / Sheet::kCellPixels;
    const float texture = static_cast<float>(Sheet::kTextureSize);
    // The heading is one field, so the reader passes it over.
    std::string frames = "# key name atlas x y w h pivotX pivotY trimX trimY width height spare [inset]\n";
    std::string rects;
    for (std::size_t i = 0; i < std::size(Sheet::kEntries); ++i)
    {
        // Entries fill the grid row by row, so their order decides their cells. With 4 columns of
        // 32 pixels, entry 5 is at x = 32, y = 32.
        const int x = static_cast<int>(i % kColumns) * Sheet::kCellPixels;
        const int y = static_cast<int>(i / kColumns) * Sheet::kCellPixels;
        const int size = Sheet::kCellPixels;
        std::string line = std::string(Sheet::kEntries[i]) + "\t\"" + Sheet::kEntries[i] + "\"\t" + Frames::kAtlasColumn;
        // No trimming: the pivot offset is zero and the drawn area repeats the cell. The order
        // must match the heading.
        for (int value : {x, y, size, size, 0, 0, x, y, size, size, 0})
            line += "\t" + std::to_string(value);
        // kEntryBorders runs parallel to kEntries. A zero border leaves the last column out
        // altogether.
        if (Sheet::kEntryBorders[i] != 0)
            line += "\t" + std::to_string(Sheet::kEntryBorders[i]);
        frames += line + "\n";
        // Dividing as floats matters, since whole numbers would give 0 for every cell inside the
        // sheet.
        rects += std::string(Sheet::kEntries[i]) + "\t" + Number(float(x) / texture) + "\t" + Number(float(y) / texture) + "\t" + Number(float(size) / texture) + "\t" +
                 Number(float(size) / texture) + "\n";
    }
    AddTextResource(Frames::kFrameFileObject, Frames::kFrameFileResource, frames, content);
    AddTextResource(Frames::kUvFileObject, Frames::kUvFileResource, rects, content);

    GameObject& holder = MakeContentObject(Frames::kObjectName, nullptr, Vector3f(0, 0, 0), content);
    AttachContentScript<Cobblecart::SpriteFrameTable>(holder, MakeContentScript(*Cobblecart::SpriteFrameTable::StaticClass(), content), content);
}
