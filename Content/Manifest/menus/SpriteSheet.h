#pragma once

namespace Manifest
{
// The game's sprite sheet: its table's object (in the level scene) and prefab path among the
// resources, the names of the quads
// the mesh sprites build, and the sheet's entries (name, picture size in pixels) the data tool
// draws, with their animations.
namespace SpriteSheet
{
inline constexpr const char* kResourcePath = "Sprites/GameSpriteSheet";
inline constexpr const char* kObjectName = "GameSpriteSheet";
inline constexpr const char* kMeshNamePrefix = "SpriteQuad ";
inline constexpr const char* kMeshNameMiddle = " x ";
inline constexpr int kTextureSize = 512;
inline constexpr int kCellPixels = 128;
inline constexpr int kPictureWrenAsleep = 0;
inline constexpr int kPictureWrenAwake = 1;
inline constexpr int kPictureWrenFlying = 2;
inline constexpr int kPictureFrameAsleep = 3;
inline constexpr int kPictureFrameAwake = 4;
inline constexpr int kPictureCoin = 5;
inline constexpr int kPictureGear = 6;
inline constexpr int kPictureArrow = 7;
// The carrier creature's eyelids: raised, shut and half shut.
inline constexpr int kPictureCarrierOpen = 8;
inline constexpr int kPictureCarrierBlink = 9;
inline constexpr int kPictureCarrierSquint = 10;
inline constexpr const char* kEntries[11] = {"WrenAsleep", "WrenAwake", "WrenFlying", "IndicatorAsleep", "IndicatorAwake", "CoinIcon", "GearIcon", "IndicatorArrow",
    "CarrierFaceOpen", "CarrierFaceBlink", "CarrierFaceSquint"};
inline constexpr int kEntryPictures[11] = {kPictureWrenAsleep, kPictureWrenAwake, kPictureWrenFlying, kPictureFrameAsleep, kPictureFrameAwake, kPictureCoin, kPictureGear, kPictureArrow,
    kPictureCarrierOpen, kPictureCarrierBlink, kPictureCarrierSquint};
// The frames keep their rim out of the stretched middle.
inline constexpr int kEntryBorders[11] = {0, 0, 0, 2, 2, 0, 0, 0, 0, 0, 0};
}
} // namespace Manifest
