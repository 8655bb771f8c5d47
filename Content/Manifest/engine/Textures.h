#pragma once

namespace Manifest
{
// The generated textures of the shared assets.
namespace Textures
{
// A horizontal black-to-white ramp in RGBA32 with its mip chain.
inline constexpr const char* kGradient = "Gradient";
// 8x8-pixel black and white squares in RGB24.
inline constexpr const char* kCheckerboard = "Checkerboard";
// Eight vertical colour bars, opaque above the middle and half transparent below, in each of
// these texture formats, named "TestPattern<format>".
inline constexpr const char* kTestPatternPrefix = "TestPattern";
inline constexpr int kTestPatternFormats[] = {1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15, 16, 17, 18, 19, 20, 22, 23, 45, 47, 54};
inline constexpr int kTestPatternSize = 64;
// The test pattern crunched (without its mip chain) in these formats, named as above: crunched
// ETC and crunched ETC2 RGBA8.
inline constexpr int kCrunchedPatternFormats[] = {64, 65};
// A cube-map array of two cube maps with 4x4 RGBA32 faces and their mip chains, each face one
// flat colour (Tools/DataGen/art/TextureContent.h).
inline constexpr const char* kCubeArray = "CubeArrayPattern";
inline constexpr int kCubeArraySize = 4;
inline constexpr int kCubeArrayCount = 2;
// The render texture the monitor camera draws into, in the first scene's file.
inline constexpr const char* kMonitorTexture = "MonitorTexture";
inline constexpr int kMonitorTextureSize = 64;
// The test pattern in RGBA32 once more, its pixels in the resource stream of the first
// scene's shared assets, after the other generated textures.
inline constexpr const char* kStreamedPattern = "StreamedPattern";
inline constexpr const char* kStreamedResourceFile = "sharedassets0.resS";
// The test pattern at an edge of 30 pixels, no multiple of the 4x4 blocks, crunched in crunched
// ETC: once with its stream in the texture (after the cube-map array), once in the resource
// stream after the streamed pattern's pixels.
inline constexpr int kOddPatternSize = 30;
inline constexpr int kOddPatternFormat = 64;
inline constexpr const char* kOddCrunchedPattern = "OddCrunchedPattern";
inline constexpr const char* kStreamedOddCrunchedPattern = "StreamedOddCrunchedPattern";
// A 2D array of three slices and a volume of depth 2, 4x4 RGBA32 with their mip chains, each
// layer one flat colour, their pixels in the resource stream after the streamed patterns'.
inline constexpr const char* kStreamedArray = "StreamedArrayPattern";
inline constexpr const char* kStreamedVolume = "StreamedVolumePattern";
inline constexpr int kStreamedLayeredSize = 4;
inline constexpr int kStreamedArraySlices = 3;
inline constexpr int kStreamedVolumeDepth = 2;
}
} // namespace Manifest
