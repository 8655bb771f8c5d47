#pragma once

namespace Manifest
{
// The shared texture sets: the manager's prefab among the resources, the materials whose main
// textures are the five slots' real textures, the marker of skin names and the key of a skin's
// cached copy, and the colour property a material copy tints.
namespace TextureSets
{
inline constexpr const char* kManagerResource = "TextureSets/Manager";
inline constexpr const char* kTexturePaths[5] = {"TextureSets/Slot0", "TextureSets/Slot1", "TextureSets/Slot2", "TextureSets/Slot3", "TextureSets/Slot4"};
inline constexpr const char* kVariantMarker = "_skin";
inline constexpr const char* kVariantKeyFormat = "%s@%d";
inline constexpr const char* kColorProperty = "_Color";
inline constexpr const char* kPlaceholderName = "TextureSetPlaceholder";
inline constexpr const char* kCoverName = "TextureSetCover";
}
} // namespace Manifest
